#include "Fft.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

#include "FftKernels.h"
#include "Numeric.h"

namespace dsp {

namespace {

constexpr int kMaxLog2 = 30;

std::array<std::atomic<const SpanTwiddles*>, kMaxLog2 + 1> g_spans{};
std::mutex g_spansMutex;

const SpanTwiddles* buildSpan(int log2Span) noexcept
{
    const std::size_t span = std::size_t(1) << log2Span;
    const std::size_t q = span / 4;
    double* data = new (std::nothrow) double[6 * q];
    SpanTwiddles* table = new (std::nothrow) SpanTwiddles;
    if (data == nullptr || table == nullptr) {
        delete[] data;
        delete table;
        return nullptr;
    }
    double* w1r = data;
    double* w1i = data + q;
    double* w2r = data + 2 * q;
    double* w2i = data + 3 * q;
    double* w3r = data + 4 * q;
    double* w3i = data + 5 * q;
    const double step = kTwoPi / static_cast<double>(span);
    for (std::size_t i = 0; i < q; ++i) {
        const double a = step * static_cast<double>(i);
        w1r[i] = std::cos(a);
        w1i[i] = -std::sin(a);
        w2r[i] = std::cos(2 * a);
        w2i[i] = -std::sin(2 * a);
        w3r[i] = std::cos(3 * a);
        w3i[i] = -std::sin(3 * a);
    }
    *table = SpanTwiddles{w1r, w1i, w2r, w2i, w3r, w3i};
    return table;
}

bool avx2Available() noexcept
{
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return available;
}

int log2Of(std::size_t n) noexcept
{
    int k = 0;
    while ((std::size_t(1) << k) < n)
        ++k;
    return k;
}

std::size_t reverseBits(std::size_t value, int bits) noexcept
{
    std::size_t result = 0;
    for (int b = 0; b < bits; ++b) {
        result = (result << 1) | (value & 1);
        value >>= 1;
    }
    return result;
}

// Bit-reversal permutation of n = 2^logn values. Large arrays are permuted tile by tile:
// with the index split into high, middle and low parts (a, b, c), the element (a, b, c) goes
// to (rev c, rev b, rev a), so tile b and tile rev(b) exchange their contents, each read and
// written in rows of contiguous elements.
void bitReverse(double* x, int logn) noexcept
{
    constexpr int kTileBits = 4;
    constexpr std::size_t kTile = std::size_t(1) << kTileBits;
    const std::size_t n = std::size_t(1) << logn;
    if (logn < 2 * kTileBits + 2) {
        std::size_t j = 0;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (i < j)
                std::swap(x[i], x[j]);
            std::size_t k = n >> 1;
            while (j & k) {
                j ^= k;
                k >>= 1;
            }
            j |= k;
        }
        return;
    }
    const int midBits = logn - 2 * kTileBits;
    const int highShift = midBits + kTileBits;
    std::size_t revTile[kTile];
    for (std::size_t a = 0; a < kTile; ++a)
        revTile[a] = reverseBits(a, kTileBits);
    double first[kTile * kTile];
    double second[kTile * kTile];
    const std::size_t middleCount = std::size_t(1) << midBits;
    for (std::size_t b = 0; b < middleCount; ++b) {
        const std::size_t rb = reverseBits(b, midBits);
        if (rb < b)
            continue;
        for (std::size_t a = 0; a < kTile; ++a) {
            const double* row = x + ((a << highShift) | (b << kTileBits));
            for (std::size_t c = 0; c < kTile; ++c)
                first[a * kTile + c] = row[c];
        }
        if (rb != b) {
            for (std::size_t a = 0; a < kTile; ++a) {
                const double* row = x + ((a << highShift) | (rb << kTileBits));
                for (std::size_t c = 0; c < kTile; ++c)
                    second[a * kTile + c] = row[c];
            }
        }
        // Destination row r = rev c, column s = rev a.
        for (std::size_t r = 0; r < kTile; ++r) {
            double* row = x + ((r << highShift) | (rb << kTileBits));
            const std::size_t c = revTile[r];
            for (std::size_t s = 0; s < kTile; ++s)
                row[s] = first[revTile[s] * kTile + c];
        }
        if (rb != b) {
            for (std::size_t r = 0; r < kTile; ++r) {
                double* row = x + ((r << highShift) | (b << kTileBits));
                const std::size_t c = revTile[r];
                for (std::size_t s = 0; s < kTile; ++s)
                    row[s] = second[revTile[s] * kTile + c];
            }
        }
    }
}

// Radix-2 decimation in frequency with each twiddle computed directly: used for lengths below
// 16 and whenever the twiddle tables cannot be allocated. Needs no memory.
void forwardWithoutTables(double* re, double* im, std::size_t n) noexcept
{
    for (std::size_t span = n; span >= 2; span /= 2) {
        const std::size_t half = span / 2;
        const double step = kTwoPi / static_cast<double>(span);
        for (std::size_t i = 0; i < half; ++i) {
            const double wr = std::cos(step * static_cast<double>(i));
            const double wi = -std::sin(step * static_cast<double>(i));
            for (std::size_t k = i; k < n; k += span) {
                const std::size_t m = k + half;
                const double dr = re[k] - re[m];
                const double di = im[k] - im[m];
                re[k] += re[m];
                im[k] += im[m];
                re[m] = dr * wr - di * wi;
                im[m] = dr * wi + di * wr;
            }
        }
    }
}

void forward(double* re, double* im, std::size_t n) noexcept
{
    if (n < 2)
        return;
    const int logn = log2Of(n);
    std::array<const SpanTwiddles*, kMaxLog2 + 1> spans{};
    bool tables = n >= 16;
    // Spans used: n, n/4, ... down to 16 or 32.
    for (int k = logn; tables && k >= 4; k -= 2) {
        spans[k] = spanTwiddles(k);
        tables = spans[k] != nullptr;
    }
    if (!tables)
        forwardWithoutTables(re, im, n);
    else if (avx2Available())
        kernels_avx2::forwardBitReversed(re, im, n, spans.data());
    else
        kernels_generic::forwardBitReversed(re, im, n, spans.data());
    bitReverse(re, logn);
    bitReverse(im, logn);
}

// W_n^k for k = 0..n/4 (n >= 16), from the table of span n.
struct Roots {
    const SpanTwiddles* table;
    double step;
    void at(std::size_t k, std::size_t quarter, double& wr, double& wi) const noexcept
    {
        if (k == quarter) {
            wr = 0.0;
            wi = -1.0;
        } else if (table != nullptr) {
            wr = table->w1r[k];
            wi = table->w1i[k];
        } else {
            wr = std::cos(step * static_cast<double>(k));
            wi = -std::sin(step * static_cast<double>(k));
        }
    }
};

}  // namespace

const SpanTwiddles* spanTwiddles(int log2Span) noexcept
{
    if (log2Span < 4 || log2Span > kMaxLog2)
        return nullptr;
    const SpanTwiddles* table = g_spans[log2Span].load(std::memory_order_acquire);
    if (table != nullptr)
        return table;
    std::lock_guard<std::mutex> lock(g_spansMutex);
    table = g_spans[log2Span].load(std::memory_order_relaxed);
    if (table == nullptr) {
        table = buildSpan(log2Span);
        g_spans[log2Span].store(table, std::memory_order_release);
    }
    return table;
}

bool fft(double* re, double* im, std::size_t n, int direction) noexcept
{
    if (!isPowerOfTwo(static_cast<int64_t>(n)) || direction == 0 || n > (std::size_t(1) << kMaxLog2))
        return false;
    // The inverse transform is the forward one with real and imaginary parts exchanged.
    if (direction > 0)
        forward(re, im, n);
    else
        forward(im, re, n);
    return true;
}

bool realForwardHalf(double* re, double* im, std::size_t n) noexcept
{
    if (!isPowerOfTwo(static_cast<int64_t>(n)) || n > (std::size_t(1) << kMaxLog2))
        return false;
    if (n < 16) {
        for (std::size_t i = 0; i < n; ++i)
            im[i] = 0.0;
        forward(re, im, n);
        return true;
    }
    const std::size_t m = n / 2;
    // z[k] = x[2k] + j x[2k+1], packed in place (reads stay ahead of writes).
    for (std::size_t k = 0; k < m; ++k) {
        const double even = re[2 * k];
        const double odd = re[2 * k + 1];
        re[k] = even;
        im[k] = odd;
    }
    forward(re, im, m);
    // X[k] = E[k] + W^k O[k], E[k] = (Z[k] + conj Z[m-k]) / 2, O[k] = (Z[k] - conj Z[m-k]) / 2j;
    // X[m-k] = conj(E[k] - W^k O[k]).
    const Roots roots{spanTwiddles(log2Of(n)), kTwoPi / static_cast<double>(n)};
    const std::size_t quarter = m / 2;
    const double z0r = re[0], z0i = im[0];
    re[0] = z0r + z0i;
    im[0] = 0.0;
    re[m] = z0r - z0i;
    im[m] = 0.0;
    for (std::size_t k = 1; k <= quarter; ++k) {
        const std::size_t l = m - k;
        const double ar = re[k], ai = im[k], br = re[l], bi = im[l];
        const double er = 0.5 * (ar + br), ei = 0.5 * (ai - bi);
        // (a - conj b) / 2j = ((ai + bi) - j (ar - br)) / 2
        const double orr = 0.5 * (ai + bi), oi = -0.5 * (ar - br);
        double wr, wi;
        roots.at(k, quarter, wr, wi);
        const double tr = wr * orr - wi * oi, ti = wr * oi + wi * orr;
        re[k] = er + tr;
        im[k] = ei + ti;
        re[l] = er - tr;
        im[l] = -(ei - ti);
    }
    return true;
}

bool realForward(double* re, double* im, std::size_t n) noexcept
{
    if (!realForwardHalf(re, im, n))
        return false;
    for (std::size_t k = n / 2 + 1; k < n; ++k) {
        re[k] = re[n - k];
        im[k] = -im[n - k];
    }
    return true;
}

bool realInverseHalf(double* re, double* im, std::size_t n) noexcept
{
    if (!isPowerOfTwo(static_cast<int64_t>(n)) || n > (std::size_t(1) << kMaxLog2))
        return false;
    if (n < 16) {
        im[0] = 0.0;
        if (n >= 2)
            im[n / 2] = 0.0;
        for (std::size_t k = n / 2 + 1; k < n; ++k) {
            re[k] = re[n - k];
            im[k] = -im[n - k];
        }
        forward(im, re, n);
        return true;
    }
    const std::size_t m = n / 2;
    // Even samples have the spectrum Y[k] + Y[k+m], odd samples (Y[k] - Y[k+m]) conj(W^k),
    // with Y[k+m] = conj Y[m-k]; transform Z = even + j odd with m points.
    const Roots roots{spanTwiddles(log2Of(n)), kTwoPi / static_cast<double>(n)};
    const std::size_t quarter = m / 2;
    {
        const double y0 = re[0], ym = re[m];
        re[0] = y0 + ym;
        im[0] = y0 - ym;
    }
    for (std::size_t k = 1; k <= quarter; ++k) {
        const std::size_t l = m - k;
        const double ar = re[k], ai = im[k], br = re[l], bi = im[l];
        // Even part: Y[k] + conj Y[m-k]; odd part before its twiddle: Y[k] - conj Y[m-k].
        const double er = ar + br, ei = ai - bi;
        const double dr = ar - br, di = ai + bi;
        double wr, wi;
        roots.at(k, quarter, wr, wi);
        // odd = d * conj(W^k)
        const double orr = dr * wr + di * wi, oi = di * wr - dr * wi;
        // Z[k] = even + j odd
        re[k] = er - oi;
        im[k] = ei + orr;
        // For m - k the even part is conj(even_k) and the odd part conj(odd_k).
        re[l] = er + oi;
        im[l] = orr - ei;
    }
    forward(im, re, m);
    // z[j] = y[2j] + i y[2j+1]; spread from the front half into place, from the back.
    for (std::size_t j = m; j-- > 0;) {
        const double even = re[j];
        const double odd = im[j];
        re[2 * j] = even;
        re[2 * j + 1] = odd;
    }
    return true;
}

}  // namespace dsp
