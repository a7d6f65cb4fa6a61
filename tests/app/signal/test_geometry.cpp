// The signal window's geometry without widgets: the time grid's places and its end for very
// long spans, the value scale's ticks for any zero line, the time markers' places, the rotation
// text, the rows of a curve at extreme scales and the layout for the three layout switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "QtPrinters.h"
#include "signal/SignalGeometry.h"

using namespace signalview;

namespace {

modMain::SampleClock rate(double framesPerSecond, double origin = 0)
{
    modMain::SampleClock c;
    c.framesPerSecond = framesPerSecond;
    c.origin = origin;
    return c;
}

}  // namespace

TEST(SignalGeometry, TimeGridLinesStandOnTheirMomentsFromTheWindowsFirstFrame)
{
    // 1000 frames per second, 2 pixels per frame: one second is 2000 pixels; a 500-pixel
    // picture spans 0.25 s, whose grid step is 0.05 s = 100 pixels.
    for (const int32_t begin : {1, 2, 33, 1000, 12345}) {
        const std::vector<GridLine> lines = TimeGrid(500, rate(1000), 2.0, begin);
        ASSERT_FALSE(lines.empty());
        for (const GridLine& l : lines) {
            // The line of moment t stands where frame t x rate + 1 is drawn.
            const double frame = l.seconds * 1000 + 1;
            EXPECT_EQ(l.x, static_cast<int>(std::lround((frame - begin) * 2.0))) << begin << " " << l.seconds;
            EXPECT_LE(l.x, 500);
        }
        EXPECT_LE(lines.front().x, 100);
        EXPECT_GT(lines.back().x, 500 - 100);
        EXPECT_NEAR(lines[1].seconds - lines[0].seconds, 0.05, 1e-12);
    }
}

TEST(SignalGeometry, TimeGridOfABlockStandsOnTheRecordsMoments)
{
    // 200 kHz over 6 channels shown at 1:2, block 2: sample n is frame 2097152 + 2 (n - 1) of
    // the record at 33333.33 frames a second. 1048576 samples in 600 pixels span 62.9 s: a
    // grid step of 10 s.
    const double fps = 200000.0 / 6 / 2;
    const double ppf = 600.0 / 1048576;
    const std::vector<GridLine> lines = TimeGrid(600, rate(fps, 1048576), ppf, 1);
    ASSERT_GE(lines.size(), 6u);
    for (const GridLine& l : lines) {
        const double n = (l.seconds * 200000.0 / 6 - 2097152) / 2 + 1;
        EXPECT_NEAR(l.x, (n - 1) * ppf, 1.0) << l.seconds;
        EXPECT_DOUBLE_EQ(std::fmod(l.seconds, 10.0), 0.0) << l.seconds;
    }
    // The first line inside the picture is the first whole 10 s after the block's start.
    const auto inside = std::find_if(lines.begin(), lines.end(), [](const GridLine& l) { return l.x >= 0; });
    ASSERT_NE(inside, lines.end());
    EXPECT_DOUBLE_EQ(inside->seconds, 70);
}

TEST(SignalGeometry, NoTimeGridWithoutAStepOrARate)
{
    // 1 frame per second, a whole day in 1000 pixels: no grid step above 36,000 s.
    EXPECT_TRUE(TimeGrid(1000, rate(1), 1000.0 / 86400, 1).empty());
    EXPECT_TRUE(TimeGrid(1000, rate(0), 1.0, 1).empty());
    EXPECT_TRUE(TimeGrid(1000, rate(1000), 0.0, 1).empty());
    EXPECT_TRUE(TimeGrid(1000, rate(1000), std::numeric_limits<double>::infinity(), 1).empty());
    // Just within 36,000 s: a step of an hour.
    const auto lines = TimeGrid(1000, rate(1), 1000.0 / 36000, 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_DOUBLE_EQ(lines[1].seconds - lines[0].seconds, 3600);
}

TEST(SignalGeometry, ValueTicksAreComputedDirectlyForAnyZeroLine)
{
    // 300 rows: a tick every 30 rows; upwards down to -30, downwards up to the bottom edge.
    const auto ticks = ValueTicks(150, 300);
    std::vector<std::pair<int, int>> got;
    for (const auto& t : ticks) got.emplace_back(t.y, t.k);
    const std::vector<std::pair<int, int>> want = {{120, 1}, {90, 2}, {60, 3}, {30, 4}, {0, 5}, {-30, 6},
                                                   {180, -1}, {210, -2}, {240, -3}, {270, -4}, {300, -5}};
    EXPECT_EQ(got, want);

    // A zero line far below the picture: only the ticks inside, each counting its steps.
    const auto far = ValueTicks(32767, 300);
    ASSERT_FALSE(far.empty());
    for (const auto& t : far) {
        EXPECT_GE(t.y, -30);
        EXPECT_LE(t.y, 300);
        EXPECT_EQ(32767 - t.k * 30, t.y);
    }
    EXPECT_EQ(far.size(), 11u);
    // Far above: the downward ticks inside only.
    const auto above = ValueTicks(-32768, 300);
    ASSERT_EQ(above.size(), 10u);
    for (const auto& t : above) EXPECT_EQ(-32768 - t.k * 30, t.y);
    EXPECT_EQ(TickValue(1000), 200);
    EXPECT_EQ(TickValue(10), 2);
    EXPECT_EQ(TickValue(25), 5);
}

TEST(SignalGeometry, TimeMarkersKeepWholeDaysAndShowOnlyInsideThePicture)
{
    const double start = 45000.5;
    const double second = 1.0 / 86400;
    // 100 frames per second, 0.5 pixels per frame, window from frame 1: the marker of moment t
    // stands where the grid puts t, on frame 100 t + 1.
    const MarkerPlace ten = TimeMarkerX(start + 10 * second, start, rate(100), 0, 1, 0.5, 1000);
    EXPECT_TRUE(ten.shown);
    EXPECT_DOUBLE_EQ(ten.x, 0.5 * (100 * 10));
    const std::vector<GridLine> grid = TimeGrid(1000, rate(100), 0.5, 1);
    const auto gridTen = std::find_if(grid.begin(), grid.end(), [](const GridLine& l) { return l.seconds == 10; });
    ASSERT_NE(gridTen, grid.end());
    EXPECT_EQ(gridTen->x, static_cast<int>(ten.x));
    // A day and ten seconds later is a day later, not ten seconds: outside this picture.
    EXPECT_FALSE(TimeMarkerX(start + 1 + 10 * second, start, rate(100), 0, 1, 0.5, 1000).shown);
    EXPECT_DOUBLE_EQ(TimeMarkerX(start + 1 + 10 * second, start, rate(100), 0, 1, 0.5, 1000).x, 0.5 * (100.0 * 86410));
    // Before the start, at the start, and at the picture's edges: not drawn.
    EXPECT_FALSE(TimeMarkerX(start - second, start, rate(100), 0, 1, 0.5, 1000).shown);
    EXPECT_FALSE(TimeMarkerX(start, start, rate(100), 0, 1, 0.5, 1000).shown);
    EXPECT_TRUE(TimeMarkerX(start + 19 * second, start, rate(100), 0, 1, 0.5, 1000).shown);   // 950
    EXPECT_FALSE(TimeMarkerX(start + 20 * second, start, rate(100), 0, 1, 0.5, 1000).shown);  // 1000
    EXPECT_FALSE(TimeMarkerX(start + 10 * second, start, rate(0), 0, 1, 0.5, 1000).shown);
    // Frames scrolled out of a live buffer and earlier blocks of a continuous record move it left.
    EXPECT_DOUBLE_EQ(TimeMarkerX(start + 10 * second, start, rate(100), 200, 1, 0.5, 1000).x, 0.5 * (1000 - 200));
    EXPECT_DOUBLE_EQ(TimeMarkerX(start + 10 * second, start, rate(100, 500), 0, 1, 0.5, 1000).x, 0.5 * (1000 - 500));
    // A block shown at 1:2: the origin counts kept samples, each two frames of the record.
    EXPECT_DOUBLE_EQ(TimeMarkerX(start + 10 * second, start, rate(50, 200), 0, 1, 0.5, 1000).x, 0.5 * (500 - 200));
}

TEST(SignalGeometry, RotationTexts)
{
    EXPECT_EQ(RotationText(1500, 1480, 100, 98), QStringLiteral("1500 - 1480 об/мин; 25 - 24,67 Гц; 100 - 98 % "));
    EXPECT_EQ(RotationText(150, 150, 100, 100), QStringLiteral("150 об/мин; 2,5 Гц; 100 % "));
    EXPECT_EQ(RotationText(0, 0, 0, 0), QStringLiteral("0 об/мин; 0 Гц; 0 % "));
    // Halves to even.
    EXPECT_EQ(RotationText(150.5, 150.5, 1, 1), QStringLiteral("150 об/мин; 2,51 Гц; 1 % "));
}

TEST(SignalGeometry, RowsStayNearThePictureAtAnyScale)
{
    modMain::GlobalState* g = new modMain::GlobalState();
    std::unique_ptr<modMain::GlobalState> owner(g);
    g->ChannelType[0] = 1;
    g->ChannelSens[0] = 1e-30f;
    const CurveRows huge = CurveRowsFor(*g, 1, 1000.0, 100, 200);
    EXPECT_EQ(huge.row(32767), -static_cast<int>(kRowMargin));
    EXPECT_EQ(huge.row(-32768), 200 + static_cast<int>(kRowMargin));
    // Without a usable sensitivity the curve lies flat on its zero line.
    g->ChannelSens[0] = 0;
    const CurveRows flat = CurveRowsFor(*g, 1, 1000.0, 100, 200);
    EXPECT_EQ(flat.row(32767), 100);
    EXPECT_EQ(flat.row(-5), 100);
    // A current meter: base and scale without sensitivity or offset.
    g->ChannelType[0] = 12;
    const CurveRows meter = CurveRowsFor(*g, 1, 0.5, 100, 200);
    EXPECT_EQ(meter.row(80), 50);
    // The scale of a channel never set draws as its automatic scale, never infinite.
    g->ChannelYm[0] = -1;
    g->ScaleYTable[0] = 10;
    g->ChannelType[0] = 1;
    g->ChannelSens[0] = 1;
    EXPECT_EQ(DrawingScale(*g, 1, 1), 10);
    EXPECT_TRUE(std::isfinite(ScaleKFor(200, 0, DrawingScale(*g, 1, 1))));
    EXPECT_EQ(ClampChannelY(1000000), 1000000);
    EXPECT_EQ(ClampChannelY(999999), 32767);
    EXPECT_EQ(ClampChannelY(-2000000000), -32768);
}

TEST(SignalGeometry, LayoutFollowsTheThreeSwitches)
{
    struct Case {
        bool line, controls, bar;
        QRect picture;
    };
    // A client area of 417 x 352 pixels.
    const Case cases[] = {
        {true, true, true, QRect(0, 18, 400, 300)},  {false, true, true, QRect(0, 0, 400, 318)},
        {true, false, true, QRect(0, 18, 417, 317)}, {true, true, false, QRect(0, 18, 400, 317)},
        {false, false, false, QRect(0, 0, 417, 352)},
    };
    for (const Case& c : cases) {
        const Layout l = LayoutSignalWindow({QSize(417, 352), c.line, c.controls, c.bar});
        ASSERT_TRUE(l.valid);
        EXPECT_EQ(l.picture, c.picture) << c.line << c.controls << c.bar;
        // The horizontal group right under the picture, the vertical one at its right edge.
        EXPECT_EQ(l.hScroll.top(), c.picture.bottom() + 1);
        EXPECT_EQ(l.vScroll.left(), c.picture.right() + 1);
        EXPECT_EQ(l.statusBar.bottom(), 351);
    }
    const Layout l = LayoutSignalWindow({QSize(417, 352), true, true, true});
    EXPECT_EQ(l.vPlus, QRect(400, 0, 17, 17));
    EXPECT_EQ(l.sliderV, QRect(400, 17, 17, 107));
    EXPECT_EQ(l.vMinus, QRect(400, 124, 17, 17));
    EXPECT_EQ(l.vScroll, QRect(400, 141, 17, 300 - 141));
    EXPECT_EQ(l.hScroll, QRect(141, 318, 400 - 141, 17));
    // Nothing is laid out when no picture would be left.
    EXPECT_FALSE(LayoutSignalWindow({QSize(17, 200), true, true, true}).valid);
    EXPECT_FALSE(LayoutSignalWindow({QSize(200, 52), true, true, true}).valid);
}
