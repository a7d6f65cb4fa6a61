/*
 * Stores callouts on the signal curves and draws them. AddRemark fills a channel's next slot with
 * two samples, a kind and a pixel shift, and RemarkN counts the filled slots. At each drawing
 * BuildRemarks works the picture out again from these: RemarkAnchor finds the points on the curve,
 * RemarkText the wording, ComposeRemarkShape the lines and the box, and drawShape paints them.
 * Because samples are stored and not positions, a callout follows its curve when the window or the
 * scale changes. The colours, line width and font size come from the settings store.
 */
#include "signal/Callouts.h"

#include <algorithm>
#include <cmath>

#include "model/modDisplay.h"
#include "settings/SettingsStore.h"
#include "signal/GdiPainter.h"
#include "signal/SignalGeometry.h"
#include "signal/SignalMouse.h"
#include "text/Numbers.h"

namespace signalview {

using modMain::ChannelSlot;
using modMain::GlobalState;

namespace {

const QString kConfig = QStringLiteral("Config");

// Ties a setting name to the field it fills and to its allowed range, so that reading and writing
// share one table.
struct Key {
    const char* name;
    int32_t RemarkAppearance::*field;
    int32_t low, high;
};
constexpr Key kKeys[] = {
    {"RemarkBackColor1", &RemarkAppearance::backColor1, 0, 15},
    {"RemarkBackColor2", &RemarkAppearance::backColor2, 0, 15},
    {"RemarkBackColor3", &RemarkAppearance::backColor3, 0, 15},
    {"RemarkLineColor", &RemarkAppearance::lineColor, 0, 15},
    {"RemarkLineWidth", &RemarkAppearance::lineWidth, 1, 5},
    {"RemarkFontSize", &RemarkAppearance::fontSize, 8, 12},
};

int toPixel(double v, int size)
{
    // The clamp comes before the cast because converting a double that doesn't fit an int is
    // undefined. NaN passes through the clamp and becomes 0 below. Halves go to the even number:
    // 2.5 gives 2.
    const double r = vb::roundHalfEven(std::clamp(v, -kRowMargin, size + kRowMargin));
    return std::isnan(r) ? 0 : static_cast<int>(r);
}

bool sampleInRecord(const GlobalState& g, int32_t s)
{
    // Samples count from 1. Each read of DataSignal in this code depends on this test, since a
    // slot can name samples beyond the frames now held.
    return s >= 1 && s <= modMain::FramesHeld(g);
}

}  // namespace

// ---- Appearance ------------------------------------------------------------------------------

RemarkAppearance ReadRemarkAppearance(const platform::SettingsStore& store)
{
    RemarkAppearance a;
    for (const Key& k : kKeys) {
        const std::optional<double> v = vb::parseDouble(store.readText(kConfig, QLatin1String(k.name)));
        // A missing, unreadable or infinite setting keeps the default of RemarkAppearance. Others
        // are rounded and clamped while still a double, before the cast: a font size of 99 becomes
        // 12, a line width of 0 becomes 1.
        if (v && std::isfinite(*v))
            a.*k.field = static_cast<int32_t>(std::clamp(vb::roundHalfEven(*v), double(k.low), double(k.high)));
    }
    return a;
}

void WriteRemarkAppearance(platform::SettingsStore& store, const RemarkAppearance& a)
{
    // backColor3 is read from the store but not written back, so a stored value stays as it is.
    for (const Key& k : kKeys)
        if (k.field != &RemarkAppearance::backColor3)
            store.writeText(kConfig, QLatin1String(k.name), vb::intText(a.*k.field));
}

int32_t RemarkPaletteBgr(int32_t index)
{
    static constexpr int32_t kRgb[16][3] = {
        {0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {0, 128, 128}, {128, 0, 0},   {128, 0, 128},
        {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255}, {0, 255, 0},   {0, 255, 255},
        {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
    };
    const auto& c = kRgb[std::clamp(index, 0, 15)];
    // The table rows are red, green, blue, and red goes into the lowest byte. Index 4 (128, 0, 0)
    // gives 0x000080, index 1 (0, 0, 128) gives 0x800000.
    return c[0] | (c[1] << 8) | (c[2] << 16);
}

// ---- Anchors and texts -----------------------------------------------------------------------

QPointF RemarkAnchor(const GlobalState& g, const RemarkFrame& f, int32_t n, int32_t s)
{
    const size_t c = ChannelSlot(n);
    const double scaleK = ScaleKFor(f.height, g.ChannelGain[c], DrawingScale(g, n, f.shownCount));
    const CurveRows rows = CurveRowsFor(g, n, scaleK, g.ChannelY[c], f.height);
    // A sample outside the record counts as code 0, so the function still returns a point; callers
    // that must not draw it test the sample themselves.
    const int32_t code = sampleInRecord(g, s) ? g.DataSignal[modMain::FrameSlot(s, n)] : 0;
    // Rows grow downwards, so the scaled value is subtracted from the base row.
    const double y = rows.base - (code * modMain::MillivoltPerCode - rows.off) * rows.k;
    // With a window beginning at frame 100 and 2 pixels per frame, sample 150 lies at x = 100. The
    // point may lie outside the picture; it is clamped only when a shape is composed. A row that
    // isn't finite falls back to the base row.
    return {(static_cast<double>(s) - f.windowBegin) * f.pixelsPerFrame, std::isfinite(y) ? y : rows.base};
}

QString RemarkValueText(const GlobalState& g, int32_t n, double w)
{
    const size_t c = ChannelSlot(n);
    const modMain::Dimension d =
        modMain::DimensionFor(g.ChannelType[c], g.ChannelYm[c], g.ParameterDimension[static_cast<size_t>(n)],
                              g.ParameterDivisor[static_cast<size_t>(n)]);
    // Keeps the division below from meeting a zero or negative divisor.
    const int32_t divisor = d.divisor > 0 ? d.divisor : 1;
    return ValueText(w / divisor, divisor, d.name);
}

// ---- Shapes ----------------------------------------------------------------------------------

RemarkShape ComposeRemarkShape(RemarkKind kind, QPointF a1, QPointF a2, modMain::TypeRemarkShift shift, QSize text,
                               int32_t lineWidth, const RemarkAppearance& look, QSize picture)
{
    const int W = picture.width(), H = picture.height();
    auto pt = [W, H](double x, double y) { return QPoint(toPixel(x, W), toPixel(y, H)); };
    const double tw = text.width(), th = text.height(), lw = lineWidth;
    const double x1 = a1.x(), y1 = a1.y(), x2 = a2.x(), y2 = a2.y();
    RemarkShape s;
    double cx = 0, cy = 0;
    switch (kind) {
        case RemarkKind::Level: {
            // The shift places the box's top left corner relative to the first anchor; the second
            // anchor isn't used. The line runs to the middle of the box, which is painted later
            // and hides its end.
            const double bx = x1 + shift.X, by = y1 + shift.Y;
            s.path = {pt(x1, y1), pt(bx + tw / 2, by + th / 2)};
            s.left = toPixel(bx, W);
            s.top = toPixel(by, H);
            // Leaves room for the pen on both sides of the text: with bx = 100, a text 60 wide and
            // a line of 2, the box reaches 167 and the text starts at 103.
            s.right = toPixel(bx + tw + 3 * lw + 1, W);
            s.bottom = toPixel(by + th, H);
            s.back = look.backColor1;
            s.textAt = pt(bx + lw + 1, by);
            return s;
        }
        case RemarkKind::Difference:
            // Two level legs joined by an upright one in the shifted column, with the box halfway
            // up it. Only shift.X counts, so a vertical mouse offset has no effect here.
            s.path = {pt(x1, y1), pt(x1 + shift.X, y1), pt(x1 + shift.X, y2), pt(x2, y2)};
            cx = x1 + shift.X;
            cy = (y1 + y2) / 2;
            s.back = look.backColor3;
            break;
        case RemarkKind::Time:
            // The same bracket turned: two upright legs joined by a level one in the shifted row,
            // with the box halfway along it. Only shift.Y counts.
            s.path = {pt(x1, y1), pt(x1, y1 + shift.Y), pt(x2, y1 + shift.Y), pt(x2, y2)};
            cx = (x1 + x2) / 2;
            cy = y1 + shift.Y;
            s.back = look.backColor2;
            break;
    }
    // Reached by the two bracket kinds only. The box is centred on (cx, cy): with cx = 200, a text
    // 60 wide and a line of 1, it spans 169 to 233 and the text starts at 171.
    s.left = toPixel(cx - tw / 2 - 1, W);
    s.top = toPixel(cy - th / 2, H);
    s.right = toPixel(cx + tw / 2 + 3 * lw, W);
    s.bottom = toPixel(cy + th / 2 + 1, H);
    s.textAt = pt(cx - tw / 2 + lw, cy - th / 2 + 1);
    return s;
}

RemarkKind KindOf(const GlobalState& g, int32_t n, int32_t slot)
{
    const modMain::TypeRemarkPoint& p = g.RemarkPoint[ChannelSlot(n)][static_cast<size_t>(slot)];
    // Equal samples make a level callout whatever RemarkType holds, which is why AddRemark can
    // leave an old type in the slot.
    if (p.BeginSample == p.EndSample) return RemarkKind::Level;
    return g.RemarkType[ChannelSlot(n)][static_cast<size_t>(slot)] == 1 ? RemarkKind::Time : RemarkKind::Difference;
}

QString RemarkText(const GlobalState& g, int32_t n, int32_t slot)
{
    const modMain::TypeRemarkPoint& p = g.RemarkPoint[ChannelSlot(n)][static_cast<size_t>(slot)];
    if (!sampleInRecord(g, p.BeginSample) || !sampleInRecord(g, p.EndSample)) return {};
    auto value = [&](int32_t s) { return ChannelValue(g, n, g.DataSignal[modMain::FrameSlot(s, n)]); };
    switch (KindOf(g, n, slot)) {
        case RemarkKind::Level:
            return RemarkValueText(g, n, value(p.BeginSample));
        case RemarkKind::Difference:
            return RemarkValueText(g, n, std::abs(value(p.BeginSample) - value(p.EndSample)));
        case RemarkKind::Time:
            // The span isn't negative for slots filled by AddRemark, which stores the smaller
            // sample first.
            return SpanText(g, p.EndSample - p.BeginSample).trimmed();
    }
    return {};
}

// ---- Insertion and removal -------------------------------------------------------------------

AddRemarkResult AddRemark(GlobalState& g, const RemarkFrame& f, int32_t cursorFrame,
                          const std::function<std::optional<int32_t>()>& chooseKind)
{
    const int32_t a = modMain::ActiveChannelOrNone(g);
    if (!a) return AddRemarkResult::Cancelled;
    const size_t c = ChannelSlot(a);
    if (g.RemarkN[c] >= modMain::RemarkMaxN) return AddRemarkResult::Full;
    // Slots count from 1, so the new one is the old count plus 1; with RemarkN = 2 it is slot 3.
    const auto slot = static_cast<size_t>(g.RemarkN[c] + 1);

    modMain::TypeRemarkPoint point{cursorFrame, cursorFrame};
    std::optional<int32_t> kind;
    // Without a selection the callout marks the cursor's sample alone and no kind is asked for.
    if (g.SelectBegin != g.SelectEnd) {
        point = {std::min(g.SelectBegin, g.SelectEnd), std::max(g.SelectBegin, g.SelectEnd)};
        // An absent chooseKind counts as a cancelled choice.
        kind = chooseKind ? chooseKind() : std::nullopt;
        if (!kind) return AddRemarkResult::Cancelled;
    }
    // Checked before the first write, so a refused callout leaves the slots and the count as they
    // were.
    if (!sampleInRecord(g, point.BeginSample) || !sampleInRecord(g, point.EndSample)) return AddRemarkResult::Cancelled;

    const QPointF anchor = RemarkAnchor(g, f, a, point.BeginSample);
    const QSize picture(f.width, f.height);
    // The anchor is rounded and clamped as it will be when drawn, so that the shift leads from the
    // drawn point to the mouse. An anchor at (120, 80) and the mouse at (150, 40) give (30, -40).
    const double ax = toPixel(anchor.x(), picture.width()), ay = toPixel(anchor.y(), picture.height());
    if (kind) g.RemarkType[c][slot] = *kind;
    g.RemarkPoint[c][slot] = point;
    g.RemarkShift[c][slot] = {static_cast<int32_t>(g.MouseSignal[0] - ax), static_cast<int32_t>(g.MouseSignal[1] - ay)};
    // The count is raised last, once the slot is filled; BuildRemarks reads no slot beyond it.
    g.RemarkN[c] = static_cast<int32_t>(slot);
    return AddRemarkResult::Added;
}

void RemarkClear(GlobalState& g)
{
    // Only the count is reset. The old slot contents remain and are overwritten by later
    // additions.
    if (const int32_t a = modMain::ActiveChannelOrNone(g)) g.RemarkN[ChannelSlot(a)] = 0;
}

void RemarkClearAll(GlobalState& g)
{
    g.RemarkN.fill(0);
}

// ---- Drawing ---------------------------------------------------------------------------------

namespace {

void drawShape(GdiPainter& p, const RemarkShape& s, const QString& text, const RemarkAppearance& look)
{
    p.setPen(RemarkPaletteBgr(look.lineColor), look.lineWidth);
    if (!s.path.empty()) {
        p.moveTo(s.path.front().x(), s.path.front().y());
        for (size_t i = 1; i < s.path.size(); ++i) p.lineTo(s.path[i].x(), s.path[i].y());
    }
    // Painted after the lines, to cover the part under the box, and before the text, which would
    // otherwise be hidden.
    p.filledRectangle(s.left, s.top, s.right, s.bottom, RemarkPaletteBgr(s.back));
    p.setTextColor(RemarkPaletteBgr(look.lineColor));
    p.textOut(s.textAt.x(), s.textAt.y(), text);
}

}  // namespace

void BuildRemarks(GdiPainter& p, const GlobalState& g, const RemarkFrame& f, const RemarkAppearance& look)
{
    const QFont before = p.font();
    // Set before any text is measured, because the box sizes come from textSize in this font. The
    // caller's font is put back at the end; the pen and text colour are not.
    p.setFont(PictureFont(look.fontSize));
    p.setInvert(false);
    const QSize picture(f.width, f.height);
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        const size_t c = ChannelSlot(n);
        if (g.ChannelView[c] == 0) continue;
        // The clamp keeps the slot index within 1 to RemarkMaxN even if the stored count is out of
        // range.
        const int32_t count = std::clamp(g.RemarkN[c], 0, modMain::RemarkMaxN);
        for (int32_t slot = 1; slot <= count; ++slot) {
            const modMain::TypeRemarkPoint& pt = g.RemarkPoint[c][static_cast<size_t>(slot)];
            // Such a callout is skipped, not deleted, and shows again once its samples are in the
            // record.
            if (!sampleInRecord(g, pt.BeginSample) || !sampleInRecord(g, pt.EndSample)) continue;
            const QPointF a1 = RemarkAnchor(g, f, n, pt.BeginSample);
            const QPointF a2 = RemarkAnchor(g, f, n, pt.EndSample);
            // Wholly far to one side of the picture: nothing of it could show.
            if (std::max(a1.x(), a2.x()) < -kRowMargin || std::min(a1.x(), a2.x()) > f.width + kRowMargin) continue;
            const QString text = RemarkText(g, n, slot);
            const RemarkShape s = ComposeRemarkShape(KindOf(g, n, slot), a1, a2, g.RemarkShift[c][static_cast<size_t>(slot)],
                                                     p.textSize(text), look.lineWidth, look, picture);
            drawShape(p, s, text, look);
        }
    }
    p.setFont(before);
}

void PreviewRemarks(QImage& picture, const RemarkAppearance& look)
{
    picture.fill(QColor(192, 192, 192));
    GdiPainter p(picture);
    p.setFont(PictureFont(look.fontSize));
    // The samples have their own geometry, in fractions of the picture, and don't use
    // ComposeRemarkShape; a change to the box there doesn't show up here. There is no sample for
    // backColor3.
    const double Wp = picture.width(), Hp = picture.height();
    const double lw = look.lineWidth;
    auto r = [](double v) { return static_cast<int>(vb::roundHalfEven(v)); };
    const int32_t line = RemarkPaletteBgr(look.lineColor);
    p.setPen(line, look.lineWidth);
    p.setTextColor(line);

    // The level sample.
    p.line(r(Wp / 4), r(Hp / 2), r(Wp / 2), r(Hp / 4));
    const QString level = QStringLiteral("Выноска уровня");
    QSize t = p.textSize(level);
    double w = t.width(), h = t.height();
    // Covers the upper end of the slanted line, which ends at the picture's middle column, a
    // quarter of the way down.
    p.filledRectangle(r((Wp - w) / 2), r(Hp / 4 - lw / 2), r((Wp - w) / 2 + w + lw + 3), r(Hp / 4 + h + lw / 2 + 1),
                      RemarkPaletteBgr(look.backColor1));
    p.textOut(r((Wp - w) / 2 + lw / 2 + 1), r(Hp / 4), level);

    // The interval sample.
    p.moveTo(r(Wp / 7), r(Hp - Hp / 10));
    // In a picture of 280 x 200 the bracket starts at (40, 180), rises to row 150, crosses to x =
    // 240 and drops back to row 180.
    p.lineTo(r(Wp / 7), r(Hp - Hp / 4));
    p.lineTo(r(Wp - Wp / 7), r(Hp - Hp / 4));
    p.lineTo(r(Wp - Wp / 7), r(Hp - Hp / 10));
    const QString interval = QStringLiteral("Выноска интервала");
    t = p.textSize(interval);
    w = t.width();
    h = t.height();
    // The row of the bracket's level leg; the box is centred on it, both across and in height.
    const double v = Hp - Hp / 4;
    p.filledRectangle(r((Wp - w) / 2), r(v - lw / 2 - h / 2), r((Wp - w) / 2 + w + lw + 3), r(v + h / 2 + lw / 2 + 1),
                      RemarkPaletteBgr(look.backColor2));
    p.textOut(r((Wp - w) / 2 + lw / 2 + 1), r(v - h / 2), interval);
}

}  // namespace signalview
