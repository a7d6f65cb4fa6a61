// Band levels of one channel by channel type: runout peak-to-peak, vibration displacement in
// the whole signal and three frequency bands, vibration velocity and acceleration.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Quandrell.h"
#include "dsp/Fft.h"
#include "dsp/FrameAccess.h"
#include "dsp/Spectrum.h"
#include "dsp/StoreResults.h"

namespace {

using namespace dsp;


// Largest minus smallest of a sequence (0 for an empty one).
template <class Get>
double peakToPeak(int64_t from, int64_t to, Get get)
{
    if (to < from) return 0.0;
    double hi = get(from);
    double lo = hi;
    for (int64_t i = from + 1; i <= to; ++i) {
        const double v = get(i);
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    return std::fabs(hi - lo);
}

// The same for a run of doubles held in memory, eight at a time in independent lanes. The
// band signals are finite, so the largest and smallest values do not depend on the order in
// which they are met (a zero's sign may, but it cannot change the difference).
double arrayPeakToPeak(const double* v, int64_t from, int64_t to)
{
    typedef double Pair __attribute__((vector_size(16)));
    constexpr int kLanes = 4;
    if (to - from + 1 < 2 * kLanes * 2) return peakToPeak(from, to, [v](int64_t i) { return v[i]; });
    Pair hi[kLanes];
    Pair lo[kLanes];
    for (int j = 0; j < kLanes; ++j) hi[j] = lo[j] = Pair{v[from], v[from]};
    int64_t i = from;
    for (; i + 2 * kLanes - 1 <= to; i += 2 * kLanes)
        for (int j = 0; j < kLanes; ++j) {
            Pair x;
            std::memcpy(&x, v + i + 2 * j, sizeof x);
            hi[j] = hi[j] < x ? x : hi[j];
            lo[j] = x < lo[j] ? x : lo[j];
        }
    double h = hi[0][0];
    double l = lo[0][0];
    for (int j = 0; j < kLanes; ++j)
        for (int m = 0; m < 2; ++m) {
            h = std::max(h, hi[j][m]);
            l = std::min(l, lo[j][m]);
        }
    for (; i <= to; ++i) {
        h = std::max(h, v[i]);
        l = std::min(l, v[i]);
    }
    return std::fabs(h - l);
}

// The analysed stretch of the channel: its frame indices and the revolutions in it.
struct Stretch {
    int64_t first = 0;  // frame indices, inclusive
    int64_t last = -1;
    int32_t turns = 1;
    int32_t firstPulse = 0;  // revolution t runs from pulses[t] to pulses[t + 1] - 1
    const int32_t* pulses = nullptr;

    // Mean over the revolutions of f(first index, last index), each range clamped to
    // 0..limit - 1.
    template <class F>
    double meanOverTurns(int64_t limit, F f) const
    {
        double sum = 0.0;
        for (int32_t t = firstPulse; t < firstPulse + turns; ++t) {
            const int64_t from = std::max<int64_t>(pulses[t], 0);
            const int64_t to = std::min<int64_t>(static_cast<int64_t>(pulses[t + 1]) - 1, limit - 1);
            sum += f(from, to);
        }
        return sum / turns;
    }
};

// The analysis window in whole revolutions. Its bounds are read as frame numbers, also when
// they are pulse positions, so the window covers the same frames as the spectrum computed
// from it (a pulse at index 0 reads as the first frame, as it does there); each revolution
// covers the frame indices from its pulse to the frame before the next one. Returns false
// when the stretch does not lie within the first `frames` frames.
bool analysedStretch(int32_t windowBegin, int32_t windowEnd, int32_t selectBegin, int32_t selectEnd,
                     int32_t pulseCount, const int32_t* pulses, int64_t frames, Stretch& s)
{
    if (pulseCount < 0 || pulseCount > kMaxPulses) return false;
    const TurnWindow w = accountTurnWindow(windowBegin, windowEnd, selectBegin, selectEnd, pulseCount, pulses);
    int64_t begin = w.begin;
    if (w.lastPulse > w.firstPulse) {
        begin = std::max<int64_t>(begin, 1);
        s.turns = w.turns;
        s.firstPulse = w.firstPulse;
        s.pulses = pulses;
    } else {
        s.turns = 1;
    }
    s.first = frameIndexOf(begin);
    s.last = frameIndexOf(w.end);
    return s.first >= 0 && s.last < frames && s.first <= s.last;
}

// Mean peak-to-peak of a band signal of n points over the revolutions it holds. The band signal
// spans the frames behind the spectrum, so revolution t, frames pulses[t] .. pulses[t + 1] - 1,
// is its elements from (pulses[t] - first) x n / count on. Only revolutions wholly within those
// frames count: frames outside them (the rest of the window past a power-of-two spectrum, or
// frames the record does not hold) are not in the band signal at all. Without any such
// revolution the level over the whole band signal stands.
template <class Span>
double meanOverBandTurns(const Stretch& s, int64_t n, double whole, Span span)
{
    const SpectrumFrames frames = lastSpectrumFrames();
    if (frames.count <= 0) return whole;
    double sum = 0.0;
    int64_t counted = 0;
    for (int32_t t = s.firstPulse; t < s.firstPulse + s.turns; ++t) {
        const int64_t from = static_cast<int64_t>(s.pulses[t]) - frames.first;
        const int64_t to = static_cast<int64_t>(s.pulses[t + 1]) - frames.first;  // exclusive
        if (from < 0 || to > frames.count || to <= from) continue;
        const int64_t a = from * n / frames.count;
        const int64_t b = to * n / frames.count - 1;
        if (b < a) continue;
        sum += span(a, b);
        ++counted;
    }
    return counted > 0 ? sum / static_cast<double>(counted) : whole;
}

int64_t largestPowerOfTwoUpTo(int64_t n)
{
    int64_t p = 1;
    while (p * 2 <= n) p *= 2;
    return p;
}

// Levels of the three bands 0-1 Hz, 1-30 Hz and 30-200 Hz of a vibration displacement
// channel, from the spectrum of its analysis window. Each band is brought back into the time
// domain by an inverse transform of the band's lines; its peak-to-peak, scaled back by the
// length of the transform that produced the spectrum, is the band level.
struct BandInput {
    int32_t frameCount;
    double* fftRe;
    double* fftIm;
    const double* spectrRe;
    const double* spectrIm;
    double lineStep;
    int32_t lineCount;
    int32_t fftLimit;
};

void bandLevels(const BandInput& in, const Stretch& stretch, double k, int32_t* levelWindow, int32_t* levelTurns)
{
    const int64_t spectrumLength = lastSpectrumLength();
    if (spectrumLength <= 0 || in.fftLimit <= 0) {
        // No spectrum was computed (only the DC level was asked for, no block length, or a
        // window too short): the cleared spectrum holds nothing in any band.
        std::fill(levelWindow + 1, levelWindow + 4, 0);
        std::fill(levelTurns + 1, levelTurns + 4, 0);
        return;
    }
    if (in.frameCount < 2 || !(in.lineStep > 0.0) || !std::isfinite(in.lineStep))
        return;
    // Length of the band signals: the frame count (a power of two), under the block limit.
    const int64_t n = largestPowerOfTwoUpTo(std::min(in.frameCount, in.fftLimit));
    if (n < 4) return;
    const int64_t half = n / 2;
    const int64_t topLine = std::min<int64_t>(static_cast<int64_t>(in.lineCount) - 1, half);
    const int64_t l1 = truncSaturate<int32_t>(1.0 / in.lineStep);
    const int64_t l30 = truncSaturate<int32_t>(30.0 / in.lineStep);
    const int64_t l200 = truncSaturate<int32_t>(200.0 / in.lineStep);
    const int64_t bandFirst[3] = {0, l1 + 1, l30 + 1};
    const int64_t bandLast[3] = {l1, l30, l200};
    const double scale = 2.0 * k / static_cast<double>(spectrumLength);

    double* re = in.fftRe;
    double* im = in.fftIm;
    auto span = [re](int64_t from, int64_t to) { return arrayPeakToPeak(re, from, to); };
    for (int b = 0; b < 3; ++b) {
        // The band's lines as one half of a conjugate-symmetric spectrum: the real part of the
        // one-sided band is half of each line and its mirror.
        std::fill(re, re + half + 1, 0.0);
        std::fill(im, im + half + 1, 0.0);
        for (int64_t l = std::max<int64_t>(bandFirst[b], 0); l <= std::min(bandLast[b], topLine); ++l) {
            const bool edge = l == 0 || l == half;
            re[l] = edge ? in.spectrRe[l] : in.spectrRe[l] / 2.0;
            im[l] = edge ? 0.0 : in.spectrIm[l] / 2.0;
        }
        realInverseHalf(re, im, static_cast<std::size_t>(n));

        // The highest band is judged on the second quarter of its signal, away from the ends.
        const double window = b == 2 ? span(n / 4, half - 1) : span(0, n - 1);
        levelWindow[b + 1] = truncSaturate<int32_t>(window * scale);
        if (stretch.turns == 1) {
            levelTurns[b + 1] = levelWindow[b + 1];
        } else if (b == 0) {
            // The slowest band is judged on thirds of its signal rather than on revolutions.
            const int64_t third = n / 3;
            double sum = 0.0;
            for (int64_t part = 0; part < 3; ++part) sum += span(part * third, (part + 1) * third - 1);
            levelTurns[1] = truncSaturate<int32_t>(sum / 3.0 * scale);
        } else {
            levelTurns[b + 1] = truncSaturate<int32_t>(meanOverBandTurns(stretch, n, window, span) * scale);
        }
    }
    // The work arrays hand the spectrum back.
    std::memcpy(re, in.spectrRe, static_cast<std::size_t>(in.frameCount) * sizeof(double));
    std::memcpy(im, in.spectrIm, static_cast<std::size_t>(in.frameCount) * sizeof(double));
}

// The codes read from the frames themselves.
class StoreCodes final : public CodeSource {
public:
    explicit StoreCodes(const int16_t* frames) : frames_(frames) {}
    CodeRange range(int slot, int64_t first, int64_t last) override
    {
        return codeRange(ChannelSamples(frames_, slot), first, last);
    }

private:
    const int16_t* frames_;
};

}  // namespace

namespace dsp {

int32_t volumeField(CodeSource& source, int32_t channel, const float* channelSens, const int32_t* channelGain,
                    const int32_t* channelType, int32_t windowBegin, int32_t windowEnd, int32_t selectBegin,
                    int32_t selectEnd, int32_t* levelWindow, int32_t* levelTurns, int32_t frameCount, double* fftRe,
                    double* fftIm, const double* spectrRe, const double* spectrIm, double lineStep, int32_t lineCount,
                    int32_t fftLimit, int32_t pulseCount, const int32_t* pulses)
{
    if (!validChannel(channel)) return 0;
    const int c = channel - 1;
    const int32_t type = channelType[c];
    if (type != kTypeRunout && type != kTypeDisplacement && type != kTypeVelocity && type != kTypeAcceleration) return 0;
    // The record's frames, at most the store's; nothing past them is read.
    const int64_t recordFrames = std::min(frameCount, kStoreFrames);
    Stretch stretch;
    if (!analysedStretch(windowBegin, windowEnd, selectBegin, selectEnd, pulseCount, pulses, recordFrames, stretch))
        return 0;

    // Peak-to-peak of the channel's codes over frames from..to (0 for none).
    auto codeSpan = [&source, c](int64_t from, int64_t to) {
        return to < from ? 0.0 : source.range(c, from, to).span();
    };
    const double k = codeScale(channelSens[c], channelGain[c]);
    const double window = codeSpan(stretch.first, stretch.last);
    // A runout channel has no level over revolutions.
    const double perTurn =
        stretch.turns > 1 && type != kTypeRunout ? stretch.meanOverTurns(recordFrames, codeSpan) : window;
    source.done();

    switch (type) {
    case kTypeRunout:
        levelWindow[1] = truncSaturate<int32_t>(window * k);
        break;
    case kTypeDisplacement:
        levelWindow[0] = truncSaturate<int32_t>(window * k);
        levelTurns[0] = truncSaturate<int32_t>(perTurn * k);
        bandLevels({frameCount, fftRe, fftIm, spectrRe, spectrIm, lineStep, lineCount, fftLimit}, stretch, k,
                   levelWindow, levelTurns);
        break;
    case kTypeVelocity:
        levelWindow[0] = truncSaturate<int32_t>(window * k / 2.0 * 0.707);
        levelTurns[0] = truncSaturate<int32_t>(perTurn * k / 2.0 * 0.707);
        break;
    case kTypeAcceleration:
        levelWindow[0] = truncSaturate<int32_t>(window / 2.0 * k);
        levelTurns[0] = truncSaturate<int32_t>(perTurn / 2.0 * k);
        break;
    }
    return 0;
}

}  // namespace dsp

extern "C" QUANDRELL_API int32_t AccountVolumeField(int32_t channel, const float* channelSens,
                                                    const int32_t* channelGain,
                                                    const int32_t* channelType,
                                                    int32_t windowBegin, int32_t windowEnd,
                                                    int32_t selectBegin, int32_t selectEnd,
                                                    const int16_t* frames, int32_t* levelWindow,
                                                    int32_t* levelTurns, int32_t frameCount,
                                                    double* fftRe, double* fftIm,
                                                    const double* spectrRe,
                                                    const double* spectrIm, double lineStep,
                                                    int32_t lineCount, double /*nominalRpm*/,
                                                    int32_t fftLimit, int32_t pulseCount,
                                                    const int32_t* pulses) noexcept
{
    StoreCodes codes(frames);
    return volumeField(codes, channel, channelSens, channelGain, channelType, windowBegin, windowEnd, selectBegin,
                       selectEnd, levelWindow, levelTurns, frameCount, fftRe, fftIm, spectrRe, spectrIm, lineStep,
                       lineCount, fftLimit, pulseCount, pulses);
}
