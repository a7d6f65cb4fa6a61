// Draws the penstock diagram onto a persistent RGB32 picture: the penstock circle, the rays with
// their labels, the radius circles with theirs, a dot for every placed and shown channel in the
// colour of its velocity (with the channel's number in the colour's low bits and written on the
// dot), and the scale's legend. No antialiasing: every colour but the dots' has components that
// are multiples of 4 and so carries channel code 0.
#pragma once

#include <QImage>
#include <vector>

#include "services/VodovodGeometry.h"
#include "services/VodovodSettings.h"

namespace vodovod {

// The picture's size and centre at the last resize that drew.
struct PictureFrame {
    int W = 0, H = 0;
    int cx = 0, cy = 0;
};

struct PictureResult {
    bool drawn = false;            // false: the picture was too small and was left as it was
    int32_t pictureRadius = 0;
    std::vector<DrawnDot> dots;    // in drawing order (the last one on top)
    std::vector<QPoint> rayEnds;   // end point of each ray
};

// Colours of the frame (0x00BBGGRR).
inline constexpr int32_t kTextColor = 252 | (252 << 8) | (252 << 16);
inline constexpr int32_t kCircleColor = 252;
inline constexpr int32_t kRayColor = 252 << 8;
inline constexpr int32_t kRadiusColor = 252 | (252 << 8);

// Draws the diagram. The limits are recomputed from the readings (AccountVT) when at least one
// dot is drawn; otherwise they and the legend keep their previous values. A frame whose smaller
// side is under kSmallestSide pixels draws nothing.
PictureResult BuildVodovodPicture(QImage& image, const PictureFrame& frame, const VodovodLayout& layout,
                                  const MeterReadings& meters, VelocityLimits& limits);

}  // namespace vodovod
