/*
 * Computes where the parts of the penstock diagram go and which colour a velocity gets, without a
 * widget or painter. Lengths and ray angles stay fractional until a pixel position is needed, and
 * Nearest then rounds them all alike. For the colours, AccountVT derives the limits from a copy of
 * the readings, and VelocityColorIndex and LegendText must be given those same limits for dots and
 * legend to agree.
 */
#include "services/VodovodGeometry.h"

#include <algorithm>
#include <cmath>

#include "model/StateProcedures.h"
#include "text/Numbers.h"

namespace vodovod {

namespace {

// Degrees to radians as the diagram has always converted them.
constexpr double kPi = 3.14159265358;

constexpr int32_t Bgr(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

}  // namespace

// Every component is a multiple of 4, so its two lowest bits are clear. SetInColorNumberChannel
// puts the channel there, which shifts a component by 3 at the most and keeps the scale colours
// distinct.
const std::array<int32_t, kScaleColors> VelocityColor = {
    Bgr(252, 0, 0),   Bgr(252, 100, 0), Bgr(252, 204, 0), Bgr(252, 252, 0), Bgr(152, 252, 0), Bgr(0, 252, 0),
    Bgr(0, 252, 204), Bgr(0, 100, 252), Bgr(0, 0, 252),   Bgr(100, 0, 252), Bgr(252, 0, 252),
};

int32_t Nearest(double z)
{
    return vb::clngOr(z, 0);
}

QPoint PolarPoint(int cx, int cy, double rho, double thetaDeg)
{
    const double t = thetaDeg * kPi / 180;
    // The cosine is subtracted because picture y grows downwards: from centre (100, 100), rho 70
    // at 90 degrees gives (170, 100).
    return {Nearest(cx + rho * std::sin(t)), Nearest(cy - rho * std::cos(t))};
}

int32_t PictureRadiusFor(int W, int H)
{
    return Nearest(std::min(W, H) / 2.0 - 30);
}

// VD counts as a diameter, so a radius of VD / 2 falls on the penstock circle; with a picture
// radius of 200 and VD 5000, 1250 mm gives 100 pixels.
double RadiusOnPicture(int32_t pictureRadius, double radiusMm, int32_t VD)
{
    return pictureRadius * radiusMm / (VD / 2.0);
}

std::vector<double> RayAngles(int32_t rayU, int32_t rayN)
{
    std::vector<double> out;
    // No rays gives an empty list and keeps the division below away from zero.
    if (rayN < 1) return out;
    out.reserve(static_cast<size_t>(rayN));
    double theta = rayU;
    for (int32_t i = 1; i <= rayN; ++i) {
        out.push_back(theta);
        theta += 360.0 / rayN;
    }
    return out;
}

QPoint RayLabelCorner(double t, QPoint end, QSize text)
{
    const int x = end.x(), y = end.y(), w = text.width(), h = text.height();
    const auto in = [t](double a, double b) { return t >= a && t <= b; };
    if (in(0, 5)) return {Nearest(x - w / 2.0), y - h};                 // centred above
    if (in(6, 85)) return {x, y - h};                                    // right, above
    if (in(86, 95)) return {x, Nearest(y - h / 2.0)};                    // right, centred
    if (in(175, 185)) return {Nearest(x - w / 2.0), y};                  // centred below
    if (in(186, 265)) return {x - w, y};                                 // left, below
    if (in(266, 275)) return {x - w, Nearest(y - h / 2.0)};              // left, centred
    if (in(276, 359)) return {x - w, y - h};                             // left, above
    return {x, y};                                                       // right, below
}

int32_t DotAngle(int32_t k, int32_t rayU, int32_t rayN)
{
    if (rayN < 1) return rayU;
    // Only the step from the first ray is rounded: with 7 rays, ray 2 lies at 51.43 degrees, so
    // its dots go to 51 + rayU.
    return Nearest((k - 1) * 360.0 / rayN) + rayU;
}

QPoint CentredCorner(QPoint at, QSize text)
{
    return {Nearest(at.x() - text.width() / 2.0), Nearest(at.y() - text.height() / 2.0)};
}

VelocityLimits BuiltInLimits()
{
    return {0.8, 1.6, 2.0, 2.8, 4.0, 5.6, 7.2, 8.0, 8.8, 10.0};
}

MeterReadings TakeReadings(const modMain::GlobalState& g)
{
    MeterReadings m;
    m.on = g.ChannelOn;
    m.view = g.ChannelView;
    m.type = g.ChannelType;
    m.flow = g.VertuschkaFlow;
    return m;
}

void AccountVT(const MeterReadings& m, VelocityLimits& limits)
{
    float vmin = 0, vmax = 0;
    for (size_t s = 0; s < modMain::ChannelsPerFrame; ++s) {
        if (m.on[s] == 0 || m.view[s] == 0 || m.type[s] != kCurrentMeterType) continue;
        const float v = m.flow[s];
        if (v > vmax) vmax = v;
        // The minimum starts from the first non-zero maximum, so zeros before it do not count.
        // Velocities 0, 2.3 and 1.2 end with vmin 1.2 and vmax 2.3, hence lo 1, hi 3 and limits
        // 1.2, 1.4 ... 3.0.
        if (vmin == 0) vmin = vmax;
        if (v != 0 && v < vmin) vmin = v;
    }
    const float hi = std::ceil(vmax), lo = std::floor(vmin);
    const float d = hi - lo;
    // Equal ends would make all ten limits the same, and an infinite velocity would make them
    // useless; both keep the previous limits.
    if (d == 0 || !std::isfinite(d)) return;
    for (int k = 1; k <= kScaleLimits; ++k) limits[static_cast<size_t>(k - 1)] = lo + k * static_cast<double>(d) / 10;
}

int VelocityColorIndex(float v, const VelocityLimits& limits)
{
    if (v == 0) return 0;
    // A velocity equal to a limit belongs to the next band. The cast matters for this: 1.4 in
    // single precision is slightly below 1.4 in double, so an uncast limit would count as above
    // it.
    for (int k = 1; k <= kScaleLimits; ++k)
        if (static_cast<float>(limits[static_cast<size_t>(k - 1)]) > v) return k;
    return kScaleLimits;
}

QString LegendText(int index, const VelocityLimits& limits)
{
    if (index <= 0) return QStringLiteral("- 0 м/с");
    const double limit = limits[static_cast<size_t>(std::min(index, kScaleLimits) - 1)];
    return QStringLiteral("- до ") + vb::format(limit, QStringLiteral("0.0")) + QStringLiteral(" м/с");
}

QString VelocityText(float v)
{
    return vb::format(v, QStringLiteral("0.000")) + QStringLiteral(" м/с");
}

int32_t SetInColorNumberChannel(int32_t color, int32_t channel)
{
    return modMain::ColorWithChannelCode(color, channel);
}

int32_t GetInColorNumberChannel(int32_t color)
{
    // Channel 37 is binary 100101, stored as 1 in red, 1 in green and 2 in blue; read back, that
    // is 1 + 4 + 32.
    return (color & 3) | (((color >> 8) & 3) << 2) | (((color >> 16) & 3) << 4);
}

int32_t DotChannelAt(const std::vector<DrawnDot>& dots, double x, double y)
{
    for (auto it = dots.rbegin(); it != dots.rend(); ++it) {
        // Squared distances avoid a root, and the edge counts as a hit: offsets 4.5 and 6 give
        // 56.25, exactly 7.5 squared.
        const double dx = x - it->at.x(), dy = y - it->at.y();
        if (dx * dx + dy * dy <= kDotReach * kDotReach) return it->channel;
    }
    return 0;
}

}  // namespace vodovod
