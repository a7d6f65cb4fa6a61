// The rules of the three colour tools, free of widgets: the line dialog's 125 colour cells and
// colour code text, and the colour legend's styles, rows, layout and hit test.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "model/GlobalState.h"

namespace signalview {

// ---- Line dialog ---------------------------------------------------------------------------

constexpr int LineCellCount = 125;

// Cell k (0..124): red 64 x (k div 25), green 64 x ((k mod 25) div 5), blue 64 x (k mod 5),
// 256 becoming 255; as 0x00BBGGRR.
int32_t LineCellColor(int k);
// The cell whose colour is exactly this one, or -1 (a stored colour usually carries its channel
// code in the low bits and matches none).
int FramedLineCell(int32_t color);
// "<decimal> - H<six upper-case hex digits>": RGB(64, 0, 0) -> "64 - H000040".
QString ColorCodeText(int32_t color);

// ---- Colour legend -------------------------------------------------------------------------

constexpr int LegendStyleCount = 8;

struct LegendStyle {
    int opacity = 128;     // alpha of the window, 0..255
    int32_t back = 0;      // background, 0x00BBGGRR
};
// Style 0..7 as stored; any other number counts as 0.
LegendStyle LegendStyleOf(int style);
// The style a stored number gives with the shown channels: numbers outside 0..7 count as 0;
// styles 4 and 5 (white) become 6 while a shown channel is exactly white, then styles 6 and 7
// (black) become 0 while a shown channel is exactly black.
int EffectiveLegendStyle(int stored, const modMain::ChannelModel& g);

// The listed channels: shown and switched on, ascending.
std::vector<int32_t> LegendChannels(const modMain::ChannelModel& g);
// "Канал №<n> <type name>[ <place>][ <direction>]".
QString LegendRowText(const modMain::GlobalState& g, int32_t n);

// Where the rows go for a text height e: row i's reference height (2e, then 1.5e lower each,
// rounded half to even after each step), and the window's size in pixels.
struct LegendLayout {
    std::vector<int> rowY;
    int height = 0;  // Y + 1, Y the height that would follow the last row
    int width = 0;   // 5e + d + c + 100
};
LegendLayout LayoutLegend(int rows, int e, int widestText, int widestValue);
// The 1-based row under height y (rounded half to even), as the left button picks it.
int LegendRowAt(double y, int e);

}  // namespace signalview
