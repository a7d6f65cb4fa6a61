/*
 * Turns record length, zoom exponent, channel settings and client size into frames, pixels and
 * rectangles. Horizontally, ScrollRangeFor builds on LastWindowBegin, WindowAtPosition turns a
 * scroll position into a frame window, and XOfFrame, TimeGrid and TimeMarkerX take that window's
 * begin together with PixelsPerFrame. Vertically, DrawingScale picks a scale, ScaleKFor turns it
 * into pixels per unit, and CurveRowsFor prepares the factors that CurveRows::row applies to a
 * code. UpdateRotationText is the one function that writes to the global state.
 */
#include "signal/SignalGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/ChannelTypes.h"
#include "model/StateProcedures.h"
#include "model/modDisplay.h"
#include "text/Numbers.h"

namespace signalview {

using modMain::ChannelSlot;
using modMain::GlobalState;

namespace {

// A computed pixel position as an integer: nearest, halves to even, limited far outside any
// picture so that the conversion is always defined.
int32_t toPixel(double v)
{
    constexpr double limit = 1 << 30;
    // NaN has to go first: std::clamp would hand it through, and converting it to an integer is
    // undefined.
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(vb::roundHalfEven(std::clamp(v, -limit, limit)));
}

}  // namespace

// ---- X scale and scrolling -----------------------------------------------------------------

int32_t ScrollStepFor(int32_t dataN)
{
    if (dataN <= 32768) return 1;
    // Rounded up in 64 bits, because adding 32767 to a large dataN would overflow int32_t: 100000
    // frames give 132767 / 32768 = 4 frames per position.
    return static_cast<int32_t>((static_cast<int64_t>(dataN) + 32767) / 32768);
}

int32_t SliderHMaximum(int32_t dataN)
{
    if (dataN < 2) return 0;
    return std::max(0, static_cast<int32_t>(vb::roundHalfEven(std::log2(static_cast<double>(dataN)) - 1)));
}

double WindowFrames(int32_t dataN, int32_t s)
{
    return std::ldexp(static_cast<double>(std::max(dataN, 0)), -std::max(s, 0));
}

int32_t LastWindowBegin(int32_t dataN, int32_t s)
{
    if (dataN <= 0) return 1;
    // The smallest begin whose window, ending at round(N' + begin - 1), reaches DataN.
    const double frames = WindowFrames(dataN, s);
    auto reaches = [&](int64_t begin) { return vb::roundHalfEven(frames + static_cast<double>(begin) - 1) >= dataN; };
    // The closed form is only a first guess, since a tie rounds to the even side. With dataN = 5
    // and s = 1 the window has 2.5 frames and the guess is 3, but round(4.5) = 4 misses frame 5,
    // so the second loop moves on to 4, where round(5.5) = 6 reaches it.
    int64_t begin = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(dataN - frames + 0.5)), 1, dataN);
    while (begin > 1 && reaches(begin - 1)) --begin;
    while (begin < dataN && !reaches(begin)) ++begin;
    return static_cast<int32_t>(begin);
}

ScrollRange ScrollRangeFor(int32_t dataN, int32_t s)
{
    ScrollRange r;
    r.step = ScrollStepFor(dataN);
    // Example: 100000 frames at s = 1 have step 4 and a last window beginning at 50001, which
    // gives 50004 / 4 = 12501 positions and a page of round(6250.5) = 6250.
    const int32_t last = LastWindowBegin(dataN, s);
    if (last <= 1) return r;
    // Position p > 1 begins at p x step: the last position is the first that reaches the last
    // window (and at least 2, since position 1 always begins at frame 1).
    const int64_t positions = std::max<int64_t>(2, (static_cast<int64_t>(last) + r.step - 1) / r.step);
    r.maximum = static_cast<int32_t>(std::min<int64_t>(positions, kScrollPositionsMax));
    r.largeChange = std::max(1, static_cast<int32_t>(vb::roundHalfEven(std::ldexp(r.maximum, -std::max(s, 0)))));
    return r;
}

int32_t CentredPosition(const ScrollRange& range, int32_t dataN, int32_t s, int32_t centreFrame)
{
    if (range.maximum <= 1) return 1;
    // Solves p x step = centre - frames / 2 + 1 for p. With 100000 frames, s = 1, step 4 and
    // centre 60000 this is 35001 / 4, rounded to 8750, and the window runs from 35000 to 84999.
    const double t =
        vb::roundHalfEven((centreFrame - WindowFrames(dataN, s) / 2 + 1) / std::max(range.step, 1));
    return static_cast<int32_t>(std::clamp<double>(t, 1, range.maximum));
}

FrameWindow WindowAtPosition(int32_t dataN, int32_t s, int32_t position)
{
    const ScrollRange range = ScrollRangeFor(dataN, s);
    const int32_t last = LastWindowBegin(dataN, s);
    int64_t begin = position <= 1 ? 1 : static_cast<int64_t>(position) * range.step;
    // p x step need not hit the last window exactly, so the final position is pinned to it: in the
    // example of ScrollRangeFor, position 12501 would otherwise aim at 50004 instead of 50001.
    if (position >= range.maximum) begin = last;
    FrameWindow w;
    w.begin = static_cast<int32_t>(std::clamp<int64_t>(begin, 1, last));
    const double end = vb::roundHalfEven(WindowFrames(dataN, s) + static_cast<double>(w.begin) - 1);
    // An empty record gives begin 1 and end 0, a window with no frames.
    w.end = static_cast<int32_t>(std::min<double>(end, std::max(dataN, 0)));
    return w;
}

double PixelsPerFrame(int32_t s, int32_t width, int32_t dataN)
{
    if (dataN <= 0) return 0;
    return std::ldexp(static_cast<double>(width), std::max(s, 0)) / dataN;
}

QString ScaleXText(int32_t s)
{
    return QStringLiteral("Масштаб: ") + vb::intText(1LL << std::clamp(s, 0, 62)) + QStringLiteral(":1");
}

// ---- Y scales and zero lines ---------------------------------------------------------------

int32_t ClampChannelY(int64_t y)
{
    if (y == modMain::ChannelYUnset) return modMain::ChannelYUnset;
    return static_cast<int32_t>(std::clamp<int64_t>(y, -32768, 32767));
}

double RangeFactor(int32_t gain)
{
    return gain >= 0 && gain <= 3 ? std::ldexp(1.0, 2 * gain) : 1.0;
}

int32_t AutoScale(const GlobalState& g, int32_t n, int32_t shownCount)
{
    const size_t c = ChannelSlot(n);
    const double max = static_cast<double>(g.ChannelMax[c]) * modMain::MillivoltPerCode;
    const double range = RangeFactor(g.ChannelGain[c]);
    // A zero sensitivity gives an infinite (or undefined) value: no entry lies above it.
    const double m = g.ChannelType[c] == channeltype::CurrentMeter
                         ? vb::roundHalfEven(std::fabs(max) / range)
                         : vb::roundHalfEven(std::fabs(max - g.ChannelOffset[c]) / g.ChannelSens[c] / range);
    // This fallback is returned without the channel count. The comparison below is false for NaN
    // and infinity, so such a value keeps it. The scan takes the first entry above m, which is the
    // smallest one only while the table ascends.
    int32_t scale = g.ScaleYTable[0];
    for (int32_t i = 0; i <= g.ScaleYTableMax && i < modMain::ScaleYTableN; ++i)
        if (g.ScaleYTable[i] > m) {
            // ScaleKFor puts one scale at half the picture height, so multiplying by the channel
            // count shrinks the curve to half of its strip: with 4 channels the entry's value
            // spans height / 8.
            scale = g.ScaleYTable[i] * std::max(shownCount, 1);
            break;
        }
    return scale;
}

std::vector<int32_t> ShownChannels(const modMain::ChannelModel& g)
{
    std::vector<int32_t> shown;
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n)
        if (g.ChannelView[ChannelSlot(n)] == 1 && g.ChannelOn[ChannelSlot(n)] == 1) shown.push_back(n);
    return shown;
}

std::vector<int32_t> ScaleTargets(const modMain::ChannelModel& g, bool shiftHeld)
{
    if (shiftHeld) return ShownChannels(g);
    const int32_t a = modMain::ActiveChannelOrNone(g);
    return a ? std::vector<int32_t>{a} : std::vector<int32_t>{};
}

int32_t SpreadZeroLine(int32_t height, int32_t k, int32_t count)
{
    if (count <= 0) return toPixel(height / 2.0);
    return toPixel(static_cast<double>(height) * k / count + static_cast<double>(height) / count / 2);
}

int32_t ScaleIndexOf(const modMain::LookupTables& g, int32_t scale)
{
    for (int32_t i = 0; i <= g.ScaleYTableMax && i < modMain::ScaleYTableN; ++i)
        if (g.ScaleYTable[i] == scale) return i;
    return -1;
}

QString ScaleYText(double scale, int32_t divisor, const QString& unit)
{
    return vb::cstr(scale / (divisor == 0 ? 1 : divisor)) + QLatin1Char(' ') + unit;
}

// ---- Rows of values --------------------------------------------------------------------------

int32_t DrawingScale(const GlobalState& g, int32_t n, int32_t shownCount)
{
    const int32_t ym = g.ChannelYm[ChannelSlot(n)];
    return ym > 0 ? ym : AutoScale(g, n, shownCount);
}

double ScaleKFor(int32_t height, int32_t gain, int32_t scale)
{
    return (height * 0.5) / (RangeFactor(gain) * std::max(scale, 1));
}

int32_t CurveRows::row(int32_t code) const
{
    // Rows grow downwards, so larger codes are subtracted from base. With base 225, k 0.25 and off
    // 0, code 80 stands for 100 and lands on row 200.
    const double y = vb::roundHalfEven(base - (code * modMain::MillivoltPerCode - off) * k);
    if (std::isnan(y)) return static_cast<int32_t>(base);
    return static_cast<int32_t>(std::clamp(y, -kRowMargin, height + kRowMargin));
}

CurveRows CurveRowsFor(const GlobalState& g, int32_t n, double scaleK, int32_t zeroLine, int32_t height)
{
    const size_t c = ChannelSlot(n);
    CurveRows r;
    r.height = height;
    r.base = zeroLine;
    if (g.ChannelType[c] == channeltype::CurrentMeter) {
        r.k = scaleK;
        return r;
    }
    const double sens = g.ChannelSens[c];
    // Without a usable sensitivity the channel is drawn flat on its zero line.
    if (sens == 0 || !std::isfinite(sens)) return r;
    // Shifts the base so that the channel's zero level falls on zeroLine: with ChannelZero 80,
    // scaleK 0.5, sens 2 and zeroLine 200 the shift is 100 x 0.25 = 25, hence base 225, and code
    // 80 at offset 0 comes back to row 200.
    const double base = vb::roundHalfEven(g.ChannelZero[c] * modMain::MillivoltPerCode * scaleK / sens + zeroLine);
    r.base = std::clamp(base, -kRowMargin, height + kRowMargin);
    r.k = scaleK / sens;
    // ScaleKFor divides by the range factor, so the offset is multiplied by it here and keeps its
    // size in the channel's units at every input range.
    r.off = vb::roundHalfEven(RangeFactor(g.ChannelGain[c]) * g.ChannelOffset[c]);
    return r;
}

// ---- Pixel <-> frame -----------------------------------------------------------------------

int32_t XOfFrame(double frame, int32_t windowBegin, double pixelsPerFrame)
{
    return toPixel((frame - windowBegin) * pixelsPerFrame);
}

int32_t CentreLineX(int32_t centre, const FrameWindow& w, int32_t width)
{
    // Both ends belong to the window, hence the + 1. Frames 101 to 200 on 800 pixels put centre
    // 151 at 50 x 800 / 100 = 400.
    const double frames = static_cast<double>(w.end) - w.begin + 1;
    if (frames <= 0) return 0;
    return toPixel((static_cast<double>(centre) - w.begin) * width / frames);
}

// ---- Time grid -------------------------------------------------------------------------------

std::vector<GridLine> TimeGrid(int32_t width, const modMain::SampleClock& clock, double pixelsPerFrame,
                               int32_t windowBegin)
{
    std::vector<GridLine> lines;
    const double fps = clock.framesPerSecond;
    if (!(fps > 0) || !std::isfinite(fps) || !(pixelsPerFrame > 0) || !std::isfinite(pixelsPerFrame)) return lines;
    const double step = modMain::AccountGridStep(width / (fps * pixelsPerFrame));
    if (!(step > 0)) return lines;
    // The samples of the record before the window's first sample: its time origin.
    const double origin = clock.origin + static_cast<double>(windowBegin) - 1;
    double t = vb::roundHalfEven(origin / fps / step - 1) * step;
    const double d = fps * pixelsPerFrame * step;
    // x already belongs to t + step, which is why the loop advances t before storing it. At 100
    // samples per second, 0.5 pixels per frame, step 1 and origin 240, t is round(1.4) = 1 and x
    // is 50 - (120 - 50) = -20: second 2 is sample 200, 40 samples before the window.
    double x = vb::roundHalfEven(d - (origin * pixelsPerFrame - fps * pixelsPerFrame * t));
    // A step always spans a twenty-fifth of the picture or more; the bound only guards the loop.
    for (int i = 0; x <= width && i < 100000; ++i) {
        t += step;
        lines.push_back({toPixel(x), t});
        x += d;
    }
    return lines;
}

// ---- Value scale -----------------------------------------------------------------------------

std::vector<ScaleTick> ValueTicks(int32_t zeroLine, int32_t height)
{
    std::vector<ScaleTick> ticks;
    // A height of 5 or less rounds to 0 here (the tie 0.5 goes to even), and a zero step would
    // divide by zero below.
    const int64_t p = static_cast<int64_t>(vb::roundHalfEven(height / 10.0));
    if (p <= 0) return ticks;
    // 64 bits keep the sums below from overflowing. With zeroLine 1000 and height 400 the step is
    // 40, so the first loop runs k from 15 (row 400) to 26 (row -40) and the second lists nothing.
    const int64_t y0 = zeroLine;
    // Integer division truncates towards zero, so negative numerators need their own branch:
    // ceilDiv(-7, 2) is -3 and floorDiv(-7, 2) is -4. The divisor must be positive.
    auto ceilDiv = [](int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); };
    auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // Upwards: y = y0 - k p while y >= -p, listed where y <= height.
    for (int64_t k = std::max<int64_t>(1, ceilDiv(y0 - height, p)), last = floorDiv(y0 + p, p); k <= last; ++k)
        ticks.push_back({static_cast<int32_t>(y0 - k * p), static_cast<int32_t>(k)});
    // Downwards: y = y0 + k p while y <= height, listed where y >= 0.
    for (int64_t k = std::max<int64_t>(1, ceilDiv(-y0, p)), last = floorDiv(height - y0, p); k <= last; ++k)
        ticks.push_back({static_cast<int32_t>(y0 + k * p), static_cast<int32_t>(-k)});
    return ticks;
}

int32_t TickValue(int32_t scale)
{
    // Half the picture stands for one scale and holds five ticks of height / 10, so one tick is a
    // fifth: scale 50 gives 10.
    return static_cast<int32_t>(vb::roundHalfEven(scale / 5.0));
}

// ---- Guide lines -----------------------------------------------------------------------------

MarkerPlace TimeMarkerX(double markerDate, double recordDate, const modMain::SampleClock& clock,
                        int32_t recordFrames, int32_t windowBegin, double pixelsPerFrame, int32_t width)
{
    MarkerPlace m;
    const double days = markerDate - recordDate;
    if (!(days > 0) || !clock.known()) return m;
    // Whole seconds of the difference, whole days included.
    const double seconds = vb::roundHalfEven(days * 86400.0);
    // x is filled in even when the marker falls outside the picture; shown alone tells whether to
    // draw it.
    m.x = pixelsPerFrame * (clock.sampleAt(seconds) - recordFrames - windowBegin);
    m.shown = m.x > 0 && m.x < width;
    return m;
}

QString RotationText(double rpmBegin, double rpmEnd, int32_t percentBegin, int32_t percentEnd)
{
    auto whole = [](double v) { return vb::cstr(vb::roundHalfEven(v)); };
    auto hundredths = [](double v) { return vb::cstr(vb::roundHalfEven(v * 100) / 100); };
    if (rpmBegin != rpmEnd)
        return whole(rpmBegin) + QStringLiteral(" - ") + whole(rpmEnd) + QStringLiteral(" об/мин; ") +
               hundredths(rpmBegin / 60) + QStringLiteral(" - ") + hundredths(rpmEnd / 60) +
               QStringLiteral(" Гц; ") + vb::intText(percentBegin) + QStringLiteral(" - ") +
               vb::intText(percentEnd) + QStringLiteral(" % ");
    return whole(rpmBegin) + QStringLiteral(" об/мин; ") + hundredths(rpmBegin / 60) + QStringLiteral(" Гц; ") +
           vb::intText(percentBegin) + QStringLiteral(" % ");
}

bool UpdateRotationText(modMain::GlobalState& g)
{
    if (modMain::DetectChannelOtmetchick(g) == 0) {
        g.FreqRotorText.clear();
        return false;
    }
    // Written as a negation so that NaN becomes 0 as well.
    if (!(g.FreqRotorBegin >= 0)) g.FreqRotorBegin = 0;
    if (!(g.FreqRotorEnd >= 0)) g.FreqRotorEnd = 0;
    g.FreqRotorText = RotationText(g.FreqRotorBegin, g.FreqRotorEnd, g.FreqRotorPercent1, g.FreqRotorPercent2);
    return true;
}

// ---- Layout ----------------------------------------------------------------------------------

Layout LayoutSignalWindow(const LayoutInput& in)
{
    // Example with everything switched on: a 1000 x 700 client loses 18 rows at the top, 17
    // columns at the right and 34 rows at the bottom, leaving a 983 x 648 picture that starts at
    // row 18.
    Layout l;
    int w = in.client.width();
    int h = in.client.height();
    int top = 0;
    if (in.parameterLine) {
        h -= kBarSize + 1;
        top = kBarSize + 1;
    }
    if (in.controls) {
        w -= kBarSize;
        h -= kBarSize;
    }
    if (in.statusBar) h -= kBarSize;
    if (w <= 0 || h <= 0) return l;
    // From here on rectangles are filled for switched-off parts too, so a rectangle does not mean
    // that its part is visible.
    l.valid = true;
    l.picture = QRect(0, top, w, h);
    l.parameterLine = QRect(0, 0, w, kBarSize);
    // The vertical group at the right edge, from the top of the window.
    l.vPlus = QRect(w, 0, kBarSize, kBarSize);
    l.sliderV = QRect(w, kBarSize, kBarSize, kSliderLength);
    l.vMinus = QRect(w, kBarSize + kSliderLength, kBarSize, kBarSize);
    const int vTop = kSliderLength + 2 * kBarSize;
    l.vScroll = QRect(w, vTop, kBarSize, std::max(h - vTop, 0));
    // The horizontal group under the picture.
    const int y = top + h;
    l.hMinus = QRect(0, y, kBarSize, kBarSize);
    l.sliderH = QRect(kBarSize - 1, y, kSliderLength, kBarSize);
    l.hPlus = QRect(kBarSize + kSliderLength, y, kBarSize, kBarSize);
    const int hLeft = kSliderLength + 2 * kBarSize;
    l.hScroll = QRect(hLeft, y, std::max(w - hLeft, 0), kBarSize);
    l.statusBar = QRect(0, in.client.height() - kBarSize, in.client.width(), kBarSize);
    return l;
}

}  // namespace signalview
