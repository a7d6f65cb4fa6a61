// The polar chart's geometry as tables: centre, outer radius, ring spacing and zero ring; the
// radius of a deviation with its clamping; pole angles; the limit rings for s = 1, 2, 3, 8; the
// level colours; the spokes' directions and the held spoke settings; the first-harmonic cross.
#include <cmath>

#include "RotorFixture.h"
#include "analysis/PolarGeometry.h"

using namespace rotorview;

TEST(PolarGeometry, CentreOuterRadiusSpacingAndZeroRing)
{
    struct Case {
        int32_t W, H, o;
        int32_t cx, cy, R0;
        double d;
        int32_t R5;
    } cases[] = {
        {400, 300, 18, 200, 150, 132, 22.0, 110},  // wider than high: the height sets R0
        {300, 400, 18, 150, 200, 132, 22.0, 110},  // higher than wide: the width
        {300, 300, 18, 150, 150, 132, 22.0, 110},  // square: the width
        {401, 301, 20, 200, 150, 130, 130 / 6.0, 108},  // 200.5 and 150.5 round to even; 108.33 -> 108
        {403, 303, 20, 202, 152, 132, 22.0, 110},       // 201.5 -> 202, 151.5 -> 152
    };
    for (const Case& c : cases) {
        const PolarFrame f = PolarFrameOf(c.W, c.H, c.o, 5);
        EXPECT_EQ(f.cx, c.cx) << c.W << "x" << c.H;
        EXPECT_EQ(f.cy, c.cy) << c.W << "x" << c.H;
        EXPECT_EQ(f.R0, c.R0) << c.W << "x" << c.H;
        EXPECT_DOUBLE_EQ(f.d, c.d) << c.W << "x" << c.H;
        EXPECT_EQ(f.R5, c.R5) << c.W << "x" << c.H;
        EXPECT_TRUE(f.drawable());
    }
    // Half the smaller side below the margin: nothing to draw.
    EXPECT_FALSE(PolarFrameOf(60, 50, 30, 5).drawable());
}

TEST(PolarGeometry, TheRadiusOfADeviationRunsFromMinusFiveStepsAtTheCentreToOneStepOutside)
{
    const PolarFrame f = PolarFrameOf(400, 300, 18, 5);  // d 22, R5 110, R0 132
    struct Case {
        double v;
        float r;
    } cases[] = {
        {0, 110}, {5, 132}, {40, 132},            // +s on the outer ring, beyond it clamped there
        {-25, 0}, {-30, 0}, {-1e300, 0},          // -5 s at the centre, below it too
        {2.5, 121}, {-5, 88}, {-12.5, 55},        // one ring step per s
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(DeviationRadius(f, c.v), c.r) << c.v;
    const PolarFrame f10 = PolarFrameOf(400, 300, 18, 10);
    EXPECT_FLOAT_EQ(DeviationRadius(f10, 9), static_cast<float>(9 * 22.0 / 10 + 110));
}

TEST(PolarGeometry, PoleOneIsStraightUpAndThePolesFollowClockwise)
{
    const PolarFrame f = PolarFrameOf(400, 300, 18, 5);
    struct Case {
        int32_t k, P;
        QPoint at;
    } cases[] = {
        {1, 4, {200, 18}}, {2, 4, {332, 150}}, {3, 4, {200, 282}}, {4, 4, {68, 150}},
        {19, 72, {332, 150}}, {37, 72, {200, 282}}, {1, 199, {200, 18}},
    };
    for (const Case& c : cases) EXPECT_EQ(PolarPoint(f, PoleAngle(c.k, c.P), f.R0), c.at) << c.k << "/" << c.P;
}

TEST(PolarGeometry, LimitRingsByRingStep)
{
    // +3 only from s = 3, +8 only from s = 8; the minus rings while their radius is above 0.
    struct Case {
        int32_t s;
        std::vector<int32_t> percents;
    } cases[] = {
        {1, {-3}}, {2, {-3, -8}}, {3, {3, -3, -8}}, {7, {3, -3, -8}}, {8, {3, -3, 8, -8}}, {20, {3, -3, 8, -8}},
    };
    for (const Case& c : cases) {
        const PolarFrame f = PolarFrameOf(400, 300, 18, c.s);
        std::vector<int32_t> got;
        for (const LimitRing& r : LimitRings(f)) {
            got.push_back(r.percent);
            EXPECT_EQ(r.colour, std::abs(r.percent) == 3 ? kYellow : kRed);
            EXPECT_EQ(r.radius, Pixel(r.percent * f.d / f.s + f.R5));
        }
        EXPECT_EQ(got, c.percents) << "s = " << c.s;
    }
    // With s = 8 the +8 ring is the outer ring.
    const PolarFrame f8 = PolarFrameOf(400, 300, 18, 8);
    EXPECT_EQ(LimitRings(f8)[2].radius, f8.R0);
}

TEST(PolarGeometry, LevelColours)
{
    struct Case {
        double a, b;
        int32_t colour;
    } cases[] = {
        {3, 0, kGreen}, {-3, 3, kGreen}, {3.01, 0, kYellow}, {7.99, 0, kYellow}, {-8, 0, kRed}, {8, 0, kRed},
        {2, 9, kRed}, {9, 2, kRed}, {0, -7.99, kYellow},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelColour(c.a, c.b, false), c.colour) << c.a << ", " << c.b;
        EXPECT_EQ(LevelColour(c.a, c.b, true), kCyan);
    }
}

TEST(PolarGeometry, SpokeDirections)
{
    const PolarFrame f = PolarFrameOf(400, 300, 18, 5);
    auto directions = [&](const Spokes& s, int32_t P) {
        std::vector<QPoint> at;
        for (double a : SpokeAngles(s, P)) at.push_back(PolarPoint(f, a, 100));
        return at;
    };
    const QPoint up(200, 50), right(300, 150), down(200, 250), left(100, 150);
    // 4 spokes from pole 1, numbered clockwise: up, right, down, left.
    EXPECT_EQ(directions(SpokesOf(4, 1, 1, 1), 8), (std::vector<QPoint>{up, right, down, left}));
    // Numbered the other way: spoke 2 points left.
    EXPECT_EQ(directions(SpokesOf(4, 1, 0, 1), 8), (std::vector<QPoint>{up, left, down, right}));
    // 72 poles, spoke 1 on pole 19: to the right.
    EXPECT_EQ(directions(SpokesOf(1, 19, 1, 1), 72), std::vector<QPoint>{right});
    // A first pole beyond the pole count continues around the circle (pole 9 of 8 is pole 1).
    EXPECT_EQ(directions(SpokesOf(1, 9, 1, 1), 8), std::vector<QPoint>{up});
    // No poles: no spokes.
    EXPECT_TRUE(SpokeAngles(SpokesOf(4, 1, 1, 1), 0).empty());
}

TEST(PolarGeometry, SpokeSettingsOutOfRangeAreHeldToTheLists)
{
    struct Case {
        int32_t N, P, D, V;
        int32_t n, p, d;
        bool visible;
    } cases[] = {
        {8, 1, 1, 1, 8, 1, 1, true},   {0, 0, 0, 0, 1, 1, 0, false}, {-4, -7, 5, 2, 1, 1, 1, true},
        {37, 360, 1, 1, 36, 360, 1, true}, {1000, 1000, 1, 1, 36, 1000, 1, true},
    };
    for (const Case& c : cases) {
        const Spokes s = SpokesOf(c.N, c.P, c.D, c.V);
        EXPECT_EQ(s.n, c.n) << c.N;
        EXPECT_EQ(s.p, c.p) << c.P;
        EXPECT_EQ(s.d, c.d) << c.D;
        EXPECT_EQ(s.visible, c.visible) << c.V;
    }
}

TEST(PolarGeometry, TheFirstHarmonicCrossLiesAtItsAmplitudeOnTheRingScale)
{
    const PolarFrame f = PolarFrameOf(400, 300, 18, 5);  // 22 / 5 pixels per percent
    struct Case {
        double a, phase;
        QPoint at;
    } cases[] = {
        {2.5, 0, {200, 139}},      // straight above the centre
        {2.5, 90, {189, 150}},     // to the left: the phase runs counter-clockwise
        {2.5, 180, {200, 161}},    // below
        {2.5, 270, {211, 150}},    // to the right
        {0, 123, {200, 150}},      // no harmonic: the centre
        {100, 0, {200, -290}},     // not clamped to the chart
    };
    for (const Case& c : cases) EXPECT_EQ(FirstHarmonicPoint(f, c.a, c.phase), c.at) << c.a << "/" << c.phase;
}
