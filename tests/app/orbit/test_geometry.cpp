// The orbit's rules as tables: the directions of the pair, the automatic scale, codes to units,
// the grid's lines and labels, the arrow and the status and header texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "OrbitFixture.h"
#include "analysis/OrbitGeometry.h"
#include "model/StateProcedures.h"

using namespace orbitview;

namespace {

const QString VB = QStringLiteral("ВБ"), NB = QStringLiteral("НБ"), LB = QStringLiteral("ЛБ"),
              PB = QStringLiteral("ПБ");

}  // namespace

TEST(OrbitDirections, TheEightCombinationsPlotTheBankChannelAcross)
{
    struct Row {
        QString x, y;
        int32_t h, v, signH, signV;
    };
    // X is channel 5, Y channel 6.
    const Row rows[] = {
        {VB, LB, 6, 5, +1, -1}, {VB, PB, 6, 5, -1, -1}, {NB, LB, 6, 5, +1, +1}, {NB, PB, 6, 5, -1, +1},
        {LB, VB, 5, 6, +1, -1}, {LB, NB, 5, 6, +1, +1}, {PB, VB, 5, 6, -1, -1}, {PB, NB, 5, 6, -1, +1},
    };
    for (const Row& r : rows) {
        const OrbitAxes a = DirectionRule(r.x, r.y, 5, 6, 0, 0);
        const std::string name = (r.x + QLatin1Char('-') + r.y).toStdString();
        EXPECT_TRUE(a.resolved) << name;
        EXPECT_EQ(a.h, r.h) << name;
        EXPECT_EQ(a.v, r.v) << name;
        EXPECT_EQ(a.signH, r.signH) << name;
        EXPECT_EQ(a.signV, r.signV) << name;
    }
}

TEST(OrbitDirections, OtherCombinationsAreUnresolvedWithTheSignsSetSoFar)
{
    struct Row {
        QString x, y;
        int32_t h, v, signH, signV;
    };
    // The channels of an earlier build (7, 8) stay when X's direction is none of the four.
    const Row rows[] = {
        {QStringLiteral("Горизонтальное"), QStringLiteral("Вертикальное"), 7, 8, 0, 0},
        {VB, NB, 6, 5, 0, -1},  // both along the flow: X up, no bank for Y
        {LB, PB, 5, 6, +1, 0},  // both banks
        {QStringLiteral("вб"), LB, 7, 8, 0, 0},  // compared exactly
        {VB, QString(), 6, 5, 0, -1},
    };
    for (const Row& r : rows) {
        const OrbitAxes a = DirectionRule(r.x, r.y, 5, 6, 7, 8);
        const std::string name = (r.x + QLatin1Char('-') + r.y).toStdString();
        EXPECT_FALSE(a.resolved) << name;
        EXPECT_EQ(a.h, r.h) << name;
        EXPECT_EQ(a.v, r.v) << name;
        EXPECT_EQ(a.signH, r.signH) << name;
        EXPECT_EQ(a.signV, r.signV) << name;
    }
}

TEST(OrbitScale, AutomaticScaleIsTheFirstLadderEntryAboveBothAmplitudes)
{
    auto g = std::make_unique<modMain::GlobalState>();
    modMain::InitData(*g);
    struct Row {
        int32_t aX, aY, current, want;
    };
    const Row rows[] = {
        {95, 160, 10, 200},          // the example: 200 µm, a grid step of 40 µm
        {160, 95, 10, 200},
        {200, 0, 10, 500},           // strictly greater
        {0, 0, 77, 10},
        {4999999, 3, 77, 5000000},
        {5000000, 3, 77, 77},        // no entry is greater: the scale stays
        {-5, -5, 77, 10},
    };
    for (const Row& r : rows)
        EXPECT_EQ(AutoScale(g->ScaleYTable, g->ScaleYTableMax, r.aX, r.aY, r.current), r.want)
            << r.aX << " " << r.aY;
    // The grid of a 200 µm scale on a 400-pixel square: lines every 40 pixels worth 40 µm.
    const std::vector<GridLine> lines = GridLines(200, 400, 400, 200, -1, 1);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].at, 160);
    EXPECT_EQ(lines[0].label, 40);  // above the axis of an upward channel: positive
    EXPECT_EQ(lines[1].at, 240);
    EXPECT_EQ(lines[1].label, -40);
    EXPECT_EQ(lines[2].at, 120);
    EXPECT_EQ(lines[2].label, 80);
    EXPECT_EQ(DimensionPanelText(200, 1, QStringLiteral("мкм")), QStringLiteral("D: 200 мкм "));
    EXPECT_EQ(DimensionPanelText(20000, 1000, QStringLiteral("мм")), QStringLiteral("D: 20 мм "));
}

TEST(OrbitScale, GridOfAnUnsetSignReadsZeroAndReachesAPannedAxis)
{
    for (const GridLine& l : GridLines(200, 400, 400, 200, 0, 1)) EXPECT_EQ(l.label, 0);
    // The axis panned far to the left: lines are still found across the whole picture.
    const std::vector<GridLine> far = GridLines(-1000, 400, 400, 200, 1, 1);
    ASSERT_FALSE(far.empty());
    for (const GridLine& l : far) {
        EXPECT_GT(l.at, 0);
        EXPECT_LE(l.at, 400);
        EXPECT_FALSE(l.beforeAxis);
    }
    EXPECT_EQ(far.front().label, 1040);  // 26 steps of 40 µm right of the axis
}

TEST(OrbitUnits, CodesBecomeUnitsWithTheRangeTakenOut)
{
    EXPECT_DOUBLE_EQ(UnitsPerCode(1.25f, 0), 1.0);
    EXPECT_DOUBLE_EQ(UnitsPerCode(1.25f, 1), 0.25);
    EXPECT_DOUBLE_EQ(UnitsPerCode(0.5f, 3), 1.25 / 64 / 0.5);
    // No sensitivity: not drawable.
    EXPECT_EQ(UnitsPerCode(0.0f, 0), 0);
    EXPECT_EQ(UnitsPerCode(std::numeric_limits<float>::quiet_NaN(), 0), 0);
    EXPECT_EQ(UnitsPerCode(std::numeric_limits<float>::infinity(), 0), 0);

    EXPECT_EQ(OrbitAmplitude(95, 0, false, 1.0), 95);
    EXPECT_EQ(OrbitAmplitude(100, -300, true, 1.0), 200);  // |begin point + maximum|
    EXPECT_EQ(OrbitAmplitude(100, 0, false, 0.25), 25);
    EXPECT_EQ(OrbitAmplitude(5, 0, false, 0.5), 2);  // 2.5: halves to even

    EXPECT_EQ(OrbitOffset(false, false, 10.6f, 7), 0);
    EXPECT_EQ(OrbitOffset(false, true, 10.6f, 7), 7);
    EXPECT_EQ(OrbitOffset(true, true, 10.6f, 7), 11);  // the begin point wins

    EXPECT_EQ(Nearest(2.5), 2);
    EXPECT_EQ(Nearest(-3.5), -4);
    EXPECT_EQ(Nearest(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(Nearest(std::numeric_limits<double>::infinity()), kFarPixel);
    EXPECT_EQ(Nearest(-1e300), -kFarPixel);
}

TEST(OrbitUnits, FramesAreHeldWithinTheRecord)
{
    struct Row {
        int32_t begin, end, dataN, wantBegin, wantEnd;
    };
    const Row rows[] = {
        {1, 1000, 1000, 1, 1000}, {1, 32768, 1000, 1, 1000},  // a shorter record opened since
        {5000, 9000, 1000, 1000, 1000}, {0, 0, 1000, 1, 1},   {-3, 10, 1000, 1, 10},
        {700, 300, 1000, 700, 700},  {1, 10, 0, 0, 0},
    };
    for (const Row& r : rows) {
        const FrameRange f = ClampFrames(r.begin, r.end, r.dataN);
        EXPECT_EQ(f.begin, r.wantBegin) << r.begin << ".." << r.end << " of " << r.dataN;
        EXPECT_EQ(f.end, r.wantEnd) << r.begin << ".." << r.end << " of " << r.dataN;
    }
}

TEST(OrbitDart, EdgesCountAsInsideAndTheArrowPointsToTheCentre)
{
    struct Row {
        int32_t ox, oy;
        bool inside;
    };
    const Row rows[] = {{0, 0, true},   {400, 300, true}, {0, 300, true},  {-1, 150, false},
                        {401, 150, false}, {200, -1, false}, {200, 301, false}};
    for (const Row& r : rows) EXPECT_EQ(CentreInside(r.ox, r.oy, 400, 300), r.inside) << r.ox << "," << r.oy;

    // Centre far to the right: a horizontal arrow from x = 170 to its tip at x = 230.
    Dart d = DirectionDart(5000, 150, 400, 300);
    EXPECT_EQ(d.left[0], QPoint(170, 150));
    EXPECT_EQ(d.left[4], QPoint(230, 150));
    EXPECT_EQ(d.right[4], d.left[4]);
    // The shaft is 20 pixels wide and 40 long, the head 40 wide.
    EXPECT_EQ(std::abs(d.left[1].y() - d.right[1].y()), 20);
    EXPECT_EQ(d.left[2].x() - d.left[1].x(), 40);
    EXPECT_EQ(std::abs(d.left[3].y() - d.right[3].y()), 40);
    // Centre above: the tip points up.
    d = DirectionDart(200, -500, 400, 300);
    EXPECT_EQ(d.left[0], QPoint(200, 180));
    EXPECT_EQ(d.left[4], QPoint(200, 120));
}

TEST(OrbitTexts, StatusPanels)
{
    EXPECT_EQ(WindowPanelText(QStringLiteral("0:00:00"), QStringLiteral("0:00:01.5")),
              QStringLiteral("W: 0:00:00 - 0:00:01.5 "));
    EXPECT_EQ(CursorPanelText(false, QStringLiteral("1"), QStringLiteral("2")), QStringLiteral("C0 "));
    EXPECT_EQ(CursorPanelText(true, QStringLiteral("-12"), QStringLiteral("7")),
              QStringLiteral("C1 = X: -12мкм Y: 7мкм "));
    // The read-out: positive left of and above the axis, rounded down.
    EXPECT_EQ(CursorReadout(200, 150, 0.5), QStringLiteral("25"));
    EXPECT_EQ(CursorReadout(200, 250.5, 0.5), QStringLiteral("-26"));

    auto g = std::make_unique<modMain::GlobalState>();
    g->ChannelSens[0] = 1.25f;
    g->ChannelSens[1] = 0.5f;
    g->ChannelGain[1] = 1;
    g->ChannelBeginPoint[0] = -10.5f;
    g->ChannelBeginPoint[1] = 100;
    // Channel 2 on range 1: 100 codes x 1.25 / 4 / 0.5 = 62.5 -> 62.
    EXPECT_EQ(BeginPointPanelText(*g, 1, 2), QStringLiteral("BP = X: -11мкм Y: 62мкм "));
    // No channel assigned yet, or a channel without sensitivity.
    EXPECT_EQ(BeginPointPanelText(*g, 0, 0), QStringLiteral("BP = X: -мкм Y: -мкм "));
    g->ChannelSens[1] = 0;
    EXPECT_EQ(BeginPointPanelText(*g, 1, 2), QStringLiteral("BP = X: -11мкм Y: -мкм "));
}

TEST(OrbitTexts, CopyHeaderNamesBothChannelsAndGuardsTheLastChannel)
{
    auto g = std::make_unique<modMain::GlobalState>();
    modMain::InitData(*g);
    g->StationName = QStringLiteral("Жигулевская ГЭС");
    g->UnitNumber = 7;
    g->ModeText = QStringLiteral("Холостой ход");
    g->FreqRotorText = QStringLiteral("68,2 об/мин");
    for (int c : {31, 32}) {
        g->ChannelType[modMain::ChannelSlot(c)] = 0;
        g->ChannelPlace[modMain::ChannelSlot(c)] = QStringLiteral("ТП");
    }
    g->ChannelDirection[30] = QStringLiteral("ВБ");
    g->ChannelDirection[31] = QStringLiteral("ЛБ");
    const QStringList lines = CopyHeaderText(*g, 31, 32).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 10);  // nine lines, each ended by CR LF
    EXPECT_EQ(lines[0], QStringLiteral("Станция: Жигулевская ГЭС     Гидроагрегат №7"));
    EXPECT_EQ(lines[1], QStringLiteral("Режим: Холостой ход"));
    EXPECT_EQ(lines[2], QStringLiteral("Частота вращения: 68,2 об/мин"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Дата и время: ")));
    EXPECT_EQ(lines[4], QString());
    EXPECT_EQ(lines[5], QStringLiteral("Тип измерения: Биение\tМесто: ТП\tНаправление: ВБ"));
    EXPECT_EQ(lines[6], QStringLiteral("Тип измерения: Биение\tМесто: ТП\tНаправление: ЛБ"));
    EXPECT_EQ(lines[7], QString());
    EXPECT_EQ(lines[8], QStringLiteral("Траектория"));
    EXPECT_EQ(lines[9], QString());
    // The last channel: no channel Y (33), and none beyond 16 with differential inputs.
    EXPECT_EQ(CopyHeaderText(*g, 32, 33).split(QStringLiteral("\r\n"))[6],
              QStringLiteral("Тип измерения: -\tМесто: -\tНаправление: -"));
    g->ChannelDifferential = 1;
    EXPECT_EQ(CopyHeaderText(*g, 16, 17).split(QStringLiteral("\r\n"))[6],
              QStringLiteral("Тип измерения: -\tМесто: -\tНаправление: -"));
}
