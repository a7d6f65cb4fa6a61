// The penstock diagram's rules, free of widgets: where the rays, their labels, the radius
// circles and the meters' dots go, the velocity scale and its limits, the channel code in a
// dot's colour and which dot lies under the mouse.
//
// Angles are in degrees, 0 at the top and growing clockwise; a point at distance rho and angle
// theta from the centre (cx, cy) lies at x = [cx + rho sin theta], y = [cy - rho cos theta],
// where [z] is z rounded to the nearest whole number, halves to even.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "model/ChannelTypes.h"
#include "model/GlobalState.h"

namespace vodovod {

// ---- Picture geometry ---------------------------------------------------------------------

// Below this side (in pixels) the penstock circle's radius would be negative: nothing is drawn.
inline constexpr int kSmallestSide = 60;
// Half the width of a meter's dot: the mouse within this distance of a dot's centre points at it.
inline constexpr double kDotReach = 7.5;
inline constexpr int kDotSize = 15;

int32_t Nearest(double z);
// The point at distance rho and angle theta (degrees) from the centre.
QPoint PolarPoint(int cx, int cy, double rho, double thetaDeg);
// The penstock circle's radius for a picture of W x H pixels: [min(W, H) / 2 - 30].
int32_t PictureRadiusFor(int W, int H);
// A mounting radius (mm) on the picture: pictureRadius x radius / (VD / 2), unrounded.
double RadiusOnPicture(int32_t pictureRadius, double radiusMm, int32_t VD);

// The angles of the rays 1..rayN: the first at rayU, each next one 360 / rayN further (added
// up as fractions, never reduced to one turn).
std::vector<double> RayAngles(int32_t rayU, int32_t rayN);
// Top-left corner of a ray's label of the given text size at the ray's end point, by the ray's
// angle: above, beside or below the end so that the label stays outside the circle.
QPoint RayLabelCorner(double thetaDeg, QPoint end, QSize text);
// The whole-degree angle of the dots on ray k (1-based): [(k - 1) x 360 / rayN] + rayU; a dot
// may lie up to half a degree off its ray line.
int32_t DotAngle(int32_t k, int32_t rayU, int32_t rayN);
// Top-left corner of a text of the given size centred on a point.
QPoint CentredCorner(QPoint at, QSize text);

// ---- The velocity scale ---------------------------------------------------------------------

inline constexpr int kScaleColors = 11;
inline constexpr int kScaleLimits = 10;
// The scale's colours (0x00BBGGRR): index 0 is 0 m/s, index k the velocities below limit k.
extern const std::array<int32_t, kScaleColors> VelocityColor;
// The upper limits of the scale in m/s (index k - 1 holds limit k).
using VelocityLimits = std::array<double, kScaleLimits>;
// The limits until the first computation: 0.8, 1.6, 2.0, 2.8, 4.0, 5.6, 7.2, 8.0, 8.8, 10.0.
VelocityLimits BuiltInLimits();

// What the scale and the tooltip read of the channels: a copy taken when the diagram is asked
// for, so that the drawing and the tooltip work from one set of values.
struct MeterReadings {
    modMain::PerChannel<int32_t> on{};
    modMain::PerChannel<int32_t> view{};
    modMain::PerChannel<int32_t> type{};
    modMain::PerChannel<float> flow{};
};
MeterReadings TakeReadings(const modMain::GlobalState& g);
inline constexpr int32_t kCurrentMeterType = channeltype::CurrentMeter;

// Spreads the limits over the whole metres per second around the velocities of every switched-on,
// shown current meter (placed or not), in single precision: lo = the largest whole number not above
// the smallest non-zero velocity, hi = the smallest whole number not below the largest; limit k =
// lo + k (hi - lo) / 10. With hi = lo the limits stay as they were. A meter at 0 m/s does not pull
// the lower end to 0.
void AccountVT(const MeterReadings& m, VelocityLimits& limits);
// The scale index of a velocity: 0 for 0 m/s, else the first limit (in single precision) above
// it, else 10.
int VelocityColorIndex(float v, const VelocityLimits& limits);
// "- 0 м/с", "- до 2,1 м/с", ...
QString LegendText(int index, const VelocityLimits& limits);
// The tooltip over a dot: "2,350 м/с".
QString VelocityText(float v);

// ---- The channel code in a colour -----------------------------------------------------------

// The colour with channel bits 0..5 in colour bits 0, 1 (red), 8, 9 (green), 16, 17 (blue); the
// other bits stay.
int32_t SetInColorNumberChannel(int32_t color, int32_t channel);
// The 6-bit number read back from colour bits 0, 1, 8, 9, 16 and 17.
int32_t GetInColorNumberChannel(int32_t color);

// ---- Pointing at a dot -------------------------------------------------------------------

struct DrawnDot {
    QPoint at;
    int32_t channel = 0;
};
// The channel of the dot under the point: the last drawn dot (the one on top) whose centre is
// within kDotReach pixels; 0 when there is none. The picture's pixels are not read: the dots'
// number labels and the rays over them would give other colours there.
int32_t DotChannelAt(const std::vector<DrawnDot>& dots, double x, double y);

}  // namespace vodovod
