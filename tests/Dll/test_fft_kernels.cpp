// Both builds of the transform kernels (AVX2 with FMA, and plain x86-64), whichever one this
// processor would pick, against the literal algorithm.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "DspTestSupport.h"
#include "dsp/FftKernels.h"
#include "reference/ReferenceFft.h"

namespace {

using Kernel = void (*)(double*, double*, std::size_t, const dsp::SpanTwiddles* const*);

// Puts x in bit-reversed order, with j as the mirror image of i. Adding one to j carries from the
// top bit downwards: for n = 8 it runs 0, 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j handles
// each pair once; a second swap would undo the first.
void bitReverse(std::vector<double>& x)
{
    const std::size_t n = x.size();
    for (std::size_t i = 0, j = 0; i < n; ++i) {
        if (i < j)
            std::swap(x[i], x[j]);
        std::size_t k = n >> 1;
        while (k > 0 && (j & k)) {
            j ^= k;
            k >>= 1;
        }
        j |= k;
    }
}

}  // namespace

TEST(FftKernels, BothInstructionSetBuildsAgreeWithTheLiteralTransform)
{
    std::vector<std::pair<const char*, Kernel>> kernels = {
        {"generic", dsp::kernels_generic::forwardBitReversed}};
    // Calling the AVX2 build on a processor without these instructions would end the test program,
    // so it joins the list only when both are present.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        kernels.emplace_back("avx2", dsp::kernels_avx2::forwardBitReversed);
    for (int logn = 4; logn <= 16; ++logn) {
        const int n = 1 << logn;
        // Indexed by the logarithm of the span and filled in steps of two: logn = 7 sets entries 7
        // and 5, and the rest stay null.
        std::array<const dsp::SpanTwiddles*, 31> spans{};
        for (int k = logn; k >= 4; k -= 2)
            ASSERT_NE(spans[k] = dsp::spanTwiddles(k), nullptr);
        std::vector<double> expectedRe = dsptest::randomValues(n, logn);
        std::vector<double> expectedIm = dsptest::randomValues(n, logn + 100);
        // Copied before the reference transform overwrites the expected arrays in place.
        const std::vector<double> inputRe = expectedRe, inputIm = expectedIm;
        reference::fft(expectedRe.data(), expectedIm.data(), n, 1, n);
        for (const auto& [name, kernel] : kernels) {
            std::vector<double> re = inputRe, im = inputIm;
            kernel(re.data(), im.data(), n, spans.data());
            // The kernels leave their output in bit-reversed order, while the reference has
            // already reordered its own.
            bitReverse(re);
            bitReverse(im);
            EXPECT_LT(dsptest::relativeError(re, im, expectedRe, expectedIm), 1e-9)
                << name << ", n = " << n;
        }
    }
}
