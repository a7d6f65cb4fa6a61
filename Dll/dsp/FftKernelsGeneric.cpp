// The transform kernels compiled for any x86-64 processor.
#include <cstddef>

#include "FftKernels.h"

namespace dsp::kernels_generic {
#include "FftKernels.inc"
}
