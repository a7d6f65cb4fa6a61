// The transform kernels compiled for processors with AVX2 and FMA.
#include <cstddef>

#include "FftKernels.h"

#pragma GCC push_options
#pragma GCC target("avx2,fma")

namespace dsp::kernels_avx2 {
#include "FftKernels.inc"
}

#pragma GCC pop_options
