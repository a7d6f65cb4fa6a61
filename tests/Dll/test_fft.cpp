// The exported transform against the literal algorithm and numpy.
#include <gtest/gtest.h>

#include <vector>

#include "DspTestSupport.h"
#include "PythonOracle.h"
#include "Quandrell.h"
#include "reference/ReferenceFft.h"

using dsptest::randomValues;
using dsptest::relativeError;

namespace {

struct Complex {
    std::vector<double> re, im;
};

// Consecutive seeds keep the two parts different, and fixed seeds make a failing run repeatable.
Complex randomComplex(int n, uint64_t seed)
{
    return {randomValues(n, seed), randomValues(n, seed + 1)};
}

}  // namespace

class FftAgainstLiteral : public ::testing::TestWithParam<int> {};

// Both transforms work in place, so each gets its own copy of the same input. At n = 1 the
// reference has no stage to run and leaves the point as it is.
TEST_P(FftAgainstLiteral, ForwardAndInverseAgree)
{
    const int n = GetParam();
    for (int direction : {1, -1}) {
        Complex ours = randomComplex(n, 100 + n);
        Complex literal = ours;
        ASSERT_EQ(FFT(ours.re.data(), ours.im.data(), n, direction, n), 0);
        reference::fft(literal.re.data(), literal.im.data(), n, direction, n);
        // The tolerance leaves room for rounding and for the reference's pi, which is cut to
        // twelve digits.
        EXPECT_LT(relativeError(ours.re, ours.im, literal.re, literal.im), 1e-9)
            << "n = " << n << ", direction " << direction;
    }
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, FftAgainstLiteral,
                         ::testing::Values(1, 2, 4, 8, 16, 32, 64, 128, 512, 2048, 8192, 32768,
                                           65536, 1 << 17, 1 << 20));

// Neither direction scales its result, so a round trip multiplies by n: an input of 0.5 comes back
// as 2048. Callers have to divide by n themselves.
TEST(Fft, ForwardThenInverseGivesNTimesTheInput)
{
    const int n = 4096;
    const Complex input = randomComplex(n, 7);
    Complex data = input;
    FFT(data.re.data(), data.im.data(), n, 1, n);
    FFT(data.re.data(), data.im.data(), n, -1, n);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(data.re[i], n * input.re[i], 1e-7);
        EXPECT_NEAR(data.im[i], n * input.im[i], 1e-7);
    }
}

// The transform length is the smaller of n and the limit, here a 256-point transform at the start
// of a 1024-point array.
TEST(Fft, LimitTransformsOnlyTheFirstPoints)
{
    const Complex input = randomComplex(1024, 11);
    Complex ours = input, literal = input;
    FFT(ours.re.data(), ours.im.data(), 1024, 1, 256);
    reference::fft(literal.re.data(), literal.im.data(), 1024, 1, 256);
    EXPECT_LT(relativeError(ours.re, ours.im, literal.re, literal.im), 1e-9);
    // The points past the limit are compared exactly, since they must not be written at all.
    for (int i = 256; i < 1024; ++i)
        ASSERT_EQ(ours.re[i], input.re[i]);
}

// Lengths and arguments that must leave both arrays exactly as they were: a zero limit, a
// length that is not a power of two (the literal reordering loops forever on it), a direction
// other than +1 and -1.
TEST(Fft, RefusedCallsWriteNothing)
{
    struct Case {
        int n, direction, limit;
    };
    // The length that counts is min(n, limit): {1000, 1, 4096} is refused for 1000 and {64, 1, 48}
    // for 48, although 64 alone would be valid.
    const Case cases[] = {{64, 1, 0}, {12, 1, 12}, {1000, 1, 4096}, {64, 1, 48},
                          {64, 0, 64}, {64, 2, 64}, {-8, 1, 64}, {64, 1, -64}};
    const Complex input = randomComplex(1000, 3);
    for (const Case& c : cases) {
        Complex data = input;
        // A refused call returns 0 just as a completed one does, so only the array comparisons
        // below show that nothing was done.
        EXPECT_EQ(FFT(data.re.data(), data.im.data(), c.n, c.direction, c.limit), 0);
        EXPECT_EQ(data.re, input.re) << c.n << " " << c.direction << " " << c.limit;
        EXPECT_EQ(data.im, input.im) << c.n << " " << c.direction << " " << c.limit;
    }
}

TEST(Fft, AgreesWithNumpy)
{
    for (int n : {8, 1024, 262144}) {
        Complex data = randomComplex(n, 500 + n);
        Complex expected;
        // The oracle must read the input before FFT overwrites it in place.
        const oracle::Result result = oracle::fft(data.re, data.im, expected.re, expected.im);
        if (result == oracle::Result::Unavailable)
            GTEST_SKIP() << "no python3 with numpy and scipy";
        ASSERT_EQ(result, oracle::Result::Ok);
        // Direction 1 has the negative exponent and no scaling, as numpy's forward transform does,
        // so the values compare directly.
        FFT(data.re.data(), data.im.data(), n, 1, n);
        EXPECT_LT(relativeError(data.re, data.im, expected.re, expected.im), 1e-9) << "n = " << n;
    }
}
