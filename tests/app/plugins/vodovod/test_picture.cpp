// The penstock diagram pixel by pixel: the frame's colours, the dots' places and coded colours,
// the legend, and what is left alone (a too small picture, limits when no dot is drawn).
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <set>

#include "QtPrinters.h"
#include "QtTestApp.h"
#include "VodovodFixture.h"
#include "services/VodovodPicture.h"
#include "signal/GdiPainter.h"

using namespace vodovod;
using vodovodtest::AllMetersAt;

namespace {

class VodovodPicture : public ::testing::Test {
protected:
    void SetUp() override { testsupport::qtApp(); }

    PictureResult draw(int W, int H)
    {
        image = QImage(W, H, QImage::Format_RGB32);
        signalview::SetPictureResolution(image);
        image.fill(Qt::darkGray);
        return BuildVodovodPicture(image, {W, H, static_cast<int>(std::lround(W / 2.0)), H / 2}, layout, meters, limits);
    }
    int32_t at(int x, int y) const { return signalview::BgrFromRgb(image.pixel(x, y)); }
    // True when a pixel of that colour lies within one pixel of (x, y) (circles are rasterised
    // to the nearest pixel either way).
    bool near(int x, int y, int32_t bgr) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.valid(x + dx, y + dy) && at(x + dx, y + dy) == bgr) return true;
        return false;
    }
    // The colours of a dot's disc other than its black number.
    std::set<int32_t> discColours(QPoint c) const
    {
        std::set<int32_t> out;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
                if (dx * dx + dy * dy <= 36 && at(c.x() + dx, c.y() + dy) != 0) out.insert(at(c.x() + dx, c.y() + dy));
        return out;
    }

    VodovodLayout layout;
    MeterReadings meters = AllMetersAt(2.35f);
    VelocityLimits limits = BuiltInLimits();
    QImage image;
};

}  // namespace

TEST_F(VodovodPicture, TheFrameIsDrawnInItsPlainColours)
{
    const PictureResult r = draw(400, 300);
    ASSERT_TRUE(r.drawn);
    const int cx = 200, cy = 150, R = 120;
    EXPECT_EQ(r.pictureRadius, R);
    // Background.
    EXPECT_EQ(at(cx + 5, cy + R + 20), 0);
    // The penstock circle between rays 1 and 2 (22.5 degrees).
    const QPoint onCircle = PolarPoint(cx, cy, R, 22.5);
    EXPECT_TRUE(near(onCircle.x(), onCircle.y(), kCircleColor));
    // Ray 5 (straight down, no meters on it) between the radii of R6 and R7.
    EXPECT_EQ(at(cx, cy + 40), kRayColor);
    // Ray ends as the geometry puts them.
    ASSERT_EQ(r.rayEnds.size(), 8u);
    EXPECT_EQ(r.rayEnds[0], QPoint(cx, cy - R));
    EXPECT_EQ(r.rayEnds[2], QPoint(cx + R, cy));
    // Radius circle 1 (3693 of 3745 mm) at 202.5 degrees, where no ray and no dot lies.
    const QPoint onR1 = PolarPoint(cx, cy, RadiusOnPicture(R, 3693, 7490), 202.5);
    EXPECT_TRUE(near(onR1.x(), onR1.y(), kRadiusColor));
    // White label texts exist (the ray labels) and nothing but the dots carries a channel code.
    bool white = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int32_t p = at(x, y);
            white = white || p == kTextColor;
            if (GetInColorNumberChannel(p) != 0) {
                const int32_t c = GetInColorNumberChannel(p);
                EXPECT_EQ(p, SetInColorNumberChannel(VelocityColor[4], c)) << x << "," << y;
            }
        }
    EXPECT_TRUE(white);
}

TEST_F(VodovodPicture, EveryPlacedShownChannelGetsADotInTheColourOfItsVelocity)
{
    meters.flow[modMain::ChannelSlot(8)] = 0;  // a meter standing still
    meters.view[modMain::ChannelSlot(24)] = 0;  // placed, not shown
    // Large enough that the dots of neighbouring radii do not overlap.
    const PictureResult r = draw(1000, 800);
    const int cx = 500, cy = 400, R = 370;
    // The built-in frame places 26 channels on the first four rays; 24 is not shown.
    ASSERT_EQ(r.dots.size(), 25u);
    // The still meter does not pull the scale to 0: 2.1 .. 3.0.
    EXPECT_NEAR(limits[0], 2.1, 1e-12);
    EXPECT_NEAR(limits[9], 3.0, 1e-12);
    for (const DrawnDot& d : r.dots) {
        const int32_t scale = d.channel == 8 ? VelocityColor[0] : VelocityColor[4];
        EXPECT_EQ(discColours(d.at), std::set<int32_t>{SetInColorNumberChannel(scale, d.channel)}) << d.channel;
        EXPECT_NE(d.channel, 24);
    }
    // Radius 3 on ray 2 (channel 21) lies at 45 degrees, [370 x 3013 / 3745] from the centre.
    const int32_t rho3 = Nearest(RadiusOnPicture(R, 3013, 7490));
    bool found = false;
    for (const DrawnDot& d : r.dots) found = found || (d.channel == 21 && d.at == PolarPoint(cx, cy, rho3, 45));
    EXPECT_TRUE(found);
    // Where channel 24 (radius 3, ray 3) would be, nothing carries its code.
    const QPoint hidden = PolarPoint(cx, cy, rho3, 90);
    for (int dy = -7; dy <= 7; ++dy)
        for (int dx = -7; dx <= 7; ++dx)
            EXPECT_NE(GetInColorNumberChannel(at(hidden.x() + dx, hidden.y() + dy)), 24);
}

TEST_F(VodovodPicture, WithSevenRaysTheDotsTakeWholeDegrees)
{
    layout.RayN = 7;
    layout.Place(1, 2) = 30;
    const PictureResult r = draw(1000, 800);  // the half degree is more than a pixel here
    const QPoint expected = PolarPoint(500, 400, Nearest(RadiusOnPicture(370, 3693, 7490)), 51);
    bool found = false;
    for (const DrawnDot& d : r.dots)
        if (d.channel == 30) {
            found = true;
            EXPECT_EQ(d.at, expected);
            EXPECT_NE(d.at, PolarPoint(500, 400, Nearest(RadiusOnPicture(370, 3693, 7490)), 360.0 / 7));
        }
    EXPECT_TRUE(found);
}

TEST_F(VodovodPicture, TheLegendShowsThePlainScaleColoursAndTheLimits)
{
    draw(400, 300);
    for (int j = 0; j < kScaleColors; ++j) {
        const int y = 10 + 19 * j;
        EXPECT_EQ(at(10, y), VelocityColor[static_cast<size_t>(j)]) << j;
        EXPECT_EQ(at(4, y), VelocityColor[static_cast<size_t>(j)]) << j;
    }
    // The texts start at x = 20: white pixels in the row band of the first text.
    bool text = false;
    for (int y = 3; y < 3 + 14; ++y)
        for (int x = 20; x < 80; ++x) text = text || at(x, y) == kTextColor;
    EXPECT_TRUE(text);
}

TEST_F(VodovodPicture, WithoutADotTheLimitsStay)
{
    meters.view.fill(0);
    meters.view[modMain::ChannelSlot(31)] = 1;  // shown but not placed: it still counts when a dot is drawn
    const PictureResult r = draw(400, 300);
    EXPECT_TRUE(r.drawn);
    EXPECT_TRUE(r.dots.empty());
    EXPECT_EQ(limits, BuiltInLimits());
}

TEST_F(VodovodPicture, APictureUnderSixtyPixelsIsLeftAsItWas)
{
    for (const QSize size : {QSize(59, 300), QSize(400, 40), QSize(1, 1)}) {
        const PictureResult r = draw(size.width(), size.height());
        EXPECT_FALSE(r.drawn) << size.width() << "x" << size.height();
        EXPECT_EQ(image.pixel(0, 0), QColor(Qt::darkGray).rgb());
        EXPECT_EQ(limits, BuiltInLimits());
    }
    EXPECT_TRUE(draw(60, 60).drawn);
}
