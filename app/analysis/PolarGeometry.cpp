/*
 * Turns a picture size, a ring step and deviations into radii, angles and whole pixels.
 * PolarFrameOf comes first, because the radii are measured from the spacing d and the zero ring R5
 * it derives; spoke settings go through SpokesOf before SpokeAngles uses them. Positions stay in
 * floating point until Pixel rounds them at the end, and nothing is remembered between calls.
 */
#include "analysis/PolarGeometry.h"

#include <algorithm>
#include <cmath>

#include "model/modDisplay.h"
#include "text/Numbers.h"

namespace rotorview {

namespace {

// Converting a double outside the int32_t range is undefined, so Pixel clamps first; 2^28 also
// leaves headroom for the small offsets callers add.
constexpr double kFar = 1 << 28;
constexpr int32_t kMostSpokes = 36;

}  // namespace

int32_t Pixel(double x)
{
    // NaN would pass through std::clamp unchanged and reach the cast.
    if (std::isnan(x)) return 0;
    return static_cast<int32_t>(vb::roundHalfEven(std::clamp(x, -kFar, kFar)));
}

PolarFrame PolarFrameOf(int32_t W, int32_t H, int32_t o, int32_t s)
{
    PolarFrame f;
    f.W = W;
    f.H = H;
    f.o = o;
    // DeviationRadius, LimitRings and FirstHarmonicPoint divide by s, so it must not be 0.
    f.s = std::max(s, 1);
    f.cx = Pixel(W / 2.0);
    f.cy = Pixel(H / 2.0);
    // The smaller side sets the radius: 400 x 300 with margin 20 gives centre (200, 150), R0 =
    // 130, d = 21.67 and R5 = 108.
    f.R0 = H < W ? f.cy - o : f.cx - o;
    f.d = f.R0 / 6.0;
    f.R5 = Pixel(f.R0 - f.d);
    return f;
}

std::vector<scalelabels::Label> RingLabels(const PolarFrame& f)
{
    std::vector<scalelabels::Label> labels;
    for (int32_t i = 0; i <= 6; ++i)
        labels.push_back({QPoint(f.cx, Pixel(f.cy - i * f.d)), vb::intText((i - 5) * f.s)});
    return labels;
}

float DeviationRadius(const PolarFrame& f, double v)
{
    float x = static_cast<float>(v);
    const auto top = static_cast<float>(f.s), bottom = -5.0f * static_cast<float>(f.s);
    if (x > top) x = top;
    if (x < bottom) x = bottom;
    // With s = 5, d = 20 and R5 = 100, v = 2.5 gives 110 and v = -25 gives 0.
    return static_cast<float>(static_cast<double>(x) * f.d / f.s + f.R5);
}

double PoleAngle(int32_t k, int32_t P)
{
    return -kPi / 2 + (k - 1) * kTwoPi / P;
}

QPoint PolarPoint(const PolarFrame& f, double theta, double r)
{
    return {Pixel(r * std::cos(theta) + f.cx), Pixel(r * std::sin(theta) + f.cy)};
}

int32_t LevelColour(double a, double b, bool mono)
{
    return mono ? kCyan : static_cast<int32_t>(modMain::ColorLevel(a, b));
}

std::vector<LimitRing> LimitRings(const PolarFrame& f)
{
    std::vector<LimitRing> rings;
    auto add = [&](int32_t percent, bool shown, int32_t colour) {
        const int32_t r = Pixel(percent * f.d / f.s + f.R5);
        // An inner ring has no place once its radius falls to 0: with s = 1, d = 20 and R5 = 100,
        // -3 % lies at 40, but -8 % comes to -60 and is left out.
        if (percent > 0 ? shown : r > 0) rings.push_back({percent, r, colour});
    };
    add(3, f.s >= 3, kYellow);
    add(-3, true, kYellow);
    add(8, f.s >= 8, kRed);
    add(-8, true, kRed);
    return rings;
}

Spokes SpokesOf(int32_t SpicaN, int32_t SpicaP, int32_t SpicaD, int32_t SpicaV)
{
    Spokes s;
    s.n = std::clamp(SpicaN, 1, kMostSpokes);
    s.p = std::max(SpicaP, 1);
    s.d = SpicaD != 0 ? 1 : 0;
    s.visible = SpicaV != 0;
    return s;
}

std::vector<double> SpokeAngles(const Spokes& s, int32_t P)
{
    std::vector<double> angles;
    // Guards the division by P below; the caller's loop over the empty list then draws nothing.
    if (P < 1) return angles;
    const double first = (s.p - 1) * kTwoPi / P - kPi / 2;
    const double step = (s.d == 0 ? -kTwoPi : kTwoPi) / s.n;
    for (int32_t j = 1; j <= s.n; ++j) angles.push_back(first + (j - 1) * step);
    return angles;
}

QPoint FirstHarmonicPoint(const PolarFrame& f, double amplitude, double phaseDegrees)
{
    const auto a = static_cast<float>(amplitude);
    const auto ra = static_cast<float>(static_cast<double>(a) * f.d / f.s);
    // Sine serves x and cosine y here, so the added π puts phase 0 at (0, -1), above the centre,
    // and phase 90 at (-1, 0).
    const double angle = phaseDegrees * kPi / 180 + kPi;
    return {Pixel(ra * std::sin(angle) + f.cx), Pixel(ra * std::cos(angle) + f.cy)};
}

}  // namespace rotorview
