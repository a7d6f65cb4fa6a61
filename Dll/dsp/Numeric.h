// Small numeric helpers shared by the library's signal processing.
//
// Every conversion of a computed double to an integer code goes through truncSaturate or
// roundSaturate: a value outside the integer type's range (including the infinities that a
// zero sensitivity or a zero rate produce) saturates to the nearest limit and NaN becomes 0,
// so that no conversion is undefined behaviour.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace dsp {

// The value of pi used by the transforms, spectra and windows of this library (the stored
// results of the program were computed with it), and its multiples as exact constants.
inline constexpr double kPi = 3.14159265358;
inline constexpr double kTwoPi = 6.28318530716;
inline constexpr double kFourPi = 12.56637061432;
inline constexpr double kSixPi = 18.84955592148;
inline constexpr double kEightPi = 25.13274122864;

// Slots per frame of a frame array.
inline constexpr int kChannelsPerFrame = 32;

inline bool isPowerOfTwo(int64_t n) noexcept
{
    return n > 0 && (n & (n - 1)) == 0;
}

// Truncation toward zero, saturating at the limits of Int; NaN gives 0.
template <class Int>
Int truncSaturate(double value) noexcept
{
    if (std::isnan(value))
        return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= lo)
        return std::numeric_limits<Int>::min();
    if (value >= hi)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

// Rounding to the nearest integer (halves away from zero), saturating; NaN gives 0.
template <class Int>
Int roundSaturate(double value) noexcept
{
    return truncSaturate<Int>(std::round(value));
}

// A byte flag of the exports' parameters is any non-zero low byte.
inline bool byteFlag(int32_t value) noexcept
{
    return (value & 0xFF) != 0;
}

}  // namespace dsp
