// The shaft orbit's geometry as plain functions of its inputs: which channel of the pair is
// plotted across and which up (and with what signs) from the sensors' directions, the automatic
// scale, codes turned into base units and picture pixels, the raw orbit's points, the
// once-per-revolution ellipse, the arrow towards an orbit centre off the picture and the status
// and header texts. No widget is involved; the window, the tools and the tests use these.
//
// Coordinates are picture pixels (origin top left, y downwards). Real values become pixels
// through Nearest, halves to even, held within a range that the drawing's integer arithmetic
// can take: a far-away point stays far away, and nothing non-finite ever reaches an integer.
#pragma once

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "model/GlobalState.h"

namespace orbitview {

// The picture's notices.
inline const QString kNotAPairText = QStringLiteral("Построение траектории невозможно");
inline const QString kDirectionsText = QStringLiteral("Траекторию невозможно построить по направлениям: ");
inline const QString kCaption = QStringLiteral("Траектория движения вала");
inline const QString kCentreText = QStringLiteral("Центр траектории");

// The farthest a pixel coordinate goes either way (the drawing clips beyond the picture).
inline constexpr int32_t kFarPixel = 1 << 28;

// x rounded to the nearest integer, halves to even, held within -kFarPixel..kFarPixel; NaN
// gives 0.
int32_t Nearest(double x);

// ---- The pair and its directions -----------------------------------------------------------

// Which channel is plotted across (h) and which up (v), and the screen signs. A sign the rule
// did not set is 0; h and v keep the channels given when the first direction is none of the
// four.
struct OrbitAxes {
    int32_t h = 0, v = 0;
    int32_t signH = 0, signV = 0;
    bool resolved = false;  // one of the eight combinations
};
OrbitAxes DirectionRule(const QString& dirX, const QString& dirY, int32_t x, int32_t y, int32_t hBefore,
                        int32_t vBefore);

// Base units per code of a channel: 1.25 / 4^range / sensitivity. The input range is taken out
// as the once-per-revolution orbit's amplitudes have it taken out, so that both modes agree on
// every range. 0 when the sensitivity is 0 or not finite (the channel cannot be drawn).
double UnitsPerCode(float sens, int32_t gain);

// The amplitude of a channel for the automatic scale: nearest(m x unitsPerCode), m being the
// largest deviation over the signal window or, with the begin point as offset, |begin point +
// largest deviation|.
int32_t OrbitAmplitude(int32_t channelMax, float beginPoint, bool accountOffset, double unitsPerCode);

// The first ladder entry strictly greater than both amplitudes, or `current` when none is.
int32_t AutoScale(const std::array<int32_t, modMain::ScaleYTableN>& table, int32_t tableMax, int32_t aX,
                  int32_t aY, int32_t current);

// ---- Mapping ---------------------------------------------------------------------------------

// Codes of the across and the up channel to pixels: P = (nearest((cH - oH) kH + CX),
// nearest((cV - oV) kV + CY)).
struct OrbitMapping {
    double kH = 0, kV = 0;  // pixels per code, signs included
    double oH = 0, oV = 0;  // offsets in codes
    int32_t cx = 0, cy = 0;

    QPoint map(double codeH, double codeV) const
    {
        return {Nearest((codeH - oH) * kH + cx), Nearest((codeV - oV) * kV + cy)};
    }
};

// The offset of a channel in codes: its begin point (nearest) with AccountOffset, else its DC
// level with StatusFilterConst, else 0.
double OrbitOffset(bool accountOffset, bool statusFilterConst, float beginPoint, int32_t zero);

// The frames begin..end held within 1..dataN, begin not above end (both 0 without frames).
struct FrameRange {
    int32_t begin = 0, end = 0;
};
FrameRange ClampFrames(int32_t begin, int32_t end, int32_t dataN);

// ---- Once-per-revolution orbit ---------------------------------------------------------------

// The rotation-frequency lines of the pair: double amplitudes in base units, phases in degrees.
struct FirstHarmonic {
    double aH = 0, aV = 0;
    int32_t phiH = 0, phiV = 0;
};
// The ellipse's points for t = 0, then Δ, 2Δ, ... while t <= 2π + Δ (Δ = 2π / 1000).
std::vector<QPoint> FirstHarmonicPath(const FirstHarmonic& a, int32_t signH, int32_t signV, double unitsPerPixel,
                                      int32_t cx, int32_t cy);

// ---- Arrow -----------------------------------------------------------------------------------

// The orbit centre lies inside the picture (its edges included).
bool CentreInside(int32_t ox, int32_t oy, int32_t width, int32_t height);

// The arrow from the picture centre towards the orbit centre: the outline P0, P1, P2, P3, T,
// then from P0 again Q1, Q2, Q3, T.
struct Dart {
    std::array<QPoint, 5> left;   // P0, P1, P2, P3, T
    std::array<QPoint, 5> right;  // P0, Q1, Q2, Q3, T
};
Dart DirectionDart(int32_t ox, int32_t oy, int32_t width, int32_t height);

// ---- Grid ------------------------------------------------------------------------------------

// One grid line: where it is and the value its label shows (in the display unit).
struct GridLine {
    int32_t at = 0;
    double label = 0;
    bool beforeAxis = false;  // above the horizontal axis / left of the vertical one
};
// The grid lines inside the picture on one axis: centre c, picture side `side`, the other
// picture side for the step (step = min(W, H) / 10), the sign of the channel on this axis.
std::vector<GridLine> GridLines(int32_t centre, int32_t side, int32_t smallerSide, int32_t scaleXY, int32_t sign,
                                int32_t divisor);

// ---- Texts -----------------------------------------------------------------------------------

QString DirectionsCaption(const QString& dirX, const QString& dirY);
QString DimensionPanelText(int32_t scaleXY, int32_t divisor, const QString& unit);
QString WindowPanelText(const QString& beginTime, const QString& endTime);
QString CursorPanelText(bool cursorMode, const QString& x, const QString& y);
// The begin point of the across and the up channel, whole base units rounded down; a channel
// not set yet (0) shows "-".
QString BeginPointPanelText(const modMain::GlobalState& g, int32_t h, int32_t v);
// The crosshair's read-out: floor((axis - pointer) x unitsPerPixel).
QString CursorReadout(int32_t axis, double pointer, double unitsPerPixel);

// The header of the picture copy; a channel Y beyond the last channel shows "-" in its line.
QString CopyHeaderText(const modMain::GlobalState& g, int32_t x, int32_t y);

}  // namespace orbitview
