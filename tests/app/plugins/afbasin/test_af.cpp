// The amplitude-phase response: the two shown channels, the messages in place of the chart, the
// segments (their lengths at a rate that does not divide into 20 ms), phases and ratios, and the
// picture read pixel by pixel: grid, ticks, curves, legend, the gap of a segment without a phase,
// a ratio far beyond the chart, and the pictures too small to draw.
#include <gtest/gtest.h>

#include <QImage>
#include <initializer_list>
#include <memory>
#include <vector>

#include "AppTestContext.h"
#include "QtTestApp.h"
#include "model/modDisplayState.h"
#include "services/AFCalc.h"
#include "services/frmPluginAF.h"
#include "signal/GdiPainter.h"
#include "signal/PictureBox.h"
#include "text/Numbers.h"

using modMain::FrameSlot;

namespace {

constexpr int32_t kGridBgr = 0x00406080;
constexpr QRgb kGrid = 0x806040;
constexpr QRgb kYellow = 0xFFFF00;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kWhite = 0xFFFFFF;

class AF : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        t.g.ColorBackKitSel = 0;
        t.g.ColorGrid = kGridBgr;
        t.g.ChannelView.fill(0);
    }

    void show(std::initializer_list<int32_t> channels)
    {
        t.g.ChannelView.fill(0);
        for (int32_t c : channels) t.g.ChannelView[modMain::ChannelSlot(c)] = 1;
    }
    // A record of `frames` frames at `rate`, all codes 0, the window over all of it.
    void record(int32_t frames, int32_t rate)
    {
        t.g.DataN = frames;
        t.g.FreqDesc = rate;
        t.g.WindowBegin = 1;
        t.g.WindowEnd = frames;
        t.g.SelectBegin = t.g.SelectEnd = 0;
        for (int32_t f = 1; f <= frames; ++f)
            for (int32_t c = 1; c <= 32; ++c) t.g.DataSignal[FrameSlot(f, c)] = 0;
    }
    void code(int32_t frame, int32_t channel, int16_t v) { t.g.DataSignal[FrameSlot(frame, channel)] = v; }

    std::unique_ptr<frmPluginAF> window(int w, int h)
    {
        auto af = std::make_unique<frmPluginAF>(t.ctx);
        af->resize(w, h);
        af->FormResize();
        af->flushBuild();
        return af;
    }
    static QRgb px(frmPluginAF& af, int x, int y) { return af.pctAF().image().pixel(x, y) & 0xFFFFFF; }
    static int count(frmPluginAF& af, QRgb colour, const QRect& area)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) n += px(af, x, y) == colour ? 1 : 0;
        return n;
    }

    apptest::AppTestContext t;
};

// ---- The computation -------------------------------------------------------------------------

TEST_F(AF, TheLowerOfTheTwoShownChannelsIsTheReference)
{
    record(500, 2500);
    show({7, 3});
    t.g.ChannelType[2] = 12;  // whatever their types
    t.g.ChannelType[6] = 0;
    af::AFState s;
    ASSERT_EQ(af::AccountAF(t.g, s), QString());
    EXPECT_EQ(s.reference, 3);
    EXPECT_EQ(s.measuring, 7);

    // The legend names them in their colours.
    t.g.ChannelColor[2] = 0x0000C0;
    t.g.ChannelColor[6] = 0x00C000;
    auto af = window(400, 300);
    const QRect legend(200, 0, 200, 40);
    EXPECT_GT(count(*af, 0xC00000, legend), 10);
    EXPECT_GT(count(*af, 0x00C000, legend), 10);
    EXPECT_GT(count(*af, 0x000000, legend), 40);  // the box's border
}

// The legend's white box holds both of its lines: every pixel of either channel's colour near
// the legend lies between the box's top and bottom border.
TEST_F(AF, TheLegendBoxHoldsBothLines)
{
    record(500, 2500);
    show({1, 2});
    t.g.ChannelColor[0] = 0x0000C0;
    t.g.ChannelColor[1] = 0x00C000;
    const int W = 400;
    auto af = window(W, 300);
    // The box's right border stands near x = W - 44 (the column of the longest black run): its
    // run gives the box's top and bottom.
    int border = -1, longest = 0;
    for (int x = W - 50; x <= W - 40; ++x) {
        const int run = count(*af, 0x000000, QRect(x, 0, 1, 120));
        if (run > longest) longest = run, border = x;
    }
    ASSERT_GE(border, 0);
    int top = -1, bottom = -1;
    for (int y = 0; y < 120; ++y)
        if (px(*af, border, y) == 0x000000) {
            if (top < 0) top = y;
            bottom = y;
        }
    const QRect around(W / 2 - 100, 0, W / 2 + 60, bottom + 60);
    int reference = 0, measuring = 0, outside = 0;
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x < border; ++x) {
            const QRgb c = px(*af, x, y);
            if (c != 0xC00000 && c != 0x00C000) continue;
            (c == 0xC00000 ? reference : measuring) += 1;
            if (y <= top || y >= bottom) ++outside;
        }
    EXPECT_GT(reference, 10);
    EXPECT_GT(measuring, 10);
    EXPECT_EQ(outside, 0);
    // Only the pixels of the second line's colour stand in the box's lower half.
    int lowerReference = 0;
    for (int y = (top + bottom) / 2 + 1; y < bottom; ++y)
        for (int x = around.left(); x < border; ++x) lowerReference += px(*af, x, y) == 0xC00000 ? 1 : 0;
    EXPECT_EQ(lowerReference, 0);
}

TEST_F(AF, OtherThanTwoShownChannelsGiveTheirMessageAndKeepTheLastResults)
{
    record(500, 2500);
    show({1, 2});
    af::AFState s;
    ASSERT_EQ(af::AccountAF(t.g, s), QString());
    const int32_t n = s.n;
    struct Case {
        std::initializer_list<int32_t> shown;
        QString text;
    };
    const Case cases[] = {
        {{}, af::kTooFew},
        {{5}, af::kTooFew},
        {{1, 2, 3}, af::kTooMany},
        {{4, 9, 16, 32}, af::kTooMany},
    };
    for (const Case& c : cases) {
        show(c.shown);
        EXPECT_EQ(af::AccountAF(t.g, s), c.text);
        EXPECT_EQ(s.n, n);
        EXPECT_EQ(s.reference, 1);
    }
}

TEST_F(AF, SegmentsOfANonWholeLengthLookAt53FramesFromTheirAccumulatedStart)
{
    // 2677 frames a second: L = 53,54; the starts 1; 54,54; 108,08 ... rounded frame by frame.
    record(1000, 2677);
    show({1, 2});
    for (int32_t f = 1; f <= 1000; ++f) {
        code(f, 1, static_cast<int16_t>(f));          // rising: the maximum is a segment's last frame
        code(f, 2, static_cast<int16_t>(2000 - f));   // falling: its first frame
    }
    af::AFState s;
    ASSERT_EQ(af::AccountAF(t.g, s), QString());
    EXPECT_DOUBLE_EQ(s.L, 53.54);
    EXPECT_EQ(s.n, 19);  // 999 / 53,54 = 18,66
    const int32_t first[] = {1, 55, 108, 162};
    const int32_t last[] = {53, 107, 160, 214};
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(s.measPos[j], first[j]);
        EXPECT_EQ(s.refPos[j], last[j]);
        EXPECT_EQ(s.refPos[j] - s.measPos[j] + 1, 53);
    }
    // Frame 54 lies between the looks of segments 0 and 1: a maximum there is seen by neither.
    record(1000, 2677);
    code(54, 1, 100);
    ASSERT_EQ(af::AccountAF(t.g, s), QString());
    EXPECT_EQ(s.refLevel[0], 0);
    EXPECT_EQ(s.refLevel[1], 0);
}

TEST_F(AF, OnlyTheSelectionIsAnalysedWhenThereIsOne)
{
    record(1000, 2500);  // L = 50
    show({1, 2});
    code(30, 1, 900);  // in the window's first segment, not in the selection
    code(205, 1, 700);
    code(215, 2, 350);
    t.g.SelectBegin = 200;
    t.g.SelectEnd = 350;
    af::AFState s;
    ASSERT_EQ(af::AccountAF(t.g, s), QString());
    EXPECT_EQ(s.n, 3);
    EXPECT_EQ(s.refPos[0], 205);
    EXPECT_EQ(s.measPos[0], 215);
    EXPECT_EQ(s.phase[0], 72);
    EXPECT_EQ(s.ratio[0], 50);

    t.g.SelectBegin = 0;
    ASSERT_EQ(af::AccountAF(t.g, s), QString());
    EXPECT_EQ(s.n, 20);
    EXPECT_EQ(s.refPos[0], 30);
}

TEST_F(AF, PhasesAreTheShiftOfTheMaximaInDegreesWithinHalfATurn)
{
    struct Case {
        int32_t shift;  // frames from the reference maximum to the measuring maximum, L = 50
        int32_t phase;
    };
    const Case cases[] = {{10, 72}, {40, -72}, {-10, -72}, {-40, 72}, {0, 0}, {25, 180}, {26, -173}, {-25, -180}};
    for (const Case& c : cases) EXPECT_EQ(af::SegmentPhase(100 + c.shift, 100, 50), c.phase) << c.shift;
    // A segment length that is not whole: 13 frames at 53,54 are 87,4°.
    EXPECT_EQ(af::SegmentPhase(113, 100, 53.54), 87);

    // Through the computation: +10 and +40 frames in the first two segments.
    record(500, 2500);
    show({1, 2});
    code(5, 1, 1000);
    code(15, 2, 500);
    code(55, 1, 1000);
    code(95, 2, 500);
    af::AFState s;
    ASSERT_EQ(af::AccountAF(t.g, s), QString());
    EXPECT_EQ(s.phase[0], 72);
    EXPECT_EQ(s.phase[1], -72);
    EXPECT_TRUE(s.phaseShown[0]);
}

TEST_F(AF, RatiosArePercentOfTheReferenceAndZeroWithoutOne)
{
    struct Case {
        int32_t meas, ref, ratio;
    };
    const Case cases[] = {{500, 1000, 50}, {1, 3, 33}, {1, 8, 12}, {3, 8, 38}, {32767, 1, 3276700}, {700, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(af::SegmentRatio(c.meas, c.ref), c.ratio) << c.meas << "/" << c.ref;

    // A segment where the reference never rises above 0: ratio 0, and no phase.
    record(500, 2500);
    show({1, 2});
    for (int32_t f = 51; f <= 100; ++f) code(f, 1, -300);
    code(60, 2, 400);
    code(5, 1, 100);
    code(7, 2, 100);
    af::AFState s;
    ASSERT_EQ(af::AccountAF(t.g, s), QString());
    EXPECT_EQ(s.refLevel[1], 0);
    EXPECT_EQ(s.refPos[1], 0);
    EXPECT_EQ(s.ratio[1], 0);
    EXPECT_FALSE(s.phaseShown[1]);
    EXPECT_EQ(s.ratio[0], 100);
    EXPECT_TRUE(s.phaseShown[0]);
}

TEST_F(AF, FewerThanThreeSegmentsOrNoRateGiveNoData)
{
    show({1, 2});
    struct Case {
        int32_t rate, end;  // window 1..end
        bool data;
    };
    const Case cases[] = {
        {2500, 101, false},  // exactly 2L: n = 2
        {2500, 126, false},  // 2,5 segments round to 2
        {2500, 151, true},   // 3
        {2500, 176, true},   // 3,5 rounds to 4
        {0, 1000, false},    // no rate
        {40, 1000, false},   // segments shorter than a frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        record(1000, c.rate);
        t.g.WindowEnd = c.end;
        af::AFState s;
        EXPECT_EQ(af::AccountAF(t.g, s), c.data ? QString() : af::kNoData);
    }
    // A range beyond what the store can hold.
    record(1000, 2500);
    t.g.WindowBegin = -2000000000;
    t.g.WindowEnd = 2000000000;
    af::AFState s;
    EXPECT_EQ(af::AccountAF(t.g, s), af::kNoData);
}

// ---- The picture -----------------------------------------------------------------------------

// 10 segments at L = 50 over frames 1..500 (n = nearest(9,98)): each with the reference maximum
// 1000 at its 6th frame and the measuring maximum 250 ten frames later: 72° and 25 %.
class AFPicture : public AF {
protected:
    void SetUp() override
    {
        AF::SetUp();
        record(500, 2500);
        show({1, 2});
        for (int32_t j = 0; j < 10; ++j) {
            code(1 + 50 * j + 5, 1, 1000);
            code(1 + 50 * j + 15, 2, 250);
        }
    }
};

TEST_F(AFPicture, GridTicksCurvesAndFrameLieWhereTheScalesPutThem)
{
    auto af = window(400, 300);
    ASSERT_EQ(af->state().n, 10);
    const int W = 400, H = 300;
    // The dotted lines: q = 71, rows 79, 221, 292 and 8, three pixels on and three off from x = 0.
    for (int y : {79, 221, 292, 8})
        for (int x = 96; x < 108; ++x) {
            SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(x).arg(y).toStdString());
            EXPECT_EQ(px(*af, x, y), x % 6 < 3 ? kGrid : kWhite);
        }
    // The solid 0° / 100 % line.
    for (int x = 60; x < 340; x += 7) EXPECT_EQ(px(*af, x, 150), kGrid) << x;

    // 37 phase ticks from x = 0 to 9 (the frame covers column 0).
    for (int i = 0; i <= 36; ++i) {
        const int y = static_cast<int>(vb::roundHalfEven(i * 284 / 36.0 + 8));
        SCOPED_TRACE(y);
        for (int x = 1; x <= 9; ++x) EXPECT_EQ(px(*af, x, y), kYellow) << x;
        if (y > 100 || y < 86) {
            EXPECT_NE(px(*af, 10, y), kYellow);
        }
    }
    // 21 ratio ticks from the right edge, ten pixels long (the frame covers column W - 1).
    for (int i = 0; i <= 20; ++i) {
        const int y = static_cast<int>(vb::roundHalfEven(292 - i * 14.2));
        SCOPED_TRACE(y);
        for (int x = W - 9; x <= W - 2; ++x) EXPECT_EQ(px(*af, x, y), kBlue) << x;
        EXPECT_NE(px(*af, W - 11, y), kBlue);
    }

    // The curves: 72° at row nearest(150 - 142 * 0,4) = 93; 25 % at row nearest(256,5) = 256.
    EXPECT_EQ(af::PhaseY(H, 72), 93);
    EXPECT_EQ(af::RatioY(H, 25), 256);
    for (int x = 120; x < 280; x += 9) {
        EXPECT_EQ(px(*af, x, 93), kYellow) << x;
        EXPECT_EQ(px(*af, x, 256), kBlue) << x;
    }
    // Some labels: "+90°" in yellow at the left, "100%" in blue at the right.
    EXPECT_GT(count(*af, kYellow, QRect(12, 72, 30, 14)), 5);
    EXPECT_GT(count(*af, kBlue, QRect(W - 40, 144, 35, 14)), 5);

    // The frame.
    for (int y = 20; y < H; y += 37) {
        EXPECT_EQ(px(*af, 0, y), kGrid) << y;
        EXPECT_EQ(px(*af, W - 1, y), kGrid) << y;
    }
    for (int x = 20; x < W; x += 37) {
        EXPECT_EQ(px(*af, x, 0), kGrid) << x;
        EXPECT_EQ(px(*af, x, H - 1), kGrid) << x;
    }
}

TEST_F(AFPicture, ASegmentWithoutAPhaseBreaksThePhaseCurve)
{
    // Segment 5 (frames 251..300): the measuring channel never rises above 0.
    code(1 + 50 * 5 + 15, 2, 0);
    auto af = window(400, 300);
    ASSERT_FALSE(af->state().phaseShown[5]);
    // Points at x = nearest(i * 400 / 9): 178 (i = 4), 222 (i = 5), 267 (i = 6).
    EXPECT_EQ(count(*af, kYellow, QRect(182, 0, 82, 300)), 0);
    EXPECT_EQ(px(*af, 150, 93), kYellow);
    EXPECT_EQ(px(*af, 290, 93), kYellow);
    // The ratio curve goes on (ratio 0 at segment 5: row 292).
    EXPECT_EQ(px(*af, 222, 292), kBlue);
}

TEST_F(AFPicture, ARatioFarAboveTheChartLeavesItUpwards)
{
    // Segment 3: the reference peaks at 1 code, the measuring channel at 32767: 3 276 700 %.
    // (H - 16) times that leaves the 32-bit range at H = 800.
    code(1 + 50 * 3 + 5, 1, 1);
    code(1 + 50 * 3 + 15, 2, 32767);
    EXPECT_EQ(af::RatioY(800, 3276700), -1);
    EXPECT_EQ(af::RatioY(800, 200), 8);
    auto af = window(400, 800);
    ASSERT_EQ(af->state().ratio[3], 3276700);
    const int x3 = 133;  // nearest(3 * 400 / 9)
    EXPECT_GT(count(*af, kBlue, QRect(x3 - 3, 1, 7, 6)), 0);
    // Nothing of it below the chart's 0 % line near that point.
    EXPECT_EQ(count(*af, kBlue, QRect(x3 - 3, 793, 7, 6)), 0);
}

TEST_F(AFPicture, AMessageIsDrawnInTheMiddleInsteadOfTheChart)
{
    t.g.WindowEnd = 101;  // exactly 2L
    auto af = window(400, 300);
    EXPECT_EQ(count(*af, kYellow, QRect(0, 0, 400, 300)), 0);
    EXPECT_EQ(count(*af, kBlue, QRect(0, 0, 400, 300)), 0);
    EXPECT_GT(count(*af, kGrid, QRect(150, 135, 100, 30)), 20);
    EXPECT_EQ(count(*af, kGrid, QRect(20, 20, 100, 100)), 0);
    EXPECT_EQ(af->AccountAF(), af::kNoData);
    EXPECT_EQ(af->state().n, 0);  // never computed successfully
}

TEST_F(AFPicture, PicturesBelowFiftyPixelsAndBuildsBeforeTheFirstResizeDrawNothing)
{
    auto early = std::make_unique<frmPluginAF>(t.ctx);
    early->BuildAF();
    early->flushBuild();
    EXPECT_EQ(early->pictureWidth(), 0);
    EXPECT_EQ(early->state().n, 0);

    for (const QSize size : {QSize(49, 300), QSize(400, 49)}) {
        auto af = window(size.width(), size.height());
        EXPECT_EQ(af->state().n, 0);
        const QRect all(0, 0, size.width(), size.height());
        EXPECT_EQ(count(*af, kWhite, all), size.width() * size.height());
    }
    // Exactly 50 pixels draw.
    auto af = window(50, 50);
    EXPECT_EQ(af->state().n, 10);
}

TEST_F(AFPicture, AResizeAndANewSchemePaintTheSameBackground)
{
    t.g.ColorBackKitSel = 2;
    auto af = window(400, 300);
    QImage mode0;
    modMain::BuildBackground(t.g, mode0, QSize(400, 300), 0);
    QImage mode1;
    modMain::BuildBackground(t.g, mode1, QSize(400, 300), 1);
    ASSERT_NE(mode0, mode1);
    EXPECT_EQ(af->pctAF().background(), mode0);

    t.g.ColorBackKitSel = 3;
    af->rebuild();
    af->flushBuild();
    modMain::BuildBackground(t.g, mode0, QSize(400, 300), 0);
    EXPECT_EQ(af->pctAF().background(), mode0);
    // Drawn again on it: the phase curve is there.
    EXPECT_EQ(px(*af, 200, 93), kYellow);
}

TEST_F(AFPicture, TheRecomputeAndTheActiveChannelRedrawTheOpenWindow)
{
    auto af = window(400, 300);
    EXPECT_TRUE(t.g.PluginAFOpen);
    EXPECT_EQ(t.views.get(modMain::ViewKind::PluginAF), af.get());
    const int builds = af->buildCount();
    code(1 + 5, 1, 500);  // segment 0: ratio 50 %
    af->refreshActiveChannel({});
    af->refreshAll({});
    af->flushBuild();
    EXPECT_EQ(af->buildCount(), builds + 1);
    EXPECT_EQ(af->state().ratio[0], 50);
    af.reset();
    EXPECT_FALSE(t.g.PluginAFOpen);
}

}  // namespace
