#include "analysis/OrbitPicture.h"

#include <QLine>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/StateProcedures.h"
#include "model/WorkParts.h"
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
//
// Cells are the picture's pixels, or the bytes of a mask of the picture's size: a raster into a
// mask leaves its long segments in `deferred` for the caller to draw into the picture later,
// so that it can run off the painter's thread.
template <class Cell>
class OrbitRaster {
public:
    OrbitRaster(GdiPainter& painter, Cell* cells, qsizetype stride, Cell value, std::vector<QLine>* deferred)
        : p_(painter),
          bits_(cells),
          stride_(stride),
          w_(painter.width()),
          h_(painter.height()),
          pixel_(value),
          deferred_(deferred)
    {
    }

    Cell pixel() const { return pixel_; }

    void segment(int x1, int y1, int x2, int y2)
    {
        if (x1 == x2 && y1 == y2) return;
        if (std::max(x1, x2) < 0 || std::min(x1, x2) >= w_ || std::max(y1, y2) < 0 || std::min(y1, y2) >= h_) return;
        const int dx = x2 - x1, dy = y2 - y1;
        if (std::max(std::abs(dx), std::abs(dy)) <= kShortStep) {
            // Rows, columns and steep one-column steps included: their pixels follow the
            // same rule, and one path for them all keeps the branches predictable.
            steps(x1, y1, dx, dy);
        } else if (deferred_ != nullptr) {
            deferred_->emplace_back(x1, y1, x2, y2);
        } else if (dy == 0) {
            row(y1, x1, x2 - sign(dx));
        } else if (dx == 0) {
            column(x1, y1, y2 - sign(dy));
        } else if (dx == 1 || dx == -1) {
            const int n = std::abs(dy), s = sign(dy), first = (n + 1) / 2;
            column(x1, y1, y1 + s * (first - 1));
            if (n - first > 0) column(x2, y1 + s * first, y2 - s);
        } else {
            p_.line(x1, y1, x2, y2);
        }
    }

private:
    static constexpr int kShortStep = 1024;
    static int sign(int v) { return (v > 0) - (v < 0); }

    // The pixels (x1 + i dx / n, y1 + i dy / n) for i = 0..n - 1, n the longer of |dx| and |dy|,
    // the quotients rounded half away from zero as the painter rounds its steps. Along the
    // longer axis the step is exactly one pixel; along the other, i d / n so rounded is
    // sign(d) floor((n + 2 i |d|) / (2 n)). The numerator stays below 2^21 for n <= kShortStep,
    // so the quotient is exact as a product with the rounded-up reciprocal 2^32 / (2 n) + 1
    // shifted down by 32: no division per pixel, and no pixel waits for the one before.
    void steps(int x1, int y1, int dx, int dy)
    {
        const int ax = std::abs(dx), ay = std::abs(dy), n = std::max(ax, ay);
        const bool alongX = ax == n;
        const int major = alongX ? sign(dx) : sign(dy), minor = alongX ? sign(dy) : sign(dx);
        const uint64_t twiceMinor = 2 * static_cast<uint64_t>(alongX ? ay : ax);
        const uint64_t reciprocal = (uint64_t(1) << 32) / (2 * static_cast<uint64_t>(n)) + 1;
        const bool inside = std::min(x1, x1 + dx) >= 0 && std::max(x1, x1 + dx) < w_ && std::min(y1, y1 + dy) >= 0 &&
                            std::max(y1, y1 + dy) < h_;
        uint64_t numerator = static_cast<uint64_t>(n);
        if (!inside) {
            for (int i = 0; i < n; ++i, numerator += twiceMinor) {
                const int q = static_cast<int>((numerator * reciprocal) >> 32);
                put(alongX ? x1 + major * i : x1 + minor * q, alongX ? y1 + minor * q : y1 + major * i);
            }
            return;
        }
        const qsizetype majorStep = alongX ? major : major * stride_;
        const qsizetype minorStep = alongX ? minor * stride_ : minor;
        Cell* const first = bits_ + static_cast<qsizetype>(y1) * stride_ + x1;
        for (int i = 0; i < n; ++i, numerator += twiceMinor) {
            const qsizetype q = static_cast<qsizetype>((numerator * reciprocal) >> 32);
            store(first + i * majorStep + q * minorStep);
        }
    }

    void store(Cell* at) const { *at = pixel_; }
    void put(int x, int y)
    {
        if (x >= 0 && x < w_ && y >= 0 && y < h_) store(bits_ + static_cast<qsizetype>(y) * stride_ + x);
    }
    void row(int y, int xa, int xb)
    {
        if (y < 0 || y >= h_) return;
        const int lo = std::max(std::min(xa, xb), 0), hi = std::min(std::max(xa, xb), w_ - 1);
        Cell* r = bits_ + static_cast<qsizetype>(y) * stride_;
        std::fill(r + lo, r + hi + 1, pixel_);
    }
    void column(int x, int ya, int yb)
    {
        if (x < 0 || x >= w_) return;
        const int lo = std::max(std::min(ya, yb), 0), hi = std::min(std::max(ya, yb), h_ - 1);
        for (int y = lo; y <= hi; ++y) bits_[static_cast<qsizetype>(y) * stride_ + x] = pixel_;
    }

    GdiPainter& p_;
    Cell* bits_;
    qsizetype stride_;
    int w_, h_;
    Cell pixel_;
    std::vector<QLine>* deferred_;
};

using PictureRaster = OrbitRaster<uint32_t>;

PictureRaster pictureRaster(GdiPainter& p, int32_t color)
{
    QImage& image = p.image();
    return PictureRaster(p, reinterpret_cast<uint32_t*>(image.bits()), image.bytesPerLine() / 4,
                         signalview::ColorFromBgr(color).rgb(), nullptr);
}

// Sets the picture's pixels that any of `parts` masks of its size (one byte a pixel, row after
// row) marks, eight pixels at a time where no mask marks any.
void mergeMasks(GdiPainter& p, const uint8_t* masks, int32_t parts, uint32_t pixel)
{
    QImage& image = p.image();
    const qsizetype w = p.width(), h = p.height(), cells = w * h, stride = image.bytesPerLine() / 4;
    uint32_t* bits = reinterpret_cast<uint32_t*>(image.bits());
    auto marked = [&](qsizetype i) {
        uint8_t any = 0;
        for (int32_t k = 0; k < parts; ++k) any |= masks[cells * k + i];
        return any != 0;
    };
    qsizetype i = 0;
    for (; i + 8 <= cells; i += 8) {
        uint64_t any = 0;
        for (int32_t k = 0; k < parts; ++k) {
            uint64_t word;
            std::memcpy(&word, masks + cells * k + i, sizeof word);
            any |= word;
        }
        if (any == 0) continue;
        for (qsizetype j = i; j < i + 8; ++j)
            if (marked(j)) bits[(j / w) * stride + j % w] = pixel;
    }
    for (; i < cells; ++i)
        if (marked(i)) bits[(i / w) * stride + i % w] = pixel;
}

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

OrbitSetup SetUpOrbit(const modMain::GlobalState& g, OrbitState& s, const OrbitOptions& o)
{
    OrbitSetup u;
    // 4, 5. The pair.
    s.OrbitChannelX = modMain::ActiveChannelOrNone(g);
    s.OrbitChannelY = s.OrbitChannelX + 1;
    u.pair = s.OrbitChannelX != 0 && modMain::IsOrbitPair(g, s.OrbitChannelX);
    if (!u.pair) {
        u.outcome = OrbitOutcome::NotAPair;
        return u;
    }
    const size_t sx = modMain::ChannelSlot(s.OrbitChannelX), sy = modMain::ChannelSlot(s.OrbitChannelY);
    u.dirX = g.ChannelDirection[sx];
    u.dirY = g.ChannelDirection[sy];

    // 7, 8. Amplitudes and the automatic scale. A channel without sensitivity, or no usable
    // scale, gives no picture: every pixel would be a division by zero.
    const double upcX = UnitsPerCode(g.ChannelSens[sx], g.ChannelGain[sx]);
    const double upcY = UnitsPerCode(g.ChannelSens[sy], g.ChannelGain[sy]);
    if (upcX != 0 && upcY != 0 && o.slider < 0) {
        const int32_t aX = OrbitAmplitude(g.ChannelMax[sx], g.ChannelBeginPoint[sx], g.AccountOffset, upcX);
        const int32_t aY = OrbitAmplitude(g.ChannelMax[sy], g.ChannelBeginPoint[sy], g.AccountOffset, upcY);
        s.ScaleXY = AutoScale(g.ScaleYTable, g.ScaleYTableMax, aX, aY, s.ScaleXY);
    }
    if (upcX == 0 || upcY == 0 || s.ScaleXY <= 0) {
        u.outcome = OrbitOutcome::NotDrawable;
        return u;
    }
    // 9. The unit of the scale.
    u.unit = modMain::DimensionOf(g, s.ScaleXY);
    // 10.
    const OrbitAxes axes = DirectionRule(u.dirX, u.dirY, s.OrbitChannelX, s.OrbitChannelY, s.OrbitChannelH,
                                         s.OrbitChannelV);
    s.OrbitChannelH = axes.h;
    s.OrbitChannelV = axes.v;
    s.SignH = axes.signH;
    s.SignV = axes.signV;
    s.UnitsPerPixel = static_cast<double>(s.ScaleXY) / std::min(s.PictureWidth, s.PictureHeight) * 2;
    u.outcome = axes.resolved ? OrbitOutcome::Drawn : OrbitOutcome::Unresolved;
    return u;
}

OrbitBuilder::OrbitBuilder(const modMain::GlobalState& g, OrbitState& s, const OrbitOptions& o) : g_(g), s_(s), o_(o) {}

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

    // 4 to 10: the pair, its scale, unit and axes.
    const OrbitSetup u = SetUpOrbit(g_, s_, o_);
    r.pair = u.pair;
    if (u.outcome == OrbitOutcome::NotAPair || u.outcome == OrbitOutcome::NotDrawable) {
        r.outcome = u.outcome;
        notice(p, kNotAPairText, W, H);
        return r;
    }
    // 6.
    r.caption = DirectionsCaption(u.dirX, u.dirY);

    // 11. The grid, dotted, labelled on the side of each line that faces the axis.
    const int32_t M = std::min(W, H);
    p.setPen(g_.ColorGrid, 1, PenStyle::Dot);
    const int32_t sHeight = p.textSize(QStringLiteral("s")).height();
    const int32_t divisor = u.unit.divisor;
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
    if (u.outcome == OrbitOutcome::Unresolved) {
        r.outcome = OrbitOutcome::Unresolved;
        notice(p, kDirectionsText + u.dirX + QLatin1Char('-') + u.dirY, W, H);
        return r;
    }
    r.outcome = OrbitOutcome::Drawn;

    // The raw orbit's mapping, centre and begin point (step 14), prepared here.
    const size_t sh = modMain::ChannelSlot(s_.OrbitChannelH), sv = modMain::ChannelSlot(s_.OrbitChannelV);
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
    PictureRaster raster = pictureRaster(p, color);
    // One segment per frame; a frame on the same pixel as the one before draws nothing.
    QPoint last = rawPoint(s_.TraectoriaBegin);
    if (std::isfinite(map_.kH) && std::isfinite(map_.kV)) {
        // The mapping of every frame, rounded as Nearest rounds (held within the far pixel,
        // halves to even), inline: adding and taking away 1.5 x 2^52 leaves the nearest
        // integer in the default rounding mode.
        static constexpr double kFar = kFarPixel, kRound = 6755399441055744.0;
        const OrbitMapping m = map_;
        auto pixel = [](double v) { return static_cast<int32_t>((std::clamp(v, -kFar, kFar) + kRound) - kRound); };
        auto pointOf = [data, h, v, m, pixel](int32_t f) {
            const int16_t* d = data + modMain::FrameSlot(f, 1);
            return QPoint(pixel((d[h] - m.oH) * m.kH + m.cx), pixel((d[v] - m.oV) * m.kV + m.cy));
        };
        // The segments of frames from..to, each from the frame before it.
        auto draw = [pointOf](auto& r, int32_t from, int32_t to) {
            QPoint at = pointOf(from - 1);
            for (int32_t f = from; f <= to; ++f) {
                const QPoint next = pointOf(f);
                if (next == at) continue;
                r.segment(at.x(), at.y(), next.x(), next.y());
                at = next;
            }
        };
        const int32_t first = s_.TraectoriaBegin + 1, frames = s_.TraectoriaEnd - s_.TraectoriaBegin;
        constexpr int32_t kFramesPerPart = 65536;
        const int32_t parts = std::clamp<int32_t>(frames / kFramesPerPart, 1, modMain::workPartsMax());
        if (parts == 1) {
            draw(raster, first, s_.TraectoriaEnd);
        } else {
            // Every segment is one colour and sets its pixels whatever was drawn before, so the
            // picture is the union of the segments: the range is drawn in parts on several
            // cores, each into a mask of its own (the parts trace the same curve, and one
            // picture written from several cores would pass its lines from core to core), then
            // the masks set the picture's pixels, and the long segments, which need the
            // painter, are drawn last on this thread.
            const qsizetype side = p.width(), cells = side * p.height();
            std::vector<uint8_t> masks(static_cast<size_t>(cells * parts), 0);
            std::vector<std::vector<QLine>> deferred(static_cast<size_t>(parts));
            auto drawPart = [&, draw](int32_t i) {
                OrbitRaster<uint8_t> own(p, masks.data() + cells * i, side, 1, &deferred[static_cast<size_t>(i)]);
                draw(own, first + static_cast<int32_t>(int64_t{frames} * i / parts),
                     first + static_cast<int32_t>(int64_t{frames} * (i + 1) / parts) - 1);
            };
            modMain::runWorkParts(parts, drawPart);
            mergeMasks(p, masks.data(), parts, raster.pixel());
            for (const std::vector<QLine>& lines : deferred)
                for (const QLine& l : lines) raster.segment(l.x1(), l.y1(), l.x2(), l.y2());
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
    PictureRaster raster = pictureRaster(p, color);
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

OrbitResult BuildOrbitPicture(QImage& image, const modMain::GlobalState& g, OrbitState& s, const OrbitOptions& o,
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
