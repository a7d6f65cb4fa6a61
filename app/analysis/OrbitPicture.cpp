#include "analysis/OrbitPicture.h"

#include <algorithm>
#include <cmath>

#include "model/StateProcedures.h"
#include "model/modDisplayState.h"
#include "signal/GdiPainter.h"
#include "text/Numbers.h"

namespace orbitview {

using signalview::GdiPainter;
using signalview::PenStyle;

namespace {

constexpr int32_t kDartColor = 0xFFFF00;  // cyan: blue and green full
constexpr int32_t kCrossArm = 10;

// The raw orbit's polyline written straight into the picture: one-pixel solid segments with the
// painter's pixel rules (a segment leaves out its end pixel; a steep one-column step puts the
// first half of its rows in the start column; other slopes take, at each step of the longer
// axis, the pixel nearest the line, halves away from zero), without the painter's work per
// segment. Long sloped segments, which need clipping, go to the painter.
class OrbitRaster {
public:
    OrbitRaster(GdiPainter& painter, uint32_t pixel)
        : p_(painter),
          bits_(reinterpret_cast<uint32_t*>(painter.image().bits())),
          stride_(painter.image().bytesPerLine() / 4),
          w_(painter.width()),
          h_(painter.height()),
          pixel_(pixel)
    {
    }

    void segment(int x1, int y1, int x2, int y2)
    {
        if (x1 == x2 && y1 == y2) return;
        if (std::max(x1, x2) < 0 || std::min(x1, x2) >= w_ || std::max(y1, y2) < 0 || std::min(y1, y2) >= h_) return;
        const int dx = x2 - x1, dy = y2 - y1;
        if (dy == 0) {
            row(y1, x1, x2 - sign(dx));
        } else if (dx == 0) {
            column(x1, y1, y2 - sign(dy));
        } else if (dx == 1 || dx == -1) {
            const int n = std::abs(dy), s = sign(dy), first = (n + 1) / 2;
            column(x1, y1, y1 + s * (first - 1));
            if (n - first > 0) column(x2, y1 + s * first, y2 - s);
        } else if (std::max(std::abs(dx), std::abs(dy)) <= kShortStep) {
            const int n = std::max(std::abs(dx), std::abs(dy));
            for (int i = 0; i < n; ++i) put(x1 + divRound(i * dx, n), y1 + divRound(i * dy, n));
        } else {
            p_.line(x1, y1, x2, y2);
        }
    }

private:
    static constexpr int kShortStep = 1024;
    static int sign(int v) { return (v > 0) - (v < 0); }
    // a / n rounded half away from zero (n > 0), as the painter rounds its steps.
    static int divRound(int a, int n) { return a >= 0 ? (2 * a + n) / (2 * n) : -((n - 2 * a) / (2 * n)); }

    void put(int x, int y)
    {
        if (x >= 0 && x < w_ && y >= 0 && y < h_) bits_[static_cast<qsizetype>(y) * stride_ + x] = pixel_;
    }
    void row(int y, int xa, int xb)
    {
        if (y < 0 || y >= h_) return;
        const int lo = std::max(std::min(xa, xb), 0), hi = std::min(std::max(xa, xb), w_ - 1);
        uint32_t* r = bits_ + static_cast<qsizetype>(y) * stride_;
        std::fill(r + lo, r + hi + 1, pixel_);
    }
    void column(int x, int ya, int yb)
    {
        if (x < 0 || x >= w_) return;
        const int lo = std::max(std::min(ya, yb), 0), hi = std::min(std::max(ya, yb), h_ - 1);
        for (int y = lo; y <= hi; ++y) bits_[static_cast<qsizetype>(y) * stride_ + x] = pixel_;
    }

    GdiPainter& p_;
    uint32_t* bits_;
    qsizetype stride_;
    int w_, h_;
    uint32_t pixel_;
};

QPoint noticeCorner(const GdiPainter& p, const QString& text, int32_t w, int32_t h)
{
    const QSize size = p.textSize(text);
    return {Nearest((w - size.width()) * 0.5), Nearest((h - size.height()) / 3.0)};
}

void notice(GdiPainter& p, const QString& text, int32_t w, int32_t h)
{
    const QPoint at = noticeCorner(p, text, w, h);
    p.textOut(at.x(), at.y(), text);
}

void cross(GdiPainter& p, QPoint c, int32_t color)
{
    p.setPen(color);
    p.line(c.x() - kCrossArm, c.y(), c.x() + kCrossArm, c.y());
    p.line(c.x(), c.y() - kCrossArm, c.x(), c.y() + kCrossArm);
}

}  // namespace

OrbitBuilder::OrbitBuilder(modMain::GlobalState& g, OrbitState& s, const OrbitOptions& o) : g_(g), s_(s), o_(o) {}

OrbitResult OrbitBuilder::begin(GdiPainter& p)
{
    OrbitResult r;
    const int32_t W = s_.PictureWidth, H = s_.PictureHeight;
    // 1. Too small a picture keeps the layout's notice.
    if (W < modMain::MinSizeWindow || H < modMain::MinSizeWindow) return r;
    const int32_t CX = s_.AxisCenterX, CY = s_.AxisCenterY;

    // 2, 3. Caption, compass labels, axes and frame.
    r.caption = kCaption;
    p.setFont(signalview::PictureFont(8));
    p.setTextColor(g_.ColorText);
    p.setPen(g_.ColorGrid);
    p.textOut(CX + 2, 0, QStringLiteral("ВБ"));
    p.textOut(1, CY - 12, QStringLiteral("ПБ"));
    p.textOut(W - 18, CY - 12, QStringLiteral("ЛБ"));
    p.textOut(CX + 2, H - 18, QStringLiteral("НБ"));
    p.line(0, CY, W, CY);
    p.line(CX, 0, CX, H);
    p.rectangle(0, 0, W, H);

    // 4, 5. The pair.
    s_.OrbitChannelX = modMain::ActiveChannelOrNone(g_);
    s_.OrbitChannelY = s_.OrbitChannelX + 1;
    r.pair = s_.OrbitChannelX != 0 && modMain::IsOrbitPair(g_, s_.OrbitChannelX);
    if (!r.pair) {
        r.outcome = OrbitOutcome::NotAPair;
        notice(p, kNotAPairText, W, H);
        return r;
    }
    const size_t sx = modMain::ChannelSlot(s_.OrbitChannelX), sy = modMain::ChannelSlot(s_.OrbitChannelY);
    const QString dirX = g_.ChannelDirection[sx], dirY = g_.ChannelDirection[sy];
    // 6.
    r.caption = DirectionsCaption(dirX, dirY);

    // 7, 8. Amplitudes and the automatic scale. A channel without sensitivity, or no usable
    // scale, gives no picture: every pixel would be a division by zero.
    const double upcX = UnitsPerCode(g_.ChannelSens[sx], g_.ChannelGain[sx]);
    const double upcY = UnitsPerCode(g_.ChannelSens[sy], g_.ChannelGain[sy]);
    if (upcX != 0 && upcY != 0 && o_.slider < 0) {
        const int32_t aX = OrbitAmplitude(g_.ChannelMax[sx], g_.ChannelBeginPoint[sx], g_.AccountOffset, upcX);
        const int32_t aY = OrbitAmplitude(g_.ChannelMax[sy], g_.ChannelBeginPoint[sy], g_.AccountOffset, upcY);
        s_.ScaleXY = AutoScale(g_.ScaleYTable, g_.ScaleYTableMax, aX, aY, s_.ScaleXY);
    }
    if (upcX == 0 || upcY == 0 || s_.ScaleXY <= 0) {
        r.outcome = OrbitOutcome::NotDrawable;
        notice(p, kNotAPairText, W, H);
        return r;
    }
    // 9.
    modMain::AccountDimension(g_, s_.ScaleXY);
    // 10.
    const OrbitAxes axes = DirectionRule(dirX, dirY, s_.OrbitChannelX, s_.OrbitChannelY, s_.OrbitChannelH,
                                         s_.OrbitChannelV);
    s_.OrbitChannelH = axes.h;
    s_.OrbitChannelV = axes.v;
    s_.SignH = axes.signH;
    s_.SignV = axes.signV;

    // 11. The grid, dotted, labelled on the side of each line that faces the axis.
    const int32_t M = std::min(W, H);
    s_.UnitsPerPixel = static_cast<double>(s_.ScaleXY) / M * 2;
    p.setPen(g_.ColorGrid, 1, PenStyle::Dot);
    const int32_t sHeight = p.textSize(QStringLiteral("s")).height();
    const int32_t divisor = g_.DimensionDivisor;
    for (const GridLine& l : GridLines(CY, H, M, s_.ScaleXY, s_.SignV, divisor)) {
        p.line(W, l.at, 0, l.at);
        const QString label = vb::cstr(l.label);
        const QSize size = p.textSize(label);
        const int32_t top = l.beforeAxis ? l.at : l.at - 12;
        if (l.beforeAxis ? l.at > sHeight : l.at < H - sHeight) {
            p.textOut(0, top, label);
            p.textOut(Nearest(W - size.width()), top, label);
        }
    }
    for (const GridLine& l : GridLines(CX, W, M, s_.ScaleXY, s_.SignH, divisor)) {
        p.line(l.at, H, l.at, 0);
        const QString label = vb::cstr(l.label);
        const QSize size = p.textSize(label);
        const int32_t left = l.beforeAxis ? l.at : l.at - 5 * static_cast<int32_t>(label.size());
        if (l.beforeAxis ? l.at > size.width() / 2.0 : l.at < W - size.width() / 2.0) {
            p.textOut(left, 0, label);
            p.textOut(left, Nearest(H - size.height()), label);
        }
    }
    p.setPen(g_.ColorGrid);

    // 12.
    if (!axes.resolved) {
        r.outcome = OrbitOutcome::Unresolved;
        notice(p, kDirectionsText + dirX + QLatin1Char('-') + dirY, W, H);
        return r;
    }
    r.outcome = OrbitOutcome::Drawn;

    // The raw orbit's mapping, centre and begin point (step 14), prepared here.
    const size_t sh = modMain::ChannelSlot(axes.h), sv = modMain::ChannelSlot(axes.v);
    map_.kH = s_.SignH * UnitsPerCode(g_.ChannelSens[sh], g_.ChannelGain[sh]) / s_.UnitsPerPixel;
    map_.kV = s_.SignV * UnitsPerCode(g_.ChannelSens[sv], g_.ChannelGain[sv]) / s_.UnitsPerPixel;
    map_.oH = OrbitOffset(g_.AccountOffset, g_.StatusFilterConst, g_.ChannelBeginPoint[sh], g_.ChannelZero[sh]);
    map_.oV = OrbitOffset(g_.AccountOffset, g_.StatusFilterConst, g_.ChannelBeginPoint[sv], g_.ChannelZero[sv]);
    map_.cx = CX;
    map_.cy = CY;
    centre_ = map_.map(g_.ChannelMean[sh], g_.ChannelMean[sv]);
    beginPoint_ = map_.map(g_.ChannelBeginPoint[sh], g_.ChannelBeginPoint[sv]);

    // The frames of the raw orbit, held within the record in memory.
    const FrameRange fr = ClampFrames(s_.TraectoriaBegin, s_.TraectoriaEnd, g_.DataN);
    s_.TraectoriaBegin = fr.begin;
    s_.TraectoriaEnd = fr.end;
    markers_.clear();
    nextMarker_ = 0;
    if (g_.TraectoriaOtmetchick && fr.begin >= 1) {
        const int32_t n = std::clamp(g_.OtmetchickN, 0, modMain::OtmetchickPosMax);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t pos = g_.OtmetchickPos[static_cast<size_t>(i)];
            if (pos >= fr.begin && pos <= fr.end) markers_.push_back(pos);
        }
        std::sort(markers_.begin(), markers_.end());
    }
    return r;
}

QPoint OrbitBuilder::rawPoint(int32_t frame) const
{
    const size_t base = modMain::FrameSlot(frame, 1);
    const int16_t* d = g_.DataSignal.data() + base;
    return map_.map(d[modMain::ChannelSlot(s_.OrbitChannelH)], d[modMain::ChannelSlot(s_.OrbitChannelV)]);
}

void OrbitBuilder::drawFirstHarmonic(GdiPainter& p, const FirstHarmonic& a)
{
    s_.OrbitCenterX = s_.AxisCenterX;
    s_.OrbitCenterY = s_.AxisCenterY;
    const std::vector<QPoint> path =
        FirstHarmonicPath(a, s_.SignH, s_.SignV, s_.UnitsPerPixel, s_.AxisCenterX, s_.AxisCenterY);
    p.setPen(g_.ChannelColor[modMain::ChannelSlot(s_.OrbitChannelX)], 2);
    p.moveTo(path.front().x(), path.front().y());
    for (size_t i = 1; i < path.size(); ++i) p.lineTo(path[i].x(), path[i].y());
    p.setPen(g_.ColorGrid);
}

void OrbitBuilder::markerLine(GdiPainter& p, int32_t frame)
{
    const QPoint at = rawPoint(frame);
    p.setPen(g_.ColorLineOtmetchick);
    p.line(centre_.x(), centre_.y(), Nearest(2.0 * at.x() - centre_.x()), Nearest(2.0 * at.y() - centre_.y()));
    p.setPen(g_.ChannelColor[modMain::ChannelSlot(s_.OrbitChannelX)]);
    p.moveTo(at.x(), at.y());
}

void OrbitBuilder::drawRaw(GdiPainter& p)
{
    s_.OrbitCenterX = centre_.x();
    s_.OrbitCenterY = centre_.y();
    if (s_.TraectoriaBegin < 1) return;
    const int16_t* data = g_.DataSignal.data();
    const size_t h = modMain::ChannelSlot(s_.OrbitChannelH), v = modMain::ChannelSlot(s_.OrbitChannelV);
    const int32_t color = g_.ChannelColor[modMain::ChannelSlot(s_.OrbitChannelX)];
    p.setPen(color);
    OrbitRaster raster(p, signalview::ColorFromBgr(color).rgb());
    // One segment per frame; a frame on the same pixel as the one before draws nothing.
    QPoint last = rawPoint(s_.TraectoriaBegin);
    if (std::isfinite(map_.kH) && std::isfinite(map_.kV)) {
        // The mapping of every frame, rounded as Nearest rounds (held within the far pixel,
        // halves to even), inline: adding and taking away 1.5 x 2^52 leaves the nearest
        // integer in the default rounding mode.
        constexpr double kFar = kFarPixel, kRound = 6755399441055744.0;
        auto pixel = [&](double v) { return static_cast<int32_t>((std::clamp(v, -kFar, kFar) + kRound) - kRound); };
        for (int32_t f = s_.TraectoriaBegin + 1; f <= s_.TraectoriaEnd; ++f) {
            const int16_t* d = data + modMain::FrameSlot(f, 1);
            const int32_t x = pixel((d[h] - map_.oH) * map_.kH + map_.cx);
            const int32_t y = pixel((d[v] - map_.oV) * map_.kV + map_.cy);
            if (x == last.x() && y == last.y()) continue;
            raster.segment(last.x(), last.y(), x, y);
            last = QPoint(x, y);
        }
    } else {
        for (int32_t f = s_.TraectoriaBegin + 1; f <= s_.TraectoriaEnd; ++f) {
            const QPoint at = rawPoint(f);
            if (at == last) continue;
            raster.segment(last.x(), last.y(), at.x(), at.y());
            last = at;
        }
    }
    for (int32_t m : markers_) markerLine(p, m);
    drawnTo_ = s_.TraectoriaEnd;
    p.setPen(g_.ColorGrid);
}

void DrawOrbitPolyline(GdiPainter& p, const std::vector<QPoint>& points, int32_t color)
{
    if (points.empty()) return;
    p.setPen(color);
    OrbitRaster raster(p, signalview::ColorFromBgr(color).rgb());
    for (size_t i = 1; i < points.size(); ++i)
        raster.segment(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y());
}

void OrbitBuilder::rawStart(GdiPainter& p)
{
    s_.OrbitCenterX = centre_.x();
    s_.OrbitCenterY = centre_.y();
    drawnTo_ = s_.TraectoriaBegin;
    if (s_.TraectoriaBegin < 1) return;
    const QPoint at = rawPoint(s_.TraectoriaBegin);
    p.setPen(g_.ChannelColor[modMain::ChannelSlot(s_.OrbitChannelX)]);
    p.moveTo(at.x(), at.y());
    // A marker on the first frame draws no line: a line is drawn as a frame is reached.
    while (nextMarker_ < markers_.size() && markers_[nextMarker_] <= s_.TraectoriaBegin) ++nextMarker_;
}

void OrbitBuilder::rawFrames(GdiPainter& p, int32_t to)
{
    if (s_.TraectoriaBegin < 1) return;
    to = std::min(to, s_.TraectoriaEnd);
    p.setPen(g_.ChannelColor[modMain::ChannelSlot(s_.OrbitChannelX)]);
    for (int32_t f = drawnTo_ + 1; f <= to; ++f) {
        const QPoint at = rawPoint(f);
        p.lineTo(at.x(), at.y());
        // At most one marker line per frame, however often the frame is listed.
        if (nextMarker_ < markers_.size() && markers_[nextMarker_] == f) {
            markerLine(p, f);
            while (nextMarker_ < markers_.size() && markers_[nextMarker_] <= f) ++nextMarker_;
        }
    }
    drawnTo_ = std::max(drawnTo_, to);
}

void OrbitBuilder::finish(GdiPainter& p, bool raw)
{
    if (raw) {
        if (o_.centreRotor) cross(p, centre_, g_.ChannelColor[modMain::ChannelSlot(s_.OrbitChannelX)]);
        if (o_.beginPoint) cross(p, beginPoint_, g_.ColorBeginPoint);
    }
    p.setPen(g_.ColorGrid);
}

void DrawDirectionDart(GdiPainter& p, const OrbitState& s)
{
    const int32_t W = s.PictureWidth, H = s.PictureHeight;
    if (CentreInside(s.OrbitCenterX, s.OrbitCenterY, W, H)) return;
    const Dart d = DirectionDart(s.OrbitCenterX, s.OrbitCenterY, W, H);
    p.setPen(kDartColor);
    for (const auto* side : {&d.left, &d.right}) {
        p.moveTo((*side)[0].x(), (*side)[0].y());
        for (size_t i = 1; i < side->size(); ++i) p.lineTo((*side)[i].x(), (*side)[i].y());
    }
    p.setTextColor(kDartColor);
    const QSize size = p.textSize(kCentreText);
    p.textOut(Nearest(W / 2.0 - size.width() / 2.0), Nearest(H / 2.0 - size.height() / 2.0), kCentreText);
}

OrbitResult BuildOrbitPicture(QImage& image, modMain::GlobalState& g, OrbitState& s, const OrbitOptions& o,
                              const HarmonicSource& harmonics)
{
    GdiPainter p(image);
    OrbitBuilder b(g, s, o);
    OrbitResult r = b.begin(p);
    if (r.outcome == OrbitOutcome::Drawn) {
        if (o.firstHarmonic) {
            b.drawFirstHarmonic(p, harmonics ? harmonics(s.OrbitChannelH, s.OrbitChannelV) : FirstHarmonic{});
        } else {
            b.drawRaw(p);
        }
        b.finish(p, !o.firstHarmonic);
    }
    if (r.statusUpdated()) DrawDirectionDart(p, s);
    return r;
}

}  // namespace orbitview
