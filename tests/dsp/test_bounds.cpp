// Calls with frame bounds, pulse positions and counts that do not fit the caller's arrays. Every
// array here is exactly as long as the call says, so AddressSanitizer reports any element read
// or written past its end.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "DspTestSupport.h"
#include "Quandrell.h"

using dsptest::Channels;
using dsptest::Record;

namespace {

constexpr int kChannel = 5;
constexpr int32_t kStore = 1048576;
constexpr int32_t kUntouched = -7;
constexpr double kUntouchedValue = -7.0;

// The arrays of AccountSpectrFull, each as long as the frame count it is told.
struct SpectrumCall {
    explicit SpectrumCall(int32_t frameCount)
        : frameCount(frameCount), fftRe(frameCount, kUntouchedValue), fftIm(frameCount, kUntouchedValue),
          spectrRe(frameCount, kUntouchedValue), spectrIm(frameCount, kUntouchedValue),
          spectrum(frameCount / 2, kUntouchedValue)
    {
        ch.use(kChannel, 1);
    }
    void run(const Record& r, int32_t windowBegin, int32_t windowEnd, int32_t pulseCount, const int32_t* pulses,
             int32_t fftLimit = kStore)
    {
        AccountSpectrFull(fftRe.data(), fftIm.data(), spectrRe.data(), spectrIm.data(), spectrum.data(), 0, 0,
                          windowBegin, windowEnd, kStore, frameCount, r.data.data(), kChannel, ch.zero.data(),
                          ch.type(), 1, fftLimit, &lineStep, 4096, &lineCount, &spectrMax, ch.sens.data(), pulseCount,
                          pulses, 1);
    }
    int32_t frameCount;
    Channels ch;
    std::vector<double> fftRe, fftIm, spectrRe, spectrIm, spectrum;
    double lineStep = kUntouchedValue;
    int32_t lineCount = kUntouched;
    int32_t spectrMax = kUntouched;
};

// AccountVolumeField on a velocity channel (type 14) with work arrays as long as the record;
// the whole-signal level, or kUntouched when nothing was written.
int32_t velocityLevel(const Record& r, int32_t begin, int32_t end, int32_t pulseCount, const int32_t* pulses)
{
    Channels ch;
    ch.use(kChannel, 14);
    std::array<int32_t, 4> window, turns;
    window.fill(kUntouched);
    turns.fill(kUntouched);
    std::vector<double> work(static_cast<size_t>(r.frames));
    AccountVolumeField(kChannel, ch.sens.data(), ch.gain.data(), ch.type(), begin, end, 0, 0, r.data.data(),
                       window.data(), turns.data(), r.count(), work.data(), work.data(), work.data(), work.data(), 1.0,
                       r.count() / 2, 0.0, r.count(), pulseCount, pulses);
    return window[0];
}

}  // namespace

TEST(ArgumentBounds, SpectrumOfAWindowReachingPastTheRecord)
{
    // A 4096-frame record whose window is told to end past it, or to start before frame 1: the
    // transform never grows beyond the arrays of 4096 elements.
    Record r(4096);
    for (int64_t i = 0; i < r.frames; ++i) r.at(i, kChannel) = static_cast<int16_t>(i % 64 - 32);
    struct Case {
        const char* name;
        int32_t begin, end;
    };
    for (const Case& tc : std::vector<Case>{{"end at the store's last frame", 1, kStore},
                                           {"end one frame past the record", 1, 4097},
                                           {"begin before frame 1", -100, 4096},
                                           {"both ends outside", -5000, 9000}}) {
        SCOPED_TRACE(tc.name);
        SpectrumCall call(r.count());
        call.run(r, tc.begin, tc.end, 0, nullptr);
        EXPECT_LE(call.lineCount, r.count() / 2);
    }
    // Pulse positions bound the window as they stand: a pulse at index 0 makes frame 0 the
    // window's first frame, which is read as frame 1.
    for (int32_t fftLimit : {4096, 1024}) {
        SCOPED_TRACE(fftLimit);
        const std::vector<int32_t> pulses{0, 2048, 4095};
        SpectrumCall call(r.count());
        call.run(r, 0, 4096, 3, pulses.data(), fftLimit);
        EXPECT_EQ(call.lineCount, fftLimit / 2);
    }
}

TEST(ArgumentBounds, PulseCountBeyondThePulseTable)
{
    // The pulse table holds 10,000 positions; a larger count is not a table to read.
    Record r(4096);
    std::vector<int32_t> pulses(10000, 0);
    pulses[0] = 100;
    pulses[1] = 2100;
    {
        SpectrumCall call(r.count());
        call.run(r, 1, 4096, 10001, pulses.data());
        EXPECT_EQ(call.lineCount, 2048);  // the plain window, 4096 frames
    }
    EXPECT_EQ(velocityLevel(r, 1, 4096, 10001, pulses.data()), kUntouched);
}

TEST(ArgumentBounds, LevelsOfAWindowOrRevolutionReachingPastTheRecord)
{
    // Frames past the record's frame count are not read, whether a window bound or a pulse
    // position between the two that bound the revolutions points there.
    Record r(64);
    for (int64_t i = 0; i < r.frames; ++i) r.at(i, kChannel) = static_cast<int16_t>(i);
    const std::vector<int32_t> straying{10, 100000, 50};
    struct Case {
        const char* name;
        int32_t begin, end, pulseCount;
        const int32_t* pulses;
        bool written;
    };
    for (const Case& tc : std::vector<Case>{{"window one frame past the record", 1, 65, 0, nullptr, false},
                                           {"window at the store's last frame", 1, kStore, 0, nullptr, false},
                                           {"middle pulse past the record", 1, 64, 3, straying.data(), true}}) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(velocityLevel(r, tc.begin, tc.end, tc.pulseCount, tc.pulses) != kUntouched, tc.written);
    }
}

TEST(ArgumentBounds, FrameRangesAtTheEndOfTheFullStore)
{
    // The program's store of 1,048,576 frames: a range ending at its last frame is read up to
    // that frame; one frame further is refused and writes nothing.
    Record r(kStore);
    r.at(kStore - 1, kChannel) = 321;
    Channels ch;
    ch.use(kChannel, 12);
    struct Case {
        int32_t from, to;
        bool accepted;
    };
    for (const Case& tc : std::vector<Case>{{kStore - 3, kStore, true}, {kStore - 3, kStore + 1, false}}) {
        SCOPED_TRACE(testing::Message() << tc.from << ".." << tc.to);
        std::vector<double> values(4, kUntouchedValue);
        CopyData(values.data(), r.data.data(), tc.from, tc.to, kChannel);
        EXPECT_EQ(values[3], tc.accepted ? 321.0 : kUntouchedValue);

        std::array<int32_t, 32> deviation, last;
        std::array<float, 32> mean;
        deviation.fill(kUntouched);
        last.fill(kUntouched);
        AccountSignalMax(r.data.data(), tc.from, tc.to, deviation.data(), ch.on.data(), ch.zero.data(), mean.data(),
                         last.data());
        EXPECT_EQ(last[kChannel - 1], tc.accepted ? 321 : kUntouched);

        float hi = kUntouchedValue, lo = kUntouchedValue, avg = kUntouchedValue;
        AccountSignalValue(r.data.data(), kChannel, tc.from, tc.to, 0, 0, ch.sens.data(), ch.offset.data(),
                           ch.gain.data(), ch.zero.data(), &hi, &lo, &avg);
        EXPECT_EQ(hi != kUntouchedValue, tc.accepted);

        std::array<int32_t, 32> pulses;
        std::array<float, 32> rpm, flow;
        pulses.fill(kUntouched);
        Vertuschka(r.data.data(), ch.on.data(), ch.view.data(), ch.type(), ch.sens.data(), ch.offset.data(), 1000,
                   tc.from, tc.to, 0, 0, pulses.data(), rpm.data(), flow.data(), 100, 50);
        EXPECT_EQ(pulses[kChannel - 1] != kUntouched, tc.accepted);
    }
}

TEST(ArgumentBounds, SumsOverTheFullStoreDoNotOverflow)
{
    // 1,048,576 codes near 30,000 add up to about 3.1e10, far past a 32-bit sum.
    Record r(kStore);
    constexpr int kMarker = 3;
    r.fill(kChannel, 30000);
    r.fill(kMarker, 30000);
    for (int64_t start = 1000; start < kStore; start += 4096)
        for (int64_t i = start; i < start + 100; ++i) r.at(i, kMarker) = 0;
    Channels ch;
    ch.use(kChannel, 1);
    ch.use(kMarker, 3);

    // Automatic marker level: the mean lies near the top, so the pulses point downward.
    std::vector<int32_t> pulses(10000, kUntouched);
    std::vector<double> turnRpm(9999, kUntouchedValue);
    int32_t pulseCount = 0, percentBegin = 0, percentEnd = 0, level = 0, direction = 0;
    double rpmBegin = 0, rpmEnd = 0;
    EXPECT_EQ(Otmetchick(r.data.data(), kStore, ch.on.data(), ch.type(), &pulseCount, pulses.data(), turnRpm.data(),
                         4096, 60.0, &rpmBegin, &rpmEnd, &percentBegin, &percentEnd, 1, &level, &direction, 1, kStore,
                         0, 0, 10, 100, 0),
              0);
    EXPECT_EQ(direction, -1);
    EXPECT_EQ(level, 15000);
    EXPECT_EQ(pulseCount, 256);
    EXPECT_DOUBLE_EQ(rpmBegin, 60.0);

    // The DC level of the whole record and the mean of every frame.
    SpectrumCall dc(kStore);
    AccountSpectrFull(dc.fftRe.data(), dc.fftIm.data(), dc.spectrRe.data(), dc.spectrIm.data(), dc.spectrum.data(), 0,
                      0, 1, kStore, kStore, kStore, r.data.data(), kChannel, dc.ch.zero.data(), dc.ch.type(), 1, 0,
                      &dc.lineStep, 4096, &dc.lineCount, &dc.spectrMax, dc.ch.sens.data(), 0, nullptr, 0);
    EXPECT_EQ(dc.ch.zero[kChannel - 1], 30000);
    std::array<int32_t, 32> deviation{}, last{};
    std::array<float, 32> mean{};
    AccountSignalMax(r.data.data(), 1, kStore, deviation.data(), ch.on.data(), ch.zero.data(), mean.data(),
                     last.data());
    EXPECT_FLOAT_EQ(mean[kChannel - 1], 30000.0f);
}
