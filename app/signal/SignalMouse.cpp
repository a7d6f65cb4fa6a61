/*
 * Turns pointer positions, drags and clicks into frames, channel values, selections, scroll
 * positions and panel texts. Picture columns are converted to frames by scaling with the visible
 * window and adding its first frame, and SelectRegionColumns makes the reverse trip. Codes read
 * from the store pass through ChannelValue before they are shown or placed on the curve. The
 * functions take their state as arguments and return results for the caller to apply;
 * ComposeInfoPanels is different in that it also updates the unit in the global state, which later
 * read-outs use. Doubles are rounded and limited before they become integers, because pointer
 * arithmetic may leave the 32-bit range.
 */
#include "signal/SignalMouse.h"

#include <algorithm>
#include <cmath>

#include "model/ChannelTypes.h"
#include "model/modDisplayState.h"
#include "signal/GdiPainter.h"
#include "signal/SignalGeometry.h"
#include "text/Numbers.h"

namespace signalview {

using modMain::ChannelSlot;
using modMain::GlobalState;

namespace {

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double rounded(double x)
{
    return vb::roundHalfEven(x);
}

// A rounded value as a 32-bit integer, limited to the type's range (NaN gives 0).
int32_t toInt(double x)
{
    // The limits are applied while the value is still a double, since converting a double outside
    // the integer's range is undefined behaviour. NaN needs its own test because clamp would pass
    // it through.
    const double r = rounded(x);
    if (std::isnan(r)) return 0;
    return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

}  // namespace

// The free item is tested first, so it wins if both flags are set.
CursorMode CursorModeOf(bool freeChecked, bool boundChecked)
{
    if (freeChecked) return CursorMode::Free;
    if (boundChecked) return CursorMode::Bound;
    return CursorMode::Hand;
}

// ---- Crosshair -----------------------------------------------------------------------------

void DrawCrosshair(GdiPainter& p, int x, int y, int width, int height)
{
    // The painter's previous invert state is put back at the end, so a caller can draw the
    // crosshair in the middle of other work. The rectangle's right and bottom bounds are
    // exclusive: x - 3 to x + 4 covers seven columns.
    const bool before = p.invert();
    p.setInvert(true);
    p.setPen(0, 1);
    p.line(x, 0, x, height);
    p.line(0, y, width, y);
    p.rectangle(x - 3, y - 3, x + 4, y + 4);
    p.setInvert(before);
}

int32_t CursorFrameAt(double x, double pixelsPerFrame, int32_t windowBegin, int32_t windowEnd, int32_t dataN)
{
    // The lower limit is at least frame 1, and the upper limit is raised to it when the record is
    // empty or ends before the window. This keeps the bounds in order, which std::clamp requires.
    const int32_t first = std::max(windowBegin, 1);
    const int32_t last = std::max(std::min(windowEnd, dataN), first);
    // Written as a negated comparison so that NaN is caught together with zero and negative
    // scales.
    if (!(pixelsPerFrame > 0)) return first;
    // With 4 pixels per frame and a window from 101, x = 10 gives 2.5 + 101 = 103.5, which rounds
    // to frame 104; x = 6 gives 102.5 and rounds to 102.
    return std::clamp(toInt(x / pixelsPerFrame + windowBegin), first, last);
}

double ChannelValue(const GlobalState& g, int32_t n, int32_t code)
{
    // Example: code 800 with zero 0 is 1000 mV; a range factor of 4 makes it 250, an offset of 50
    // leaves 200, and a sensitivity of 8 gives 25. A current meter leaves after the first step, so
    // its sensitivity is not consulted.
    const size_t c = ChannelSlot(n);
    const double mv = (code - g.ChannelZero[c]) * modMain::MillivoltPerCode;
    if (g.ChannelType[c] == channeltype::CurrentMeter) return mv;
    if (g.ChannelSens[c] == 0) return 0;
    return (mv / RangeFactor(g.ChannelGain[c]) - g.ChannelOffset[c]) / g.ChannelSens[c];
}

// Rows grow downwards, so the pointer's row is subtracted from the zero line's and a level above
// the line is positive. With the zero line at 300, y = 200, scale 0.5, range factor 1 and divisor
// 1, the level is 200. A zero scale returns 0 instead of dividing.
double FreeLevel(const GlobalState& g, int32_t a, double y, double scaleKActive)
{
    const size_t c = ChannelSlot(a);
    const double divisor = g.DimensionDivisor > 0 ? g.DimensionDivisor : 1;
    if (scaleKActive == 0) return 0;
    return (g.ChannelY[c] - y) / scaleKActive / RangeFactor(g.ChannelGain[c]) / divisor;
}

// The frame is used as an index without a check, so the caller must pass one that the store holds;
// CursorFrameAt limits its result for a non-empty record.
BoundLevel BoundLevelAt(const GlobalState& g, int32_t a, int32_t frame, double scaleKActive)
{
    const size_t c = ChannelSlot(a);
    const int32_t q = g.DataSignal[modMain::FrameSlot(frame, a)];
    const double v = ChannelValue(g, a, q);
    // The drawn height: the value at the input before the range's division.
    const double w = g.ChannelType[c] == channeltype::CurrentMeter ? v : v * RangeFactor(g.ChannelGain[c]);
    BoundLevel r;
    // The value is drawn upwards from the zero line, hence the subtraction. A result that is not
    // finite falls back to the zero line, and a very distant one stops at the row margin, so the
    // cast is defined. The returned value is divided by the unit's divisor, but the row is not
    // affected by it.
    const double y = g.ChannelY[c] - w * scaleKActive;
    r.y = std::isfinite(y) ? static_cast<int32_t>(std::clamp(rounded(y), -kRowMargin, kRowMargin)) : g.ChannelY[c];
    r.value = v / (g.DimensionDivisor > 0 ? g.DimensionDivisor : 1);
    return r;
}

// A value that is not finite leaves the unit alone as the text. Trimming drops the separating
// blank when the unit is empty.
QString ValueText(double value, int32_t divisor, const QString& unit)
{
    if (!std::isfinite(value)) return unit.trimmed();
    return (vb::formatMeasured(value, divisor == 1) + QLatin1Char(' ') + unit).trimmed();
}

QString SpanText(const GlobalState& g, int32_t frames)
{
    // An elapsed time: neither the record's clock time nor a block's start is added.
    return modMain::OutTimeLength(g, frames);
}

// ---- Channel under the pointer ---------------------------------------------------------------

int32_t PickChannel(const QImage& picture, double x, double y, const modMain::ChannelModel& g)
{
    // For x = 100 and y = 50 the square spans columns 88 to 104 and rows 36 to 52. The loops cut
    // it to the picture, so a pointer near or beyond an edge reads no pixel outside.
    const int32_t right = toInt(x) + 4, bottom = toInt(y) + 2;
    std::array<int32_t, modMain::ChannelsPerFrame> count{};
    for (int32_t row = std::max(bottom - 16, 0); row <= std::min(bottom, picture.height() - 1); ++row) {
        // Each row is read as QRgb values, so the picture must be in a 32-bit format.
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
        for (int32_t col = std::max(right - 16, 0); col <= std::min(right, picture.width() - 1); ++col) {
            const int32_t bgr = BgrFromRgb(line[col]);
            // A pixel counts for every channel with its colour. Channels sharing a colour
            // therefore tie.
            for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n)
                if (g.ChannelColor[ChannelSlot(n)] == bgr) ++count[ChannelSlot(n)];
        }
    }
    int32_t found = 0, most = 0;
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n)
        if (count[ChannelSlot(n)] > most) {
            // The strict comparison lets a later channel replace an earlier one only with more
            // pixels, which settles ties in favour of the lower number.
            most = count[ChannelSlot(n)];
            found = n;
        }
    // The active channel stands in before the visibility test, so a hidden one is refused here
    // just as a hidden match is.
    if (found == 0) found = modMain::ActiveChannelOrNone(g);
    return found != 0 && g.ChannelView[ChannelSlot(found)] != 0 ? found : 0;
}

// ---- Selection -------------------------------------------------------------------------------

DragSelection SelectionFromDrag(double anchorX, double x, int32_t width, int32_t windowBegin, int32_t windowEnd)
{
    // A picture without width returns zero bounds and no centre, which avoids the divisions below.
    DragSelection s;
    if (width <= 0) return s;
    // The frame count includes both ends and is formed as a double so that it cannot overflow. For
    // window 101..200 and width 1000, an anchor at 700 and a pointer at 250 give frames 171 and
    // 126, ordered as 126..171.
    const double n = static_cast<double>(windowEnd) - windowBegin + 1;
    const int32_t atPointer = toInt(x * n / width + windowBegin);
    const int32_t atAnchor = toInt(n * anchorX / width + windowBegin);
    s.dragBegin = std::min(atPointer, atAnchor);
    s.dragEnd = std::max(atPointer, atAnchor);
    // The dragged bounds stay as they are, while the selection is cut to the window: a drag ending
    // at x = width reaches windowEnd + 1 and is brought back to windowEnd.
    s.selectBegin = std::max(s.dragBegin, windowBegin);
    s.selectEnd = std::min(s.dragEnd, windowEnd);
    // The sum is taken in doubles to avoid overflow; 126 and 171 give 148.5, which rounds to 148.
    if (s.selectBegin > 0) s.centre = toInt((static_cast<double>(s.selectBegin) + s.selectEnd) / 2);
    return s;
}

// Inverse of the drag calculation: in window 101..200 over 1000 pixels, frames 126 and 171 return
// to columns 250 and 700. A window whose end precedes its start gives zero columns. Columns far
// outside are limited to a margin around the picture before the cast.
SelectColumns SelectRegionColumns(int32_t selectBegin, int32_t selectEnd, int32_t windowBegin, int32_t windowEnd,
                                  int32_t width)
{
    const double n = static_cast<double>(windowEnd) - windowBegin + 1;
    if (n <= 0) return {};
    auto column = [&](int32_t f) {
        return static_cast<int32_t>(std::clamp(rounded((static_cast<double>(f) - windowBegin) * width / n),
                                               -kRowMargin, width + kRowMargin));
    };
    return {column(selectBegin), column(selectEnd)};
}

void DrawSelectRegion(GdiPainter& p, const SelectColumns& c, int32_t height)
{
    const bool before = p.invert();
    p.setInvert(true);
    // A one-frame selection has equal columns, so the line keeps it visible where a rectangle
    // would have no width.
    if (c.xe - c.xb >= 2)
        p.filledRectangle(c.xb, 0, c.xe, height, 0x00FFFF);
    else
        p.line(c.xb, 0, c.xb, height);
    p.setInvert(before);
}

// ---- Hand drag and inertial scroll ----------------------------------------------------------

int32_t HandScrollPosition(int32_t grabX, double x, double pixelsPerFrame, int32_t scrollStep, int32_t position,
                           int32_t minimum, int32_t maximum)
{
    // Without a usable scale or step the position is returned as it came, not limited to the
    // range. Otherwise a drag to the left moves forward: from 300 to 200 at 2 pixels per frame and
    // step 10, position 50 becomes 55.
    if (!(pixelsPerFrame > 0) || scrollStep <= 0) return position;
    const double p = rounded((grabX - x) / pixelsPerFrame / scrollStep + position);
    return static_cast<int32_t>(std::clamp(p, static_cast<double>(minimum), static_cast<double>(maximum)));
}

// Dragging down raises the position. For a bar 0..600 at 500, a drag from 100 to 250 gives 650, so
// both the maximum and the position become 650. NaN fails each comparison and ends in the empty
// result.
std::optional<BarRange> HandZeroLine(int32_t grabY, double y, const BarRange& bar)
{
    const double v = rounded(bar.position - (grabY - y));
    BarRange r = bar;
    if (v >= bar.minimum && v <= bar.maximum) {
        r.position = static_cast<int32_t>(v);
    } else if (v > bar.maximum && v < 32768) {
        r.maximum = r.position = static_cast<int32_t>(v);
    } else if (v < bar.minimum && v >= -32768) {
        r.minimum = r.position = static_cast<int32_t>(v);
    } else {
        return std::nullopt;
    }
    return r;
}

// A drag of 40 pixels to the left gives a step of +40, so the scroll continues in the drag's
// direction. A press lasting exactly the limit no longer counts as quick.
std::optional<int32_t> InertialStep(bool handMode, int64_t pressMs, int64_t releaseMs, int32_t pressX, double x)
{
    if (!handMode || releaseMs - pressMs >= kInertialPressMs) return std::nullopt;
    const int32_t step = toInt(pressX - x);
    // A click without a drag has nothing to carry on.
    if (step == 0) return std::nullopt;
    return step;
}

// The sum is made in 64 bits so it cannot wrap. With maximum 100 and step 40, position 30 goes to
// 70; the next sum, 110, stops the scroll and leaves it at 70.
std::optional<int32_t> InertialTick(int32_t position, int32_t step, int32_t minimum, int32_t maximum, bool measuring)
{
    if (measuring || step == 0) return std::nullopt;
    const int64_t p = static_cast<int64_t>(position) + step;
    if (p > minimum && p < maximum) return static_cast<int32_t>(p);
    return std::nullopt;
}

// ---- Information bar -------------------------------------------------------------------------

FormulaEvaluator& ProgramFormulaEvaluator()
{
    // One evaluator is created on the first call and shared by all callers; the returned reference
    // lets a module install its function by assignment.
    static FormulaEvaluator evaluator;
    return evaluator;
}

// Starts with all panels enabled and switches off those without a value. The unit is computed
// first because the texts and the divisor below read it from g. An absent text means the caller
// leaves the panel's old text in place, which differs from an empty string.
InfoPanels ComposeInfoPanels(GlobalState& g, const InfoInput& in)
{
    InfoPanels out;
    auto& text = out.text;
    auto& enabled = out.enabled;
    enabled.fill(true);
    const int32_t a = modMain::ActiveChannelOrNone(g);
    // Slot 0 is a placeholder when there is no active channel; the reads of channel fields are
    // guarded by testing a.
    const size_t c = a ? ChannelSlot(a) : 0;
    auto time = [&g](int32_t k) { return modMain::OutTimeSample(g, k, true); };

    const int32_t ym = a ? g.ChannelYm[c] : 0;
    modMain::AccountDimension(g, ym);
    const int32_t divisor = g.DimensionDivisor > 0 ? g.DimensionDivisor : 1;
    // A scale of 5000 with divisor 1000 shows 5. With divisor 1 the scale is shown without
    // rounding.
    const double d = divisor != 1 ? rounded(static_cast<double>(ym) / divisor) : ym;
    text[PanelDimension] = QStringLiteral("Размерность: ") + vb::cstr(d) + QLatin1Char(' ') + g.NameValScaleY + QLatin1Char(' ');
    // The slider is an exponent of two: 3 shows 8:1 and -1 shows a factor of one half.
    text[PanelScale] = QStringLiteral("Масштаб: ") + vb::cstr(std::ldexp(1.0, in.sliderH)) + QStringLiteral(":1 ");
    // An empty store is no record: no window of it, and no frame count (below).
    text[PanelWindow] = QStringLiteral("W: - ");
    if (in.record)
        text[PanelWindow] = QStringLiteral("W: ") + time(g.WindowBegin) + QStringLiteral(" - ") + time(g.WindowEnd) + QLatin1Char(' ');
    enabled[PanelWindow] = in.record;
    text[PanelCenter] = QStringLiteral("F: ") + time(in.selectCenter) + QLatin1Char(' ');

    // In a cursor mode with an unknown sample clock no text is set, so the cursor panel keeps what
    // it showed.
    const bool cursorMode = in.mode != CursorMode::Hand;
    if (!cursorMode) {
        text[PanelCursor] = QStringLiteral("Курсор: отключен ");
    } else if (modMain::SampleClockOf(g).known()) {
        const QString t = time(in.cursorFrame);
        text[PanelCursor] = (in.mode == CursorMode::Free ? QStringLiteral("Курсор: свободный (") : QStringLiteral("Курсор: привязанный (")) +
                            t + QStringLiteral(") ");
    }
    text[PanelLevel] = cursorMode ? QStringLiteral("V: ") + in.levelText + QLatin1Char(' ') : QStringLiteral("V: - ");
    enabled[PanelLevel] = cursorMode;

    // Whether a selection exists comes from the global state, but the texts use the dragged
    // bounds, which may reach beyond the window.
    const bool selection = g.SelectBegin >= 1;
    if (selection) {
        text[PanelSelect] = QStringLiteral("S: ") + time(in.dragSelectBegin) + QStringLiteral(" - ") + time(in.dragSelectEnd) + QLatin1Char(' ');
        text[PanelSelectLen] = QStringLiteral("L: ") + SpanText(g, in.dragSelectEnd - in.dragSelectBegin) + QLatin1Char(' ');
    } else {
        text[PanelSelect] = QStringLiteral("S: - ");
        text[PanelSelectLen] = QStringLiteral("L: - ");
    }
    enabled[PanelSelect] = enabled[PanelSelectLen] = selection;

    // The zero line is given relative to the middle: row 150 of 600 is 25% of the height and shows
    // -25%, the top edge shows -50% and the bottom edge 50%.
    if (a && in.pictureHeight > 0)
        text[PanelY0] = QStringLiteral("Y0: ") +
                        vb::cstr(rounded(static_cast<double>(g.ChannelY[c]) * 100 / in.pictureHeight) - 50) + QStringLiteral("% ");

    // The sensitivity tests protect the division in the text below. A begin point of 800 codes is
    // 1000 mV, which at a sensitivity of 8 shows 125.
    out.beginPointShown = a && g.ChannelType[c] == channeltype::Runout && !g.AccountOffset && !g.StatusFilterConst &&
                          g.ChannelSens[c] != 0 && std::isfinite(g.ChannelSens[c]);
    text[PanelBeginPoint] = out.beginPointShown
                                ? QStringLiteral("BP: ") + vb::cstr(rounded(g.ChannelBeginPoint[c] * modMain::MillivoltPerCode / g.ChannelSens[c])) +
                                      QStringLiteral(" мкм ")
                                : QStringLiteral("BP: - ");
    enabled[PanelBeginPoint] = out.beginPointShown;

    text[PanelSignalDataN] = QStringLiteral("N: - ");
    if (in.record)
        text[PanelSignalDataN] = QStringLiteral("N: ") + vb::intText(static_cast<long long>(g.WindowEnd) - g.WindowBegin + 1) + QLatin1Char(' ');
    enabled[PanelSignalDataN] = in.record;

    out.functionVisible = a && !g.ChannelFormula[c].isEmpty();
    if (out.functionVisible) {
        // Without an evaluator the panel is cleared. With one, a frame outside the store's range
        // or a formula that yields nothing leaves the old text standing; the range test also
        // guards the index into DataSignal.
        if (!in.formula) {
            text[PanelFunction] = QString();
        } else if (in.cursorFrame >= 1 && in.cursorFrame <= modMain::DataNGlobal) {
            const int32_t q = g.DataSignal[modMain::FrameSlot(in.cursorFrame, a)];
            if (const std::optional<double> f = in.formula(g.ChannelFormula[c], q))
                text[PanelFunction] = QStringLiteral("f: ") + vb::cstr(*f) + QLatin1Char(' ');
        }
    }
    return out;
}

SignalMenuEnabling MenuEnabling(CursorMode mode, int32_t selectBegin, bool beginPointShown)
{
    // The values fill the structure by position, so their order must follow its fields.
    return {mode == CursorMode::Bound, selectBegin >= 1, beginPointShown};
}

// ---- Panel clicks ----------------------------------------------------------------------------

std::optional<int32_t> SliderClickValue(int32_t value, int32_t minimum, int32_t maximum, bool leftButton)
{
    // At the limit the result is empty rather than the unchanged value, so the caller can tell
    // that nothing moves.
    if (leftButton) return value > minimum ? std::optional<int32_t>(value - 1) : std::nullopt;
    return value < maximum ? std::optional<int32_t>(value + 1) : std::nullopt;
}

int32_t CursorCycleItem(CursorMode mode)
{
    // Free: toggling "Привязанный" moves the mark to it; bound: toggling it again leaves none.
    return mode == CursorMode::Hand ? 0 : 1;
}

int32_t NextZeroLine(int32_t y, int32_t height)
{
    // For height 601 the cycle is 300, 601, 0 and back to 300; the division drops the half pixel.
    const int32_t middle = height / 2;
    if (y == middle) return height;
    if (y == height) return 0;
    return middle;
}

int32_t NextBevel(int32_t bevel)
{
    return bevel == 1 ? 2 : 1;
}

}  // namespace signalview
