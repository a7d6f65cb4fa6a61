// Helpers shared by the signal-processing tests: frame arrays, random data, comparisons.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace dsptest {

constexpr int kSlots = 32;

inline std::vector<double> randomValues(std::size_t n, uint64_t seed, double scale = 1000.0)
{
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> value(-scale, scale);
    std::vector<double> values(n);
    for (double& v : values)
        v = value(engine);
    return values;
}

// Largest difference between two complex vectors, relative to the largest magnitude of the
// expected one.
inline double relativeError(const std::vector<double>& re, const std::vector<double>& im,
                            const std::vector<double>& expectedRe,
                            const std::vector<double>& expectedIm)
{
    double largest = 0, difference = 0;
    for (std::size_t i = 0; i < expectedRe.size(); ++i) {
        largest = std::max(largest, std::hypot(expectedRe[i], expectedIm[i]));
        difference = std::max(difference, std::hypot(re[i] - expectedRe[i], im[i] - expectedIm[i]));
    }
    return largest > 0 ? difference / largest : difference;
}

// Frame array of `frames` frames.
struct Frames {
    explicit Frames(int32_t frames) : count(frames), data(static_cast<std::size_t>(frames) * kSlots) {}
    int16_t& at(int64_t frameFromZero, int channel) { return data[frameFromZero * kSlots + channel - 1]; }
    std::vector<int16_t> channel(int channel) const
    {
        std::vector<int16_t> values(count);
        for (int32_t f = 0; f < count; ++f)
            values[f] = data[static_cast<std::size_t>(f) * kSlots + channel - 1];
        return values;
    }
    int32_t count;
    std::vector<int16_t> data;
};

// Writes amplitude * sin(2 pi cycles i / n) + offset into the channel, rounded.
inline void addSine(Frames& frames, int channel, double amplitude, double cycles, double offset = 0)
{
    for (int32_t i = 0; i < frames.count; ++i) {
        const double v = amplitude * std::sin(2 * M_PI * cycles * i / frames.count) + offset;
        frames.at(i, channel) = static_cast<int16_t>(std::lround(frames.at(i, channel) + v));
    }
}

inline int maxAbsDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

}  // namespace dsptest
