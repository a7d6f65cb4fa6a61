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
#include <tuple>
#include <vector>

#include "AcquisitionTest.h"
#include "LiveComparison.h"
#include "model/ZeroPagedArray.h"

using namespace acqtest;

namespace {

constexpr int kSlots = 32;
constexpr int32_t kMarkerType = 3;

// The store and what the program knows of the previous copy. As a ring (as the program keeps
// it while streaming) the store takes the new frames only and is read from its origin; after
// every such copy it must equal, byte for byte in the slots of the run's channels, the whole copy
// into a plain array of the same moment.
class StoreCopy {
public:
    StoreCopy(int32_t frames, bool ring)
        : n_(frames), ring_(ring), store_(static_cast<size_t>(frames) * kSlots), plain_(store_.size(), 0)
    {
        restart({});
    }

    // A new run: the next copy changes every frame. The store turns plain and back into a ring
    // between runs, as the program turns it. With every channel on, the frames beyond the fill
    // position are all the same, which the library is told (the slots of channels that are off
    // keep the codes of earlier runs).
    void restart(const std::vector<int>& channels)
    {
        copied_ = false;
        channels_ = channels;
        store_.makePlain();
        if (ring_) {
            EXPECT_TRUE(store_.makeRing(store_.size()));
        }
    }

    // Copies the stream into the store when something arrived; tells the library what changed.
    // `compared`: a ring copy was checked against the whole copy (false when the stream moved
    // on by a whole store between the two).
    bool copy(bool* compared = nullptr)
    {
        if (compared) *compared = false;
        int32_t filled = 0;
        int32_t scrolled = 0;
        CopySignalData(nullptr, &filled, &scrolled);
        if (copied_ && filled == lastFilled_ && scrolled == lastScrolled_) return false;
        if (ring_) {
            int32_t origin = 0;
            EXPECT_EQ(CopySignalRing(store_.ringData(), n_, 0, &filled, &scrolled, &origin), 0);
            store_.setOrigin(static_cast<size_t>(origin) * kSlots);
            int32_t plainFilled = 0;
            int32_t plainScrolled = 0;
            CopySignalData(plain_.data(), &plainFilled, &plainScrolled);
            // The stream may have moved on between the two copies (on the wall clock): the
            // frames both hold are compared then, the whole store when it stood still.
            const int64_t later = static_cast<int64_t>(static_cast<uint32_t>(plainScrolled)) - static_cast<uint32_t>(scrolled);
            const bool still = plainFilled == filled && later == 0;
            if (still || (later >= 0 && later < filled)) {
                if (compared) *compared = true;
                expectPlainEqual(still ? 0 : static_cast<int32_t>(later), still ? n_ : filled);
            }
        } else {
            CopySignalData(store_.data(), &filled, &scrolled);
        }
        const int64_t scroll = static_cast<int64_t>(static_cast<uint32_t>(scrolled)) - static_cast<uint32_t>(lastScrolled_);
        const int32_t sameFrom = channels_.size() == static_cast<size_t>(kSlots) && filled < n_ ? filled + 1 : 0;
        if (!copied_ || lastFilled_ == 0 || scroll < 0 || scroll >= n_)
            LiveFramesChanged(store_.data(), n_, -1, 1, n_, sameFrom);
        else
            LiveFramesChanged(store_.data(), n_, static_cast<int32_t>(scroll),
                              std::max<int32_t>(1, lastFilled_ - static_cast<int32_t>(scroll) + 1), filled, sameFrom);
        copied_ = true;
        lastFilled_ = filled;
        lastScrolled_ = scrolled;
        return true;
    }

    const int16_t* data() const { return store_.data(); }
    int32_t frames() const { return n_; }
    int32_t filled() const { return lastFilled_; }

private:
    // Store frames from..to-1 against the whole copy's frames `from` earlier (the frames that
    // scrolled out between the two copies), in the slots of the run's channels.
    void expectPlainEqual(int32_t from, int32_t to) const
    {
        const int16_t* shown = store_.data();
        for (int32_t f = from; f < to; ++f)
            for (int k : channels_) {
                const size_t i = static_cast<size_t>(f) * kSlots + static_cast<size_t>(k);
                const size_t j = i - static_cast<size_t>(from) * kSlots;
                if (shown[i] != plain_[j]) {
                    ADD_FAILURE() << "ring frame " << f << " channel " << k << ": " << shown[i] << ", the whole copy "
                                  << plain_[j];
                    return;
                }
            }
    }

    int32_t n_;
    bool ring_;
    ZeroPagedArray<int16_t> store_;
    std::vector<int16_t> plain_;
    std::vector<int> channels_;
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

class LiveStream : public ::testing::TestWithParam<std::tuple<Case, bool>> {};

TEST_P(LiveStream, RunningResultsEqualTheFullPassAfterEveryCopy)
{
    const Case& c = std::get<0>(GetParam());
    StoreCopy store(c.frames, std::get<1>(GetParam()));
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
        ASSERT_EQ(E140SimWaitBlocked(300000), 1);
        store.restart(run.channels);
        int32_t most = 0;
        int copyNo = 0;
        for (int pause : run.pauses) {
            for (int b = 0; b < pause; ++b) feed(static_cast<uint64_t>(run.block) * channels.count);
            bool compared = false;
            if (!store.copy(&compared)) continue;
            // The module's virtual clock stands still between the two copies.
            EXPECT_TRUE(compared || !std::get<1>(GetParam()));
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

INSTANTIATE_TEST_SUITE_P(Streams, LiveStream, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Case, bool>>& i) {
                             return std::string(std::get<0>(i.param).name) + (std::get<1>(i.param) ? "_ring" : "");
                         });

// On the module's wall clock the worker appends while the copies and the checks run: whatever
// each copy caught, the running results equal the full pass over it.
class LiveStreamWallClock : public ::testing::TestWithParam<bool> {};

TEST_P(LiveStreamWallClock, CopiesAtAnyMomentEqualTheFullPass)
{
    configure("signal = hydro\nrpm = 600\nclock = realtime");
    const bool ring = GetParam();
    StoreCopy store(16384, ring);
    Settings in;
    const Channels channels = Channels::first(8);
    store.restart(channels.enabled);
    for (int k = 0; k < 8; ++k) in.on[static_cast<size_t>(k)] = 1;
    in.type[0] = kMarkerType;
    in.type[1] = 0;
    in.rate = 20000;
    ASSERT_EQ(startStream(channels, store.frames(), &in.rate, 512), 0);
    int copies = 0;
    int compares = 0;
    int32_t most = 0;
    // Until the store has wrapped a few times (at 20 kHz, 16,384 frames take under a second)
    // and a few copies were compared: on a loaded machine a copy and its check can take longer
    // than a wrap.
    ASSERT_TRUE(eventually([&] {
        bool compared = false;
        if (store.copy(&compared)) {
            ++copies;
            compares += compared ? 1 : 0;
            most = std::max(most, expectSame(store, in));
        }
        int32_t filled = 0;
        int32_t scrolled = 0;
        CopySignalData(nullptr, &filled, &scrolled);
        return HasFailure() || (scrolled > 4 * store.frames() && copies > 3 && most > 2 && (!ring || compares > 3));
    }));
    EXPECT_EQ(stopStream(), 0);
    EXPECT_GT(copies, 3);
    EXPECT_GT(most, 2);
    // Every ring copy meets a whole copy that holds most of its frames.
    if (ring) {
        EXPECT_GT(compares, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, LiveStreamWallClock, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "ring" : "plain"; });

}  // namespace
