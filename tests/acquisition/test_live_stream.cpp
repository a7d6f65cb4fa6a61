// The running results follow a real stream: the library's worker thread reads the simulated
// module while this thread copies the buffer into a store as the program does, tells the library
// how the store moved, and compares every running result with the full pass over the store after
// every copy. The ramp and the hydro unit, stores that wrap, copies after long pauses, other
// channels and another rate in the next run; and a run on the module's wall clock, so that the
// copies and the checks meet the worker at any moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "AcquisitionTest.h"
#include "LiveComparison.h"

using namespace acqtest;

namespace {

constexpr int kSlots = 32;
constexpr int32_t kMarkerType = 3;

// The store and what the program knows of the previous copy.
class StoreCopy {
public:
    explicit StoreCopy(int32_t frames) : n_(frames), data_(static_cast<size_t>(frames) * kSlots, 0) {}

    // A new run: the next copy changes every frame.
    void restart() { copied_ = false; }

    // Copies the stream into the store when something arrived; tells the library what changed.
    bool copy()
    {
        int32_t filled = 0;
        int32_t scrolled = 0;
        CopySignalData(nullptr, &filled, &scrolled);
        if (copied_ && filled == lastFilled_ && scrolled == lastScrolled_) return false;
        CopySignalData(data_.data(), &filled, &scrolled);
        const int64_t scroll = static_cast<int64_t>(static_cast<uint32_t>(scrolled)) - static_cast<uint32_t>(lastScrolled_);
        if (!copied_ || lastFilled_ == 0 || scroll < 0 || scroll >= n_)
            LiveFramesChanged(data_.data(), n_, -1, 1, n_);
        else
            LiveFramesChanged(data_.data(), n_, static_cast<int32_t>(scroll),
                              std::max<int32_t>(1, lastFilled_ - static_cast<int32_t>(scroll) + 1), filled);
        copied_ = true;
        lastFilled_ = filled;
        lastScrolled_ = scrolled;
        return true;
    }

    const int16_t* data() const { return data_.data(); }
    int32_t frames() const { return n_; }
    int32_t filled() const { return lastFilled_; }

private:
    int32_t n_;
    std::vector<int16_t> data_;
    bool copied_ = false;
    int32_t lastFilled_ = 0;
    int32_t lastScrolled_ = 0;
};

// The checks and the marker search as the hydro unit's runs set them up.
struct Settings : livetest::LiveInputs {
    Settings()
    {
        for (int k = 0; k < kSlots; ++k) zero[static_cast<size_t>(k)] = k * 7 - 50;
        nominalRpm = 150.0;
        dead = 20;
    }
};

// Every running result against the full pass, while another thread computes a spectrum of the
// store from the running sums meanwhile, as the program's recompute does (the store is not
// written until that thread has ended); the number of marker pulses found.
int32_t expectSame(const StoreCopy& s, const Settings& in)
{
    const int32_t n = s.frames();
    livetest::SpectrumOut meanwhile;
    std::thread spectrum([&] { meanwhile = livetest::spectrumOf(s.data(), n, in, true); });
    const int32_t found =
        livetest::expectRunningEqualsFull(s.data(), n, s.filled(), in, {{1, n}, {n / 4 + 1, n - n / 8}});
    spectrum.join();
    livetest::expectSameSpectrum(meanwhile, livetest::spectrumOf(s.data(), n, in, false));
    return found;
}

struct StreamRun {
    const char* scenario;
    std::vector<int> channels;  // channel indices; the first is the marker
    int32_t rate;
    int32_t block;
    std::vector<int> pauses;  // blocks fed before each copy
    bool pulses;              // the marker's pulses must be found
};

struct Case {
    const char* name;
    int32_t frames;
    std::vector<StreamRun> runs;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LiveStream : public ::testing::TestWithParam<Case> {};

TEST_P(LiveStream, RunningResultsEqualTheFullPassAfterEveryCopy)
{
    const Case& c = GetParam();
    StoreCopy store(c.frames);
    for (size_t r = 0; r < c.runs.size(); ++r) {
        const StreamRun& run = c.runs[r];
        SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(r) + " (" + run.scenario + ")");
        configure(std::string("signal = ") + run.scenario + "\nclock = virtual");
        Settings in;
        const Channels channels = Channels::of(run.channels);
        for (int k : run.channels) in.on[static_cast<size_t>(k)] = 1;
        in.type[static_cast<size_t>(run.channels.front())] = kMarkerType;
        in.type[static_cast<size_t>(run.channels[1])] = 0;
        in.rate = run.rate;
        ASSERT_EQ(startStream(channels, c.frames, &in.rate, run.block), 0);
        ASSERT_EQ(E140SimWaitBlocked(10000), 1);
        store.restart();
        int32_t most = 0;
        int copyNo = 0;
        for (int pause : run.pauses) {
            for (int b = 0; b < pause; ++b) feed(static_cast<uint64_t>(run.block) * channels.count);
            if (!store.copy()) continue;
            SCOPED_TRACE("copy " + std::to_string(copyNo++));
            most = std::max(most, expectSame(store, in));
            if (HasFailure()) break;
        }
        EXPECT_EQ(stopStream(), 0);
        if (HasFailure()) return;
        if (run.pulses) {
            EXPECT_GT(most, 2) << "the marker's pulses were not found";
        }
    }
}

const std::vector<int> kHydroSix = {0, 1, 2, 3, 4, 5};

const Case kCases[] = {
    // The ramp fills the store, wraps it again and again, and comes back after long pauses.
    {"ramp_wraps", 8192, {{"ramp", {0, 1, 2, 3}, 2000, 512, {1, 1, 3, 8, 2, 16, 1, 17, 40, 1, 1}, false}}},
    // The hydro unit (150 rpm: 800 frames a turn at 2 kHz) through fill and scroll.
    {"hydro", 8192, {{"hydro", kHydroSix, 2000, 1024, {1, 1, 1, 2, 3, 1, 1, 5, 8, 9, 1, 1}, true}}},
    // Channels switched on and off between runs, and another rate: the same store goes on.
    {"channels_and_rate", 8192,
     {{"hydro", kHydroSix, 2000, 1024, {1, 2, 3, 4, 1}, true},
      {"hydro", {0, 1, 2}, 5000, 2048, {1, 1, 2, 4, 1, 1}, true},
      {"ramp", {0, 1, 4, 7, 12, 20, 31}, 1000, 256, {1, 10, 20, 33, 1, 2}, false},
      {"hydro", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                 28, 29, 30, 31},
       1500, 1024, {1, 2, 3, 4, 9, 1}, true}}},
};

INSTANTIATE_TEST_SUITE_P(Streams, LiveStream, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// On the module's wall clock the worker appends while the copies and the checks run: whatever
// each copy caught, the running results equal the full pass over it.
TEST(LiveStreamWallClock, CopiesAtAnyMomentEqualTheFullPass)
{
    configure("signal = hydro\nrpm = 600\nclock = realtime");
    StoreCopy store(16384);
    Settings in;
    const Channels channels = Channels::first(8);
    for (int k = 0; k < 8; ++k) in.on[static_cast<size_t>(k)] = 1;
    in.type[0] = kMarkerType;
    in.type[1] = 0;
    in.rate = 20000;
    ASSERT_EQ(startStream(channels, store.frames(), &in.rate, 512), 0);
    int copies = 0;
    int32_t most = 0;
    // Until the store has wrapped a few times (at 20 kHz, 16,384 frames take under a second).
    ASSERT_TRUE(eventually([&] {
        if (store.copy()) {
            ++copies;
            most = std::max(most, expectSame(store, in));
        }
        int32_t filled = 0;
        int32_t scrolled = 0;
        CopySignalData(nullptr, &filled, &scrolled);
        return HasFailure() || scrolled > 4 * store.frames();
    }));
    EXPECT_EQ(stopStream(), 0);
    EXPECT_GT(copies, 3);
    EXPECT_GT(most, 2);
}

}  // namespace
