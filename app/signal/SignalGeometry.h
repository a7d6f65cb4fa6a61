// The signal window's geometry as plain functions of their inputs: the X scale and the scroll
// positions, the visible window, the Y scales and zero lines, the picture's pixel <-> frame and
// value <-> row rules, the time grid, the value scale ticks and the places of the guide lines.
// No widget is involved; the window, the drawing, the copy and the tests all use these.
//
// Frame numbers are 1-based, as everywhere in the program. Rounding is half to even unless a
// function says otherwise.
#pragma once

#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <vector>

#include "model/GlobalState.h"
#include "model/modDisplay.h"

namespace signalview {

// ---- X scale and scrolling -----------------------------------------------------------------

// A horizontal scroll position is a 16-bit value.
inline constexpr int32_t kScrollPositionsMax = 32767;

// Frames per scroll position: the smallest step that keeps every record scrollable within
// 32767 positions (ceil(DataN / 32768), at least 1).
int32_t ScrollStepFor(int32_t dataN);

// Largest X zoom exponent: round(log2(DataN) - 1), so that the finest window holds about two
// frames; 0 for records of fewer than two frames.
int32_t SliderHMaximum(int32_t dataN);

// Frames in the visible window at zoom exponent s: DataN / 2^s.
double WindowFrames(int32_t dataN, int32_t s);

// The first frame of the last window: the window that ends on the record's last frame.
int32_t LastWindowBegin(int32_t dataN, int32_t s);

struct FrameWindow {
    int32_t begin = 1;
    int32_t end = 0;
};


// The scroll bar's range for a zoom exponent and the position that centres the window on a
// frame (the selection's middle; positions are clamped into 1..maximum).
struct ScrollRange {
    int32_t step = 1;
    int32_t maximum = 1;      // positions 1..maximum; the last one shows the last frame
    int32_t largeChange = 1;  // a page: maximum / 2^s positions
};
ScrollRange ScrollRangeFor(int32_t dataN, int32_t s);
int32_t CentredPosition(const ScrollRange& range, int32_t dataN, int32_t s, int32_t centreFrame);

// The visible window at a scroll position: position 1 starts at frame 1, position p > 1 at
// p x step, never past LastWindowBegin; the last position always starts there, so it shows the
// record's last frame. The window holds about DataN / 2^s frames and never ends past DataN.
FrameWindow WindowAtPosition(int32_t dataN, int32_t s, int32_t position);

// Horizontal pixels per frame: 2^s x width / DataN (0 without frames).
double PixelsPerFrame(int32_t s, int32_t width, int32_t dataN);

// The X slider's caption and tool tip: "Масштаб: 8:1" for s = 3.
QString ScaleXText(int32_t s);

// ---- Y scales and zero lines ---------------------------------------------------------------

// Zero lines read from the settings or a file are 16-bit scroll positions: anything outside
// -32768..32767 is limited to it; the "not placed yet" value stays as it is.
int32_t ClampChannelY(int64_t y);

// 4^range of an input range 0..3 (other values count as range 0).
double RangeFactor(int32_t gain);

// The automatic Y scale of channel n (1..32): the smallest ScaleYTable entry strictly above the
// channel's largest value over the window (|ChannelMax x 1.25 - offset| / sensitivity / 4^range,
// for a current-meter channel |ChannelMax x 1.25| / 4^range), times the number of shown
// channels; ScaleYTable(0) when no entry is above it (also for a zero sensitivity).
int32_t AutoScale(const modMain::GlobalState& g, int32_t n, int32_t shownCount);

// The shown channels (ChannelView = 1 and ChannelOn = 1), in channel order.
std::vector<int32_t> ShownChannels(const modMain::ChannelModel& g);

// The channels a change of the Y scale or the zero line applies to: every shown channel with a
// modifier key held, else the active channel alone (none without an active channel).
std::vector<int32_t> ScaleTargets(const modMain::ChannelModel& g, bool shiftHeld);

// The zero line of the k-th of count shown channels (k from 0): the middle of its strip.
int32_t SpreadZeroLine(int32_t height, int32_t k, int32_t count);

// The index of the first ScaleYTable entry equal to the scale, or -1 when the scale is no entry.
int32_t ScaleIndexOf(const modMain::LookupTables& g, int32_t scale);

// The Y slider's text for a fixed scale: the scale divided by the unit's divisor and the unit
// ("2 мм"); "Авто" for the automatic scale.
QString ScaleYText(double scale, int32_t divisor, const QString& unit);

// ---- Rows of values --------------------------------------------------------------------------

// Rows are limited to this distance outside the picture before they become integers, so that no
// scale, however extreme, converts an out-of-range value and no primitive runs far outside.
inline constexpr double kRowMargin = 32768.0;

// The scale a channel is drawn with: its ChannelYm, or, when that is 0 or below (never chosen,
// or "Авто" chosen while nothing was shown), its automatic scale, so that no channel is drawn
// with an infinite or inverted scale.
int32_t DrawingScale(const modMain::GlobalState& g, int32_t n, int32_t shownCount);

// Pixels per unit of a channel: (height / 2) / (4^range x scale), for a scale above 0.
double ScaleKFor(int32_t height, int32_t gain, int32_t scale);

// The row of a code in the staircase drawing: round(base - (code x 1.25 - off) x k), limited to
// kRowMargin around the picture.
struct CurveRows {
    double base = 0;  // row of code 0 (current meter) or of the channel's zero level
    double k = 0;     // rows per code x 1.25
    double off = 0;   // the offset in codes x 1.25
    int32_t height = 0;
    int32_t row(int32_t code) const;
};
CurveRows CurveRowsFor(const modMain::GlobalState& g, int32_t n, double scaleK, int32_t zeroLine, int32_t height);

// ---- Pixel <-> frame -----------------------------------------------------------------------

// x of frame f in the picture: round((f - windowBegin) x pixelsPerFrame).
int32_t XOfFrame(double frame, int32_t windowBegin, double pixelsPerFrame);

// The centre line's x: round((centre - begin) x width / (end - begin + 1)).
int32_t CentreLineX(int32_t centre, const FrameWindow& w, int32_t width);

// ---- Time grid -------------------------------------------------------------------------------

struct GridLine {
    int32_t x = 0;
    double seconds = 0;  // the moment the line stands for (its label)
};

// The vertical lines of the time grid over a picture `width` pixels wide showing frames from
// windowBegin on: every grid step (AccountGridStep of the visible span) from about one step
// before the window's start up to the right edge, each at the moment of the record (block start
// included) where that moment's sample is drawn. No lines (rather than an endless loop) when
// the span has no grid step (over 36,000 s) or there is no rate.
std::vector<GridLine> TimeGrid(int32_t width, const modMain::SampleClock& clock, double pixelsPerFrame,
                               int32_t windowBegin);

// ---- Value scale -----------------------------------------------------------------------------

struct ScaleTick {
    int32_t y = 0;
    int32_t k = 0;  // the label is k x step (negative below the zero line)
};

// The value scale around a zero line: a tick every round(height / 10) rows, upwards while the
// row is at least -step rows and downwards up to the bottom edge; only ticks inside the picture
// are listed, each with the number of steps it stands from the zero line. Computed directly, so
// a zero line far outside the picture costs nothing.
std::vector<ScaleTick> ValueTicks(int32_t zeroLine, int32_t height);

// The value of one tick step: round(scale / 5).
int32_t TickValue(int32_t scale);

// ---- Guide lines -----------------------------------------------------------------------------

// x of a time marker: where the sample of its moment (whole seconds after the record start) is
// drawn, as the time grid places that moment; frames scrolled out of a live buffer move it
// left. Nothing when the marker is not drawn (not after the record start, or not strictly
// inside the picture). Whole days of the time difference count.
struct MarkerPlace {
    bool shown = false;
    double x = 0;
};
MarkerPlace TimeMarkerX(double markerDate, double recordDate, const modMain::SampleClock& clock,
                        int32_t recordFrames, int32_t windowBegin, double pixelsPerFrame, int32_t width);

// The rotation text of the marker results ("1500 - 1480 об/мин; 25 - 24,67 Гц; 100 - 98 % ").
QString RotationText(double rpmBegin, double rpmEnd, int32_t percentBegin, int32_t percentEnd);

// FreqRotorText made the record's own: the rotation text of its marker results when a marker
// channel is switched on (a speed below 0, or none, counts as 0, for the later users too), else
// empty, for a record without a marker has no speed. True when there is a marker channel.
bool UpdateRotationText(modMain::GlobalState& g);

// ---- Layout ----------------------------------------------------------------------------------

// What the layout reads: the client size and the three switches of the Signal menu.
struct LayoutInput {
    QSize client;
    bool parameterLine = true;  // "Строка параметров сигнала"
    bool controls = true;       // "Элементы управления"
    bool statusBar = true;      // "Информационная строка"
};

// Where the window's parts go, in pixels of the client area. valid is false when the space
// left for the picture is empty (nothing is moved then).
struct Layout {
    bool valid = false;
    QRect parameterLine, picture, statusBar;
    QRect vPlus, sliderV, vMinus, vScroll;
    QRect hMinus, sliderH, hPlus, hScroll;
};

// Heights and widths of the bars, buttons and sliders, in pixels.
inline constexpr int kBarSize = 17;        // status bars, scroll bars, the buttons' side
inline constexpr int kSliderLength = 107;  // sliders along their axis
Layout LayoutSignalWindow(const LayoutInput& in);

}  // namespace signalview
