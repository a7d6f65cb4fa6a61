// Fast Fourier transforms of the library, for C++ callers inside it.
//
// All transforms work in place on split arrays (real parts in re, imaginary parts in im),
// are unscaled, and take a length that is a power of two; any other length is refused: the
// function returns false and leaves both arrays untouched. Forward means the kernel
// e^(-2 pi i nk/N), inverse the kernel e^(+2 pi i nk/N); neither divides by N, so a forward
// and an inverse transform multiply the data by N.
//
// The twiddle factors of each transform span are computed once, on first use, and kept for
// the life of the process; building them is thread-safe, and any number of threads may
// transform at the same time (each on its own arrays). If the tables cannot be allocated the
// transform falls back to a slower method that needs no memory, so these functions never fail
// for a valid length.
#pragma once

#include <cstddef>

namespace dsp {

// Complex transform of n points. direction > 0: forward; direction < 0: inverse;
// direction 0 is refused.
bool fft(double* re, double* im, std::size_t n, int direction) noexcept;

// Forward transform of n real samples given in re[0..n-1] (im is ignored on input).
// On return re/im hold lines 0..n/2 (elements n/2+1..n-1 are left unspecified); the other
// lines are the complex conjugates, line n - k = conj(line k). Costs about half of fft().
bool realForwardHalf(double* re, double* im, std::size_t n) noexcept;

// As realForwardHalf, and also fills lines n/2+1..n-1 by conjugate symmetry, so that re/im
// hold exactly what fft(re, im, n, +1) gives for real input.
bool realForward(double* re, double* im, std::size_t n) noexcept;

// Inverse transform of a spectrum with conjugate symmetry (line n - k = conj(line k)), given
// by its lines 0..n/2 in re/im (the imaginary parts of lines 0 and n/2 are ignored: they are
// zero for such a spectrum). On return re[0..n-1] holds the real samples, unscaled (n times
// the inverse DFT); im is used as scratch. Costs about half of fft().
bool realInverseHalf(double* re, double* im, std::size_t n) noexcept;

}  // namespace dsp
