// Amplitude spectra and the spectrum of the analysed channel.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "DspTestSupport.h"
#include "Quandrell.h"
#include "reference/ReferenceFft.h"

using dsptest::Frames;

namespace {

// Put into outputs before a call, so an element that still holds it was not written. The value is
// a whole number and exact in a double, which lets the tests compare with == and EXPECT_EQ.
constexpr double kSentinel = -12345.0;

// Transform of a sine of `amplitude` codes centred on line `line` of n points.
void sineSpectrum(int n, int line, double amplitude, std::vector<double>& re, std::vector<double>& im)
{
    re.assign(n, 0.0);
    im.assign(n, 0.0);
    // The sine makes exactly `line` whole turns in n points, so it falls on one line and leaves
    // the neighbouring ones near zero.
    for (int i = 0; i < n; ++i)
        re[i] = amplitude * std::sin(2 * M_PI * line * i / n);
    FFT(re.data(), im.data(), n, 1, n);
}

}  // namespace

// One transform serves every case, so the call must leave re and im as they were.
TEST(AccountSpectr, LineCentredSineGivesItsAmplitudeInUnits)
{
    struct Case {
        int type;
        double factor;  // peak-to-peak for runout and displacement, RMS for velocity
    };
    const Case cases[] = {{2, 1.0}, {5, 1.0}, {0, 2.0}, {1, 2.0}, {14, 0.707}};
    const int n = 1024, line = 50;
    const double amplitude = 1000;
    const float sens = 2.5f;
    std::vector<double> re, im;
    sineSpectrum(n, line, amplitude, re, im);
    for (const Case& c : cases) {
        std::vector<double> spectrum(n / 2, kSentinel);
        int32_t largest = -1;
        AccountSpectr(re.data(), im.data(), spectrum.data(), n, sens, c.type, &largest, n);
        // 1000 * 1.25 / 2.5 is 500 units; the factors make it 500 for types 2 and 5, 1000 for
        // types 0 and 1, and 353.5 for type 14.
        const double expected = amplitude * 1.25 / sens * c.factor;
        EXPECT_NEAR(spectrum[line - 1], expected, 1e-6) << "type " << c.type;
        // The maximum is truncated, not rounded. It is compared with the computed line because a
        // result a hair below 500 truncates to 499.
        EXPECT_EQ(largest, static_cast<int32_t>(spectrum[line - 1])) << "type " << c.type;
        EXPECT_NEAR(spectrum[line], 0.0, 1e-6);
        EXPECT_NE(spectrum[n / 2 - 2], kSentinel);
        EXPECT_EQ(spectrum[n / 2 - 1], kSentinel);  // lines 1..N-1 only
    }
}

TEST(AccountSpectr, BlockLimitShortensTheSpectrumAndKeepsTheScale)
{
    // A 256-point transform analysed as the first block of a 1024-point one.
    std::vector<double> re, im;
    sineSpectrum(256, 10, 800, re, im);
    std::vector<double> spectrum(512, kSentinel);
    int32_t largest = 0;
    AccountSpectr(re.data(), im.data(), spectrum.data(), 256, 1.0f, 2, &largest, 1024);
    EXPECT_NEAR(spectrum[9], 800 * 1.25, 1e-6);
    EXPECT_NE(spectrum[126], kSentinel);
    EXPECT_EQ(spectrum[127], kSentinel);
}

// Block limit 0 means "no limit chosen": nothing to compute, and no division by zero.
TEST(AccountSpectr, ZeroBlockLimitWritesNothing)
{
    std::vector<double> re, im;
    sineSpectrum(64, 3, 100, re, im);
    std::vector<double> spectrum(32, kSentinel);
    // Not zero, so the 0 expected below shows that the maximum is written even when no line is.
    int32_t largest = 77;
    AccountSpectr(re.data(), im.data(), spectrum.data(), 0, 1.0f, 2, &largest, 64);
    EXPECT_EQ(largest, 0);
    EXPECT_EQ(spectrum, std::vector<double>(32, kSentinel));
}

// A sensitivity of 0 makes every line infinite: the maximum saturates instead of being an
// undefined conversion.
TEST(AccountSpectr, ZeroSensitivitySaturatesTheMaximum)
{
    std::vector<double> re, im;
    sineSpectrum(64, 3, 100, re, im);
    std::vector<double> spectrum(32);
    int32_t largest = 0;
    AccountSpectr(re.data(), im.data(), spectrum.data(), 64, 0.0f, 2, &largest, 64);
    EXPECT_EQ(largest, INT32_MAX);
}

namespace {

// Arguments of AccountSpectrFull around one channel of a frame array.
struct SpectrFull {
    // The transform arrays have twice the store's frames because a window is stretched to the next
    // power of two, which is less than twice its length.
    explicit SpectrFull(int32_t frameCount)
        : frames(frameCount), fftRe(2 * frameCount, kSentinel), fftIm(2 * frameCount, kSentinel),
          spectrRe(frameCount, kSentinel), spectrIm(frameCount, kSentinel),
          spectrum(frameCount, kSentinel)
    {
        channelType.fill(2);
        channelSens.fill(1.0f);
        channelZero.fill(-99);
    }
    // Runs the analysis with the members as they stand. The default window is empty (1 to 0), so a
    // test has to set windowEnd first.
    void run()
    {
        AccountSpectrFull(fftRe.data(), fftIm.data(), spectrRe.data(), spectrIm.data(),
                          spectrum.data(), selectBegin, selectEnd, windowBegin, windowEnd,
                          1048576, frames.count, frames.data.data(), channel, channelZero.data(),
                          channelType.data(), removeMean, fftLimit, &lineStep, rate, &lineCount,
                          &spectrMax, channelSens.data(), static_cast<int32_t>(pulses.size()),
                          pulses.data(), computeSpectrum);
    }
    // Frequency of the strongest line.
    double peakFrequency() const
    {
        int best = 0;
        for (int i = 0; i < lineCount - 1; ++i)
            if (spectrum[i] > spectrum[best])
                best = i;
        return (best + 1) * lineStep;
    }
    Frames frames;
    std::vector<double> fftRe, fftIm, spectrRe, spectrIm, spectrum;
    std::array<int32_t, 32> channelType{}, channelZero{};
    std::array<float, 32> channelSens{};
    std::vector<int32_t> pulses;
    int32_t selectBegin = 0, selectEnd = 0, windowBegin = 1, windowEnd = 0;
    int32_t channel = 1, removeMean = 1, fftLimit = 1048576, rate = 1000, computeSpectrum = 1;
    // These starting values cannot come from a finished analysis, so finding them afterwards shows
    // that the call ended before the line step and count were set.
    double lineStep = kSentinel;
    int32_t lineCount = -1, spectrMax = -1;
};

}  // namespace

TEST(AccountSpectrFull, DcLevelIsTheTruncatedMeanOrZero)
{
    // The removeMean values matter: -1 works like 1, but 0x100 gives 0 although it is not zero, so
    // a plain test for nonzero would fail that row.
    struct Case {
        int32_t type, removeMean, expected;
    };
    // Codes alternate -2 and -3: mean -2.5, truncated toward zero.
    const Case cases[] = {{2, 1, -2}, {0, -1, -2}, {2, 0, 0}, {2, 0x100, 0}, {3, 1, 0},
                          {6, 1, 0},  {8, 1, 0},   {13, 1, 0}, {16, 1, 0}};
    for (const Case& c : cases) {
        SpectrFull s(64);
        for (int f = 0; f < 64; ++f)
            s.frames.at(f, 1) = f % 2 ? -3 : -2;
        s.channelType[0] = c.type;
        s.removeMean = c.removeMean;
        s.windowEnd = 64;
        s.run();
        EXPECT_EQ(s.channelZero[0], c.expected) << "type " << c.type;
        EXPECT_EQ(s.channelZero[1], -99);
    }
}

TEST(AccountSpectrFull, ShortWindowOrNoLimitComputesTheDcLevelOnly)
{
    struct Case {
        int32_t windowEnd, fftLimit;
    };
    for (const Case& c : {Case{16, 1024}, Case{1000, 0}, Case{1000, -5}}) {
        SpectrFull s(1024);
        s.windowEnd = c.windowEnd;
        s.fftLimit = c.fftLimit;
        s.frames.at(0, 1) = 640;
        s.run();
        // The mean is taken over the whole store, not the window: over the 16 frames of the first
        // case it would be 640 / 16 = 40.
        EXPECT_EQ(s.channelZero[0], 0);  // 640 / 1024 truncated
        EXPECT_EQ(s.lineStep, kSentinel);
        EXPECT_EQ(s.lineCount, -1);
        EXPECT_EQ(s.fftRe[0], 0.0);  // cleared
        EXPECT_EQ(s.spectrum[511], 0.0);
    }
}

TEST(AccountSpectrFull, InvalidChannelChangesNothing)
{
    // The values just outside 1..32, and a negative one. Unlike a short window, a bad channel
    // returns before the arrays are even cleared.
    for (int32_t channel : {0, 33, -1}) {
        SpectrFull s(64);
        s.channel = channel;
        s.windowEnd = 64;
        s.run();
        EXPECT_EQ(s.fftRe[0], kSentinel);
        EXPECT_EQ(s.lineCount, -1);
    }
}

TEST(AccountSpectrFull, WindowOfThousandFramesIsResampledOntoTheNextPowerOfTwo)
{
    SpectrFull s(4096);
    // Each code is its frame's index, so a transform point tells which frame it was taken from.
    for (int f = 0; f < 4096; ++f)
        s.frames.at(f, 1) = static_cast<int16_t>(f);
    s.windowBegin = 101;
    s.windowEnd = 1100;
    // With the spectrum off, fftRe keeps the resampled codes, while the line step and count are
    // still set.
    s.computeSpectrum = 0;
    s.run();
    // Step and count follow the 1000 frames of the window, not the 1024 points: 1000 / 1000 = 1 Hz
    // and 1000 / 2 = 500 lines.
    EXPECT_DOUBLE_EQ(s.lineStep, 1000.0 / 1000);
    EXPECT_EQ(s.lineCount, 500);
    // Point i takes frame trunc(101 + i * 1000 / 1024) (counted from 1).
    double position = 101;
    // The step 1000 / 1024 is exact in binary, so adding it up brings no rounding. Points 0 and 1
    // (101 and 101.98) both take frame 101, and point 1023 (1100.02) takes the last frame, 1100.
    for (int i = 0; i < 1024; ++i) {
        ASSERT_EQ(s.fftRe[i], static_cast<int>(position) - 1) << i;
        position += 1000.0 / 1024;
    }
    EXPECT_EQ(s.spectrum[0], 0.0);
}

TEST(AccountSpectrFull, WindowOfPowerOfTwoFramesIsTakenAsItIs)
{
    SpectrFull s(4096);
    for (int f = 0; f < 4096; ++f)
        s.frames.at(f, 1) = static_cast<int16_t>(3 * f);
    // Frames 11..1034 are 1024 frames, so the step is exactly 1 and point i is index 10 + i, with
    // none repeated.
    s.windowBegin = 11;
    s.windowEnd = 1034;
    s.computeSpectrum = 0;
    s.run();
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(s.fftRe[i], 3 * (10 + i)) << i;
}

TEST(AccountSpectrFull, SpectrumMatchesTheLiteralTransformOfTheResampledWindow)
{
    SpectrFull s(8192);
    dsptest::addSine(s.frames, 1, 3000, 300.7);
    dsptest::addSine(s.frames, 1, 700, 1234.2, 50);
    s.windowBegin = 200;
    s.windowEnd = 7000;  // 6801 frames onto 8192 points
    s.run();
    std::vector<double> re(8192), im(8192, 0.0);
    double position = 200;
    for (int i = 0; i < 8192; ++i) {
        re[i] = s.frames.at(static_cast<int>(position) - 1, 1);
        position += 6801.0 / 8192;
    }
    reference::fft(re.data(), im.data(), 8192, 1, 8192);
    // Half of 6801, truncated.
    ASSERT_EQ(s.lineCount, 3400);
    std::vector<double> expectRe(re.begin(), re.begin() + 3400), expectIm(im.begin(), im.begin() + 3400);
    std::vector<double> gotRe(s.spectrRe.begin(), s.spectrRe.begin() + 3400);
    std::vector<double> gotIm(s.spectrIm.begin(), s.spectrIm.begin() + 3400);
    EXPECT_LT(dsptest::relativeError(gotRe, gotIm, expectRe, expectIm), 1e-9);
    // The transform has points beyond the line count, but they are not copied; the rest stays
    // cleared.
    EXPECT_EQ(s.spectrRe[3400], 0.0);
}

TEST(AccountSpectrFull, SineAmplitudeAndFrequencyInPhysicalUnits)
{
    SpectrFull s(4096);
    dsptest::addSine(s.frames, 1, 1000, 128);  // rate 4096: 128 Hz, on a line
    s.rate = 4096;
    s.windowEnd = 4096;
    s.channelSens[0] = 2.0f;
    s.run();
    EXPECT_DOUBLE_EQ(s.lineStep, 1.0);
    EXPECT_EQ(s.lineCount, 2048);
    EXPECT_NEAR(s.spectrum[127], 1000 * 1.25 / 2, 0.5);
    EXPECT_EQ(s.spectrMax, static_cast<int32_t>(s.spectrum[127]));
    EXPECT_DOUBLE_EQ(s.peakFrequency(), 128.0);
}

// With an FFT limit below the window the line spacing must still match the data: the frames
// are taken from the window start as they are.
TEST(AccountSpectrFull, LimitBelowTheWindowKeepsTheLineSpacing)
{
    SpectrFull s(8192);
    dsptest::addSine(s.frames, 1, 1000, 8192 * 50.0 / 1000);  // 50 Hz at 1000 frames/s
    s.windowBegin = 1;
    s.windowEnd = 6000;
    for (int32_t limit : {1024, 2048, 4096}) {
        s.fftLimit = limit;
        s.run();
        EXPECT_DOUBLE_EQ(s.lineStep, 1000.0 / limit);
        EXPECT_EQ(s.lineCount, limit / 2);
        EXPECT_NEAR(s.peakFrequency(), 50.0, s.lineStep) << "limit " << limit;
    }
}

// The marker pulses narrow the window to whole revolutions: 100..4100 is 4001 frames.
TEST(AccountSpectrFull, PulsesNarrowTheWindowToWholeTurns)
{
    SpectrFull s(8192);
    s.pulses = {100, 2100, 4100};
    // Without the narrowing the step would be 1000 / 5000 = 0.2 Hz. Both outer pulse frames belong
    // to the window, hence 4001 and not 4000, and 4001 / 2 truncates to 2000 lines.
    s.windowEnd = 5000;
    s.computeSpectrum = 0;
    s.run();
    EXPECT_DOUBLE_EQ(s.lineStep, 1000.0 / 4001);
    EXPECT_EQ(s.lineCount, 2000);
}

TEST(CopyData, CopiesOneChannelOfAFrameRange)
{
    Frames frames(10);
    for (int f = 0; f < 10; ++f)
        frames.at(f, 7) = static_cast<int16_t>(-100 * f);
    std::vector<double> values(5, kSentinel);
    // Frames and channels count from 1 and both ends are included: frames 3..6 are indices 2..5,
    // giving four values, and the fifth element stays untouched.
    EXPECT_EQ(CopyData(values.data(), frames.data.data(), 3, 6, 7), 0);
    EXPECT_EQ(values, (std::vector<double>{-200, -300, -400, -500, kSentinel}));
    std::vector<double> untouched(5, kSentinel);
    // Channel 0 and first frame 0 lie below the numbering from 1; either one makes the call write
    // nothing.
    CopyData(untouched.data(), frames.data.data(), 3, 6, 0);
    CopyData(untouched.data(), frames.data.data(), 0, 3, 7);
    EXPECT_EQ(untouched, std::vector<double>(5, kSentinel));
}
