/*
 * Turns one channel's codes into an amplitude spectrum. accountSpectrFull narrows the window with
 * accountTurnWindow, sets the channel's zero level, loads the codes into fftRe, runs realForward
 * and hands the lines to accountSpectr for scaling. The length and the frames behind the result
 * stay in thread-local variables, so they must be read on the same thread before its next
 * spectrum. copyData stands apart and only extracts codes.
 */
#include "Spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Fft.h"
#include "FrameAccess.h"
#include "Numeric.h"

namespace dsp {

namespace {
// Per thread: spectra of several channels are computed at once. In the static TLS block (the
// library is loaded at run time): a dynamically allocated one is what LeakSanitizer misreads.
thread_local int64_t spectrumLength __attribute__((tls_model("initial-exec"))) = 0;
thread_local int64_t spectrumFirst __attribute__((tls_model("initial-exec"))) = 0;
// Differs from spectrumLength when the window was resampled: 3000 frames spread over 4096 points
// keep 3000 here and 4096 there.
thread_local int64_t spectrumFrames __attribute__((tls_model("initial-exec"))) = 0;
}  // namespace

int64_t lastSpectrumLength() noexcept
{
    return spectrumLength;
}

SpectrumFrames lastSpectrumFrames() noexcept
{
    // Only the length is reset at the start of a new analysis, so it decides whether the stored
    // count still holds; `first` may be left from an earlier spectrum.
    return {spectrumFirst, spectrumLength > 0 ? spectrumFrames : 0};
}

TurnWindow accountTurnWindow(int32_t windowBegin, int32_t windowEnd, int32_t selectBegin,
                             int32_t selectEnd, int32_t pulseCount, const int32_t* pulses) noexcept
{
    TurnWindow plain;
    plain.begin = windowBegin;
    plain.end = windowEnd;
    if (selectBegin > 0 && selectBegin > windowBegin)
        plain.begin = selectBegin;
    if (selectEnd > 0 && selectEnd < windowEnd)
        plain.end = selectEnd;
    // A count beyond the table of marker pulses is no table to read.
    if (pulses == nullptr || pulseCount > kMaxPulses)
        return plain;
    // Pulses must be in ascending order. With window 100..1000 and pulses 50, 200, 500, 900, 1200
    // the forward search stops at i = 1 and the backward one at j = 3, giving 200..900 and 2
    // turns.
    for (int32_t i = 0; i < pulseCount; ++i) {
        if (pulses[i] < plain.begin || pulses[i] >= plain.end)
            continue;
        for (int32_t j = pulseCount - 1; j >= 0; --j) {
            if (pulses[j] > plain.begin && pulses[j] <= plain.end) {
                TurnWindow found;
                found.begin = pulses[i];
                found.end = pulses[j];
                found.turns = j - i;
                found.firstPulse = i;
                found.lastPulse = j;
                // A single pulse inside the window is found by both searches, so turns is 0 and
                // the plain window is kept.
                if (found.begin >= found.end || found.turns < 1)
                    return plain;
                return found;
            }
        }
    }
    return plain;
}

namespace {

// Correctly rounded square roots of both lanes (one instruction where the target has it).
template <class Pair>
inline Pair sqrtPair(Pair x) noexcept
{
#if defined(__SSE2__)
    return _mm_sqrt_pd(x);
#else
    return Pair{std::sqrt(x[0]), std::sqrt(x[1])};
#endif
}

}  // namespace

void accountSpectr(const double* re, const double* im, double* amplitude, int32_t blockLimit,
                   float sens, int32_t type, int32_t* spectrMax, int32_t fftLength) noexcept
{
    const int32_t lines = blockLimit < fftLength ? blockLimit / 2 : fftLength / 2;
    // Leaves before the division by `lines` below.
    if (lines <= 0) {
        *spectrMax = 0;
        return;
    }
    // fftLength / lines is an integer division that makes up for a shortened block. With fftLength
    // 1024 and blockLimit 256, lines is 128 and the ratio 8, so k is 8 * 1.25 / 1024 = 2.5 / 256
    // before sens: the scale follows the block, not fftLength.
    double k = static_cast<double>(fftLength / lines) * 1.25 / fftLength / static_cast<double>(sens);
    if (type == 0 || type == 1)
        k *= 2;
    else if (type == 14)
        k *= 0.707;
    // Two lines at a time: the same products, sums and correctly rounded roots as one by one.
    // The largest is kept per lane, each lane passing over a NaN as the single pass does.
    typedef double Pair __attribute__((vector_size(16)));
    Pair largest2 = {0.0, 0.0};
    const Pair k2 = {k, k};
    int32_t i = 1;
    for (; i + 1 < lines; i += 2) {
        Pair r, m;
        // Copied with memcpy because re + i need not be aligned to 16 bytes.
        std::memcpy(&r, re + i, sizeof r);
        std::memcpy(&m, im + i, sizeof m);
        const Pair value = k2 * sqrtPair(r * r + m * m);
        std::memcpy(amplitude + i - 1, &value, sizeof value);
        largest2 = value > largest2 ? value : largest2;
    }
    double largest = largest2[1] > largest2[0] ? largest2[1] : largest2[0];
    for (; i < lines; ++i) {
        const double value = k * std::sqrt(re[i] * re[i] + im[i] * im[i]);
        amplitude[i - 1] = value;
        if (value > largest)
            largest = value;
    }
    *spectrMax = truncSaturate<int32_t>(largest);
}

namespace {

bool channelHasNoDcLevel(int32_t type) noexcept
{
    return type == 3 || type == 6 || type == 8 || type == 13 || type == 16;
}

template <class T>
void clear(T* data, int64_t count) noexcept
{
    // Skipping null lets a caller who wants only the zero level pass no arrays.
    if (data != nullptr && count > 0)
        std::memset(data, 0, static_cast<std::size_t>(count) * sizeof(T));
}

}  // namespace

void accountSpectrFull(double* fftRe, double* fftIm, double* spectrRe, double* spectrIm,
                       double* spectrum, int32_t selectBegin, int32_t selectEnd,
                       int32_t windowBegin, int32_t windowEnd, int32_t fftMax,
                       int32_t frameCount, const int16_t* frames, int32_t channel,
                       int32_t* channelZero, const int32_t* channelType, bool removeMean,
                       int32_t fftLimit, double* lineStep, int32_t rate, int32_t* lineCount,
                       int32_t* spectrMax, const float* channelSens, int32_t pulseCount,
                       const int32_t* pulses, bool computeSpectrum, const int64_t* channelSum) noexcept
{
    if (!validChannel(channel))
        return;
    // Reset ahead of the early returns below, so that a call ending without a spectrum does not
    // leave the previous length to be paired with cleared arrays.
    spectrumLength = 0;
    clear(fftRe, frameCount);
    clear(fftIm, frameCount);
    clear(spectrRe, frameCount);
    clear(spectrIm, frameCount);
    clear(spectrum, frameCount / 2);

    const TurnWindow window =
        accountTurnWindow(windowBegin, windowEnd, selectBegin, selectEnd, pulseCount, pulses);

    const int32_t type = channelType[channel - 1];
    if (channelHasNoDcLevel(type) || !removeMean || frameCount <= 0) {
        channelZero[channel - 1] = 0;
    } else {
        // 64 bits are needed: 1,048,576 frames of code -32768 sum to -2^35.
        int64_t sum = 0;
        if (channelSum != nullptr) {
            // The caller's sum must cover exactly the frameCount frames it is divided by.
            sum = *channelSum;
        } else {
            const ChannelSamples samples(frames, channel - 1);
            for (int64_t i = 0; i < frameCount; ++i)
                sum += samples[i];
        }
        channelZero[channel - 1] = static_cast<int32_t>(sum / frameCount);
    }

    if (fftLimit <= 0)
        return;
    const int64_t span = int64_t(window.end) - window.begin + 1;
    // Too short a window leaves lineStep, lineCount and spectrMax unwritten, though the zero level
    // is already set.
    if (span <= 16 || frameCount <= 0)
        return;
    int64_t points = 1;
    while (points < span)
        points *= 2;
    // The transform fills the first `points` elements of arrays of frameCount elements.
    int64_t largest = 1;
    // With fftMax 4096 the cap is 2048, so a window of 3000 frames, which would ask for 4096
    // points, gets 2048.
    while (largest * 2 <= fftMax / 2 && largest * 2 <= frameCount)
        largest *= 2;
    points = std::min(points, largest);
    if (points < 2)
        return;

    // Frames outside the array are read as its first or last frame.
    const ChannelSamples samples(frames, channel - 1);
    auto code = [&](int64_t frame) {
        return static_cast<double>(samples[frameIndexOf(std::clamp<int64_t>(frame, 1, frameCount))]);
    };
    int64_t transformLength;
    int64_t covered;
    if (fftLimit >= span) {
        // The window resampled onto `points` points.
        const double step = static_cast<double>(span) / static_cast<double>(points);
        // Each point takes the frame at the truncated position, without interpolation: a step
        // below 1 repeats frames, a step above 1 skips some.
        double position = window.begin;
        for (int64_t i = 0; i < points; ++i) {
            fftRe[i] = code(static_cast<int64_t>(position));
            position += step;
        }
        *lineStep = static_cast<double>(rate) / static_cast<double>(span);
        *lineCount = static_cast<int32_t>(std::min(span, points) / 2);
        transformLength = points;
        covered = span;
    } else {
        // A limit below the window: its first fftLimit frames, as they are, so that the
        // line spacing is rate / fftLimit.
        const int64_t taken = std::min<int64_t>(fftLimit, points);
        for (int64_t i = 0; i < taken; ++i)
            fftRe[i] = code(window.begin + i);
        *lineStep = static_cast<double>(rate) / static_cast<double>(taken);
        *lineCount = static_cast<int32_t>(taken / 2);
        transformLength = taken;
        covered = taken;
    }
    // At this point lineStep and lineCount are set and fftRe holds the untransformed codes, while
    // the stored length stays 0.
    if (!computeSpectrum)
        return;
    if (!realForward(fftRe, fftIm, static_cast<std::size_t>(transformLength)))
        return;
    // Recorded only after the transform succeeded; on failure the stored length remains 0.
    spectrumLength = transformLength;
    spectrumFirst = frameIndexOf(std::max<int64_t>(window.begin, 1));  // a pulse at index 0 reads as frame 1
    spectrumFrames = covered;
    const int32_t lines = *lineCount;
    std::memcpy(spectrRe, fftRe, static_cast<std::size_t>(lines) * sizeof(double));
    std::memcpy(spectrIm, fftIm, static_cast<std::size_t>(lines) * sizeof(double));
    // Gets `points` rather than transformLength as the length; the integer ratio in accountSpectr
    // then allows for a block shortened by fftLimit.
    accountSpectr(fftRe, fftIm, spectrum, fftLimit, channelSens[channel - 1], type, spectrMax,
                  static_cast<int32_t>(points));
}

void copyData(double* values, const int16_t* frames, int32_t fromFrame, int32_t toFrame,
              int32_t channel) noexcept
{
    if (!validChannel(channel) || fromFrame < 1 || toFrame > kStoreFrames)
        return;
    const ChannelSamples samples(frames, channel - 1);
    // Frames 101..200 fill values[0] to values[99]; a range whose end lies before its start copies
    // nothing.
    for (int64_t f = fromFrame; f <= toFrame; ++f)
        values[f - fromFrame] = samples[frameIndexOf(f)];
}

}  // namespace dsp
