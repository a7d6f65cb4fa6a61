#include "Filters.h"

#include <cmath>
#include <memory>
#include <new>
#include <numbers>

#include "Fft.h"
#include "FrameAccess.h"
#include "Numeric.h"

namespace dsp {

namespace {

constexpr float kNotSet = -1.0f;

// Transforms the channel's frames 0..n-1 into lines 0..n/2 of re/im.
bool channelSpectrum(const int16_t* frames, int32_t n, int channel, double* re, double* im) noexcept
{
    const ChannelSamples samples(frames, channel - 1);
    for (int64_t i = 0; i < n; ++i)
        re[i] = samples[i];
    return realForwardHalf(re, im, static_cast<std::size_t>(n));
}

// Transforms lines 0..n/2 of re/im back and writes them as the channel's codes.
void writeChannel(double* re, double* im, int32_t n, int channel, int16_t* frames) noexcept
{
    realInverseHalf(re, im, static_cast<std::size_t>(n));
    const double scale = 1.0 / static_cast<double>(n);
    const ChannelSamplesMut samples(frames, channel - 1);
    for (int64_t i = 0; i < n; ++i)
        samples[i] = roundSaturate<int16_t>(re[i] * scale);
}

void clearLines(double* re, double* im, int64_t from, int64_t to) noexcept
{
    for (int64_t k = from; k <= to; ++k) {
        re[k] = 0;
        im[k] = 0;
    }
}

bool usableLength(int32_t frameCount) noexcept
{
    return frameCount >= 2 && isPowerOfTwo(frameCount);
}

// The n-point transform of re/im for any n >= 2 (direction > 0 forward, else inverse, unscaled),
// as a convolution with a chirp through power-of-two transforms of at least 2n - 1 points
// (Bluestein). Its work arrays are its own; false, with re/im unchanged, when they cannot be had.
bool anyLengthTransform(double* re, double* im, int64_t n, int direction) noexcept
{
    int64_t m = 1;
    while (m < 2 * n - 1)
        m *= 2;
    const std::unique_ptr<double[]> work(new (std::nothrow) double[static_cast<std::size_t>(4 * m + 2 * n)]);
    if (!work)
        return false;
    double* ar = work.get();
    double* ai = ar + m;
    double* br = ai + m;
    double* bi = br + m;
    double* wr = bi + m;  // the chirp w(k) = e^(-+ i pi k^2 / n), k^2 taken modulo 2n
    double* wi = wr + n;
    const double sign = direction > 0 ? -1.0 : 1.0;
    for (int64_t k = 0; k < n; ++k) {
        const double angle = std::numbers::pi * static_cast<double>((k * k) % (2 * n)) / static_cast<double>(n);
        wr[k] = std::cos(angle);
        wi[k] = sign * std::sin(angle);
    }
    for (int64_t k = 0; k < m; ++k)
        ar[k] = ai[k] = br[k] = bi[k] = 0.0;
    for (int64_t k = 0; k < n; ++k) {
        ar[k] = re[k] * wr[k] - im[k] * wi[k];
        ai[k] = re[k] * wi[k] + im[k] * wr[k];
        br[k] = wr[k];
        bi[k] = -wi[k];
        if (k > 0) {
            br[m - k] = wr[k];
            bi[m - k] = -wi[k];
        }
    }
    const auto um = static_cast<std::size_t>(m);
    if (!fft(ar, ai, um, 1) || !fft(br, bi, um, 1))
        return false;
    for (int64_t k = 0; k < m; ++k) {
        const double r = ar[k] * br[k] - ai[k] * bi[k];
        ai[k] = ar[k] * bi[k] + ai[k] * br[k];
        ar[k] = r;
    }
    if (!fft(ar, ai, um, -1))
        return false;
    const double scale = 1.0 / static_cast<double>(m);
    for (int64_t k = 0; k < n; ++k) {
        const double cr = ar[k] * scale, ci = ai[k] * scale;
        re[k] = cr * wr[k] - ci * wi[k];
        im[k] = cr * wi[k] + ci * wr[k];
    }
    return true;
}

// Lines 0..n/2 of the channel's frames 0..n-1 in re/im: through the real transform for a power
// of two, else through the transform of any length.
bool channelLines(const int16_t* frames, int32_t n, int channel, double* re, double* im) noexcept
{
    if (isPowerOfTwo(n))
        return channelSpectrum(frames, n, channel, re, im);
    const ChannelSamples samples(frames, channel - 1);
    for (int64_t i = 0; i < n; ++i) {
        re[i] = samples[i];
        im[i] = 0.0;
    }
    return anyLengthTransform(re, im, n, 1);
}

// Writes lines 0..n/2 of re/im back as the channel's frames 0..n-1; the lines above are the
// conjugates of those below (a real signal).
void writeLines(double* re, double* im, int32_t n, int channel, int16_t* frames) noexcept
{
    if (isPowerOfTwo(n)) {
        writeChannel(re, im, n, channel, frames);
        return;
    }
    for (int64_t k = n / 2 + 1; k < n; ++k) {
        re[k] = re[n - k];
        im[k] = -im[n - k];
    }
    im[0] = 0.0;
    if (!anyLengthTransform(re, im, n, -1))
        return;
    const double scale = 1.0 / static_cast<double>(n);
    const ChannelSamplesMut samples(frames, channel - 1);
    for (int64_t i = 0; i < n; ++i)
        samples[i] = roundSaturate<int16_t>(re[i] * scale);
}

}  // namespace

void accountFilter(const int32_t* channelOn, const float* filter, double* re, double* im,
                   int16_t* frames, int32_t frameCount, int32_t rate, int32_t /*fftLimit*/) noexcept
{
    if (frameCount < 2)
        return;
    const int64_t half = frameCount / 2;
    const double df = static_cast<double>(rate) / frameCount;
    for (int channel = 1; channel <= kChannelsPerFrame; ++channel) {
        const float* values = filter + (channel - 1) * 4;
        const bool set[4] = {values[0] != kNotSet, values[1] != kNotSet, values[2] != kNotSet,
                             values[3] != kNotSet};
        if (channelOn[channel - 1] != 1 || !(set[0] || set[1] || set[2] || set[3]))
            continue;
        if (!channelLines(frames, frameCount, channel, re, im))
            return;
        clearLines(re, im, half, half);
        if (set[3]) {
            const int64_t k = truncSaturate<int64_t>(values[3] / df);
            if (k > 0 && k < half) {
                clearLines(re, im, 1, k - 1);
                clearLines(re, im, k + 1, half - 1);
            }
        } else {
            if (set[0]) {
                const int64_t l = truncSaturate<int64_t>(values[0] / df + 1);
                if (l > 0 && l < half)
                    clearLines(re, im, 1, l);
            }
            if (set[1]) {
                const int64_t m = truncSaturate<int64_t>(values[1] / df + 2);
                if (m > 0 && m < half)
                    clearLines(re, im, m, half - 1);
            }
            if (set[2]) {
                const int64_t o = truncSaturate<int64_t>(0.95 * values[2] / df);
                const int64_t r = truncSaturate<int64_t>(1.05 * values[2] / df);
                if (o > 0 && r > 0 && o < half && r < half)
                    clearLines(re, im, o, r - 1);
            }
        }
        writeLines(re, im, frameCount, channel, frames);
    }
}

void filterSensorBienie(const int32_t* channelOn, const int32_t* channelType, int32_t frameCount,
                        double* re, double* im, int16_t* frames, int32_t rate) noexcept
{
    // Without a positive rate there is no line spacing to place 20 Hz by.
    if (frameCount < 2 || rate <= 0)
        return;
    const int64_t half = frameCount / 2;
    const double df = static_cast<double>(rate) / frameCount;
    int64_t cut = truncSaturate<int64_t>(20 / df);
    if (cut > half)
        return;
    if (cut < 1)
        cut = 1;
    for (int channel = 1; channel <= kChannelsPerFrame; ++channel) {
        if (channelOn[channel - 1] != 1 || channelType[channel - 1] != 0)
            continue;
        if (!channelLines(frames, frameCount, channel, re, im))
            return;
        clearLines(re, im, cut, half);
        writeLines(re, im, frameCount, channel, frames);
    }
}

void convertSignal(int32_t channel, int32_t frameCount, int16_t* frames, double* re, double* im,
                   int32_t rate, int32_t conversion) noexcept
{
    if (!validChannel(channel) || !usableLength(frameCount) || rate <= 0)
        return;
    if (conversion < -2 || conversion > 2 || conversion == 0)
        return;
    if (!channelSpectrum(frames, frameCount, channel, re, im))
        return;
    const int64_t half = frameCount / 2;
    const double step = kTwoPi * (static_cast<double>(rate) / frameCount) / 1000;
    for (int64_t f = 1; f <= half; ++f) {
        const double omega = step * static_cast<double>(f);
        const double r = re[f], i = im[f];
        switch (conversion) {
        case 1:  // times j omega
            re[f] = -i * omega;
            im[f] = r * omega;
            break;
        case 2:  // times -omega^2
            re[f] = -r * omega * omega;
            im[f] = -i * omega * omega;
            break;
        case -1:  // divided by j omega
            re[f] = i / omega;
            im[f] = -r / omega;
            break;
        default:  // -2: divided by -omega^2
            re[f] = -r / (omega * omega);
            im[f] = -i / (omega * omega);
            break;
        }
    }
    if (conversion == 1 || conversion == -1)
        clearLines(re, im, half, half);
    writeChannel(re, im, frameCount, channel, frames);
}

}  // namespace dsp
