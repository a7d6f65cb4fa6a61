/*
 * Edits the 16-bit codes of the record in place: cutting, straight lines, pasting, filters,
 * derived channels and conversions through the spectrum. Channels and frames count from 1, and
 * lengths come from the frames held rather than from the store's size. Callers pass a valid
 * channel and, as a rule, a range from NormalisedSelection; asking the user and redrawing are left
 * to them. For a derived channel, SetUpDerivedChannel prepares the target and one of the Derive
 * functions then fills it. ConvertSVA also keeps its unrounded result in DataSignalFloat, so that
 * conversions in a row do not add up rounding errors.
 */
#include "mainwin/SignalEdits.h"

#include <algorithm>
#include <cmath>

#include "model/StateProcedures.h"
#include "text/Numbers.h"

namespace mainwin {

using modMain::FrameSlot;
using modMain::GlobalState;

namespace {

// The record's frames: the last block of a continuous record holds fewer than the store.
int32_t frames(const GlobalState& g)
{
    return modMain::FramesHeld(g);
}

// Takes the channel first, whereas FrameSlot takes the frame first. Neither argument is checked
// here.
int16_t& code(GlobalState& g, int32_t channel, int32_t frame)
{
    return g.DataSignal[FrameSlot(frame, channel)];
}

int16_t code(const GlobalState& g, int32_t channel, int32_t frame)
{
    return g.DataSignal[FrameSlot(frame, channel)];
}

// A code from a value that lies within the 16-bit range by construction (means and lines
// between codes).
int16_t nearestCode(double v)
{
    return static_cast<int16_t>(vb::roundHalfEven(v));
}

// Clips the range to the record, so callers may pass bounds outside it; a range that ends before
// it starts writes nothing.
void fill(GlobalState& g, int32_t channel, int32_t from, int32_t to, int16_t v)
{
    from = std::max(from, 1);
    to = std::min(to, frames(g));
    for (int32_t f = from; f <= to; ++f) code(g, channel, f) = v;
}

}  // namespace

std::optional<FrameRange> NormalisedSelection(const GlobalState& g)
{
    const int32_t n = frames(g);
    // A begin below 1 means no selection. Otherwise the ends may come in either order: 900 and 200
    // in a record of 800 frames give 200..800, while 900 and 950 lie wholly outside and give none.
    if (g.SelectBegin < 1 || n < 1) return std::nullopt;
    FrameRange r{std::min(g.SelectBegin, g.SelectEnd), std::max(g.SelectBegin, g.SelectEnd)};
    r.begin = std::max(r.begin, 1);
    r.end = std::min(r.end, n);
    if (r.begin > r.end) return std::nullopt;
    return r;
}

bool CutFrames(GlobalState& g, FrameRange r)
{
    const int32_t n = frames(g);
    const int32_t kept = n - r.count();
    if (kept < 1 || r.begin < 1 || r.end > n) return false;
    // The kept frames are spread over the old length, so the record still holds n frames
    // afterwards.
    const double step = static_cast<double>(kept) / n;
    for (int32_t c = 1; c <= modMain::ChannelsPerFrame; ++c) {
        if (g.ChannelOn[modMain::ChannelSlot(c)] != 1) continue;
        // Closes the gap by moving the tail down. Going upwards is required, as each frame is read
        // before it is overwritten.
        for (int32_t i = 0; i <= n - r.end - 1; ++i) code(g, c, r.begin + i) = code(g, c, r.end + 1 + i);
        // Stretched back downwards in place: frame l reads a kept frame at or before l, which
        // the frames above it have not overwritten.
        double p = kept;
        // With n = 8 and 4 frames kept the step is 0.5, and frames 2..8 read 1, 2, 2, 2, 3, 4, 4.
        // Frame 1 stays as it is.
        for (int32_t l = n; l >= 2; --l) {
            const int32_t from = std::max(1, static_cast<int32_t>(vb::roundHalfEven(p)));
            code(g, c, l) = code(g, c, from);
            p = std::max(1.0, p - step);
        }
    }
    // The same number of frames now covers less time, so the rate rises by n / kept: 1000 becomes
    // 2000 when half is cut. StepDesc is derived from the new rate and must follow it.
    g.FreqDesc = vb::clngOr(static_cast<double>(g.FreqDesc) * n / kept, g.FreqDesc);
    g.SelectBegin = g.SelectEnd = 0;
    g.DataSave = false;
    g.StepDesc = static_cast<double>(g.FreqDesc) / n;
    return true;
}

void StraightLine(GlobalState& g, int32_t channel, FrameRange r)
{
    const double a = code(g, channel, r.begin);
    // Both end codes are read before the loop starts overwriting them. For a single frame the step
    // is 0 and the code stays unchanged.
    const double step = (code(g, channel, r.end) - a) / r.count();
    for (int32_t i = 0; i < r.count(); ++i) code(g, channel, r.begin + i) = nearestCode(a + i * step);
}

void ZeroFrames(GlobalState& g, int32_t channel, FrameRange r)
{
    fill(g, channel, r.begin, r.end, 0);
}

std::vector<int16_t> RememberFrames(const GlobalState& g, int32_t channel, FrameRange r)
{
    std::vector<int16_t> memory;
    memory.reserve(static_cast<size_t>(r.count()));
    for (int32_t f = r.begin; f <= r.end; ++f) memory.push_back(code(g, channel, f));
    return memory;
}

void PasteFrames(GlobalState& g, int32_t channel, int32_t begin, const std::vector<int16_t>& memory)
{
    const int32_t n = frames(g);
    if (begin < 1 || begin > n) return;
    // Cut at the record's end: pasting 50 codes at frame 990 of 1000 writes 11.
    const int32_t m = std::min(static_cast<int32_t>(memory.size()), n - begin + 1);
    for (int32_t i = 0; i < m; ++i) code(g, channel, begin + i) = memory[static_cast<size_t>(i)];
}

void SmoothChannel(GlobalState& g, int32_t channel)
{
    const int32_t n = frames(g);
    // Writes the mean to all three frames, so each triple works on the results of the one before.
    auto mean3 = [&](int32_t a, int32_t b, int32_t c) {
        const int16_t m = nearestCode((static_cast<double>(code(g, channel, a)) + code(g, channel, b) + code(g, channel, c)) / 3);
        code(g, channel, a) = code(g, channel, b) = code(g, channel, c) = m;
    };
    for (int32_t i = 1; i <= n - 3; ++i) mean3(i, i + 1, i + 2);
    // The way back starts at frame n, which the first pass leaves out. Codes 0, 0, 9, 0 become 3,
    // 3, 3, 0 going up and 2, 2, 2, 2 coming down.
    for (int32_t i = n; i >= 3; --i) mean3(i, i - 1, i - 2);
}

void NoiseDownChannel(GlobalState& g, int32_t channel)
{
    const int32_t n = frames(g);
    // Windows of ten overlap and move by one frame, so later ones average codes already replaced.
    // Records of ten frames or fewer stay unchanged.
    for (int32_t i = 1; i <= n - 10; ++i) {
        double sum = 0;
        for (int32_t j = i; j < i + 10; ++j) sum += code(g, channel, j);
        const double mean = sum / 10;
        for (int32_t j = i; j < i + 10; ++j) {
            double r = mean != 0 ? code(g, channel, j) / mean : 0;
            // Folds ratios below 1 to the other side, so one limit of about 1% serves both: around
            // a mean of 1000, 995 stays and 985 (0.985, folded to 1.015) becomes 1000. With a mean
            // of 0 the ratio folds to 2 and the whole window is set to 0.
            if (r < 1) r = 2 - r;
            if (r > 1.01) code(g, channel, j) = nearestCode(mean);
        }
    }
}

void SetUpDerivedChannel(GlobalState& g, int32_t a, int32_t t, const QString& unit, int32_t divisor)
{
    const size_t sa = modMain::ChannelSlot(a);
    const size_t st = modMain::ChannelSlot(t);
    // The source is hidden, and the target is shown and made active in its place.
    g.ChannelView[sa] = 0;
    g.ChannelOn[st] = 1;
    g.ActiveChannel = t;
    g.ChannelView[st] = 1;
    g.ChannelType[st] = 13;
    g.ChannelPlace[st] = g.ChannelPlace[sa];
    g.ChannelDirection[st] = g.ChannelDirection[sa];
    g.ChannelGain[st] = g.ChannelGain[sa];
    g.SensorName[st] = QStringLiteral("Параметры канала №") + QString::number(a);
    g.ChannelSens[st] = 1.25f;
    g.ChannelBeginPoint[st] = g.ChannelBeginPoint[sa];
    // These two arrays are indexed by the channel number itself, not through ChannelSlot.
    g.ParameterDimension[static_cast<size_t>(t)] = unit;
    g.ParameterDivisor[static_cast<size_t>(t)] = divisor;
    g.DataSave = false;
    // Comes last, since ChannelOn has changed above.
    modMain::AccountChannelOnN(g);
}

// Limits to ±32767, leaving -32768 out; a value that is not a number gives 0.
int16_t SaturatedCode(double v)
{
    const double r = vb::roundHalfEven(v);
    if (std::isnan(r)) return 0;
    return static_cast<int16_t>(std::clamp(r, -32767.0, 32767.0));
}

bool DeriveMarkerSpeed(GlobalState& g, int32_t t)
{
    // m marks enclose m - 1 intervals, and f[j] is the speed of the interval from p[j] to p[j +
    // 1].
    const int32_t m = std::min(g.OtmetchickN, static_cast<int32_t>(g.OtmetchickPos.size()));
    if (m < 2) return false;
    const double d = 10;
    const auto& p = g.OtmetchickPos;
    const auto& f = g.OtmetchickFreq;
    fill(g, t, 1, p[0], SaturatedCode(d * f[0]));
    for (int32_t j = 0; j <= m - 2; ++j) {
        const int32_t from = p[static_cast<size_t>(j)];
        const int32_t to = p[static_cast<size_t>(j) + 1];
        // Rises in a line towards the next interval's speed: marks at 100 and 200 with speeds 10
        // and 20 give codes from 100 to 200, one more per frame. Marks on the same frame get slope
        // 0, which avoids dividing by zero.
        double e = d * f[static_cast<size_t>(j)];
        // The last interval has no next revolution's speed: it stays flat.
        const double slope = j < m - 2 && to != from
                                 ? (f[static_cast<size_t>(j) + 1] - f[static_cast<size_t>(j)]) * d / (to - from)
                                 : 0.0;
        for (int32_t fr = from; fr <= to; ++fr, e += slope)
            if (fr >= 1 && fr <= frames(g)) code(g, t, fr) = SaturatedCode(e);
    }
    fill(g, t, p[static_cast<size_t>(m) - 1] + 1, frames(g), SaturatedCode(d * f[static_cast<size_t>(m) - 2]));
    return true;
}

void DeriveMeterVelocity(GlobalState& g, int32_t a, int32_t t)
{
    const int32_t n = frames(g);
    const size_t sa = modMain::ChannelSlot(a);
    const double on = g.ImpulseOn / 1.25;
    const double off = g.ImpulseOff / 1.25;
    const double k = g.ChannelSens[sa];
    const double b = g.ChannelOffset[sa];
    // The source is read before the target is written: they are different channels.
    auto src = [&](int32_t f) { return static_cast<double>(code(g, a, f)); };
    // An impulse counts once the signal has been below `off` and then rises above `on`, so ripple
    // between the two thresholds is not counted. Starting here keeps a record that begins inside
    // an impulse from counting it.
    int32_t i = 1;
    while (i <= n && !(src(i) < off)) ++i;
    bool first = true;
    bool computed = false;
    int32_t start = 0;
    int16_t value = 0;
    for (;;) {
        while (i <= n && !(src(i) > on)) ++i;
        if (i > n) break;
        const int32_t s = i;
        if (first) {
            first = false;
        } else {
            // The time between two impulse starts gives the frequency. At a rate of 1000 and 50
            // frames apart that is 20; with k = 0.1 and b = 0 the velocity is 2 and the code 200.
            const int16_t v = SaturatedCode((k * g.FreqDesc / (s - start) + b) * 100);
            // `value` is still 0 at the first interval, so the frames before the first impulse
            // take that interval's velocity as well.
            fill(g, t, value == 0 ? 1 : start, s, v);
            value = v;
            computed = true;
        }
        start = s;
        while (i <= n && !(src(i) < off)) ++i;
    }
    if (computed)
        fill(g, t, start, n, value);
    else
        fill(g, t, 1, n, 0);
}

void EnsureWorkingCopy(GlobalState& g, int32_t channel)
{
    const int32_t n = frames(g);
    bool stale = false;
    for (int32_t f = 1; f <= n && !stale; ++f) {
        const size_t k = FrameSlot(f, channel);
        // The unrounded values are still good as long as they round and clip to the stored codes.
        // One differing frame means that the codes were edited since, and the whole channel is
        // then reloaded from them. A clipped 40000 matches 32767 and therefore survives for a
        // conversion back.
        stale = SaturatedCode(g.DataSignalFloat[k]) != g.DataSignal[k];
    }
    if (!stale) return;
    for (int32_t f = 1; f <= n; ++f) {
        const size_t k = FrameSlot(f, channel);
        g.DataSignalFloat[k] = g.DataSignal[k];
    }
}

ConversionResult ConvertSVA(GlobalState& g, const QString& key, const FftFunction& fft)
{
    const int32_t a = modMain::ActiveChannelOrNone(g);
    if (!a) return ConversionResult::NotApplicable;
    const size_t sa = modMain::ChannelSlot(a);
    const int32_t from = g.ChannelType[sa];
    int32_t to = -1;
    if (key == QLatin1String("S") && (from == 14 || from == 15)) to = 1;
    if (key == QLatin1String("V") && (from == 1 || from == 15)) to = 14;
    if (key == QLatin1String("A") && (from == 1 || from == 14)) to = 15;
    if (to < 0) return ConversionResult::NotApplicable;

    const int32_t n = frames(g);
    // n & (n - 1) is 0 just for powers of two: 1024 & 1023 is 0, 1000 & 999 is not.
    if (n < 2 || (n & (n - 1)) != 0) return ConversionResult::NotPowerOfTwo;
    // Above 400, the 200 Hz limit used below stays under half the rate, so `lines` does not pass n
    // / 2. Up to here nothing has been changed, so a refusal has no effect on the state.
    if (g.FreqDesc <= 400) return ConversionResult::RateTooLow;
    EnsureWorkingCopy(g, a);

    double* re = g.FFTRe.data();
    double* im = g.FFTIm.data();
    for (int32_t f = 1; f <= n; ++f) {
        re[f - 1] = g.DataSignalFloat[FrameSlot(f, a)];
        im[f - 1] = 0;
    }
    fft(re, im, n, 1, n);

    const double df = static_cast<double>(g.FreqDesc) / n;
    // The number of lines up to 200 Hz: a rate of 2048 over 1024 frames gives df = 2 and 100
    // lines.
    const int32_t lines = static_cast<int32_t>(vb::roundHalfEven(200 / df));
    if (g.StatusFilterConst) {
        re[0] = im[0] = 0;
    } else {
        // The constant part has no mirrored line in the upper half, so it is halved to suit the
        // later division by n / 2.
        re[0] /= 2;
        im[0] /= 2;
    }
    const double w = df * 6.28318530716 / 1000;
    // Starts at 1, as omega is 0 for the constant part and could not be divided by.
    for (int32_t e = 1; e <= lines; ++e) {
        const double omega = w * e;
        const double x = re[e], y = im[e];
        double nr = 0, ni = 0;
        if ((from == 14 && to == 1) || (from == 15 && to == 14)) {  // divide by j omega
            nr = y / omega;
            ni = -x / omega;
        } else if (from == 15 && to == 1) {  // divide by -omega^2
            nr = -x / (omega * omega);
            ni = -y / (omega * omega);
        } else if (to == 15 && from == 1) {  // multiply by -omega^2
            nr = -x * omega * omega;
            ni = -y * omega * omega;
        } else {  // multiply by j omega: 1 -> 14, 14 -> 15
            nr = -y * omega;
            ni = x * omega;
        }
        re[e] = nr;
        im[e] = ni;
    }
    // Clears the lines above 200 Hz together with the mirrored upper half. The real part then
    // carries half of each oscillation, which dividing by n / 2 instead of n makes up for.
    for (int32_t e = lines + 1; e <= n - 1; ++e) re[e] = im[e] = 0;
    fft(re, im, n, -1, n);

    bool clipped = false;
    const double half = n / 2.0;
    for (int32_t f = 1; f <= n; ++f) {
        const double u = re[f - 1] / half;
        const size_t k = FrameSlot(f, a);
        // The unclipped value is kept here even when the code below is limited, and
        // EnsureWorkingCopy relies on that.
        g.DataSignalFloat[k] = u;
        if (std::fabs(u) <= 32767) {
            g.DataSignal[k] = nearestCode(u);
        } else {
            g.DataSignal[k] = u > 0 ? 32767 : -32767;
            clipped = true;
        }
    }
    g.ChannelType[sa] = to;
    g.DataSave = false;
    return clipped ? ConversionResult::Clipped : ConversionResult::Converted;
}

}  // namespace mainwin
