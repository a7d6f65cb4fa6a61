// Circles on a view's picture (the chart's rings, the diagram's points): the outline fills its
// box left..right-1 x top..bottom-1, wide pens are centred on the curve, the filled form takes
// its fill inside the outline, and an inverted circle drawn twice restores the picture.
#include "RotorFixture.h"
#include "signal/GdiPainter.h"

using namespace rotortest;

namespace {

QImage white(int w = 60, int h = 60)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The smallest rectangle holding every pixel of the colour.
QRect extentOf(const QImage& image, int32_t bgr)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsColor(image, x, y, bgr)) r = r.united(QRect(x, y, 1, 1));
    return r;
}

}  // namespace

TEST(Ellipse, AnOutlineFillsItsBoxAndLeavesItsInsideAlone)
{
    QImage image = white();
    {
        signalview::GdiPainter p(image);
        p.setPen(0x0000FF);
        p.ellipse(10, 20, 31, 41);  // a circle of radius 10 around (20, 30)
    }
    EXPECT_EQ(extentOf(image, 0x0000FF), QRect(10, 20, 21, 21));
    EXPECT_TRUE(IsColor(image, 20, 30, 0xFFFFFF));
    EXPECT_TRUE(IsColor(image, 20, 20, 0x0000FF));
    EXPECT_TRUE(IsColor(image, 30, 30, 0x0000FF));
}

TEST(Ellipse, AWidePenIsCentredOnTheCurve)
{
    QImage image = white();
    {
        signalview::GdiPainter p(image);
        p.setPen(0x00FF00, 3);
        p.ellipse(10, 10, 41, 41);
    }
    const QRect e = extentOf(image, 0x00FF00);
    // One pixel outside the thin outline's box on the left and top (the right and bottom edges
    // round the other way).
    EXPECT_EQ(e.left(), 9);
    EXPECT_EQ(e.top(), 9);
    EXPECT_GE(e.right(), 40);
    EXPECT_TRUE(IsColor(image, 25, 11, 0x00FF00));
    EXPECT_TRUE(IsColor(image, 25, 25, 0xFFFFFF));
}

TEST(Ellipse, AFilledCircleHasItsFillInsideAndItsPenAround)
{
    QImage image = white();
    {
        signalview::GdiPainter p(image);
        p.setPen(0x000000);
        p.filledEllipse(20, 20, 25, 25, 0x00FFFF);
    }
    EXPECT_TRUE(IsColor(image, 22, 22, 0x00FFFF));
    EXPECT_EQ(extentOf(image, 0x000000).united(extentOf(image, 0x00FFFF)), QRect(20, 20, 5, 5));
}

TEST(Ellipse, AnInvertedCircleDrawnTwiceRestoresThePicture)
{
    QImage image = white();
    image.setPixel(25, 15, qRgb(10, 200, 30));
    const QImage before = image.copy();
    {
        signalview::GdiPainter p(image);
        p.setInvert(true);
        p.ellipse(15, 15, 36, 36);
        EXPECT_NE(image, before);
        p.ellipse(15, 15, 36, 36);
    }
    EXPECT_EQ(image, before);
}
