// Rotor shape from a measuring coil: the EMF of each pole, revolution by revolution, its
// deviation from the revolution's mean, the extremes and the harmonics of the pole profile.
#include <algorithm>
#include <array>
#include <cmath>

#include "Quandrell.h"
#include "dsp/Fft.h"
#include "dsp/FrameAccess.h"

namespace {

using namespace dsp;

// The caller's tables hold revolutions 0..99 and poles 0..199 at element revolution + 100 x pole:
// a 100th revolution would land on revolution 0 of the next pole and a 200th pole beyond the
// table, so both are refused.
constexpr int kMaxTurns = 99;
constexpr int kMaxPoles = 199;
constexpr int kHarmonics = 9;
constexpr int kProfilePoints = 1024;
constexpr int64_t kMinFramesAfterMarker = 100;

enum RotorResult : int32_t {
    RotorComputed = 0,
    RotorNotACoil = 1,
    RotorNoMarker = 2,
    RotorMarkerNeverPasses = 3,
    RotorCoilKeepsSign = 4,
    RotorNoRevolution = 5,
    RotorTooManyRevolutions = 6,
    RotorTooManyPoles = 7,
};

struct Stats {
    double mean;
    int32_t largest;
    int32_t smallest;
};

Stats statsOf(ChannelSamples samples, int64_t frames)
{
    const CodeStats s = codeStats(samples, 0, frames - 1);
    return {static_cast<double>(s.sum) / static_cast<double>(frames), s.largest, s.smallest};
}

// First frame index >= from where pred holds, or -1.
template <class Pred>
int64_t findFrom(ChannelSamples samples, int64_t from, int64_t frames, Pred pred)
{
    for (int64_t i = from; i < frames; ++i)
        if (pred(samples[i])) return i;
    return -1;
}

// Harmonic phase of the pole profile in whole degrees 0..359: the angle of the harmonic's
// vector counted counter-clockwise (a negative imaginary part counts back from 360).
double harmonicPhaseOf(double re, double im)
{
    const double magnitude = std::sqrt(re * re + im * im);
    if (magnitude == 0.0) return 0.0;
    const double x = std::clamp(re / magnitude, -1.0, 1.0);
    double phase = std::trunc(180.0 * std::acos(x) / kPi);
    if (im < 0.0) phase = 360.0 - phase;
    return phase == 360.0 ? 0.0 : phase;
}

inline int64_t at(int t, int p) { return t + 100 * p; }

}  // namespace

extern "C" QUANDRELL_API int32_t FormaRotorAccount(int32_t /*window*/, const int16_t* frames,
                                                   int32_t frameCount, int32_t channel,
                                                   const int32_t* channelOn,
                                                   const int32_t* channelType, int32_t rate,
                                                   int32_t* poleCount, int32_t* turnCount,
                                                   double* turnRpm, double* poleRms,
                                                   double* poleDeviation, double* turnMean,
                                                   double* turnPeak, double* poleMin,
                                                   double* poleMax, double* harmonicAmplitude,
                                                   double* harmonicPhase, double* harmonicMax,
                                                   int32_t markerLevel) noexcept
{
    if (!validChannel(channel) || channelType[channel - 1] != kTypeCoil) return RotorNotACoil;
    int markerSlot = -1;
    for (int c = 0; c < kChannelsPerFrame && markerSlot < 0; ++c)
        if (channelOn[c] == 1 && channelType[c] == kTypeMarker) markerSlot = c;
    if (markerSlot < 0) return RotorNoMarker;
    if (frameCount < 1 || frameCount > kStoreFrames) return RotorMarkerNeverPasses;

    const int64_t n = frameCount;
    const ChannelSamples marker(frames, markerSlot);
    const ChannelSamples coil(frames, channel - 1);

    // Marker level halfway between zero and the extreme that stands further from the mean.
    const Stats m = statsOf(marker, n);
    const int64_t a = std::llabs(static_cast<int64_t>(std::trunc(m.largest - m.mean)));
    const int64_t b = std::llabs(static_cast<int64_t>(std::trunc(m.smallest - m.mean)));
    int32_t level = a > b ? static_cast<int32_t>(m.largest * 0.5) : static_cast<int32_t>(m.smallest * 0.5);
    if (markerLevel != -1) level = markerLevel;
    const bool upward = level > m.mean;

    const int64_t firstPass =
        findFrom(marker, 0, n, [&](int16_t c) { return upward ? c > level : c < level; });
    if (firstPass < 0) return RotorMarkerNeverPasses;
    const int coilSign = coil[firstPass] > 0 ? 1 : -1;

    auto fail = [&](int32_t result) {
        *poleCount = 0;
        *turnCount = 0;
        return result;
    };

    // Revolution starts: the coil's first sign change after each marker pulse.
    // Kept on the stack: the export allocates nothing, so it cannot run out of memory.
    std::array<int64_t, kMaxTurns + 2> starts;  // the start after the last allowed one ends it
    size_t startCount = 0;
    int64_t pos = 0;
    for (;;) {
        const int64_t pulse = findFrom(marker, pos, n, [&](int16_t c) { return c > level; });
        if (pulse < 0 || n - pulse < kMinFramesAfterMarker) break;
        const int64_t start =
            findFrom(coil, pulse, n, [&](int16_t c) { return coilSign == 1 ? c <= 0 : c >= 0; });
        if (start < 0) return fail(RotorCoilKeepsSign);
        starts[startCount++] = start;
        if (startCount > kMaxTurns + 1) return fail(RotorTooManyRevolutions);
        pos = findFrom(marker, start, n, [&](int16_t c) { return c < level; });
        if (pos < 0) break;
    }
    const int turns = static_cast<int>(startCount) - 1;
    if (turns < 1) return fail(RotorNoRevolution);

    // Poles of the first revolution: excursions beyond a quarter of the coil's swing, in
    // alternating directions.
    const Stats coilStats = statsOf(coil, n);
    const int32_t meanCode = static_cast<int32_t>(std::trunc(coilStats.mean));
    const int32_t upper = (coilStats.largest - meanCode) / 4;
    const int32_t lower = (coilStats.smallest - meanCode) / 4;
    int state = -coilSign;
    int64_t poles = 0;
    for (int64_t i = starts[0]; i < starts[1]; ++i) {
        const double d = coil[i] - coilStats.mean;
        if ((state == 1 && d > upper) || (state == -1 && d < lower)) {
            ++poles;
            state = -state;
        }
    }
    if (poles > kMaxPoles) return fail(RotorTooManyPoles);

    *turnCount = turns;
    double rpmSum = 0.0;
    for (int t = 1; t <= turns; ++t) {
        const double frames = static_cast<double>(starts[t] - starts[t - 1]);
        turnRpm[t] = rate > 0 ? rate * 60.0 / frames : 0.0;
        rpmSum += turnRpm[t];
    }
    turnRpm[0] = rpmSum / turns;
    // Without a pole the pole width is undefined: only the speeds are given.
    if (poles == 0) return fail(RotorCoilKeepsSign);
    const int P = static_cast<int>(poles);
    *poleCount = P;

    for (int t = 1; t <= turns; ++t) {
        const int64_t width = (starts[t] - starts[t - 1]) / P;
        for (int p = 1; p <= P; ++p) {
            const int64_t from = starts[t - 1] + (p - 1) * width;
            double sum = 0.0;
            for (int64_t i = from; i < from + width; ++i) {
                const double d = coil[i] - coilStats.mean;
                sum += d * d;
            }
            // The first segment after the revolution start is the highest-numbered pole.
            poleRms[at(t, P - p + 1)] = width > 0 ? std::sqrt(sum / static_cast<double>(width)) : 0.0;
        }
    }

    for (int t = 1; t <= turns; ++t) {
        double sum = 0.0;
        for (int p = 1; p <= P; ++p) sum += poleRms[at(t, p)];
        turnMean[t] = sum / P;
        for (int p = 1; p <= P; ++p) {
            // A flat coil has no shape: no deviation rather than a division by zero.
            poleDeviation[at(t, p)] = turnMean[t] != 0.0 ? (poleRms[at(t, p)] - turnMean[t]) / turnMean[t] * 100.0 : 0.0;
        }
    }
    for (int p = 1; p <= P; ++p) {
        double sum = 0.0;
        for (int t = 1; t <= turns; ++t) sum += poleDeviation[at(t, p)];
        poleDeviation[at(0, p)] = sum / turns;
    }

    for (int t = 0; t <= turns; ++t) {
        double lo = poleDeviation[at(t, 1)];
        double hi = lo;
        for (int p = 2; p <= P; ++p) {
            lo = std::min(lo, poleDeviation[at(t, p)]);
            hi = std::max(hi, poleDeviation[at(t, p)]);
        }
        poleMin[t] = lo;
        poleMax[t] = hi;
        turnPeak[t] = std::max(std::fabs(lo), std::fabs(hi));
    }
    for (int p = 1; p <= P; ++p) {
        double lo = poleDeviation[at(1, p)];
        double hi = lo;
        for (int t = 2; t <= turns; ++t) {
            lo = std::min(lo, poleDeviation[at(t, p)]);
            hi = std::max(hi, poleDeviation[at(t, p)]);
        }
        poleMin[p] = lo;
        poleMax[p] = hi;
    }

    // Harmonics of each revolution's pole profile, stretched onto 1024 points.
    std::array<double, kProfilePoints> re;
    std::array<double, kProfilePoints> im;
    const double ratio = static_cast<double>(P) / kProfilePoints;
    double largest = 0.0;
    for (int h = 1; h <= kHarmonics; ++h) {
        harmonicAmplitude[at(0, h)] = 0.0;
        harmonicPhase[at(0, h)] = 0.0;
    }
    for (int t = 1; t <= turns; ++t) {
        for (int k = 0; k < kProfilePoints; ++k) {
            re[k] = poleDeviation[at(t, static_cast<int>(ratio * k + 1))];
            im[k] = 0.0;
        }
        fft(re.data(), im.data(), kProfilePoints, 1);
        for (int h = 1; h <= kHarmonics; ++h) {
            const double amplitude = std::sqrt(re[h] * re[h] + im[h] * im[h]) / (kProfilePoints / 2);
            harmonicAmplitude[at(t, h)] = amplitude;
            harmonicPhase[at(t, h)] = harmonicPhaseOf(re[h], im[h]);
            harmonicAmplitude[at(0, h)] += amplitude / turns;
            harmonicPhase[at(0, h)] += harmonicPhase[at(t, h)] / turns;
            largest = std::max(largest, amplitude);
        }
    }
    *harmonicMax = largest;
    return RotorComputed;
}
