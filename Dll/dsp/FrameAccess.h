// Access to one channel of a frame array and the conversions that the analysis exports share:
// frame numbers (counted from 1) against frame indices (counted from 0) and the physical scale
// of one code.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/Numeric.h"

namespace dsp {

// Frames in the program's sample store; bounds without an explicit frame count are checked
// against it.
inline constexpr int32_t kStoreFrames = 1048576;

// Channel types that the analysis exports tell apart.
inline constexpr int32_t kTypeRunout = 0;
inline constexpr int32_t kTypeDisplacement = 1;
inline constexpr int32_t kTypeMarker = 3;
inline constexpr int32_t kTypeCoil = 4;
inline constexpr int32_t kTypeCurrentMeter = 12;
inline constexpr int32_t kTypeVelocity = 14;
inline constexpr int32_t kTypeAcceleration = 15;

// Marker pulse positions the program keeps at most.
inline constexpr int32_t kMaxPulses = 10000;

// Frame number (1 = first frame) to frame index (0 = first frame): the one place where the
// frame bounds that callers pass are turned into positions in a frame array.
constexpr int64_t frameIndexOf(int64_t frameNumber) { return frameNumber - 1; }

inline bool validChannel(int32_t channel) noexcept
{
    return channel >= 1 && channel <= kChannelsPerFrame;
}

// One channel's samples seen as a plain sequence of frames, indexed from 0.
template <class Sample>
class ChannelOf {
public:
    ChannelOf(Sample* frames, int slot) : base_(frames + slot) {}
    Sample& operator[](int64_t frameIndex) const { return base_[frameIndex * kChannelsPerFrame]; }

private:
    Sample* base_;
};
using ChannelSamples = ChannelOf<const int16_t>;
using ChannelSamplesMut = ChannelOf<int16_t>;

// Sum (64-bit: 1,048,576 codes overflow 32 bits), smallest and largest code of the frames
// first..last (indices, inclusive, first <= last).
struct CodeStats {
    int64_t sum;
    int32_t smallest;
    int32_t largest;
};

inline CodeStats codeStats(ChannelSamples samples, int64_t first, int64_t last)
{
    CodeStats s{0, samples[first], samples[first]};
    for (int64_t i = first; i <= last; ++i) {
        const int32_t c = samples[i];
        s.sum += c;
        s.smallest = c < s.smallest ? c : s.smallest;
        s.largest = c > s.largest ? c : s.largest;
    }
    return s;
}

// Smallest and largest code of the frames first..last (indices, inclusive, first <= last), and
// the two of several stretches taken together.
struct CodeRange {
    int32_t smallest;
    int32_t largest;

    void take(CodeRange r)
    {
        smallest = r.smallest < smallest ? r.smallest : smallest;
        largest = r.largest > largest ? r.largest : largest;
    }
    // Largest minus smallest, as the peak-to-peak of the codes.
    double span() const { return std::fabs(static_cast<double>(largest) - static_cast<double>(smallest)); }
};

inline CodeRange codeRange(ChannelSamples samples, int64_t first, int64_t last)
{
    CodeRange r{samples[first], samples[first]};
    for (int64_t i = first + 1; i <= last; ++i) {
        const int32_t c = samples[i];
        r.smallest = c < r.smallest ? c : r.smallest;
        r.largest = c > r.largest ? c : r.largest;
    }
    return r;
}

// Sum, smallest and largest code of every slot over the frames first..last (indices,
// inclusive, first <= last), in one pass over the frames. A statistic per channel taken channel
// by channel reads the whole frame array once per channel (each frame's slots share a cache
// line); this reads it once for all of them, eight slots at a time.
struct SlotStats {
    std::array<int64_t, kChannelsPerFrame> sum{};  // only when asked for
    std::array<int16_t, kChannelsPerFrame> smallest{};
    std::array<int16_t, kChannelsPerFrame> largest{};
};

namespace detail {
typedef int16_t Codes8 __attribute__((vector_size(16)));
typedef int32_t Sums4 __attribute__((vector_size(16)));
inline constexpr int kVectors = kChannelsPerFrame / 8;
}  // namespace detail

template <bool kSums>
inline SlotStats slotStatsOf(const int16_t* frames, int64_t first, int64_t last)
{
    using detail::Codes8;
    using detail::Sums4;
    using detail::kVectors;
    SlotStats s;
    Codes8 lo[kVectors];
    Codes8 hi[kVectors];
    std::memcpy(lo, frames + first * kChannelsPerFrame, sizeof lo);
    std::memcpy(hi, lo, sizeof hi);
    // Sums in 32 bits over runs short enough not to overflow, then in 64 bits. A pair of codes
    // read as one 32-bit lane gives the even slot (low half) and the odd slot (high half).
    constexpr int64_t kRun = 65535;
    for (int64_t runFirst = first; runFirst <= last; runFirst += kRun) {
        const int64_t runLast = std::min(last, runFirst + kRun - 1);
        Sums4 even[kVectors] = {};
        Sums4 odd[kVectors] = {};
        for (int64_t i = runFirst; i <= runLast; ++i) {
            const int16_t* row = frames + i * kChannelsPerFrame;
            for (int j = 0; j < kVectors; ++j) {
                Codes8 x;
                std::memcpy(&x, row + 8 * j, sizeof x);
                const Codes8 below = x < lo[j];
                const Codes8 above = x > hi[j];
                lo[j] = (x & below) | (lo[j] & ~below);
                hi[j] = (x & above) | (hi[j] & ~above);
                if constexpr (kSums) {
                    Sums4 pairs;
                    std::memcpy(&pairs, &x, sizeof pairs);
                    even[j] += (pairs << 16) >> 16;
                    odd[j] += pairs >> 16;
                }
            }
        }
        if constexpr (kSums)
            for (int j = 0; j < kVectors; ++j)
                for (int m = 0; m < 4; ++m) {
                    s.sum[static_cast<size_t>(8 * j + 2 * m)] += even[j][m];
                    s.sum[static_cast<size_t>(8 * j + 2 * m + 1)] += odd[j][m];
                }
    }
    for (int j = 0; j < kVectors; ++j)
        for (int k = 0; k < 8; ++k) {
            s.smallest[static_cast<size_t>(8 * j + k)] = lo[j][k];
            s.largest[static_cast<size_t>(8 * j + k)] = hi[j][k];
        }
    return s;
}

// All three statistics; the smallest and largest codes alone.
inline SlotStats slotStats(const int16_t* frames, int64_t first, int64_t last)
{
    return slotStatsOf<true>(frames, first, last);
}
inline SlotStats slotRanges(const int16_t* frames, int64_t first, int64_t last)
{
    return slotStatsOf<false>(frames, first, last);
}

// Input range factor 4^gain for a range index 0..3 (other indices count as the widest range).
inline double rangeFactor(int32_t gain)
{
    static constexpr double kFactors[4] = {1.0, 4.0, 16.0, 64.0};
    return (gain >= 0 && gain <= 3) ? kFactors[gain] : 1.0;
}

// Physical units per code: 1.25 mV per code on the widest range, divided by the sensitivity
// (mV per unit). A zero or unusable sensitivity gives 0, so no infinity reaches a level.
inline double codeScale(float sens, int32_t gain)
{
    const double s = sens;
    if (s == 0.0 || !std::isfinite(s)) return 0.0;
    return 1.25 / s / rangeFactor(gain);
}

}  // namespace dsp
