// Maxima, means and physical values of channels; check lines near the rotation frequency.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "DspTestSupport.h"
#include "Quandrell.h"

using dsptest::Channels;
using dsptest::Record;

namespace {

// Channel 2 holds 10 * i at frame index i; channel 3 the same negated.
Record tenfoldRamp()
{
    // The codes rise evenly, so the mean over a frame range is the midpoint of its two end codes,
    // which makes the expected values easy to work out by hand.
    Record r(10);
    for (int64_t i = 0; i < 10; ++i) {
        r.at(i, 2) = static_cast<int16_t>(10 * i);
        r.at(i, 3) = static_cast<int16_t>(-10 * i);
    }
    return r;
}

}  // namespace

TEST(AccountSignalMax, ReadsFrameNumbersFromOne)
{
    Record r = tenfoldRamp();
    Channels ch;
    ch.use(2, 1);
    ch.use(3, 1);
    // Per-channel arrays are indexed by channel number minus 1. The same zero line of 5 under both
    // ramps gives different deviations, 35 and 45, so a lost sign or a skipped zero line shows up.
    ch.zero[1] = 5;
    ch.zero[2] = 5;
    std::array<int32_t, 32> dev, last;
    std::array<float, 32> mean;
    // No expected result for channels 2 and 3 is -1, so an element still holding -1 was not
    // written.
    dev.fill(-1);
    last.fill(-1);
    mean.fill(-1.0f);
    // Frames 2..5 are indices 1..4: codes 10, 20, 30, 40.
    ASSERT_EQ(AccountSignalMax(r.ptr(), 2, 5, dev.data(), ch.on.data(), ch.zero.data(), mean.data(), last.data()), 0);
    // The deviation is taken from the zero line, 40 - 5 = 35, but the mean is of the raw codes:
    // (10 + 20 + 30 + 40) / 4 = 25.
    EXPECT_EQ(dev[1], 35);
    EXPECT_FLOAT_EQ(mean[1], 25.0f);
    EXPECT_EQ(last[1], 35);
    EXPECT_EQ(dev[2], 45);  // |-40 - 5|
    EXPECT_FLOAT_EQ(mean[2], -25.0f);
    // Unlike the deviation, this result keeps its sign: -40 - 5 = -45.
    EXPECT_EQ(last[2], -45);
    EXPECT_EQ(dev[0], -1);  // switched off
}

TEST(AccountSignalMax, AllChannelsInOnePassAgreeWithEachChannelReadAlone)
{
    // Long enough for the sums to cross several of the pass's 32-bit runs, with the extreme codes,
    // every channel on and zero lines anywhere in their range.
    const int64_t frames = 200000;
    Record r(frames);
    uint32_t seed = 12345;
    // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same record on every
    // run.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 1; c <= 32; ++c) {
            // The low bits of such a generator repeat after short periods, so they are dropped
            // before a code is taken.
            const uint32_t v = next() >> 8;
            r.at(i, c) = c == 1 ? int16_t{-32768} : c == 2 ? int16_t{32767} : static_cast<int16_t>(v & 0xffff);
        }
    Channels ch;
    for (int c = 1; c <= 32; ++c) {
        ch.use(c, 5);
        // The two extreme zero lines make code minus zero overflow 32 bits; the other channels get
        // zeros from -10000 to 10000.
        ch.zero[static_cast<size_t>(c - 1)] = c == 3   ? INT32_MIN : c == 4 ? INT32_MAX : static_cast<int32_t>(next() % 20001) - 10000;
    }
    std::array<int32_t, 32> dev{}, last{};
    std::array<float, 32> mean{};
    // The range starts and ends inside the record and covers 129999 frames. Channel 1 then sums to
    // 129999 x -32768 = -4259807232, which no 32-bit sum can hold.
    const int32_t from = 70001;
    const int32_t to = 199999;
    ASSERT_EQ(AccountSignalMax(r.ptr(), from, to, dev.data(), ch.on.data(), ch.zero.data(), mean.data(), last.data()), 0);
    for (int c = 1; c <= 32; ++c) {
        const auto k = static_cast<size_t>(c - 1);
        int64_t sum = 0;
        int64_t deviation = 0;
        for (int64_t i = from - 1; i <= to - 1; ++i) {
            sum += r.at(i, c);
            // The zero line is widened before the subtraction, because a code of 0 against
            // INT32_MIN already gives 2147483648, one more than an int32_t holds.
            deviation = std::max<int64_t>(deviation, std::llabs(r.at(i, c) - int64_t{ch.zero[k]}));
        }
        // A deviation too large for the output must saturate at INT32_MAX, not wrap to a negative
        // number.
        EXPECT_EQ(dev[k], static_cast<int32_t>(std::min<int64_t>(deviation, INT32_MAX))) << c;
        // Exact equality is intended: the integer sum fits a double without loss, so the expected
        // mean is rounded once by the division and once by the conversion to float.
        EXPECT_EQ(mean[k], static_cast<float>(static_cast<double>(sum) / (to - from + 1))) << c;
    }
}

TEST(AccountSignalMax, BadFrameRangeWritesNothing)
{
    Record r = tenfoldRamp();
    Channels ch;
    ch.use(2, 1);
    // The call receives no record length, so each of these ranges has to be refused from its two
    // numbers alone: a start below 1, an end before the start, or an end of 2^20 + 1.
    for (auto [from, to] : std::vector<std::pair<int32_t, int32_t>>{{0, 5}, {6, 5}, {1, 1048577}, {-3, 2}}) {
        std::array<int32_t, 32> dev, last;
        std::array<float, 32> mean;
        dev.fill(-1);
        last.fill(-1);
        mean.fill(-1.0f);
        AccountSignalMax(r.ptr(), from, to, dev.data(), ch.on.data(), ch.zero.data(), mean.data(), last.data());
        EXPECT_EQ(dev[1], -1) << from << ".." << to;
        EXPECT_EQ(mean[1], -1.0f);
    }
}

TEST(AccountSignalValue, ConvertsExtremesAndMeanToPhysicalUnits)
{
    struct Case {
        const char* name;
        // A selection of 0, 0 means none, and the whole window counts. Otherwise the frames common
        // to both count: window 2..4 with selection 3..9 leaves frames 3 and 4, v = 10 and 20,
        // mean 15.
        int32_t windowBegin, windowEnd, selectBegin, selectEnd;
        float sens, offset;
        int32_t gain;
        float max, min, mean;
    };
    // Codes 0, 10, ..., 90 at frames 1..10, zero 10: v = code - 10.
    const std::vector<Case> cases = {
        {"whole window", 1, 10, 0, 0, 1.25f, 0.0f, 0, 80.0f, -10.0f, 35.0f},
        {"selection inside the window", 1, 10, 3, 5, 1.25f, 0.0f, 0, 30.0f, 10.0f, 20.0f},
        {"selection end clipped by the window", 2, 4, 3, 9, 1.25f, 0.0f, 0, 20.0f, 10.0f, 15.0f},
        {"offset and gain", 1, 10, 0, 0, 2.5f, 5.0f, 1, (80 * 1.25f / 4 - 5) / 2.5f, (-10 * 1.25f / 4 - 5) / 2.5f,
         (35 * 1.25f / 4 - 5) / 2.5f},
        {"negative sensitivity swaps the extremes", 1, 10, 0, 0, -1.25f, 0.0f, 0, 10.0f, -80.0f, -35.0f},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Record r = tenfoldRamp();
        Channels ch;
        ch.zero[1] = 10;
        ch.sens[1] = tc.sens;
        ch.offset[1] = tc.offset;
        ch.gain[1] = tc.gain;
        float vmax = -1, vmin = -1, vmean = -1;
        AccountSignalValue(r.ptr(), 2, tc.windowBegin, tc.windowEnd, tc.selectBegin, tc.selectEnd, ch.sens.data(),
                           ch.offset.data(), ch.gain.data(), ch.zero.data(), &vmax, &vmin, &vmean);
        // The expected values follow (v x 1.25 / 4^gain - offset) / sens. In the offset and gain
        // case v = 80 gives (25 - 5) / 2.5 = 8. A negative sensitivity reverses the order, so the
        // largest result comes from the smallest code.
        EXPECT_FLOAT_EQ(vmax, tc.max);
        EXPECT_FLOAT_EQ(vmin, tc.min);
        EXPECT_FLOAT_EQ(vmean, tc.mean);
    }
}

TEST(AccountSignalValue, BadArgumentsWriteNothing)
{
    struct Case {
        const char* name;
        int32_t channel, windowBegin, windowEnd;
        float sens;
    };
    // Each case spoils one argument and keeps the rest valid, so a failure points to the check
    // concerned. Sensitivity 0 must be refused because the conversion divides by it.
    const std::vector<Case> cases = {
        {"channel 0", 0, 1, 10, 1.25f},          {"channel 33", 33, 1, 10, 1.25f},
        {"window from frame 0", 2, 0, 10, 1.25f}, {"reversed window", 2, 8, 3, 1.25f},
        {"sensitivity 0", 2, 1, 10, 0.0f},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Record r = tenfoldRamp();
        Channels ch;
        ch.sens[1] = tc.sens;
        float vmax = -1, vmin = -1, vmean = -1;
        AccountSignalValue(r.ptr(), tc.channel, tc.windowBegin, tc.windowEnd, 0, 0, ch.sens.data(), ch.offset.data(),
                           ch.gain.data(), ch.zero.data(), &vmax, &vmin, &vmean);
        EXPECT_EQ(vmax, -1.0f);
        EXPECT_EQ(vmin, -1.0f);
        EXPECT_EQ(vmean, -1.0f);
    }
}

// ---- AccountProbe -------------------------------------------------------------------------

namespace {

constexpr int kProbeChannel = 4;
constexpr double kLineStep = 0.5;

// A spectrum of 400 lines with chosen peaks: amplitude (element line - 1) and the complex
// value of the line (element line).
struct ProbeCall {
    ProbeCall()
    {
        amplitude.fill(0.0);
        re.fill(0.0);
        im.fill(0.0);
        freq.fill(-1.0f);
        // This differs from the -1 that marks an unset check frequency, so a copied "not set" can
        // be told from an element never written.
        found.fill(-2.0f);
        probeAmp.fill(-1.0f);
        phase.fill(-1);
        ch.use(kProbeChannel, 1);
    }
    void peak(int line, double amp, double degrees)
    {
        amplitude[line - 1] = amp;
        re[line] = amp * std::cos(degrees * M_PI / 180.0);
        im[line] = amp * std::sin(degrees * M_PI / 180.0);
    }
    void run(double rotationFreq)
    {
        AccountProbe(kProbeChannel, 400, probeAmp.data(), phase.data(), freq.data(), found.data(), ch.type(),
                     ch.gain.data(), rotationFreq, kLineStep, amplitude.data(), re.data(), im.data());
    }
    // Each channel owns 64 consecutive elements and j runs from 1 to 64, so check frequency 1 of
    // channel 4 is element 192.
    float& checkFreq(int j) { return freq[(kProbeChannel - 1) * 64 + j - 1]; }
    float foundFreq(int j) const { return found[(kProbeChannel - 1) * 64 + j - 1]; }

    Channels ch;
    std::array<double, 401> amplitude, re, im;
    std::array<float, 32 * 64> freq, found;
    // Element 0 belongs to the rotation line and element j to check frequency j, hence 65 elements
    // for 64 check frequencies.
    std::array<float, 65> probeAmp;
    std::array<int32_t, 65> phase;
};

}  // namespace

TEST(AccountProbe, FindsTheRotationLineAndCheckLinesWithTheirPhases)
{
    ProbeCall call;
    call.peak(50, 10.0, 30.0);   // 25 Hz, the rotation frequency
    call.peak(81, 4.0, -90.0);   // 40.5 Hz, near the 40 Hz check frequency
    call.peak(200, 0.5, 45.0);   // 100 Hz, too small to count
    call.checkFreq(1) = 40.0f;
    call.checkFreq(2) = 100.0f;
    call.run(25.0);
    EXPECT_FLOAT_EQ(call.probeAmp[0], 10.0f);
    EXPECT_FLOAT_EQ(call.probeAmp[1], 4.0f);
    EXPECT_FLOAT_EQ(call.probeAmp[2], 0.5f);
    EXPECT_FLOAT_EQ(call.foundFreq(1), 40.5f);
    EXPECT_FLOAT_EQ(call.foundFreq(2), 100.0f);  // amplitude not above 1: kept as asked
    EXPECT_FLOAT_EQ(call.foundFreq(3), -1.0f);   // not set
    EXPECT_EQ(call.probeAmp[3], 0.0f);
    // Check-line phase: the angle measured clockwise (a positive imaginary part counts back
    // from 360).
    EXPECT_EQ(call.phase[0], 330);
    EXPECT_EQ(call.phase[1], 90);
    // The line stands at 45 degrees, but its amplitude of 0.5 is too small for a phase, so 0 is
    // reported and not 315.
    EXPECT_EQ(call.phase[2], 0);
}

TEST(AccountProbe, PhaseConventionTable)
{
    // The result is 360 minus a positive angle, or the negated negative angle. An angle of 0 must
    // stay 0 and not become 360.
    for (auto [degrees, expected] : std::vector<std::pair<double, int>>{
             {0.0, 0}, {30.0, 330}, {90.0, 270}, {180.0, 180}, {-30.0, 30}, {-90.0, 90}, {-179.0, 179}}) {
        ProbeCall call;
        call.peak(50, 10.0, degrees);
        call.run(25.0);
        EXPECT_EQ(call.phase[0], expected) << degrees;
    }
}

TEST(AccountProbe, AmplitudesAreDividedByTheRangeFactor)
{
    ProbeCall call;
    call.ch.gain[kProbeChannel - 1] = 2;
    call.peak(50, 32.0, 0.0);
    call.run(25.0);
    // Range setting 2 divides by 4^2 = 16, and 32 / 16 = 2.
    EXPECT_FLOAT_EQ(call.probeAmp[0], 2.0f);
}

TEST(AccountProbe, OtherChannelTypesOnlyClearAndCopy)
{
    ProbeCall call;
    call.ch.type_[kProbeChannel - 1] = 5;
    call.peak(50, 10.0, 0.0);
    call.checkFreq(1) = 40.0f;
    call.run(25.0);
    EXPECT_EQ(call.probeAmp[0], 0.0f);
    EXPECT_EQ(call.phase[0], 0);
    EXPECT_FLOAT_EQ(call.foundFreq(1), 40.0f);
    // The unset mark was copied over the initial -2, so the copy covers unset frequencies as well.
    EXPECT_FLOAT_EQ(call.foundFreq(2), -1.0f);
}

TEST(AccountProbe, BadArgumentsWriteNothing)
{
    // NaN needs its own case because every ordered comparison with it is false, so a plain "step
    // <= 0" test would let it through.
    for (double lineStep : {0.0, -1.0, std::nan("")}) {
        ProbeCall call;
        call.peak(50, 10.0, 0.0);
        AccountProbe(kProbeChannel, 400, call.probeAmp.data(), call.phase.data(), call.freq.data(), call.found.data(),
                     call.ch.type(), call.ch.gain.data(), 25.0, lineStep, call.amplitude.data(), call.re.data(),
                     call.im.data());
        // Still -1 and not 0: the arguments are refused before the outputs are cleared, unlike a
        // channel of another type.
        EXPECT_EQ(call.probeAmp[0], -1.0f) << lineStep;
    }
    ProbeCall call;
    AccountProbe(33, 400, call.probeAmp.data(), call.phase.data(), call.freq.data(), call.found.data(),
                 call.ch.type(), call.ch.gain.data(), 25.0, kLineStep, call.amplitude.data(), call.re.data(),
                 call.im.data());
    EXPECT_EQ(call.probeAmp[0], -1.0f);
}
