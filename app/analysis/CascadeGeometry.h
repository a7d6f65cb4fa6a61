// The cascade window's geometry as plain functions of its inputs: the depth point kept as ratios
// of the picture size, the panels stepped along the depth line from the back panel (top right)
// to the front panel (bottom left), the frequency and amplitude axes of the front panel, and the
// places of the spectral lines of one block in its panel, laid out by decades (0-10 Hz,
// 10-100 Hz, 100-1000 Hz). No widget is involved; the window, the tools and the tests use these.
//
// Coordinates are pixels of the picture (origin top left, y downwards), kept as doubles until a
// figure is drawn; the drawing rounds them half to even.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace cascadeview {

// The margin around the cascade: axes and labels live in it.
inline constexpr int32_t kMargin = 30;
// The depth point's ratios W / Xd and H / Yd when none usable is stored.
inline constexpr double kDefaultXc = 1.4;
inline constexpr double kDefaultYc = 1.9;
// Number of spectra: 4 when the window opens, doubled and halved within 2..32.
inline constexpr int32_t kFirstCount = 4;
inline constexpr int32_t kFewestCount = 2;
inline constexpr int32_t kMostCount = 32;
// A block shorter than this gives no spectral line.
inline constexpr int32_t kShortestBlock = 4;

// A stored ratio ("1,4" or "1.4"); the fallback when it is no number, not finite or not above 1
// (a ratio of 1 or less puts the point on or beyond the picture's edge).
double DepthRatio(const QString& text, double fallback);

// Whether (x, y) lies inside the inner area where the mouse sets the depth point:
// 30 < x < W - 30 and 30 < y < H - 30.
bool InsideInner(double x, double y, int32_t width, int32_t height);

// The depth point <W / xc>, <H / yc>, held inside the inner area (so that the panels keep a
// width and a height of at least one pixel).
QPoint DepthPoint(int32_t width, int32_t height, double xc, double yc);

// The cascade of n panels in a W x H picture with the depth point (Xd, Yd).
struct CascadeFrame {
    int32_t width = 0, height = 0;
    int32_t xd = 0, yd = 0;
    int32_t count = kFirstCount;  // n

    // Panel width and height: Xd - 30 and H - Yd - 30.
    int32_t panelWidth() const { return xd - kMargin; }
    int32_t panelHeight() const { return height - yd - kMargin; }
    // The step from one panel to the next along the depth line.
    double dx() const;
    double dy() const;
    // Panel p (0 = back, n - 1 = front): left, top, right, bottom (right and bottom exclusive,
    // as an outline is drawn).
    QRect panel(int32_t p) const;
    // The four depth edges joining the corners of the front panel to those of the back panel.
    std::array<std::array<QPoint, 2>, 4> depthEdges() const;
    // Left edge x0 and the row above the panel yb of block a's curve; its baseline is
    // panelHeight() + yb.
    int32_t blockLeft(int32_t a) const;
    int32_t blockTop(int32_t a) const;
};

// Frequency ticks under the front panel: x = 30 + j Lx / D for j = 0..D, labelled 0, 1, .. 9,
// 10, 20, .. 90, 100, .. 900, 1000, .. 10000.
struct Tick {
    double at = 0;
    int32_t label = 0;
};
std::vector<Tick> FrequencyTicks(int32_t panelWidth, int32_t divisions);

// Amplitude ticks left of the front panel from the top: ten at y = H - 30 - Ly + j Ly / 10
// (j = 0..9) labelled S, then each the previous less a tenth of S rounded; the last tick, at
// the panel's foot, is labelled "0" apart.
std::vector<Tick> AmplitudeTicks(int32_t height, int32_t panelHeight, int32_t fullScale);

// Where the lines of one block go in its panel: c1 lines in the first decade (w1 = Lx 10 / D
// pixels), lines c1..c2 - 1 in the second (w2 = Lx 9 / D), lines c2..c3 in the third (w3 =
// Lx 9 / D), with s1, s2, s3 pixels per line; lineStep the line spacing in Hz, lineN the line
// count of a block. A decade without a line of its own (a divisor of 0 or less) gets the step 0.
struct DecadeLayout {
    int32_t c1 = 1, c2Full = 0, c2 = 0, c3Full = 0, c3 = 0;  // c2Full, c3Full: c2', c3'
    double s1 = 0, s2 = 0, s3 = 0;
};
DecadeLayout BlockDecades(int32_t panelWidth, int32_t divisions, double lineStep, int32_t lineN);

// Calls f(line, offset) for every line of a block drawn in its panel: line i at x0 + offset
// (rounded when drawn). The offset starts at s1 and grows after each line by the step of that
// line's decade.
template <class F>
void ForEachBlockLine(const DecadeLayout& d, F&& f)
{
    double u = d.s1;
    for (int32_t i = 1; i < d.c1; ++i, u += d.s1) f(i, u);
    for (int32_t i = d.c1; i < d.c2; ++i, u += d.s2) f(i, u);
    // Line 0, the constant part, is never drawn (c2 is 0 when the lines lie 90 Hz or more apart).
    for (int32_t i = d.c2; i <= d.c3; ++i, u += d.s3)
        if (i >= 1) f(i, u);
}

// The caption "Каскад спектров (Спектров: n)".
QString CascadeCaption(int32_t count);
// The status panels: "D: " + unit and "G: Гистограмма" / "G: График".
QString DimensionPanelText(const QString& unit);
QString TypeDiagramPanelText(bool histogram);

}  // namespace cascadeview
