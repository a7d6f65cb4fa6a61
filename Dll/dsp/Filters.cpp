#include "Filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <new>
#include <numbers>
#include <vector>

#include <sys/mman.h>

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

// Spectral lines k..last, both counted from 0.
struct LineRange {
    int64_t first;
    int64_t last;
    auto operator<=>(const LineRange&) const = default;
};

// The lines 1 .. half - 1 that a channel's four filter values keep (half = n / 2; line 0 always
// stays, line half and the lines above never do), as ranges in ascending order.
std::vector<LineRange> keptLines(const float* values, int64_t n, int32_t rate)
{
    const int64_t half = n / 2;
    const double df = static_cast<double>(rate) / static_cast<double>(n);
    if (half < 2)
        return {};
    if (values[3] != kNotSet) {
        const int64_t k = truncSaturate<int64_t>(values[3] / df);
        if (k > 0 && k < half)
            return {{k, k}};
        return {{1, half - 1}};
    }
    std::vector<LineRange> cleared;
    if (values[0] != kNotSet) {
        const int64_t l = truncSaturate<int64_t>(values[0] / df + 1);
        if (l > 0 && l < half)
            cleared.push_back({1, l});
    }
    if (values[1] != kNotSet) {
        const int64_t m = truncSaturate<int64_t>(values[1] / df + 2);
        if (m > 0 && m < half)
            cleared.push_back({m, half - 1});
    }
    if (values[2] != kNotSet) {
        const int64_t o = truncSaturate<int64_t>(0.95 * values[2] / df);
        const int64_t r = truncSaturate<int64_t>(1.05 * values[2] / df);
        if (o > 0 && r > 0 && o < half && r < half && o <= r - 1)
            cleared.push_back({o, r - 1});
    }
    std::sort(cleared.begin(), cleared.end());
    std::vector<LineRange> kept;
    int64_t next = 1;  // the first line not yet placed
    for (const LineRange& c : cleared) {
        if (c.first > next)
            kept.push_back({next, c.first - 1});
        next = std::max(next, c.last + 1);
    }
    if (next <= half - 1)
        kept.push_back({next, half - 1});
    return kept;
}

// Clears lines 1 .. half of re/im but those kept.
void clearAllBut(const std::vector<LineRange>& kept, double* re, double* im, int64_t half) noexcept
{
    int64_t next = 1;
    for (const LineRange& k : kept) {
        clearLines(re, im, next, k.first - 1);
        next = k.last + 1;
    }
    clearLines(re, im, next, half);
}

// A channel of a power-of-two frame count, through the real transform in the caller's arrays.
bool filterPowerOfTwo(const std::vector<LineRange>& kept, double* re, double* im, int16_t* frames, int32_t n,
                      int channel) noexcept
{
    if (!channelSpectrum(frames, n, channel, re, im))
        return false;
    clearAllBut(kept, re, im, n / 2);
    writeChannel(re, im, n, channel, frames);
    return true;
}

// Doubles for the work of one call. A block of tens of megabytes is asked to be backed by huge
// pages: touched for the first time page by page, it would cost as much as the transforms.
class WorkBlock {
public:
    WorkBlock() = default;
    WorkBlock(const WorkBlock&) = delete;
    WorkBlock& operator=(const WorkBlock&) = delete;
    ~WorkBlock()
    {
        if (data_ != nullptr)
            ::operator delete(data_, kAlignment);
    }
    bool allocate(std::size_t doubles) noexcept
    {
        constexpr auto align = static_cast<std::size_t>(kAlignment);
        const std::size_t bytes = (doubles * sizeof(double) + align - 1) / align * align;
        data_ = static_cast<double*>(::operator new(bytes, kAlignment, std::nothrow));
#ifdef MADV_HUGEPAGE
        if (data_ != nullptr)
            madvise(data_, bytes, MADV_HUGEPAGE);  // only advice: without huge pages all still works
#endif
        return data_ != nullptr;
    }
    double* data() const noexcept { return data_; }

private:
    static constexpr std::align_val_t kAlignment{std::size_t(2) << 20};
    double* data_ = nullptr;
};

// Filtering n frames by clearing lines of their n-point spectrum is the circular convolution of
// length n with the inverse transform h of the kept lines:
//   h[j] = (1 + 2 sum over kept k of cos(2 pi j k / n)) / n,
// real and even (h[j] = h[n - j]), each range of kept lines summed in closed form. A circular
// convolution of length n is a linear one of the samples with h repeated over -(n - 1) .. n - 1,
// made through power-of-two transforms of m >= 2n - 1 points. The transform G of that kernel is
// real and even as well; as a real spectrum multiplies the two parts of x + jy alike, two
// channels share one complex transform each way.
class ExactLengthFilter {
public:
    // False when the work arrays cannot be had (or n is too long for a transform).
    bool prepare(int64_t n, int kernels) noexcept
    {
        n_ = n;
        m_ = 1;
        while (m_ < 2 * n - 1)
            m_ *= 2;
        if (m_ > (int64_t(1) << 30))
            return false;
        const auto m = static_cast<std::size_t>(m_);
        if (!work_.allocate(2 * m + static_cast<std::size_t>(kernels) * (m / 2 + 1)))
            return false;
        zr_ = work_.data();
        zi_ = zr_ + m;
        for (int k = 0; k < kernels; ++k)
            kernels_[static_cast<std::size_t>(k)].g = zi_ + m + static_cast<std::size_t>(k) * (m / 2 + 1);
        return true;
    }

    // Filters channels a and b (b = 0: a alone) by the lines each keeps.
    void filterPair(int16_t* frames, int a, const std::vector<LineRange>& keptA, int b,
                    const std::vector<LineRange>& keptB) noexcept
    {
        const double* ga = kernelFor(keptA, nullptr);
        const double* gb = b != 0 ? kernelFor(keptB, ga) : ga;
        const ChannelSamples sa(frames, a - 1);
        for (int64_t t = 0; t < n_; ++t)
            zr_[t] = sa[t];
        if (b != 0) {
            const ChannelSamples sb(frames, b - 1);
            for (int64_t t = 0; t < n_; ++t)
                zi_[t] = sb[t];
        } else {
            std::fill(zi_, zi_ + n_, 0.0);
        }
        std::fill(zr_ + n_, zr_ + m_, 0.0);
        std::fill(zi_ + n_, zi_ + m_, 0.0);
        const auto m = static_cast<std::size_t>(m_);
        fft(zr_, zi_, m, 1);
        // With A = Z[k], B = Z[m - k] and the channels' spectra X = (A + conj B) / 2 and
        // Y = (A - conj B) / 2j: Ga X + j Gb Y = s A + d conj B, s = (Ga + Gb) / 2, d = (Ga - Gb) / 2.
        for (int64_t k = 0; k <= m_ / 2; ++k) {
            const int64_t l = (m_ - k) & (m_ - 1);
            const double s = 0.5 * (ga[k] + gb[k]);
            const double d = 0.5 * (ga[k] - gb[k]);
            const double ar = zr_[k], ai = zi_[k], br = zr_[l], bi = zi_[l];
            zr_[k] = s * ar + d * br;
            zi_[k] = s * ai - d * bi;
            if (l != k) {
                zr_[l] = s * br + d * ar;
                zi_[l] = s * bi - d * ai;
            }
        }
        fft(zr_, zi_, m, -1);
        const ChannelSamplesMut outA(frames, a - 1);
        for (int64_t t = 0; t < n_; ++t)
            outA[t] = roundSaturate<int16_t>(zr_[t]);
        if (b != 0) {
            const ChannelSamplesMut outB(frames, b - 1);
            for (int64_t t = 0; t < n_; ++t)
                outB[t] = roundSaturate<int16_t>(zi_[t]);
        }
    }

private:
    struct Kernel {
        double* g = nullptr;  // lines 0 .. m/2 of G, divided by m (the inverse's scale)
        const std::vector<LineRange>* kept = nullptr;  // the lines it was made for
    };

    // The kernel of the lines kept, made in a slot other than `inUse` unless one holds it.
    const double* kernelFor(const std::vector<LineRange>& kept, const double* inUse) noexcept
    {
        for (Kernel& k : kernels_)
            if (k.kept != nullptr && *k.kept == kept)
                return k.g;
        Kernel* slot = &kernels_[0];
        if (slot->g == inUse || !slot->g)
            slot = &kernels_[1];
        makeKernel(kept, slot->g);
        slot->kept = &kept;
        return slot->g;
    }

    void makeKernel(const std::vector<LineRange>& kept, double* g) noexcept
    {
        const double pi = std::numbers::pi;
        const int64_t n = n_;
        double* h = zr_;
        // sin(pi p / n) for any integer p, reduced exactly to one period first.
        auto sinOf = [n, pi](int64_t p) {
            p %= 2 * n;
            return std::sin(pi * static_cast<double>(p) / static_cast<double>(n));
        };
        double lines0 = 1;
        for (const LineRange& k : kept)
            lines0 += 2.0 * static_cast<double>(k.last - k.first + 1);
        h[0] = lines0 / static_cast<double>(n);
        for (int64_t j = 1; j <= n / 2; ++j) {
            // sum of cos(2 pi j k / n) over first..last = (sin((2 last + 1) pi j / n) -
            // sin((2 first - 1) pi j / n)) / (2 sin(pi j / n))
            double sum = 0;
            for (const LineRange& k : kept)
                sum += sinOf(j * (2 * k.last + 1)) - sinOf(j * (2 * k.first - 1));
            h[j] = (1.0 + sum / sinOf(j)) / static_cast<double>(n);
        }
        for (int64_t j = n / 2 + 1; j < n; ++j)
            h[j] = h[n - j];
        // The kernel over -(n - 1) .. n - 1, index -t at m - t.
        std::fill(h + n, h + m_, 0.0);
        for (int64_t t = 1; t < n; ++t)
            h[m_ - t] = h[t];
        const auto m = static_cast<std::size_t>(m_);
        realForwardHalf(h, zi_, m);
        const double scale = 1.0 / static_cast<double>(m_);
        for (int64_t k = 0; k <= m_ / 2; ++k)
            g[k] = h[k] * scale;
    }

    int64_t n_ = 0, m_ = 0;
    WorkBlock work_;
    double* zr_ = nullptr;
    double* zi_ = nullptr;
    std::array<Kernel, 2> kernels_;
};

}  // namespace

void accountFilter(const int32_t* channelOn, const float* filter, double* re, double* im,
                   int16_t* frames, int32_t frameCount, int32_t rate, int32_t /*fftLimit*/) noexcept
{
    if (frameCount < 2)
        return;
    struct Channel {
        int number;
        std::vector<LineRange> kept;
    };
    std::vector<Channel> channels;
    try {
        for (int channel = 1; channel <= kChannelsPerFrame; ++channel) {
            const float* values = filter + (channel - 1) * 4;
            const bool set = values[0] != kNotSet || values[1] != kNotSet || values[2] != kNotSet ||
                             values[3] != kNotSet;
            if (channelOn[channel - 1] == 1 && set)
                channels.push_back({channel, keptLines(values, frameCount, rate)});
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    if (isPowerOfTwo(frameCount)) {
        for (const Channel& c : channels)
            if (!filterPowerOfTwo(c.kept, re, im, frames, frameCount, c.number))
                return;
        return;
    }
    // Channels that keep the same lines side by side, so that each kernel is made once and a
    // pair needs at most two.
    std::stable_sort(channels.begin(), channels.end(),
                     [](const Channel& a, const Channel& b) { return a.kept < b.kept; });
    int kernels = channels.empty() ? 0 : 1;
    for (std::size_t i = 1; i < channels.size() && kernels < 2; ++i)
        kernels += channels[i].kept != channels[i - 1].kept;
    ExactLengthFilter exact;
    if (channels.empty() || !exact.prepare(frameCount, kernels))
        return;
    for (std::size_t i = 0; i < channels.size(); i += 2) {
        const Channel& a = channels[i];
        const Channel* b = i + 1 < channels.size() ? &channels[i + 1] : nullptr;
        exact.filterPair(frames, a.number, a.kept, b ? b->number : 0, b ? b->kept : a.kept);
    }
}

void filterSensorBienie(const int32_t* channelOn, const int32_t* channelType, int32_t frameCount,
                        double* re, double* im, int16_t* frames, int32_t rate) noexcept
{
    // Without a positive rate there is no line spacing to place 20 Hz by.
    if (!usableLength(frameCount) || rate <= 0)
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
        if (!channelSpectrum(frames, frameCount, channel, re, im))
            return;
        clearLines(re, im, cut, half);
        writeChannel(re, im, frameCount, channel, frames);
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
