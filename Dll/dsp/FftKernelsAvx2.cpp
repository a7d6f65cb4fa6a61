// The transform kernels compiled for processors with AVX2 and FMA.
#include <cstddef>

#include "FftKernels.h"

#if defined(__x86_64__) || defined(__i386__)

#pragma GCC push_options
#pragma GCC target("avx2,fma")

namespace dsp::kernels_avx2 {
#include "FftKernels.inc"
}

#pragma GCC pop_options

#else

// Other processors have no such build; the generic one serves.
namespace dsp::kernels_avx2 {
void forwardBitReversed(double* re, double* im, std::size_t n, const SpanTwiddles* const* spans)
{
    kernels_generic::forwardBitReversed(re, im, n, spans);
}
}  // namespace dsp::kernels_avx2

#endif
