#include "analysis/OrbitPicture.h"

#include <QLine>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "model/StateProcedures.h"
#include "model/WorkParts.h"
#include "model/modDisplayState.h"
#include "signal/GdiPainter.h"
#include "signal/ScaleLabels.h"
#include "text/Numbers.h"

namespace orbitview {

using signalview::GdiPainter;
using signalview::PenStyle;

namespace {

constexpr int32_t kDartColor = 0xFFFF00;  // cyan: blue and green full
constexpr int32_t kCrossArm = 10;
// The codes of a sample.
constexpr int32_t kLowestCode = std::numeric_limits<int16_t>::min();
constexpr int32_t kCodes = 65536;

// The pixels of a one-pixel solid segment as the painter sets them (rows, columns and steep
// one-column steps come out of the same rule): (x1 + i dx / n, y1 + i dy / n) for
// i = 0..n - 1, n the longer of |dx| and |dy|, the quotients rounded half away from zero. Along the longer axis the step is exactly one pixel; along the
// other, i d / n so rounded is sign(d) floor((n + 2 i |d|) / (2 n)). The numerator stays below
// 2^21 for n <= 1024, so the quotient is exact as a product with the rounded-up reciprocal
// 2^32 / (2 n) + 1 shifted down by 32: no division per pixel, and no pixel waits for the one
// before.
struct SegmentSteps {
    static int sign(int v) { return (v > 0) - (v < 0); }

    SegmentSteps(int dx, int dy)
        : n(std::max(std::abs(dx), std::abs(dy))),
          alongX(std::abs(dx) == n),
          major(alongX ? sign(dx) : sign(dy)),
          minor(alongX ? sign(dy) : sign(dx)),
          twiceMinor(2 * static_cast<uint64_t>(alongX ? std::abs(dy) : std::abs(dx))),
          reciprocal((uint64_t(1) << 32) / (2 * static_cast<uint64_t>(n)) + 1)
    {
    }
    // The offset across the longer axis of pixel i, whose numerator is n + 2 i |minor delta|.
    int across(uint64_t numerator) const { return static_cast<int>((numerator * reciprocal) >> 32); }
    uint64_t firstNumerator() const { return static_cast<uint64_t>(n); }
    int dxOf(int i, int q) const { return alongX ? major * i : minor * q; }
    int dyOf(int i, int q) const { return alongX ? minor * q : major * i; }

    int n;
    bool alongX;
    int major, minor;
    uint64_t twiceMinor, reciprocal;
};

// The pixels of every short segment as offsets in cells from its start, for a picture of a given
// row stride: for each step (dx, dy) with |dx| and |dy| up to kReach, the offsets of its pixels,
// the row filled up to kReach entries with the start's offset 0 (the start is always one of
// the pixels, and writing it again changes nothing). A segment inside the picture is then a
// fixed number of stores, with no branch on its length or slope.
class StepTable {
public:
    static constexpr int kReach = 16;

    explicit StepTable(qsizetype stride) : offsets_(static_cast<size_t>(kSide * kSide * kReach), 0)
    {
        for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dx = -kReach; dx <= kReach; ++dx) {
                if (dx == 0 && dy == 0) continue;
                const SegmentSteps w(dx, dy);
                int32_t* row = offsets_.data() + index(dx, dy);
                uint64_t numerator = w.firstNumerator();
                for (int i = 0; i < w.n; ++i, numerator += w.twiceMinor) {
                    const int q = w.across(numerator);
                    row[i] = static_cast<int32_t>(w.dxOf(i, q) + w.dyOf(i, q) * stride);
                }
            }
    }

    const int32_t* offsets(int dx, int dy) const { return offsets_.data() + index(dx, dy); }

private:
    static constexpr int kSide = 2 * kReach + 1;
    static size_t index(int dx, int dy) { return static_cast<size_t>(((dy + kReach) * kSide + dx + kReach) * kReach); }

    std::vector<int32_t> offsets_;
};

// The raw orbit's polyline written straight into the picture: one-pixel solid segments with the
// painter's pixel rules (a segment leaves out its end pixel; a steep one-column step puts the
// first half of its rows in the start column; other slopes as SegmentSteps), without the
// painter's work per segment. Long sloped segments, which need clipping, go to the painter.
//
// Cells are the picture's pixels, or the bytes of a mask of the picture's size: a raster into a
// mask leaves its long segments in `deferred` for the caller to draw into the picture later,
// so that it can run off the painter's thread. With a table of steps for the cells' stride,
// short segments inside the picture are drawn from the table.
template <class Cell>
class OrbitRaster {
public:
    OrbitRaster(GdiPainter& painter, Cell* cells, qsizetype stride, Cell value, std::vector<QLine>* deferred,
                const StepTable* table = nullptr)
        : p_(painter),
          bits_(cells),
          stride_(stride),
          w_(painter.width()),
          h_(painter.height()),
          pixel_(value),
          deferred_(deferred),
          table_(table)
    {
    }

    Cell pixel() const { return pixel_; }
    // The rows between which the segments drawn so far lie (top greater than bottom when none).
    int top() const { return top_; }
    int bottom() const { return bottom_; }

    void segment(int x1, int y1, int x2, int y2)
    {
        if (x1 == x2 && y1 == y2) return;
        if (std::max(x1, x2) < 0 || std::min(x1, x2) >= w_ || std::max(y1, y2) < 0 || std::min(y1, y2) >= h_) return;
        top_ = std::min(top_, std::min(y1, y2));
        bottom_ = std::max(bottom_, std::max(y1, y2));
        const int dx = x2 - x1, dy = y2 - y1;
        if (table_ != nullptr && std::abs(dx) <= StepTable::kReach && std::abs(dy) <= StepTable::kReach &&
            inside(x1, y1) && inside(x2, y2)) {
            Cell* const start = bits_ + static_cast<qsizetype>(y1) * stride_ + x1;
            const int32_t* const offsets = table_->offsets(dx, dy);
            for (int k = 0; k < StepTable::kReach; ++k) start[offsets[k]] = pixel_;
        } else if (std::max(std::abs(dx), std::abs(dy)) <= kShortStep) {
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

    bool inside(int x, int y) const
    {
        return static_cast<unsigned>(x) < static_cast<unsigned>(w_) && static_cast<unsigned>(y) < static_cast<unsigned>(h_);
    }

    void steps(int x1, int y1, int dx, int dy)
    {
        const SegmentSteps w(dx, dy);
        uint64_t numerator = w.firstNumerator();
        if (!inside(x1, y1) || !inside(x1 + dx, y1 + dy)) {
            for (int i = 0; i < w.n; ++i, numerator += w.twiceMinor) {
                const int q = w.across(numerator);
                put(x1 + w.dxOf(i, q), y1 + w.dyOf(i, q));
            }
            return;
        }
        const qsizetype majorStep = w.alongX ? w.major : w.major * stride_;
        const qsizetype minorStep = w.alongX ? w.minor * stride_ : w.minor;
        Cell* const first = bits_ + static_cast<qsizetype>(y1) * stride_ + x1;
        for (int i = 0; i < w.n; ++i, numerator += w.twiceMinor)
            first[i * majorStep + static_cast<qsizetype>(w.across(numerator)) * minorStep] = pixel_;
    }

    void put(int x, int y)
    {
        if (inside(x, y)) bits_[static_cast<qsizetype>(y) * stride_ + x] = pixel_;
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
    const StepTable* table_;
    int top_ = std::numeric_limits<int>::max(), bottom_ = std::numeric_limits<int>::min();
};

using PictureRaster = OrbitRaster<uint32_t>;

qsizetype pictureStride(GdiPainter& p) { return p.image().bytesPerLine() / 4; }

PictureRaster pictureRaster(GdiPainter& p, int32_t color, const StepTable* table = nullptr)
{
    return PictureRaster(p, reinterpret_cast<uint32_t*>(p.image().bits()), pictureStride(p),
                         signalview::ColorFromBgr(color).rgb(), nullptr, table);
}

// The marks in the parts' masks: the orbit, and the marker lines over it.
constexpr uint8_t kOrbitMark = 1, kMarkerMark = 2;

// Sets the picture's pixels that any of `parts` masks of its size (one byte a pixel, row after
// row) marks in the rows top..bottom, eight pixels at a time where no mask marks any: to the
// marker colour where any marks a marker line, else to the orbit's.
void mergeMasks(GdiPainter& p, const uint8_t* masks, int32_t parts, int top, int bottom, uint32_t pixel,
                uint32_t markerPixel)
{
    QImage& image = p.image();
    const qsizetype w = p.width(), h = p.height(), cells = w * h, stride = image.bytesPerLine() / 4;
    uint32_t* bits = reinterpret_cast<uint32_t*>(image.bits());
    for (qsizetype y = std::max(top, 0); y <= std::min<qsizetype>(bottom, h - 1); ++y) {
        const uint8_t* rowMasks = masks + y * w;
        uint32_t* row = bits + y * stride;
        auto mark = [&](qsizetype x) {
            uint8_t any = 0;
            for (int32_t k = 0; k < parts; ++k) any |= rowMasks[cells * k + x];
            if (any != 0) row[x] = (any & kMarkerMark) != 0 ? markerPixel : pixel;
        };
        qsizetype x = 0;
        for (; x + 8 <= w; x += 8) {
            uint64_t any = 0;
            for (int32_t k = 0; k < parts; ++k) {
                uint64_t word;
                std::memcpy(&word, rowMasks + cells * k + x, sizeof word);
                any |= word;
            }
            if (any == 0) continue;
            for (qsizetype j = x; j < x + 8; ++j) mark(j);
        }
        for (; x < w; ++x) mark(x);
    }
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

// The labels of one axis's grid lines, written on both sides of the picture: in the order of
// the lines across the picture, the first line before the axis the anchor.
class ScaleSides {
public:
    void add(const GridLine& l, QPoint first, QPoint second, const QString& text)
    {
        lines_.push_back({l.at, l.beforeAxis, {first, text}, {second, text}});
    }
    void draw(GdiPainter& p, const QString& firstName, const QString& secondName, double gap)
    {
        std::stable_sort(lines_.begin(), lines_.end(),
                         [](const Line& a, const Line& b) { return a.at < b.at; });
        std::size_t anchor = 0;
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (lines_[i].beforeAxis) anchor = i;
        std::vector<scalelabels::Label> first, second;
        for (const Line& l : lines_) {
            first.push_back(l.first);
            second.push_back(l.second);
        }
        scalelabels::DrawLabels(p, firstName, first, anchor, gap);
        scalelabels::DrawLabels(p, secondName, second, anchor, gap);
    }

private:
    struct Line {
        int32_t at;
        bool beforeAxis;
        scalelabels::Label first, second;
    };
    std::vector<Line> lines_;
};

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

    // 11. The grid, dotted, labelled on the side of each line that faces the axis; where the
    // lines lie too close for all the labels, every second (fifth, ...) from the line nearest
    // the axis.
    const int32_t M = std::min(W, H);
    p.setPen(g_.ColorGrid, 1, PenStyle::Dot);
    const int32_t sHeight = p.textSize(QStringLiteral("s")).height();
    const int32_t divisor = u.unit.divisor;
    const double gap = scalelabels::LabelGap(p);
    ScaleSides rows, columns;
    for (const GridLine& l : GridLines(CY, H, M, s_.ScaleXY, s_.SignV, divisor)) {
        p.line(W, l.at, 0, l.at);
        const QString label = vb::cstr(l.label);
        const QSize size = p.textSize(label);
        const int32_t top = l.beforeAxis ? l.at : l.at - 12;
        if (l.beforeAxis ? l.at > sHeight : l.at < H - sHeight)
            rows.add(l, QPoint(0, top), QPoint(Nearest(W - size.width()), top), label);
    }
    rows.draw(p, QStringLiteral("vertical left"), QStringLiteral("vertical right"), scalelabels::kStackedGap);
    for (const GridLine& l : GridLines(CX, W, M, s_.ScaleXY, s_.SignH, divisor)) {
        p.line(l.at, H, l.at, 0);
        const QString label = vb::cstr(l.label);
        const QSize size = p.textSize(label);
        const int32_t left = l.beforeAxis ? l.at : l.at - 5 * static_cast<int32_t>(label.size());
        if (l.beforeAxis ? l.at > size.width() / 2.0 : l.at < W - size.width() / 2.0)
            columns.add(l, QPoint(left, 0), QPoint(left, Nearest(H - size.height())), label);
    }
    columns.draw(p, QStringLiteral("horizontal top"), QStringLiteral("horizontal bottom"), gap);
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

    // The frames of the raw orbit, held within the record's frames in memory.
    const FrameRange fr = ClampFrames(s_.TraectoriaBegin, s_.TraectoriaEnd, modMain::FramesHeld(g_));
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

std::vector<QPoint> OrbitBuilder::markerEnds() const
{
    // All in one colour over the orbit, so the picture is their union: each line is drawn once,
    // however many markers share its far end.
    std::vector<QPoint> ends;
    ends.reserve(markers_.size());
    for (int32_t m : markers_) {
        const QPoint at = rawPoint(m);
        ends.emplace_back(Nearest(2.0 * at.x() - centre_.x()), Nearest(2.0 * at.y() - centre_.y()));
    }
    std::sort(ends.begin(), ends.end(), [](QPoint a, QPoint b) { return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y(); });
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    return ends;
}

void OrbitBuilder::markerLines(GdiPainter& p, const std::vector<QPoint>& ends)
{
    p.setPen(g_.ColorLineOtmetchick);
    PictureRaster raster = pictureRaster(p, g_.ColorLineOtmetchick);
    for (const QPoint& end : ends) raster.segment(centre_.x(), centre_.y(), end.x(), end.y());
    markersDone(p);
}

void OrbitBuilder::markersDone(GdiPainter& p)
{
    if (markers_.empty()) return;
    // The pen goes back to the orbit at the last marker's point, as the frame-by-frame drawing
    // leaves it.
    const QPoint last = rawPoint(markers_.back());
    p.setPen(g_.ChannelColor[modMain::ChannelSlot(s_.OrbitChannelX)]);
    p.moveTo(last.x(), last.y());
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
    const int32_t first = s_.TraectoriaBegin + 1, frames = s_.TraectoriaEnd - s_.TraectoriaBegin;
    constexpr int32_t kFramesPerPart = 65536;
    const int32_t parts = std::clamp<int32_t>(frames / kFramesPerPart, 1, modMain::workPartsMax());
    // The masks are as wide as the picture; the picture's rows may be longer.
    const StepTable table(parts == 1 ? pictureStride(p) : p.width());
    PictureRaster raster = pictureRaster(p, color, parts == 1 ? &table : nullptr);
    bool markersDrawn = false;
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
        auto draw = [](auto& r, const auto& pointOf, int32_t from, int32_t to) {
            QPoint at = pointOf(from - 1);
            for (int32_t f = from; f <= to; ++f) {
                const QPoint next = pointOf(f);
                if (next == at) continue;
                r.segment(at.x(), at.y(), next.x(), next.y());
                at = next;
            }
        };
        if (parts == 1) {
            draw(raster, pointOf, first, s_.TraectoriaEnd);
        } else {
            // Every segment is one colour and sets its pixels whatever was drawn before, so the
            // picture is the union of the segments: the range is drawn in parts on several
            // cores, each into a mask of its own (the parts trace the same curve, and one
            // picture written from several cores would pass its lines from core to core), then
            // the masks set the picture's pixels, and the long segments, which need the
            // painter, are drawn last on this thread. The marker lines, which lie over the
            // orbit, are shared among the parts too: each part draws its share after its
            // segments with a mark of their own, which the merge puts over the orbit's.
            //
            // A long record comes back to the same codes again and again: the pixel of every
            // code of each channel is worked out once.
            std::vector<int32_t> across(kCodes), up(kCodes);
            for (int32_t c = 0; c < kCodes; ++c) {
                across[static_cast<size_t>(c)] = pixel((c + kLowestCode - m.oH) * m.kH + m.cx);
                up[static_cast<size_t>(c)] = pixel((c + kLowestCode - m.oV) * m.kV + m.cy);
            }
            auto pointOfCodes = [data, h, v, x = across.data(), y = up.data()](int32_t f) {
                const int16_t* d = data + modMain::FrameSlot(f, 1);
                return QPoint(x[d[h] - kLowestCode], y[d[v] - kLowestCode]);
            };
            const qsizetype side = p.width(), cells = side * p.height();
            // Each part clears its own mask on its own core: a fresh mask is fresh memory, and
            // its first writes are page faults.
            const std::unique_ptr<uint8_t[]> masks(new uint8_t[static_cast<size_t>(cells * parts)]);
            std::vector<std::vector<QLine>> deferred(static_cast<size_t>(parts)),
                deferredMarkers(static_cast<size_t>(parts));
            const std::vector<QPoint> ends = markerEnds();
            // The rows each part drew in.
            std::vector<std::pair<int, int>> rows(static_cast<size_t>(parts));
            auto drawPart = [&, draw](int32_t i) {
                uint8_t* const mask = masks.get() + cells * i;
                std::memset(mask, 0, static_cast<size_t>(cells));
                OrbitRaster<uint8_t> own(p, mask, side, kOrbitMark, &deferred[static_cast<size_t>(i)], &table);
                draw(own, pointOfCodes, first + static_cast<int32_t>(int64_t{frames} * i / parts),
                     first + static_cast<int32_t>(int64_t{frames} * (i + 1) / parts) - 1);
                OrbitRaster<uint8_t> marks(p, mask, side, kMarkerMark, &deferredMarkers[static_cast<size_t>(i)], &table);
                for (size_t k = static_cast<size_t>(i); k < ends.size(); k += static_cast<size_t>(parts))
                    marks.segment(centre_.x(), centre_.y(), ends[k].x(), ends[k].y());
                rows[static_cast<size_t>(i)] = {std::min(own.top(), marks.top()), std::max(own.bottom(), marks.bottom())};
            };
            modMain::runWorkParts(parts, drawPart);
            int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
            for (const auto& [partTop, partBottom] : rows) {
                top = std::min(top, partTop);
                bottom = std::max(bottom, partBottom);
            }
            mergeMasks(p, masks.get(), parts, top, bottom, raster.pixel(),
                       signalview::ColorFromBgr(g_.ColorLineOtmetchick).rgb());
            bool longSegments = false;
            for (const std::vector<QLine>& lines : deferred)
                for (const QLine& l : lines) {
                    raster.segment(l.x1(), l.y1(), l.x2(), l.y2());
                    longSegments = true;
                }
            if (longSegments) {
                // The long segments went over the merged marker lines: all of these again.
                markerLines(p, ends);
            } else {
                std::vector<QPoint> longEnds;
                for (const std::vector<QLine>& lines : deferredMarkers)
                    for (const QLine& l : lines) longEnds.push_back(l.p2());
                markerLines(p, longEnds);
            }
            markersDrawn = true;
        }
    } else {
        for (int32_t f = s_.TraectoriaBegin + 1; f <= s_.TraectoriaEnd; ++f) {
            const QPoint at = rawPoint(f);
            if (at == last) continue;
            raster.segment(last.x(), last.y(), at.x(), at.y());
            last = at;
        }
    }
    if (!markersDrawn) markerLines(p, markerEnds());
    drawnTo_ = s_.TraectoriaEnd;
    p.setPen(g_.ColorGrid);
}

void DrawOrbitPolyline(GdiPainter& p, const std::vector<QPoint>& points, int32_t color)
{
    if (points.empty()) return;
    p.setPen(color);
    const StepTable table(pictureStride(p));
    PictureRaster raster = pictureRaster(p, color, &table);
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
