// Private to the transforms: twiddle tables and the transform kernels, which are compiled
// twice (for processors with AVX2 and FMA, and for any x86-64) and chosen at run time.
#pragma once

#include <cstddef>

namespace dsp {

// Twiddles of one radix-4 span L (L >= 16, q = L/4): for i = 0..q-1 the factors
// W^i, W^2i, W^3i with W = e^(-2 pi i / L), as separate real and imaginary arrays.
struct SpanTwiddles {
    const double* w1r;
    const double* w1i;
    const double* w2r;
    const double* w2i;
    const double* w3r;
    const double* w3i;
};

// The table of span 2^log2Span (log2Span 4..30), built on first use; nullptr when it cannot be
// allocated.
const SpanTwiddles* spanTwiddles(int log2Span) noexcept;

// Forward transform of n = 2^log2n points (n >= 16), in place, result in bit-reversed order.
// spans[k] is the table of span 2^k for every span the transform uses.
namespace kernels_avx2 {
void forwardBitReversed(double* re, double* im, std::size_t n, const SpanTwiddles* const* spans);
}
namespace kernels_generic {
void forwardBitReversed(double* re, double* im, std::size_t n, const SpanTwiddles* const* spans);
}

}  // namespace dsp
