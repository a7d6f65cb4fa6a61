// Access to the frame array and the small conversions that every analysis export shares:
// frame numbers (counted from 1) against frame indices (counted from 0), channel checks,
// saturating conversion of doubles to int32 and the physical scale of one code.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace quandrell::dsp {

inline constexpr int kChannelsPerFrame = 32;
// Frames in the program's sample store; bounds without an explicit frame count are checked
// against it.
inline constexpr int32_t kStoreFrames = 1048576;

// Frame number (1 = first frame) to frame index (0 = first frame), and back.
constexpr int64_t frameIndexOf(int64_t frameNumber) { return frameNumber - 1; }
constexpr int64_t frameNumberOf(int64_t frameIndex) { return frameIndex + 1; }

constexpr bool isChannelNumber(int32_t channel) { return channel >= 1 && channel <= kChannelsPerFrame; }

// One channel's samples seen as a plain sequence of frames, indexed from 0.
class ChannelSamples {
public:
    ChannelSamples(const int16_t* frames, int slot) : base_(frames + slot) {}
    int16_t operator[](int64_t frameIndex) const { return base_[frameIndex * kChannelsPerFrame]; }

private:
    const int16_t* base_;
};

// Writable view of one channel.
class ChannelSamplesMut {
public:
    ChannelSamplesMut(int16_t* frames, int slot) : base_(frames + slot) {}
    int16_t& operator[](int64_t frameIndex) const { return base_[frameIndex * kChannelsPerFrame]; }

private:
    int16_t* base_;
};

// Truncation toward zero into int32 that never overflows: out-of-range values saturate,
// NaN becomes 0.
inline int32_t truncToInt32(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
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

}  // namespace quandrell::dsp
