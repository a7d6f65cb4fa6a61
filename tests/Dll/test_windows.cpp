// Data windows applied to frame arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DspTestSupport.h"
#include "PythonOracle.h"
#include "Quandrell.h"

using dsptest::Frames;
using dsptest::kSlots;

namespace {

// Gives every slot of every frame the same code, so that after windowing each frame shows its own
// factor.
Frames constantFrames(int32_t count, int16_t code)
{
    Frames frames(count);
    std::fill(frames.data.begin(), frames.data.end(), code);
    return frames;
}

}  // namespace

TEST(FillBpfWindow, BartlettOnEightFramesGivesTheTriangle)
{
    Frames frames = constantFrames(8, 1000);
    EXPECT_EQ(FillBpfWindow(frames.data.data(), 8, 4), 0);
    // The triangle is periodic: it peaks at frame 8 / 2 = 4 and rises by 1000 / 4 = 250 a frame.
    // The zero that would close it belongs to frame 8, so the last frame holds 250.
    const int16_t expected[8] = {0, 250, 500, 750, 1000, 750, 500, 250};
    for (int f = 0; f < 8; ++f)
        for (int c = 1; c <= kSlots; ++c)
            ASSERT_EQ(frames.at(f, c), expected[f]) << "frame " << f << " slot " << c;
}

TEST(FillBpfWindow, TaperScalesTheFirstAndLastTenthOnly)
{
    Frames frames = constantFrames(100, 1000);
    FillBpfWindow(frames.data.data(), 100, 9);
    for (int i = 0; i < 10; ++i) {
        // A tenth of 100 frames is 10, so frame i is scaled by i / 10: frame 3 gives 300.
        EXPECT_EQ(frames.at(i, 1), 100 * i) << i;
        // The falling edge mirrors the rising one, so frames 0 and 99 are both zero. Another slot
        // is read here to show that the taper is not limited to slot 1.
        EXPECT_EQ(frames.at(99 - i, 32), 100 * i) << i;
    }
    for (int i = 10; i < 90; ++i)
        ASSERT_EQ(frames.at(i, 5), 1000) << i;
}

TEST(FillBpfWindow, OtherWindowNumbersChangeNothing)
{
    // The values lie on both sides of the numbers 1 to 9 that the other tests use, with 0 and 10
    // as the nearest neighbours.
    for (int window : {0, -1, 10, 100}) {
        Frames frames = constantFrames(64, 1234);
        FillBpfWindow(frames.data.data(), 64, window);
        EXPECT_EQ(frames.data, constantFrames(64, 1234).data) << window;
    }
}

// The flat-top window peaks near 4.64: large codes must saturate, not wrap around.
TEST(FillBpfWindow, FlatTopSaturatesInsteadOfWrapping)
{
    Frames frames(64);
    for (int f = 0; f < 64; ++f) {
        frames.at(f, 1) = 20000;
        frames.at(f, 2) = -20000;
    }
    FillBpfWindow(frames.data.data(), 64, 6);
    // Frame 32 is the middle of 64, where the periodic window peaks: 20000 * 4.64 is about 92800,
    // far beyond 16 bits.
    EXPECT_EQ(frames.at(32, 1), 32767);
    EXPECT_EQ(frames.at(32, 2), -32768);
    // Opposite codes stay opposite, except where both saturate.
    for (int f = 0; f < 64; ++f) {
        // The 16-bit range is not symmetric, so negating 32767 would give -32767 and not the lower
        // limit -32768.
        if (frames.at(f, 1) == 32767)
            EXPECT_EQ(frames.at(f, 2), -32768) << f;
        else
            EXPECT_EQ(frames.at(f, 2), -frames.at(f, 1)) << f;
    }
}

// Windows 1..8 against scipy.signal.windows (periodic); window 8 is scipy's nuttall, window 7
// the Nuttall coefficients 0.355768, 0.487396, 0.144232, 0.012604.
TEST(FillBpfWindow, ProductsAreTruncatedScipyWindowValues)
{
    // One length is a power of two and the other is not.
    for (int n : {1000, 1024}) {
        std::vector<std::vector<double>> windows;
        const oracle::Result result = oracle::windows(n, windows);
        if (result == oracle::Result::Unavailable)
            GTEST_SKIP() << "no python3 with numpy and scipy";
        ASSERT_EQ(result, oracle::Result::Ok);
        for (int window = 1; window <= 8; ++window) {
            // Small enough for the flat-top peak: 7000 * 4.64 is about 32480, still below 32767,
            // so saturation does not disturb the comparison.
            const int16_t code = 7000;
            Frames frames = constantFrames(n, code);
            FillBpfWindow(frames.data.data(), n, window);
            for (int i = 0; i < n; ++i) {
                const double exact = code * windows[window - 1][i];
                // Truncated toward zero: never past the exact product, less than a code short.
                ASSERT_LE(std::abs(frames.at(i, 3)), std::abs(exact) + 1e-6)
                    << "window " << window << " frame " << i;
                // Together the two bounds leave one value: an exact product of 123.7 accepts 123
                // only. The 1e-6 absorbs rounding where the product is almost a whole number.
                ASSERT_GT(std::abs(frames.at(i, 3)), std::abs(exact) - 1 - 1e-6)
                    << "window " << window << " frame " << i;
                ASSERT_EQ(frames.at(i, 3), frames.at(i, 30));
            }
        }
    }
}
