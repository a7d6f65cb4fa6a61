/*
 * Makes white pictures and checks drawn ones pixel by pixel. HasText renders the expected text
 * separately and looks only at the pixels it inks, so other drawing around the letters does not
 * matter.
 */
#include "RotorViewsFixture.h"

#include "signal/GdiPainter.h"

namespace rotortest {

QImage WhitePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    signalview::SetPictureResolution(image);
    image.fill(Qt::white);
    return image;
}

int CountOtherThan(const QImage& image, int32_t bgr)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += !IsColor(image, x, y, bgr) && !IsColor(image, x, y, kWhite);
    return count;
}

bool HasText(const QImage& image, int x, int y, const QString& text, int32_t bgr)
{
    // The text alone on a white patch of its own size, then compared pixel by pixel.
    QImage probe = WhitePicture(1, 1);
    QSize size;
    {
        signalview::GdiPainter p(probe);
        p.setFont(signalview::PictureFont(8));
        size = p.textSize(text);
    }
    QImage alone = WhitePicture(size.width() + 2, size.height() + 2);
    {
        // The block ends the painter before the patch's pixels are read.
        signalview::GdiPainter p(alone);
        p.setFont(signalview::PictureFont(8));
        p.setTextColor(bgr);
        p.textOut(1, 1, text);
    }
    int inked = 0;
    for (int row = 0; row < alone.height(); ++row)
        for (int col = 0; col < alone.width(); ++col) {
            if (IsColor(alone, col, row, kWhite)) continue;
            ++inked;
            // The text starts at (1, 1) on the patch, so that patch pixel corresponds to (x, y) in
            // the image.
            if (!IsColor(image, x - 1 + col, y - 1 + row, bgr)) return false;
        }
    // Text that leaves no ink, such as an empty string, counts as not found.
    return inked > 0;
}

}  // namespace rotortest
