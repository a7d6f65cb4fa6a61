// Data windows of the library, for C++ callers inside it.
#pragma once

#include <cstdint>

namespace dsp {

// Value of data window `window` (1..9) at frame i of n, with c_k = cos(2 pi k i / n):
// 1 Hanning, 2 Hamming (0.53836 / 0.46164), 3 Blackman, 4 Bartlett (2i/n up to (n-1) div 2,
// else 2 - 2i/n), 5 Blackman-Harris, 6 flat top (1 - 1.93 c1 + 1.29 c2 - 0.388 c3 + 0.032 c4,
// peaks near 4.64), 7 Nuttall (0.355768, 0.487396, 0.144232, 0.012604), 8 Blackman-Nuttall
// (0.3635819, 0.4891775, 0.1365995, 0.0106411), 9 a 10 % taper (10 i / n on frames
// i < n div 10 and their mirrors n - 1 - i, 1 elsewhere). Any other window is 1.
double windowValue(int32_t window, int64_t i, int64_t n) noexcept;

// Multiplies frames 0..frameCount-1 (all 32 slots) by the window; each product is truncated
// toward zero and saturated to the int16 range. Other window numbers change nothing.
void fillBpfWindow(int16_t* frames, int32_t frameCount, int32_t window) noexcept;

}  // namespace dsp
