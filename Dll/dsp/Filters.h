// Filters of the library that work by clearing spectral lines, for C++ callers inside it.
//
// Each filters one channel of a frame array at a time through a real-input transform of the
// whole frame count (filterSensorBienie and convertSignal: a power of two, any other count is
// refused and changes nothing; accountFilter: any count of 2 or more, see there), using
// the caller's work arrays re and im of frameCount doubles, and writes the result back
// rounded to the nearest code (saturated to the int16 range). Line 0 (the mean) is never
// cleared, so a constant channel stays constant. Lines are one-sided: the line at half the
// frame count (the Nyquist line) never passes the line filters.
#pragma once

#include <cstdint>

namespace dsp {

// Per channel with channelOn = 1 and at least one of its four filter values (high-pass cut,
// low-pass cut, band-stop centre, single pass line, in Hz; -1 = not set) set; half =
// frameCount / 2, df = rate / frameCount:
// - single pass line set: k = trunc(line / df); if 0 < k < half only lines 0 and k pass;
//   the other three values are then not used;
// - else high-pass: l = trunc(f / df + 1), 0 < l < half clears lines 1..l; low-pass:
//   m = trunc(f / df + 2), 0 < m < half clears m..half-1; band-stop: o = trunc(0.95 f / df),
//   r = trunc(1.05 f / df), both in 1..half-1, clears o..r-1.
// The whole frame count is filtered; fftLimit does not shorten the transform. A count that is not
// a power of two (the frames a short block holds) is filtered by the spectrum of exactly that
// length, so the frames after it never enter it: as the equal circular convolution, through
// power-of-two transforms of at least twice the count, two channels at a time, with the kernel of
// each set of lines kept made once per call. That work takes one block of memory of its own
// (2.5 to 3 doubles a point of that transform); when it cannot be had the channels stay as they
// were.
void accountFilter(const int32_t* channelOn, const float* filter, double* re, double* im,
                   int16_t* frames, int32_t frameCount, int32_t rate, int32_t fftLimit) noexcept;

// 20 Hz low-pass of every channel with channelOn = 1 and type 0: b = trunc(20 / df) (at least
// 1); lines b and above are cleared. With b above half the frame count (the cut lies above the
// highest line) the channel is left as it is.
void filterSensorBienie(const int32_t* channelOn, const int32_t* channelType, int32_t frameCount,
                        double* re, double* im, int16_t* frames, int32_t rate) noexcept;

// Integrates (conversion -1 once, -2 twice) or differentiates (1 once, 2 twice) the channel
// in the frequency domain: line f (1..half, angular frequency f * 2 pi df / 1000 in radians
// per millisecond, negative for the mirrored lines) is divided or multiplied by j omega per
// step. Line 0 keeps the mean. Odd conversions clear the Nyquist line, whose phase cannot be
// turned. Other conversions, an invalid channel or a rate of 0 or less change nothing.
void convertSignal(int32_t channel, int32_t frameCount, int16_t* frames, double* re, double* im,
                   int32_t rate, int32_t conversion) noexcept;

}  // namespace dsp
