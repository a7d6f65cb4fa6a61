// The signal window's mouse and information bar rules as plain functions: the frame and the
// value under the crosshair, the channel under the pointer, the selection of a drag, the hand
// drag and the inertial scroll, the texts and states of the information bar's panels, the
// panels' click cycles and the Signal menu's enabling. No widget is involved; the window runs
// them from its handlers and the tests call them directly.
//
// Frame numbers are 1-based; rounding is half to even unless a function says otherwise.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/GlobalState.h"

namespace signalview {

class GdiPainter;

// ---- Cursor mode ---------------------------------------------------------------------------

// Neither cursor item checked is hand mode.
enum class CursorMode { Hand, Free, Bound };
CursorMode CursorModeOf(bool freeChecked, bool boundChecked);

// ---- Crosshair -----------------------------------------------------------------------------

// The crosshair at (x, y) in invert mode with a one-pixel pen: the full-height and full-width
// lines through the point and the outline of the 7 x 7 square around it. Drawn twice at the
// same place it leaves the picture as it was.
void DrawCrosshair(GdiPainter& p, int x, int y, int width, int height);

// The frame under the pointer at x: x / pixelsPerFrame + the window's first frame (1 at scroll
// position 1, position x step further on), rounded; limited to the visible window and to the
// record (at the right edge of the last window the sum is one frame past it).
int32_t CursorFrameAt(double x, double pixelsPerFrame, int32_t windowBegin, int32_t windowEnd, int32_t dataN);

// The value of channel n (1..32) for a code, in the channel's units: a current meter (type 12)
// (code - zero) x 1.25, any other type ((code - zero) x 1.25 / 4^range - offset) / sensitivity
// (0 without a sensitivity: such a channel is drawn flat).
double ChannelValue(const modMain::GlobalState& g, int32_t n, int32_t code);

// The free cursor's level at row y: the height above the active channel a's zero line on its
// scale, divided by the unit's divisor.
double FreeLevel(const modMain::GlobalState& g, int32_t a, double y, double scaleKActive);

// The bound cursor on the active channel's curve at a frame: its value divided by the unit's
// divisor and the row of the drawn sample.
struct BoundLevel {
    double value = 0;
    int32_t y = 0;
};
BoundLevel BoundLevelAt(const modMain::GlobalState& g, int32_t a, int32_t frame, double scaleKActive);

// A value read-out: the value (already divided by the unit's divisor) in whole units when the
// divisor is 1, else with up to three decimals, a blank and the unit ("-3 мкм", "1 234,567 мм").
QString ValueText(double value, int32_t divisor, const QString& unit);

// The time text of a length of `frames` shown samples as an elapsed time ("0:00:01.500"),
// whatever block of a record is on view: in a block shown at 1:s, s frames of the record each.
QString SpanText(const modMain::GlobalState& g, int32_t frames);

// ---- Channel under the pointer ---------------------------------------------------------------

// The channel whose colour covers most pixels of the 17 x 17 square whose lower right corner
// lies 4 pixels right of and 2 below (x, y); on a tie the lower channel number; when no pixel
// matches, the active channel. 0 when that channel is not shown.
int32_t PickChannel(const QImage& picture, double x, double y, const modMain::ChannelModel& g);

// ---- Selection -------------------------------------------------------------------------------

// The selection of a drag from the anchor's x (where the button went down) to the pointer's x
// over a picture `width` pixels wide showing windowBegin..windowEnd: the ordered dragged bounds
// (the information bar shows them) and the selection limited to the window.
struct DragSelection {
    int32_t dragBegin = 0, dragEnd = 0;
    int32_t selectBegin = 0, selectEnd = 0;
    std::optional<int32_t> centre;  // the selection's middle frame, when it begins after 0
};
DragSelection SelectionFromDrag(double anchorX, double x, int32_t width, int32_t windowBegin, int32_t windowEnd);

// The selection's columns: xb, xe of its bounds in the picture. Drawn in invert mode as a
// filled rectangle when xe - xb >= 2, else as one vertical line at xb.
struct SelectColumns {
    int32_t xb = 0, xe = 0;
};
SelectColumns SelectRegionColumns(int32_t selectBegin, int32_t selectEnd, int32_t windowBegin, int32_t windowEnd,
                                  int32_t width);
void DrawSelectRegion(GdiPainter& p, const SelectColumns& c, int32_t height);

// ---- Hand drag and inertial scroll ----------------------------------------------------------

// The scroll position after a horizontal hand drag from grabX to x: the picture follows the
// pointer; limited to min..max.
int32_t HandScrollPosition(int32_t grabX, double x, double pixelsPerFrame, int32_t scrollStep, int32_t position,
                           int32_t minimum, int32_t maximum);

// The zero-line bar after a vertical hand drag from grabY to y: the new position and the range,
// which grows to take it within -32768..32767; nothing when the position cannot move there.
struct BarRange {
    int32_t minimum = 0, maximum = 0, position = 0;
};
std::optional<BarRange> HandZeroLine(int32_t grabY, double y, const BarRange& bar);

// A release in hand mode less than 300 ms after its press starts the inertial scroll with
// pressX - x scroll units per tick; nothing otherwise.
inline constexpr int64_t kInertialPressMs = 300;
std::optional<int32_t> InertialStep(bool handMode, int64_t pressMs, int64_t releaseMs, int32_t pressX, double x);

// One tick of the inertial scroll: the next position when it lies strictly inside the range
// and no measurement runs; nothing (the scroll stops) otherwise, so it stops one step before
// an end.
std::optional<int32_t> InertialTick(int32_t position, int32_t step, int32_t minimum, int32_t maximum, bool measuring);

// ---- Information bar -------------------------------------------------------------------------

enum InfoPanel : int {
    PanelDimension = 0,
    PanelScale,
    PanelWindow,
    PanelCenter,
    PanelCursor,
    PanelLevel,
    PanelSelect,
    PanelSelectLen,
    PanelY0,
    PanelBeginPoint,
    PanelSignalDataN,
    PanelFunction,
    InfoPanelCount
};

// A channel formula evaluated at a code: its value, or nothing when it cannot be evaluated
// (the panel then keeps its text).
using FormulaEvaluator = std::function<std::optional<double>(const QString& formula, double x)>;

// The program's evaluator of channel formulas (the main window's AccountFormula: the value
// rounded down to hundredths), set once by the module that provides it; until then empty, and
// the Function panel shows no value.
FormulaEvaluator& ProgramFormulaEvaluator();

struct InfoInput {
    CursorMode mode = CursorMode::Hand;
    int32_t sliderH = 0;
    int32_t pictureHeight = 0;
    int32_t selectCenter = 0;
    int32_t cursorFrame = 0;
    QString levelText;
    int32_t dragSelectBegin = 0, dragSelectEnd = 0;
    FormulaEvaluator formula;  // empty: the Function panel stays empty
    bool record = true;        // the store holds a record (holdsRecord): else no window or frame count
};

struct InfoPanels {
    std::array<std::optional<QString>, InfoPanelCount> text{};  // nothing: the panel keeps its text
    std::array<bool, InfoPanelCount> enabled{};
    bool functionVisible = false;
    bool beginPointShown = false;  // the BeginPoint panel shows a value
};

// The panels' texts and states. Sets NameValScaleY and DimensionDivisor for the active channel's
// scale, as the unit of every read-out.
InfoPanels ComposeInfoPanels(modMain::GlobalState& g, const InfoInput& in);

// The Signal menu's items that follow the window: "Вставить" of the callouts with the bound
// cursor, the five edit items with a selection, the begin-point items when the BeginPoint
// panel shows a value.
struct SignalMenuEnabling {
    bool remarkAdd = false;
    bool edits = false;
    bool beginPoint = false;
    bool operator==(const SignalMenuEnabling&) const = default;
};
SignalMenuEnabling MenuEnabling(CursorMode mode, int32_t selectBegin, bool beginPointShown);

// ---- Panel clicks ----------------------------------------------------------------------------

// Dimension and Scale: a left click lowers the slider by one above its minimum, a right click
// raises it below its maximum; nothing otherwise.
std::optional<int32_t> SliderClickValue(int32_t value, int32_t minimum, int32_t maximum, bool leftButton);

// Cursor: the item SetTypeCursorViewSignal toggles so that the mode cycles free -> bound ->
// hand -> free.
int32_t CursorCycleItem(CursorMode mode);

// Y0: the zero line moves from the middle to the bottom edge, from the bottom edge to the top,
// and from anywhere else to the middle.
int32_t NextZeroLine(int32_t y, int32_t height);

// The parameter line's bevel after a click: inset becomes raised, anything else inset.
int32_t NextBevel(int32_t bevel);

}  // namespace signalview
