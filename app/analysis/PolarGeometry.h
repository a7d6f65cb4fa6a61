// The polar chart's geometry as plain functions: centre, outer radius, ring spacing and the
// zero ring of a picture, the radius of a deviation and the angle of a pole, the limit rings a
// ring step shows, where the rings' labels stand, the spokes' angles and the place of the
// first-harmonic cross. No widget is involved; the chart, the tests and qdl-render use these.
//
// Coordinates are picture pixels (origin top left, y downwards), angles in radians growing
// clockwise on the screen; a real value becomes a pixel through Pixel, halves to even.
#pragma once

#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "signal/ScaleLabels.h"

namespace rotorview {

// π and 2π as the program takes them.
inline constexpr double kPi = 3.14159265358;
inline constexpr double kTwoPi = 6.28318530716;

// Level colours (0x00BBGGRR) and the one colour of "Монотонная".
inline constexpr int32_t kGreen = 0x00FF00;
inline constexpr int32_t kYellow = 0x00FFFF;
inline constexpr int32_t kRed = 0x0000FF;
inline constexpr int32_t kCyan = 0xFFFF00;
inline constexpr int32_t kWhite = 0xFFFFFF;
inline constexpr int32_t kBlack = 0x000000;

// x rounded to the nearest integer, halves to even, held within ±2^28; NaN gives 0.
int32_t Pixel(double x);

// The chart's frame in a picture of W x H pixels with the margin o (the width of "123") and
// the ring step s (percent per ring).
struct PolarFrame {
    int32_t W = 0, H = 0, o = 0, s = 1;
    int32_t cx = 0, cy = 0;  // centre
    int32_t R0 = 0;          // outer ring
    double d = 0;            // ring spacing, R0 / 6
    int32_t R5 = 0;          // the 0 % ring, ⟨R0 − d⟩
    // A picture in which half the smaller side is below the margin gets nothing drawn.
    bool drawable() const { return d >= 0; }
};
PolarFrame PolarFrameOf(int32_t W, int32_t H, int32_t o, int32_t s);

// The rings 0 (the centre) .. 6 (the outer ring); ring 5 is the thick 0 % ring.
inline constexpr std::size_t kZeroRing = 5;
// The labels of rings 0..6, in that order: ring i's label (i - 5) s with the top left corner of
// its text at the top of the ring, (cx, ⟨cy − i d⟩).
std::vector<scalelabels::Label> RingLabels(const PolarFrame& f);

// Radius of a deviation v in percent: v in single precision, clamped to −5 s .. s, then
// v d / s + R5 in single precision (the centre is −5 s, the outer ring +s).
float DeviationRadius(const PolarFrame& f, double v);
// Angle of pole k (1..P): pole 1 straight up, the others clockwise.
double PoleAngle(int32_t k, int32_t P);
// The point at angle theta and radius r: (⟨r cos θ + cx⟩, ⟨r sin θ + cy⟩).
QPoint PolarPoint(const PolarFrame& f, double theta, double r);

// The level colour of two deviations (green within ±3 % inclusive, yellow below 8 %, red
// otherwise), or cyan for "Монотонная".
int32_t LevelColour(double a, double b, bool mono);

// The limit rings of "Границы" in drawing order: +3 % (yellow, when s >= 3), −3 % (yellow, when
// its radius is above 0), +8 % (red, when s >= 8), −8 % (red, when its radius is above 0).
struct LimitRing {
    int32_t percent = 0;
    int32_t radius = 0;
    int32_t colour = 0;
};
std::vector<LimitRing> LimitRings(const PolarFrame& f);

// The spoke settings as the chart uses them: the count held within 1..36, the first pole at
// least 1, the direction 0 (left, counter-clockwise) or 1 (right, clockwise).
struct Spokes {
    int32_t n = 8, p = 1, d = 1;
    bool visible = true;
};
Spokes SpokesOf(int32_t SpicaN, int32_t SpicaP, int32_t SpicaD, int32_t SpicaV);
// Angles of spokes 1..n for P poles: spoke 1 at pole p's angle (a pole beyond P continues
// around the circle), then steps of 2π / n, clockwise for d = 1.
std::vector<double> SpokeAngles(const Spokes& s, int32_t P);

// Centre of the first-harmonic cross of amplitude a (percent) and phase (degrees): at a d / s
// from the centre (single precision, not offset by R5, not clamped), phase 0 straight up,
// 90° to the left.
QPoint FirstHarmonicPoint(const PolarFrame& f, double amplitude, double phaseDegrees);

}  // namespace rotorview
