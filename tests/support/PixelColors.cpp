/*
 * Compares picture pixels with one exact colour, alpha included: rgb() is opaque, so a translucent
 * pixel does not match.
 */
#include "PixelColors.h"

#include "signal/GdiPainter.h"

namespace apptest {

bool IsColor(const QImage& image, int x, int y, int32_t bgr)
{
    return image.rect().contains(x, y) && image.pixel(x, y) == signalview::ColorFromBgr(bgr).rgb();
}

int CountColorIn(const QImage& image, const QRect& r, int32_t bgr)
{
    const QRgb want = signalview::ColorFromBgr(bgr).rgb();
    // A rectangle wholly outside the picture becomes empty, with its bottom above its top, so the
    // count stays 0.
    const QRect in = r.intersected(image.rect());
    int count = 0;
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) count += image.pixel(x, y) == want;
    return count;
}

int CountColor(const QImage& image, int32_t bgr)
{
    return CountColorIn(image, image.rect(), bgr);
}

}  // namespace apptest
