// Filters that clear spectral lines, and the frequency-domain conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "DspTestSupport.h"
#include "Quandrell.h"
#include "reference/ReferenceFft.h"

using dsptest::Frames;
using dsptest::maxAbsDifference;

namespace {

constexpr float kOff = -1.0f;

struct FilterSetup {
    std::array<int32_t, 32> channelOn{};
    std::array<float, 32 * 4> filter{};
    FilterSetup() { filter.fill(kOff); }
    void set(int channel, float highPass, float lowPass, float bandStop, float passLine)
    {
        channelOn[channel - 1] = 1;
        float* v = &filter[(channel - 1) * 4];
        v[0] = highPass;
        v[1] = lowPass;
        v[2] = bandStop;
        v[3] = passLine;
    }
};

void runFilter(FilterSetup& setup, Frames& frames, int32_t rate, int32_t fftLimit)
{
    std::vector<double> re(frames.count), im(frames.count);
    EXPECT_EQ(AccountFilter(setup.channelOn.data(), setup.filter.data(), re.data(), im.data(),
                            frames.data.data(), frames.count, rate, fftLimit),
              0);
}

// The n-point transform by its definition, for lengths the radix-2 reference does not take.
void plainDft(std::vector<double>& re, std::vector<double>& im, int direction)
{
    const std::size_t n = re.size();
    std::vector<double> c(n), s(n);
    for (std::size_t i = 0; i < n; ++i) {
        c[i] = std::cos(-direction * 2 * M_PI * static_cast<double>(i) / static_cast<double>(n));
        s[i] = std::sin(-direction * 2 * M_PI * static_cast<double>(i) / static_cast<double>(n));
    }
    std::vector<double> outRe(n, 0.0), outIm(n, 0.0);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t a = (j * k) % n;
            outRe[k] += re[j] * c[a] - im[j] * s[a];
            outIm[k] += re[j] * s[a] + im[j] * c[a];
        }
    re = outRe;
    im = outIm;
}

void literalTransform(std::vector<double>& re, std::vector<double>& im, int direction)
{
    const int n = static_cast<int>(re.size());
    if ((n & (n - 1)) == 0)
        reference::fft(re.data(), im.data(), n, direction, n);
    else
        plainDft(re, im, direction);
}

// The documented filter step by step with the literal transform (one-sided spectrum, line 0
// halved, real part of the inverse divided by half), rounded to the nearest code; all the codes
// given are the block. For an odd count the inverse is divided by n / 2 (not the whole half):
// the mean stays as it is.
std::vector<int16_t> literalFilter(const std::vector<int16_t>& codes, const float* v, int32_t rate)
{
    const int n = static_cast<int>(codes.size());
    const int half = n / 2;
    const double df = static_cast<double>(rate) / n;
    std::vector<double> re(codes.begin(), codes.end()), im(n, 0.0);
    literalTransform(re, im, 1);
    auto clear = [&](int from, int to) {
        for (int k = from; k <= to; ++k)
            re[k] = im[k] = 0;
    };
    clear(half, n - 1);
    if (v[3] != kOff) {
        const int k = static_cast<int>(v[3] / df);
        if (k > 0 && k < half) {
            clear(1, k - 1);
            clear(k + 1, half - 1);
        }
    } else {
        if (v[0] != kOff) {
            const int l = static_cast<int>(v[0] / df + 1);
            if (l > 0 && l < half)
                clear(1, l);
        }
        if (v[1] != kOff) {
            const int m = static_cast<int>(v[1] / df + 2);
            if (m > 0 && m < half)
                clear(m, half - 1);
        }
        if (v[2] != kOff) {
            const int o = static_cast<int>(0.95 * v[2] / df), r = static_cast<int>(1.05 * v[2] / df);
            if (o > 0 && r > 0 && o < half && r < half)
                clear(o, r - 1);
        }
    }
    re[0] /= 2;
    literalTransform(re, im, -1);
    std::vector<int16_t> out(n);
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<int16_t>(std::lround(re[i] / (n / 2.0)));
    return out;
}

// 4096 frames at 4096 frames/s (1 Hz per line): 50 Hz of 1000 codes, 400 Hz of 500 codes and a
// mean of 100 on channel 1.
Frames twoTones()
{
    Frames frames(4096);
    dsptest::addSine(frames, 1, 1000, 50, 100);
    dsptest::addSine(frames, 1, 500, 400);
    return frames;
}

std::vector<int16_t> tone(int n, double amplitude, double cycles, double offset)
{
    Frames frames(n);
    dsptest::addSine(frames, 1, amplitude, cycles, offset);
    return frames.channel(1);
}

}  // namespace

TEST(AccountFilter, UnsetFiltersOrSwitchedOffChannelsStayUntouched)
{
    Frames frames = twoTones();
    dsptest::addSine(frames, 2, 300, 10);
    const Frames before = frames;
    FilterSetup setup;
    setup.channelOn[0] = 1;          // on, all four values -1
    setup.set(2, kOff, 20, kOff, kOff);
    setup.channelOn[1] = 0;          // filter set, channel off
    runFilter(setup, frames, 4096, 4096);
    EXPECT_EQ(frames.data, before.data);
}

TEST(AccountFilter, KeepsWhatThePassBandHoldsAndRemovesTheRest)
{
    struct Case {
        const char* what;
        float highPass, lowPass, bandStop, passLine;
        double keep50, keep400;  // amplitude that must remain of each tone
    };
    const Case cases[] = {
        {"low-pass 200 Hz", kOff, 200, kOff, kOff, 1000, 0},
        {"high-pass 200 Hz", 200, kOff, kOff, kOff, 0, 500},
        {"band-stop 400 Hz", kOff, kOff, 400, kOff, 1000, 0},
        {"pass line 50 Hz", kOff, kOff, kOff, 50, 1000, 0},
        {"pass line wins over the others", 300, 20, kOff, 400, 0, 500},
    };
    for (const Case& c : cases) {
        Frames frames = twoTones();
        FilterSetup setup;
        setup.set(1, c.highPass, c.lowPass, c.bandStop, c.passLine);
        runFilter(setup, frames, 4096, 4096);
        // Line 0 is never cleared: every filter keeps the mean.
        std::vector<int16_t> expected = tone(4096, c.keep50, 50, 100);
        const std::vector<int16_t> t400 = tone(4096, c.keep400, 400, 0);
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = static_cast<int16_t>(expected[i] + t400[i]);
        EXPECT_LE(maxAbsDifference(frames.channel(1), expected), 1) << c.what;
    }
}

TEST(AccountFilter, AgreesWithTheLiteralFilterWithinOneCode)
{
    const float settings[][4] = {{kOff, 200, kOff, kOff}, {30, kOff, kOff, kOff},
                                 {kOff, kOff, 400, kOff}, {10, 1000, 777, kOff},
                                 {kOff, kOff, kOff, 51}};
    for (const auto& v : settings) {
        Frames frames = twoTones();
        dsptest::addSine(frames, 1, 2000, 1.3);
        dsptest::addSine(frames, 1, 300, 777.7);
        const std::vector<int16_t> expected = literalFilter(frames.channel(1), v, 4096);
        FilterSetup setup;
        setup.set(1, v[0], v[1], v[2], v[3]);
        runFilter(setup, frames, 4096, 4096);
        EXPECT_LE(maxAbsDifference(frames.channel(1), expected), 1);
    }
}

TEST(AccountFilter, FilteringTwiceEqualsFilteringOnce)
{
    Frames once = twoTones();
    FilterSetup setup;
    setup.set(1, 20, 300, kOff, kOff);
    runFilter(setup, once, 4096, 4096);
    Frames twice = once;
    runFilter(setup, twice, 4096, 4096);
    EXPECT_LE(maxAbsDifference(once.channel(1), twice.channel(1)), 1);
}

// Write-back rounds to the nearest code: a filter that clears nothing the signal holds must
// not make it decay, however often it runs (truncation moved about half the codes one step
// toward zero per pass).
TEST(AccountFilter, RepeatedFilteringDoesNotDecayTheSignal)
{
    Frames frames = twoTones();
    const std::vector<int16_t> original = frames.channel(1);
    FilterSetup setup;
    setup.set(1, kOff, 1900, kOff, kOff);
    for (int pass = 0; pass < 20; ++pass)
        runFilter(setup, frames, 4096, 4096);
    EXPECT_LE(maxAbsDifference(frames.channel(1), original), 1);
}

// A limit below the frame count used to transform the first block only while scaling by the
// whole count, wiping the rest of the channel: the whole channel is filtered either way.
TEST(AccountFilter, LimitBelowTheFrameCountStillFiltersTheWholeChannel)
{
    Frames whole = twoTones();
    FilterSetup setup;
    setup.set(1, kOff, 200, kOff, kOff);
    runFilter(setup, whole, 4096, 4096);
    for (int32_t limit : {512, 0}) {
        Frames limited = twoTones();
        runFilter(setup, limited, 4096, limit);
        EXPECT_EQ(limited.data, whole.data) << "limit " << limit;
    }
}

TEST(AccountFilter, ConstantChannelStaysConstant)
{
    Frames frames(1024);
    for (int f = 0; f < 1024; ++f)
        frames.at(f, 4) = -1234;
    const Frames before = frames;
    FilterSetup setup;
    setup.set(4, kOff, 30, 70, kOff);
    runFilter(setup, frames, 1000, 1024);
    EXPECT_EQ(frames.data, before.data);
}

TEST(AccountFilter, LowPassBelowTwoLineSpacingsClearsNothing)
{
    Frames frames = twoTones();
    const std::vector<int16_t> expected = literalFilter(frames.channel(1), std::array<float, 4>{kOff, -1.5f, kOff, kOff}.data(), 4096);
    FilterSetup setup;
    setup.set(1, kOff, -1.5f, kOff, kOff);  // m = trunc(-1.5 + 2) = 0: nothing to clear
    runFilter(setup, frames, 4096, 4096);
    EXPECT_LE(maxAbsDifference(frames.channel(1), twoTones().channel(1)), 1);
    EXPECT_LE(maxAbsDifference(frames.channel(1), expected), 1);
}

TEST(AccountFilter, AFrameCountThatIsNotAPowerOfTwoFiltersExactlyThoseFrames)
{
    // A short block: 1000, 1200, 999 or 1009 (a prime) frames of a record in an array of 1024 or
    // 2048, the frames after them zero (no samples). At 1000 frames a second the line spacing is
    // about 1 Hz over the frames given. Channels 1..6 hold a mean, a slow swing, 50 Hz and 200 Hz,
    // each mixed differently, and are filtered at once, each by its own values (channels 1 and 6
    // by the same ones); channel 7 is switched on without a filter value.
    const float settings[][4] = {{1, kOff, kOff, kOff}, {kOff, 100, kOff, kOff}, {kOff, kOff, 200, kOff},
                                 {kOff, kOff, kOff, 50}, {3, 150, kOff, kOff}, {1, kOff, kOff, kOff}};
    constexpr int kFiltered = 6;
    for (const int32_t held : {1000, 1200, 999, 1009}) {
        SCOPED_TRACE(testing::Message() << held << " frames");
        Frames frames(held < 1024 ? 1024 : 2048);
        for (int32_t i = 0; i < held; ++i) {
            const double t = i / 1000.0;
            for (int c = 1; c <= kFiltered + 1; ++c)
                frames.at(i, c) = static_cast<int16_t>(std::lround(
                    2000 - 100 * c + 700 * std::sin(2 * M_PI * 0.8 * t + c) + 900 * std::sin(2 * M_PI * 50 * t) +
                    300 * c * std::sin(2 * M_PI * 200 * t + 1)));
        }
        const Frames before = frames;
        FilterSetup setup;
        for (int c = 1; c <= kFiltered; ++c) {
            const float* v = settings[c - 1];
            setup.set(c, v[0], v[1], v[2], v[3]);
        }
        setup.channelOn[kFiltered] = 1;
        std::vector<double> re(static_cast<std::size_t>(held)), im(static_cast<std::size_t>(held));
        EXPECT_EQ(AccountFilter(setup.channelOn.data(), setup.filter.data(), re.data(), im.data(),
                                frames.data.data(), held, 1000, held),
                  0);
        for (int c = 1; c <= kFiltered; ++c) {
            SCOPED_TRACE(testing::Message() << "channel " << c);
            std::vector<int16_t> given = before.channel(c);
            given.resize(static_cast<std::size_t>(held));
            const std::vector<int16_t> expected = literalFilter(given, settings[c - 1], 1000);
            std::vector<int16_t> filtered = frames.channel(c);
            EXPECT_TRUE(std::all_of(filtered.begin() + held, filtered.end(), [](int16_t code) { return code == 0; }))
                << "the frames after those given are written";
            filtered.resize(static_cast<std::size_t>(held));
            EXPECT_LE(maxAbsDifference(filtered, expected), 1);
            // The mean of the frames given stays.
            auto mean = [](const std::vector<int16_t>& codes) {
                double sum = 0;
                for (int16_t code : codes) sum += code;
                return sum / static_cast<double>(codes.size());
            };
            EXPECT_NEAR(mean(filtered), mean(given), 0.5);
        }
        EXPECT_EQ(frames.channel(kFiltered + 1), before.channel(kFiltered + 1));
    }
}

// A low-pass of a full-scale square wave overshoots: the codes saturate instead of wrapping.
TEST(AccountFilter, OvershootSaturates)
{
    Frames frames(1024);
    for (int f = 0; f < 1024; ++f)
        frames.at(f, 1) = (f / 64) % 2 ? -32768 : 32767;
    FilterSetup setup;
    setup.set(1, kOff, 100, kOff, kOff);
    runFilter(setup, frames, 1024, 1024);
    int16_t highest = 0, lowest = 0;
    for (int f = 0; f < 1024; ++f) {
        const int phase = f % 128;
        if (phase > 4 && phase < 60) {
            ASSERT_GT(frames.at(f, 1), 0) << f;
        } else if (phase > 68 && phase < 124) {
            ASSERT_LT(frames.at(f, 1), 0) << f;
        }
        highest = std::max(highest, frames.at(f, 1));
        lowest = std::min(lowest, frames.at(f, 1));
    }
    EXPECT_EQ(highest, 32767);
    EXPECT_EQ(lowest, -32768);
}

namespace {

void runBienie(Frames& frames, const std::array<int32_t, 32>& on, const std::array<int32_t, 32>& type,
               int32_t rate)
{
    std::vector<double> re(frames.count), im(frames.count);
    EXPECT_EQ(FilterSensorBienie(on.data(), type.data(), frames.count, re.data(), im.data(),
                                 frames.data.data(), rate),
              0);
}

}  // namespace

TEST(FilterSensorBienie, RunoutChannelsLoseWhatLiesAbove20Hz)
{
    // 8192 frames at 1024 frames/s: 1/8 Hz per line; 5 Hz and 50 Hz tones.
    Frames frames(8192);
    for (int c : {1, 2, 3}) {
        dsptest::addSine(frames, c, 1500, 5 * 8, -200);
        dsptest::addSine(frames, c, 800, 50 * 8);
    }
    std::array<int32_t, 32> on{}, type{};
    type.fill(2);
    on[0] = on[1] = 1;
    type[0] = 0;  // runout, on
    type[2] = 0;  // runout, off
    const Frames before = frames;
    runBienie(frames, on, type, 1024);
    Frames expected(8192);
    dsptest::addSine(expected, 1, 1500, 5 * 8, -200);
    EXPECT_LE(maxAbsDifference(frames.channel(1), expected.channel(1)), 1);
    EXPECT_EQ(frames.channel(2), before.channel(2));
    EXPECT_EQ(frames.channel(3), before.channel(3));
}

// Cases with nothing to remove keep the channel exactly: a constant channel (line 0 always
// stays, even when no other line lies below 20 Hz), and any channel when 20 Hz lies above the
// highest line (the literal procedure then cleared nothing, halved line 0 and so doubled the
// signal), and a rate of 0 or below, which gives no line spacing.
TEST(FilterSensorBienie, NothingToRemoveLeavesTheChannel)
{
    struct Case {
        int32_t rate;
        double amplitude;
    };
    const Case cases[] = {{1000, 0}, {100000, 0}, {30, 1000}, {20, 1000}, {0, 1000}, {-1000, 1000}};
    for (const Case& c : cases) {
        Frames frames(1024);
        dsptest::addSine(frames, 1, c.amplitude, 100, 4321);
        const Frames before = frames;
        std::array<int32_t, 32> on{}, type{};
        on[0] = 1;
        runBienie(frames, on, type, c.rate);
        EXPECT_EQ(frames.data, before.data) << "rate " << c.rate;
    }
}

TEST(ConvertSignal, IntegratesAndDifferentiatesASine)
{
    // 4096 frames at 4096 frames/s; 256 Hz: omega = 2 pi 0.256 rad/ms.
    const double omega = 2 * M_PI * 0.256;
    struct Case {
        int32_t conversion;
        double sinFactor, cosFactor;  // result = a sin + b cos, times 1000 codes
    };
    const Case cases[] = {{1, 0, omega}, {2, -omega * omega, 0}, {-1, 0, -1 / omega},
                          {-2, -1 / (omega * omega), 0}};
    for (const Case& c : cases) {
        Frames frames(4096);
        dsptest::addSine(frames, 5, 1000, 256, 40);
        std::vector<double> re(4096), im(4096);
        EXPECT_EQ(ConvertSignal(5, 4096, frames.data.data(), re.data(), im.data(), 4096, c.conversion), 0);
        // The tone's sine and cosine parts and the mean, by projection (the rounding of the
        // input to codes is noise that differentiation amplifies at high frequencies).
        double a = 0, b = 0, mean = 0;
        for (int i = 0; i < 4096; ++i) {
            const double x = 2 * M_PI * 256 * i / 4096;
            a += frames.at(i, 5) * std::sin(x) * 2 / 4096;
            b += frames.at(i, 5) * std::cos(x) * 2 / 4096;
            mean += frames.at(i, 5) / 4096.0;
        }
        EXPECT_NEAR(a, 1000 * c.sinFactor, 0.5) << "conversion " << c.conversion;
        EXPECT_NEAR(b, 1000 * c.cosFactor, 0.5) << "conversion " << c.conversion;
        EXPECT_NEAR(mean, 40, 0.01) << "conversion " << c.conversion;
    }
}

TEST(ConvertSignal, NoConversionOrBadArgumentsChangeNothing)
{
    struct Case {
        int32_t channel, frameCount, rate, conversion;
    };
    const Case cases[] = {{1, 1024, 1000, 0}, {1, 1024, 1000, 3}, {1, 1024, 0, 1},
                          {0, 1024, 1000, 1}, {33, 1024, 1000, 1}, {1, 1000, 1000, 1}};
    for (const Case& c : cases) {
        Frames frames(1024);
        dsptest::addSine(frames, 1, 1000, 7);
        const Frames before = frames;
        std::vector<double> re(1024), im(1024);
        ConvertSignal(c.channel, c.frameCount, frames.data.data(), re.data(), im.data(), c.rate, c.conversion);
        EXPECT_EQ(frames.data, before.data) << c.channel << " " << c.frameCount << " " << c.rate << " " << c.conversion;
    }
}
