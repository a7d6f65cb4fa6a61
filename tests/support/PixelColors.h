// Reading a view's picture in tests: the drawing colours carry the channel code in their low
// bits, so a pixel is compared with the exact colour (0x00BBGGRR, as the program stores it).
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>

namespace apptest {

// The pixel at (x, y) has exactly this colour (false outside the picture).
bool IsColor(const QImage& image, int x, int y, int32_t bgr);
// Pixels of exactly this colour within the rectangle (clipped to the picture).
int CountColorIn(const QImage& image, const QRect& r, int32_t bgr);
// Pixels of exactly this colour in the whole picture.
int CountColor(const QImage& image, int32_t bgr);

}  // namespace apptest
