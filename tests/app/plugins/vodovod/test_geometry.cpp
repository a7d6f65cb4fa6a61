// The penstock diagram's rules: ray angles and label places, dot angles, the velocity scale's
// limits and colours, the channel code in a colour and the dot under the mouse.
#include <gtest/gtest.h>

#include <cmath>

#include "QtPrinters.h"
#include "VodovodFixture.h"
#include "services/VodovodGeometry.h"
#include "services/VodovodPicture.h"

using namespace vodovod;
using vodovodtest::AllMetersAt;

TEST(VodovodGeometry, RaysRunFromTheFirstAngleInEqualFractionalSteps)
{
    EXPECT_EQ(RayAngles(0, 8), (std::vector<double>{0, 45, 90, 135, 180, 225, 270, 315}));
    // From 45 degrees the eighth ray lies at 360, not reduced to one turn.
    EXPECT_EQ(RayAngles(45, 8).back(), 360.0);
    const std::vector<double> seven = RayAngles(0, 7);
    EXPECT_NEAR(seven[1], 51.43, 0.01);
    EXPECT_TRUE(RayAngles(0, 0).empty());
}

TEST(VodovodGeometry, RayLabelsSitOutsideTheCircleByTheRaysAngle)
{
    const QPoint end(200, 100);
    const QSize text(31, 13);  // w, h
    struct Case {
        double theta;
        QPoint corner;
        const char* where;
    };
    const Case cases[] = {
        {0, {184, 87}, "centred above (ray 1 of 8)"},     // [200 - 15.5] = 184 (half to even)
        {5, {184, 87}, "centred above, upper end"},
        {45, {200, 87}, "right, above"},
        {90, {200, 94}, "right, centred (ray 3 of 8)"},  // [100 - 6.5] = 94
        {135, {200, 100}, "right, below (no row of its own)"},
        {180, {184, 100}, "centred below (ray 5 of 8)"},
        {225, {169, 100}, "left, below"},
        {270, {169, 94}, "left, centred (ray 7 of 8)"},
        {315, {169, 87}, "left, above"},
        {359, {169, 87}, "left, above, upper end"},
        {360, {200, 100}, "right, below: 360 lies in no row (ray 8 of 8 from 45)"},
        {5.5, {200, 100}, "between two rows"},
        {85.5, {200, 100}, "between two rows"},
        {174, {200, 100}, "right, below"},
    };
    for (const Case& c : cases) EXPECT_EQ(RayLabelCorner(c.theta, end, text), c.corner) << c.where << " at " << c.theta;
}

TEST(VodovodGeometry, DotsTakeWholeDegreesAndPointsRoundHalfToEven)
{
    EXPECT_EQ(DotAngle(2, 0, 7), 51);   // the ray itself lies at 51.43
    EXPECT_EQ(DotAngle(4, 0, 7), 154);  // 154.29
    EXPECT_EQ(DotAngle(2, 45, 8), 90);
    EXPECT_EQ(DotAngle(1, 10, 3), 10);
    EXPECT_EQ(PolarPoint(200, 150, 100, 0), QPoint(200, 50));
    EXPECT_EQ(PolarPoint(200, 150, 100, 90), QPoint(300, 150));
    EXPECT_EQ(PolarPoint(200, 150, 100, 180), QPoint(200, 250));
    EXPECT_EQ(PolarPoint(200, 150, 100, 270), QPoint(100, 150));
    // The penstock circle: [min(W, H) / 2 - 30].
    EXPECT_EQ(PictureRadiusFor(400, 300), 120);
    EXPECT_EQ(PictureRadiusFor(315, 215), 78);  // 77.5 rounds to even
    EXPECT_EQ(PictureRadiusFor(400, 40), -10);
    EXPECT_DOUBLE_EQ(RadiusOnPicture(120, 3745, 7490), 120);
    EXPECT_EQ(CentredCorner(QPoint(50, 50), QSize(13, 13)), QPoint(44, 44));  // 43.5 -> 44
}

TEST(VodovodGeometry, TheLimitsSpreadOverTheWholeMetresAroundTheVelocities)
{
    // All at 2.35: lo = 2, hi = 3, limits 2.1 .. 3.0, every dot in colour 4 (2.3 < 2.35 < 2.4).
    VelocityLimits limits = BuiltInLimits();
    AccountVT(AllMetersAt(2.35f), limits);
    for (int k = 1; k <= kScaleLimits; ++k) EXPECT_NEAR(limits[static_cast<size_t>(k - 1)], 2 + k / 10.0, 1e-12) << k;
    EXPECT_EQ(VelocityColorIndex(2.35f, limits), 4);

    // A meter at 0 m/s has colour 0 and leaves the lower end alone, wherever it stands.
    for (size_t zeroAt : {size_t{0}, size_t{7}, size_t{31}}) {
        MeterReadings m = AllMetersAt(2.35f);
        m.flow[zeroAt] = 0;
        VelocityLimits l = BuiltInLimits();
        AccountVT(m, l);
        EXPECT_NEAR(l[0], 2.1, 1e-12) << zeroAt;
        EXPECT_NEAR(l[9], 3.0, 1e-12) << zeroAt;
        EXPECT_EQ(VelocityColorIndex(0.0f, l), 0);
    }

    // All at exactly 2.0: hi = lo, the limits stay; the first limit above 2.0 is limit 4 (2.8).
    VelocityLimits same = BuiltInLimits();
    AccountVT(AllMetersAt(2.0f), same);
    EXPECT_EQ(same, BuiltInLimits());
    EXPECT_EQ(VelocityColorIndex(2.0f, same), 4);
    // Above every limit: colour 10.
    EXPECT_EQ(VelocityColorIndex(12.0f, same), 10);
}

TEST(VodovodGeometry, OnlySwitchedOnShownCurrentMetersCount)
{
    MeterReadings m = AllMetersAt(1.5f);
    m.flow[3] = 7.2f;
    m.on[3] = 0;  // off
    m.flow[4] = 9.0f;
    m.view[4] = 0;  // not shown
    m.flow[5] = 0.2f;
    m.type[5] = 0;  // runout
    VelocityLimits l = BuiltInLimits();
    AccountVT(m, l);
    EXPECT_NEAR(l[0], 1.1, 1e-12);  // 1 .. 2
    EXPECT_NEAR(l[9], 2.0, 1e-12);
    // Nothing counts: the limits stay.
    MeterReadings none;
    VelocityLimits kept = BuiltInLimits();
    AccountVT(none, kept);
    EXPECT_EQ(kept, BuiltInLimits());
}

TEST(VodovodGeometry, LegendAndTooltipTexts)
{
    VelocityLimits l = BuiltInLimits();
    AccountVT(AllMetersAt(2.35f), l);
    EXPECT_EQ(LegendText(0, l), QStringLiteral("- 0 м/с"));
    EXPECT_EQ(LegendText(1, l), QStringLiteral("- до 2,1 м/с"));
    EXPECT_EQ(LegendText(10, l), QStringLiteral("- до 3,0 м/с"));
    EXPECT_EQ(VelocityText(2.35f), QStringLiteral("2,350 м/с"));
    EXPECT_EQ(VelocityText(0.0f), QStringLiteral("0,000 м/с"));
}

TEST(VodovodGeometry, TheChannelCodeRoundTripsThroughAColour)
{
    const int32_t colours[] = {0, 0xFFFFFF, VelocityColor[4], VelocityColor[10], 0x123456};
    for (int32_t colour : colours)
        for (int32_t c = 0; c < 64; ++c) {
            const int32_t coded = SetInColorNumberChannel(colour, c);
            EXPECT_EQ(GetInColorNumberChannel(coded), c) << colour << " " << c;
            EXPECT_EQ(coded & ~0x030303, colour & ~0x030303) << "other bits stay";
        }
    // Channel 37 = 100101b: bits 0, 2, 5 -> colour bits 0, 8, 17.
    EXPECT_EQ(SetInColorNumberChannel(0, 37), (1 | (1 << 8) | (1 << 17)));
    // Every plain colour of the picture reads back as no channel.
    for (int32_t plain : VelocityColor) EXPECT_EQ(GetInColorNumberChannel(plain), 0);
    for (int32_t plain : {kTextColor, kCircleColor, kRayColor, kRadiusColor, 0})
        EXPECT_EQ(GetInColorNumberChannel(plain), 0);
}

TEST(VodovodGeometry, TheMousePointsAtTheTopDotWithinHalfADot)
{
    const std::vector<DrawnDot> dots = {{QPoint(100, 100), 5}, {QPoint(110, 100), 9}, {QPoint(300, 50), 17}};
    struct Case {
        double x, y;
        int32_t channel;
    };
    const Case cases[] = {
        {100, 100, 5},     // centre
        {92.5, 100, 5},    // 7.5 px to the left: still on it
        {92.4, 100, 0},    // beyond
        {100, 107.5, 5},   // below
        {105, 100, 9},     // under both: the one drawn later lies on top
        {117.5, 100, 9},   //
        {305.3, 55.3, 17}, // 7.495 px off along the diagonal
        {305.4, 55.4, 0},
        {200, 200, 0},     // nothing there
    };
    for (const Case& c : cases) EXPECT_EQ(DotChannelAt(dots, c.x, c.y), c.channel) << c.x << "," << c.y;
    EXPECT_EQ(DotChannelAt({}, 1, 1), 0);
}
