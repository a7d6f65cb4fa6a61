// The largest spectral lines near the rotation frequency and near each check frequency of one
// channel, with their phases.
#include <algorithm>
#include <cmath>

#include "Quandrell.h"
#include "dsp/FrameAccess.h"

namespace {

using namespace dsp;

constexpr int kCheckFrequencies = 64;

bool hasCheckLines(int32_t type)
{
    return type == kTypeRunout || type == kTypeDisplacement || type == kTypeVelocity || type == kTypeAcceleration;
}

struct Peak {
    double amplitude = 0.0;
    int64_t line = 0;  // spectral line; 0 = nothing searched
};

// The largest amplitude within halfWidth lines around frequency f. amplitude[j] holds line
// j + 1; lines at or above lineLimit are not looked at.
Peak searchAround(double f, double lineStep, int64_t halfWidth, int64_t lineLimit, const double* amplitude)
{
    Peak peak;
    const int64_t centre = truncSaturate<int32_t>(f / lineStep);
    if (centre <= 0) return peak;
    const int64_t from = std::max<int64_t>(centre - halfWidth - 1, 0);
    const int64_t to = std::min<int64_t>(centre + halfWidth, lineLimit);
    for (int64_t j = from; j < to; ++j) {
        if (amplitude[j] > peak.amplitude) {
            peak.amplitude = amplitude[j];
            peak.line = j + 1;
        }
    }
    return peak;
}

// Phase of a check line in whole degrees 0..359: the angle of the line's vector measured
// clockwise from the real axis (a positive imaginary part gives 360 minus the angle).
int32_t checkLinePhase(double re, double im)
{
    const double magnitude = std::sqrt(re * re + im * im);
    if (magnitude == 0.0) return 0;
    const double x = std::clamp(re / magnitude, -1.0, 1.0);
    int32_t phase = static_cast<int32_t>(180.0 * std::acos(x) / kPi);
    if (im >= 0.0) phase = 360 - phase;
    if (phase >= 360) phase -= 360;
    if (phase < 0) phase += 360;
    return phase;
}

}  // namespace

extern "C" QUANDRELL_API int32_t AccountProbe(int32_t channel, int32_t lineLimit,
                                              float* probeAmplitude, int32_t* probePhase,
                                              const float* probeFreq, float* probeFreqFound,
                                              const int32_t* channelType,
                                              const int32_t* channelGain, double rotationFreq,
                                              double lineStep, const double* spectrum,
                                              const double* spectrRe,
                                              const double* spectrIm) noexcept
{
    if (!validChannel(channel)) return 0;
    const int c = channel - 1;
    const bool search = hasCheckLines(channelType[c]);
    if (search && !(lineStep > 0.0 && std::isfinite(lineStep) && std::isfinite(rotationFreq))) return 0;

    std::fill(probeAmplitude, probeAmplitude + kCheckFrequencies + 1, 0.0f);
    std::fill(probePhase, probePhase + kCheckFrequencies + 1, 0);
    const float* freq = probeFreq + c * kCheckFrequencies;
    float* found = probeFreqFound + c * kCheckFrequencies;
    std::copy(freq, freq + kCheckFrequencies, found);
    if (!search) return 0;

    const int64_t halfWidth = std::max(truncSaturate<int32_t>(rotationFreq / lineStep / 2.0), 0);
    const int64_t limit = std::max(lineLimit, 0);
    auto probe = [&](double f, int slot) {
        const Peak peak = searchAround(f, lineStep, halfWidth, limit, spectrum);
        probeAmplitude[slot] = static_cast<float>(peak.amplitude);
        if (peak.amplitude > 1.0) {
            probePhase[slot] = checkLinePhase(spectrRe[peak.line], spectrIm[peak.line]);
            if (slot > 0) found[slot - 1] = static_cast<float>(peak.line * lineStep);
        }
    };
    probe(rotationFreq, 0);
    for (int j = 1; j <= kCheckFrequencies; ++j) {
        if (freq[j - 1] != -1.0f) probe(freq[j - 1], j);
    }

    // The spectrum carries no input-range factor.
    const float range = static_cast<float>(rangeFactor(channelGain[c]));
    for (int j = 0; j <= kCheckFrequencies; ++j) probeAmplitude[j] /= range;
    return 0;
}
