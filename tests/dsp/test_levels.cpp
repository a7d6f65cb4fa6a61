// Band levels of one channel by channel type.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <optional>

#include "DspTestSupport.h"
#include "Quandrell.h"
#include "TestSupport.h"

using dsptest::Channels;
using dsptest::Record;

namespace {

constexpr int kChannel = 9;
constexpr int32_t kFrames = 16384;
constexpr int32_t kRate = 512;
constexpr int32_t kUntouched = -1;

// numpy writes the test signal (codes of 100 sin(2 pi 0.5 t) + 80 sin(2 pi 10 t) +
// 40 sin(2 pi 100 t), t in seconds at 512 frames per second) and prints, for the stretch of
// frame indices first..last and its revolutions bounded by the given pulse indices, the
// peak-to-peak of the whole stretch and the mean peak-to-peak of the revolutions.
const char* kSignalOracle = R"(
import sys, numpy as np
path, first, last = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
pulses = [int(p) for p in sys.argv[4:]]
t = np.arange(16384) / 512.0
x = 100 * np.sin(2 * np.pi * 0.5 * t) + 80 * np.sin(2 * np.pi * 10 * t) + 40 * np.sin(2 * np.pi * 100 * t)
codes = np.round(x).astype(np.int16)
codes.tofile(path)
w = codes[first:last + 1].astype(int)
turns = [codes[a:b].astype(int) for a, b in zip(pulses[:-1], pulses[1:])]
per_turn = np.mean([s.max() - s.min() for s in turns]) if turns else w.max() - w.min()
print(w.max() - w.min(), per_turn)
)";

struct Signal {
    Record record{kFrames};
    double windowP2P = 0;
    double turnP2P = 0;
};

// Loads numpy's signal into channel kChannel; nothing when numpy is not at hand.
std::optional<Signal> makeSignal(int64_t first, int64_t last, const std::vector<int32_t>& pulses)
{
    const std::string path = testsupport::makeTempDir() + "/signal.bin";
    std::string args = "'" + path + "', '" + std::to_string(first) + "', '" + std::to_string(last) + "'";
    for (int32_t p : pulses) args += ", '" + std::to_string(p) + "'";
    const auto out = dsptest::runNumpy("import sys; sys.argv = ['', " + args + "]\n" + kSignalOracle);
    if (!out) return std::nullopt;
    const std::vector<double> values = dsptest::parseNumbers(*out);
    if (values.size() != 2) return std::nullopt;
    std::vector<int16_t> codes(kFrames);
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(codes.data()), kFrames * 2);
    Signal s;
    for (int64_t i = 0; i < kFrames; ++i) s.record.at(i, kChannel) = codes[i];
    s.windowP2P = values[0];
    s.turnP2P = values[1];
    return s;
}

// The spectrum of the analysed channel (as the program computes it first) and the band
// levels from it.
struct LevelCall {
    LevelCall()
    {
        ch.use(kChannel, 1);
        ch.sens[kChannel - 1] = 0.125f;  // 10 units per code
        levelWindow.fill(kUntouched);
        levelTurns.fill(kUntouched);
    }
    void run(Record& r)
    {
        std::vector<double> fftRe(kFrames), fftIm(kFrames), spectrRe(kFrames), spectrIm(kFrames), spectrum(kFrames / 2);
        double lineStep = 0;
        int32_t lineCount = 0, spectrMax = 0;
        AccountSpectrFull(fftRe.data(), fftIm.data(), spectrRe.data(), spectrIm.data(), spectrum.data(), 0, 0, 1,
                          spectrumEnd > 0 ? spectrumEnd : windowEnd, fftMax, frames, r.ptr(), kChannel, ch.zero.data(),
                          ch.type(), 0, kFrames, &lineStep,
                          kRate, &lineCount, &spectrMax, ch.sens.data(), static_cast<int32_t>(pulses.size()),
                          pulses.data(), computeSpectrum);
        AccountVolumeField(kChannel, ch.sens.data(), ch.gain.data(), ch.type(), 1, windowEnd, 0, 0, r.ptr(),
                           levelWindow.data(), levelTurns.data(), frames, fftRe.data(), fftIm.data(), spectrRe.data(),
                           spectrIm.data(), lineStep, lineCount, 0.0, kFrames, static_cast<int32_t>(pulses.size()),
                           pulses.data());
        // The work arrays hand the spectrum back.
        workKeepsSpectrum = fftRe == spectrRe && fftIm == spectrIm;
    }

    Channels ch;
    int32_t windowEnd = kFrames;
    int32_t spectrumEnd = 0;  // the spectrum's window end, when it is not windowEnd
    int32_t frames = kFrames;  // the frames the record holds
    int32_t fftMax = 1048576;
    int32_t computeSpectrum = 1;
    std::vector<int32_t> pulses;
    std::array<int32_t, 4> levelWindow, levelTurns;
    bool workKeepsSpectrum = false;
};

void expectWithin2Percent(int32_t level, double expected, const char* what)
{
    EXPECT_NEAR(level, expected, 0.02 * expected) << what;
}

// Band levels straight from the samples (no spectrum computed before), the records starting
// as kUntouched.
struct PlainLevels {
    std::array<int32_t, 4> window, turns;
};

PlainLevels plainLevels(Record& r, const Channels& ch, const std::vector<int32_t>& pulses = {})
{
    PlainLevels out;
    out.window.fill(kUntouched);
    out.turns.fill(kUntouched);
    const int32_t frames = r.count();
    std::vector<double> work(static_cast<size_t>(frames));
    AccountVolumeField(kChannel, ch.sens.data(), ch.gain.data(), ch.type(), 1, frames, 0, 0, r.ptr(),
                       out.window.data(), out.turns.data(), frames, work.data(), work.data(), work.data(), work.data(),
                       512.0 / frames, frames / 2, 0.0, frames, static_cast<int32_t>(pulses.size()),
                       pulses.empty() ? nullptr : pulses.data());
    return out;
}

}  // namespace

TEST(AccountVolumeField, ThreeBandsOfAVibrationChannelOverWholeRevolutions)
{
    struct Case {
        const char* name;
        std::vector<int32_t> pulses;
        int64_t first, last;  // frame indices of the whole revolutions
        int32_t held;         // frames the record holds, the rest of the store zero
        int32_t spectrumEnd;  // the spectrum's window end, when it is not the frames held
    };
    const std::vector<Case> cases{
        // Four revolutions of about 2048 frames; the stretch from the first to the last pulse
        // is 8192 frames, a whole number of cycles of each component. The window is frames
        // 1000..9191 (frame numbers), indices 999..9190.
        {"the whole store", {1000, 3048, 5096, 7144, 9191}, 999, 9190, kFrames, 0},
        // 12,000 frames held; five revolutions. The spectrum is taken as the program takes it
        // for a short record, over the window's power of two: frames 1..8192, four of the
        // revolutions. The fifth, past the spectrum's frames, is not counted as an empty one.
        {"a record shorter than the store", {1, 2048, 4096, 6144, 8192, 10240}, 0, 10239, 12000, 8192},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto signal = makeSignal(tc.first, tc.last, tc.pulses);
        if (!signal) GTEST_SKIP() << "python3 with numpy is not available";
        for (int64_t i = tc.held; i < kFrames; ++i) signal->record.at(i, kChannel) = 0;
        LevelCall call;
        call.pulses = tc.pulses;
        call.frames = tc.held;
        call.windowEnd = tc.held;
        call.spectrumEnd = tc.spectrumEnd;
        call.run(signal->record);
        // 10 units per code: peak-to-peak 2000, 1600 and 800 units in the three bands.
        EXPECT_EQ(call.levelWindow[0], static_cast<int32_t>(signal->windowP2P * 10));
        EXPECT_EQ(call.levelTurns[0], static_cast<int32_t>(signal->turnP2P * 10));
        expectWithin2Percent(call.levelWindow[1], 2000, "0-1 Hz");
        expectWithin2Percent(call.levelWindow[2], 1600, "1-30 Hz");
        expectWithin2Percent(call.levelWindow[3], 800, "30-200 Hz");
        expectWithin2Percent(call.levelTurns[1], 2000, "0-1 Hz, thirds");
        expectWithin2Percent(call.levelTurns[2], 1600, "1-30 Hz, per revolution");
        expectWithin2Percent(call.levelTurns[3], 800, "30-200 Hz, per revolution");
        EXPECT_TRUE(call.workKeepsSpectrum);
    }
}

TEST(AccountVolumeField, BandScaleFollowsTheLengthActuallyTransformed)
{
    // A window whose length is a power of two below the frame count, and a window above the
    // resampling limit (the transform then takes every second frame): the levels stay the
    // components' peak-to-peak, not a half or a quarter of it.
    struct Case {
        const char* name;
        int32_t windowEnd;
        int32_t fftMax;
    };
    for (const Case& tc : std::vector<Case>{{"8192 of 16384 frames", 8192, 1048576},
                                           {"whole record, no resampling", 16384, 1048576},
                                           {"8192 frames onto 4096 points", 8192, 8192}}) {
        SCOPED_TRACE(tc.name);
        auto signal = makeSignal(0, tc.windowEnd - 1, {});
        if (!signal) GTEST_SKIP() << "python3 with numpy is not available";
        LevelCall call;
        call.windowEnd = tc.windowEnd;
        call.fftMax = tc.fftMax;
        call.run(signal->record);
        expectWithin2Percent(call.levelWindow[1], 2000, "0-1 Hz");
        expectWithin2Percent(call.levelWindow[2], 1600, "1-30 Hz");
        expectWithin2Percent(call.levelWindow[3], 800, "30-200 Hz");
        // Without marker pulses the revolution levels are the window levels.
        EXPECT_EQ(call.levelTurns, call.levelWindow);
    }
}

TEST(AccountVolumeField, WithoutASpectrumTheBandLevelsAreZero)
{
    // The spectrum refreshed for the DC level only (spectrum view closed) is all zero: the
    // bands hold nothing, and no levels of an earlier channel stay in the records.
    Record r(kFrames);
    for (int64_t i = 0; i < kFrames; ++i)
        r.at(i, kChannel) = static_cast<int16_t>(std::lround(100 * std::sin(2 * M_PI * 10 * i / kRate)));
    for (int32_t windowEnd : {kFrames, 16}) {
        SCOPED_TRACE(windowEnd);
        LevelCall call;
        call.computeSpectrum = windowEnd == 16 ? 1 : 0;
        call.windowEnd = windowEnd;
        call.run(r);
        EXPECT_NE(call.levelWindow[0], kUntouched);
        for (int band = 1; band <= 3; ++band) {
            EXPECT_EQ(call.levelWindow[band], 0) << band;
            EXPECT_EQ(call.levelTurns[band], 0) << band;
        }
    }
}

TEST(AccountVolumeField, LevelsByChannelType)
{
    // A triangle from -300 to +500 codes, 1.25 mV per code, sensitivity 2.5 mV per unit and
    // range index 1: 0.125 units per code, peak-to-peak 800 codes = 100 units.
    Record r(4096);
    for (int64_t i = 0; i < 4096; ++i) r.at(i, kChannel) = static_cast<int16_t>(-300 + std::abs(i % 800 - 400) * 2);
    struct Case {
        int type;
        std::array<int32_t, 4> window, turns;
    };
    const int32_t u = kUntouched;
    const std::vector<Case> cases = {
        {0, {u, 100, u, u}, {u, u, u, u}},                   // runout: peak-to-peak only
        {14, {35, u, u, u}, {35, u, u, u}},                  // velocity: RMS of a sine of that swing
        {15, {50, u, u, u}, {50, u, u, u}},                  // acceleration: amplitude
        {5, {u, u, u, u}, {u, u, u, u}},                     // other types: nothing
        {16, {u, u, u, u}, {u, u, u, u}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.type);
        Channels ch;
        ch.use(kChannel, tc.type);
        ch.sens[kChannel - 1] = 2.5f;
        ch.gain[kChannel - 1] = 1;
        const PlainLevels levels = plainLevels(r, ch);
        EXPECT_EQ(levels.window, tc.window);
        EXPECT_EQ(levels.turns, tc.turns);
    }
}

TEST(AccountVolumeField, WholeRevolutionWindowReadsTheFramesOfTheSpectrum)
{
    // Pulses at indices 1000, 2000, 3000 bound the window to frames 1000..3000, that is
    // indices 999..2999: a spike at index 999 is inside it, one at index 3000 outside. Runout
    // channel, 1.25 units per code.
    struct Case {
        const char* name;
        int64_t spike;
        std::vector<int32_t> pulses;
        int32_t level;
    };
    for (const Case& tc : std::vector<Case>{{"spike at the window's first frame", 999, {1000, 2000, 3000}, 5000},
                                           {"spike just past the window's last frame", 3000, {1000, 2000, 3000}, 0},
                                           {"spike at the last frame", 2999, {1000, 2000, 3000}, 5000},
                                           {"spike just before the window", 998, {1000, 2000, 3000}, 0}}) {
        SCOPED_TRACE(tc.name);
        Record r(4000);
        r.at(tc.spike, kChannel) = 4000;
        Channels ch;
        ch.use(kChannel, 0);
        ch.sens[kChannel - 1] = 1.0f;
        EXPECT_EQ(plainLevels(r, ch, tc.pulses).window[1], tc.level);
    }
}

TEST(AccountVolumeField, BadArgumentsWriteNothing)
{
    Record r(64);
    struct Case {
        const char* name;
        int32_t channel, windowBegin, windowEnd, pulseCount;
        float sens;
    };
    for (const Case& tc : std::vector<Case>{{"channel 0", 0, 1, 64, 0, 1.25f},
                                           {"channel 33", 33, 1, 64, 0, 1.25f},
                                           {"window from frame 0", kChannel, 0, 64, 0, 1.25f},
                                           {"window past the store", kChannel, 1, 1048577, 0, 1.25f},
                                           {"negative pulse count", kChannel, 1, 64, -1, 1.25f}}) {
        SCOPED_TRACE(tc.name);
        Channels ch;
        ch.use(kChannel, 0);
        std::array<int32_t, 4> window, turns;
        window.fill(kUntouched);
        turns.fill(kUntouched);
        std::vector<double> work(64);
        AccountVolumeField(tc.channel, ch.sens.data(), ch.gain.data(), ch.type(), tc.windowBegin, tc.windowEnd, 0, 0,
                           r.ptr(), window.data(), turns.data(), 64, work.data(), work.data(), work.data(), work.data(),
                           1.0, 32, 0.0, 64, tc.pulseCount, nullptr);
        EXPECT_EQ(window[1], kUntouched);
    }
    // Sensitivity 0 gives level 0, not an overflowing infinity.
    Channels ch;
    ch.use(kChannel, 0);
    ch.sens[kChannel - 1] = 0.0f;
    r.at(3, kChannel) = 100;
    std::array<int32_t, 4> window{}, turns{};
    std::vector<double> work(64);
    AccountVolumeField(kChannel, ch.sens.data(), ch.gain.data(), ch.type(), 1, 64, 0, 0, r.ptr(), window.data(),
                       turns.data(), 64, work.data(), work.data(), work.data(), work.data(), 1.0, 32, 0.0, 64, 0, nullptr);
    EXPECT_EQ(window[1], 0);
}
