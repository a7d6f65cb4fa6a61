// The spectrum window's rules without widgets: the frequency axis, the scale ladder and labels,
// the guide lines, the limit polylines, the cursor's snapping and read-outs, the bar texts and
// the parameter bar's paging, and the layout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "QtPrinters.h"
#include "analysis/SpectrGeometry.h"
#include "model/GlobalState.h"
#include "model/StateProcedures.h"

using namespace spectrview;

namespace {

std::array<int32_t, modMain::ScaleYTableN> ladder()
{
    auto g = std::make_unique<modMain::GlobalState>();
    modMain::InitData(*g);
    return g->ScaleYTable;
}

std::array<float, 64> probeTable(std::initializer_list<std::pair<int, float>> set)
{
    std::array<float, 64> f;
    f.fill(-1.0f);
    for (auto [j, v] : set) f[static_cast<size_t>(j - 1)] = v;
    return f;
}

}  // namespace

TEST(SpectrAxis, PositionsOfFrequenciesOnEachRange)
{
    struct Case {
        int32_t W, D;
        double f;
        std::optional<double> x;
    };
    const Case cases[] = {
        // 0-10 kHz, ten pixels a division: 100 px for 0-10 Hz, then 90 px per decade.
        {370, 37, 0, 0.0},
        {370, 37, 5, 50.0},
        {370, 37, 10, 100.0},
        {370, 37, 55, 145.0},
        {370, 37, 100, 190.0},
        {370, 37, 550, 235.0},
        {370, 37, 1000, 280.0},
        {370, 37, 5500, 325.0},
        {370, 37, 10000, 370.0},
        {370, 37, 10000.5, {}},
        {370, 37, -1, {}},
        {370, 37, std::nan(""), {}},
        // 0-10 Hz: frequencies above 10 Hz lie right of the picture.
        {500, 10, 2.5, 125.0},
        {500, 10, 100, 950.0},
        // 0-1 kHz, 20 pixels a division.
        {560, 28, 1, 20.0},
        {560, 28, 20, 220.0},
        {560, 28, 1000, 560.0},
        // Fractional divisions stay fractional until drawn.
        {400, 37, 10, 4000.0 / 37},
    };
    for (const Case& c : cases) {
        const std::optional<double> x = FrequencyAxis{c.W, c.D}.x(c.f);
        ASSERT_EQ(x.has_value(), c.x.has_value()) << c.W << " " << c.D << " " << c.f;
        if (x) {
            EXPECT_NEAR(*x, *c.x, 1e-9) << c.W << " " << c.D << " " << c.f;
        }
    }
}

TEST(SpectrAxis, GridLinesAndLabels)
{
    const std::vector<FrequencyGridLine> lines = FrequencyGrid(FrequencyAxis{370, 37});
    ASSERT_EQ(lines.size(), 38u);
    const int32_t labels[] = {0, 1, 2, 9, 10, 20, 90, 100, 200, 1000, 2000, 10000};
    const size_t at[] = {0, 1, 2, 9, 10, 11, 18, 19, 20, 28, 29, 37};
    for (size_t i = 0; i < std::size(at); ++i) {
        EXPECT_EQ(lines[at[i]].label, labels[i]);
        EXPECT_DOUBLE_EQ(lines[at[i]].x, 10.0 * static_cast<double>(at[i]));
    }
    EXPECT_EQ(FrequencyGrid(FrequencyAxis{500, 10}).back().label, 10);
    EXPECT_EQ(FrequencyGrid(FrequencyAxis{500, 19}).back().label, 100);
}

TEST(SpectrScale, FullScaleFromTheLadder)
{
    const auto table = ladder();
    struct Case {
        int32_t max, gain;
        std::optional<int32_t> fullScale;
    };
    const Case cases[] = {
        {10, 0, 20},  // strictly greater
        {9, 0, 10},
        {0, 0, 10},
        {4999999, 0, 5000000},
        {5000000, 0, {}},  // beyond the ladder: background only
        {2147483647, 0, {}},
        {160, 1, 50},           // 160 / 4 = 40
        {38, 1, 20},            // 9.5 rounds to 10 (halves to even)
        {42, 1, 20},            // 10.5 rounds to 10
        {22, 2, 10},            // 1.375 -> 1
        {20000000, 3, 500000},  // 312,500 at range 3
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FullScale(table, c.max, c.gain), c.fullScale) << c.max << " / 4^" << c.gain;
    }
}

TEST(SpectrScale, ElevenLabelsFromTheTop)
{
    const std::array<int32_t, 11> twenty = AmplitudeLabelValues(20);
    const std::array<int32_t, 11> expected = {20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0};
    EXPECT_EQ(twenty, expected);
    EXPECT_EQ(AmplitudeLabelValues(5000)[1], 4500);
    EXPECT_EQ(AmplitudeLabelValues(5000).back(), 0);
    // Divided by the unit's divisor: millimetres from 5,000 µm on.
    const modMain::Dimension mm = SpectrDimension(1, 5000, QString(), 1);
    EXPECT_EQ(mm.name, QStringLiteral("мм"));
    EXPECT_EQ(AmplitudeLabelText(4500, mm.divisor), QStringLiteral("4,5"));
    EXPECT_EQ(AmplitudeLabelText(18, 1), QStringLiteral("18"));
    EXPECT_EQ(SpectrDimension(1, 4999, QString(), 1).name, QStringLiteral("мкм"));
}

TEST(SpectrGuideLines, HarmonicsEndAtTheFirstWithoutPosition)
{
    const FrequencyAxis axis{370, 37};
    // Five harmonics of 3,000 Hz: the fourth (12,000 Hz) ends the list.
    const std::vector<double> three = HarmonicLineXs(axis, 5, 3000);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_DOUBLE_EQ(three[0], *axis.x(3000));
    EXPECT_DOUBLE_EQ(three[2], *axis.x(9000));
    EXPECT_EQ(HarmonicLineXs(axis, 20, 50).size(), 20u);
    // No rotation frequency: the lines stand at 0 Hz; not a number: none; never a loop.
    EXPECT_EQ(HarmonicLineXs(axis, 4, 0).size(), 4u);
    EXPECT_TRUE(HarmonicLineXs(axis, 4, std::nan("")).empty());
    EXPECT_TRUE(HarmonicLineXs(axis, 4, -5).empty());
}

TEST(SpectrGuideLines, CheckFrequenciesSkipUnsetAndEndAboveTenKilohertz)
{
    const FrequencyAxis axis{370, 37};
    const std::array<float, 64> f = probeTable({{1, 50}, {2, -1}, {3, 20000}, {4, 80}});
    const std::vector<double> xs = CheckLineXs(axis, f.data());
    ASSERT_EQ(xs.size(), 1u);
    EXPECT_DOUBLE_EQ(xs[0], *axis.x(50));
    const std::array<float, 64> g = probeTable({{1, 0}, {2, 30}, {5, 10000}});
    EXPECT_EQ(CheckLineXs(axis, g.data()).size(), 2u);
}

TEST(SpectrGuideLines, LimitPolylinesTable)
{
    // Ten pixels a division, 300 rows, one unit per pixel.
    const std::vector<Polyline> lines = LimitPolylines(FrequencyAxis{370, 37}, 300, 1.0);
    ASSERT_EQ(lines.size(), 6u);
    // Red 180 from the left edge to 1 Hz, then down.
    EXPECT_EQ(lines[0].color, 0x0000FF);
    EXPECT_EQ(lines[0].points, (std::vector<QPointF>{{0, 120}, {10, 120}, {10, 300}}));
    // The four rows: up at 1 Hz from the lower edge, 13 points, down at 30 Hz.
    struct Row {
        int32_t color;
        double at1Hz, at5Hz, at30Hz;
    };
    const Row rows[] = {
        {0x0000FF, 171, 137, 40}, {0x00FFFF, 149, 109, 32}, {0xFF0000, 100, 78, 20}, {0x00FF00, 49, 27, 0}};
    for (size_t r = 0; r < 4; ++r) {
        const Polyline& p = lines[r + 1];
        EXPECT_EQ(p.color, rows[r].color);
        ASSERT_EQ(p.points.size(), 15u);
        EXPECT_EQ(p.points.front(), QPointF(10, 300));
        EXPECT_EQ(p.points[1], QPointF(10, 300 - rows[r].at1Hz));
        EXPECT_EQ(p.points[7], QPointF(50, 300 - rows[r].at5Hz));                // 5 Hz
        EXPECT_EQ(p.points[8], QPointF(100, 300 - kLimitRows[r].amplitude[7]));  // 10 Hz
        EXPECT_EQ(p.points[13], QPointF(120, 300 - rows[r].at30Hz));             // 30 Hz
        EXPECT_EQ(p.points.back(), QPointF(120, 300));
    }
    // Red 40 from 30 Hz to the right edge.
    EXPECT_EQ(lines[5].points, (std::vector<QPointF>{{120, 260}, {370, 260}}));
    // Two units per pixel halve the heights; a tall narrow picture still closes at the bottom.
    EXPECT_EQ(LimitPolylines(FrequencyAxis{370, 37}, 300, 2.0)[0].points[0], QPointF(0, 210));
    EXPECT_EQ(LimitPolylines(FrequencyAxis{60, 37}, 2000, 0.1)[1].points.back().y(), 2000.0);
}

TEST(SpectrCurveLines, StepsAndSegmentEnds)
{
    const std::array<double, 4> steps = LineSteps(FrequencyAxis{370, 37}, 0.5);
    EXPECT_DOUBLE_EQ(steps[0], 5.0);
    EXPECT_DOUBLE_EQ(steps[1], 0.5);
    EXPECT_DOUBLE_EQ(steps[2], 0.05);
    EXPECT_DOUBLE_EQ(steps[3], 0.005);
    EXPECT_EQ(SegmentEndLines(0.5, 100000), (std::array<int64_t, 4>{20, 200, 2000, 20000}));
    EXPECT_EQ(SegmentEndLines(0.5, 150), (std::array<int64_t, 4>{20, 150, 150, 150}));
    EXPECT_EQ(SegmentEndLines(0.0, 150), (std::array<int64_t, 4>{0, 0, 0, 0}));

    // Lines continue across the segments: each segment's first line at its own position.
    std::vector<std::pair<int64_t, double>> seen;
    ForEachLine(FrequencyAxis{370, 19}, 4.0, 1000,
                [&](int64_t line, double x) { seen.emplace_back(line, x); });
    // 0-100 Hz on 370 px: 10 W/D = 194.74 px for 10 Hz; lines 1, 2 (4, 8 Hz); 3..25 (12..100 Hz).
    ASSERT_EQ(seen.size(), 25u);
    EXPECT_DOUBLE_EQ(seen[0].second, 3700.0 / 19 * 4 / 10);
    EXPECT_NEAR(seen[2].second, 3700.0 / 19 + 9 * 370.0 / 19 * 2 / 90, 1e-9);
    EXPECT_EQ(seen.back().first, 25);
}

TEST(SpectrCursor, SnapsPerSegment)
{
    const FrequencyAxis axis{370, 37};  // boundaries 100, 190, 280
    const std::array<double, 4> steps = {2.5, 0.5, 0.25, 0.125};
    struct Case {
        double x;
        int segment;
        double snapped, f1, f2;
        int32_t cursorX;
    };
    const Case cases[] = {
        {57, 1, 55, 5.45, 5.55, 55},    {100, 1, 100, 9.95, 10.05, 100},  // a boundary belongs to the first
                                                                          // segment it ends
        {150.7, 2, 150.5, 60, 61, 150},                                   // 150.5 rounds to even
        {250, 3, 250, 695, 705, 250},   {300.3, 4, 300.25, 2975, 3075, 300}, {370, 4, 370, 9950, 10050, 370},
        {0.5, 0, 0.5, 0, 0, 0},  // left of the first pixel: no segment, frequency 0
    };
    for (const Case& c : cases) {
        const std::optional<CursorSnap> s = SnapCursor(c.x, axis, steps);
        ASSERT_TRUE(s) << c.x;
        EXPECT_EQ(s->segment, c.segment) << c.x;
        EXPECT_NEAR(s->x, c.snapped, 1e-9) << c.x;
        EXPECT_NEAR(s->f1, c.f1, 1e-9) << c.x;
        EXPECT_NEAR(s->f2, c.f2, 1e-9) << c.x;
        EXPECT_EQ(s->cursorX, c.cursorX) << c.x;
    }
    // Boundaries are whole pixels: 10W/D = 108.1 -> 108 on 400 px.
    EXPECT_EQ(SnapCursor(108.5, FrequencyAxis{400, 37}, steps)->segment, 2);
    // No line step (nothing drawn yet, or not a number): no cursor rather than a division by 0.
    EXPECT_FALSE(SnapCursor(57, axis, {0, 0.5, 0.25, 0.125}));
    EXPECT_FALSE(SnapCursor(57, axis, {std::nan(""), 0.5, 0.25, 0.125}));
    EXPECT_FALSE(SnapCursor(150, axis, {2.5, std::numeric_limits<double>::infinity(), 0.25, 0.125}));
}

TEST(SpectrCursor, BoundReadingTakesTheFirstLargestLineInThePixel)
{
    const double amplitude[] = {5, 7, 7, 9, 1};
    const double re[] = {0, 1, 0, -1, 0, 1};
    const double im[] = {0, 0, 1, 0, -1, 0};
    // Frequencies 0.9, 1.9, 2.9 (lines 1, 2, 3): the first 7 wins, its own stepped frequency.
    BoundReading r = ReadBoundCursor(0.9, 3.1, 1.0, 6, amplitude, re, im);
    EXPECT_DOUBLE_EQ(r.level, 7);
    EXPECT_DOUBLE_EQ(r.frequency, 1.9);
    EXPECT_NEAR(r.phase, 270, 1e-6);  // line 2: (0, 1)
    // Lines at or beyond the line count and line 0 are not read.
    r = ReadBoundCursor(3.6, 5.4, 1.0, 4, amplitude, re, im);
    EXPECT_DOUBLE_EQ(r.level, 0);
    EXPECT_DOUBLE_EQ(r.frequency, 0);
    EXPECT_DOUBLE_EQ(ReadBoundCursor(-0.4, 0.4, 1.0, 6, amplitude, re, im).level, 0);
    // Below 0 the range starts at 0.
    EXPECT_DOUBLE_EQ(ReadBoundCursor(-0.6, 1.2, 1.0, 6, amplitude, re, im).frequency, 1.0);
    // A spacing of 0 reads nothing instead of looping.
    EXPECT_DOUBLE_EQ(ReadBoundCursor(0.9, 3.1, 0.0, 6, amplitude, re, im).level, 0);
}

TEST(SpectrCursor, PhaseOfALine)
{
    EXPECT_DOUBLE_EQ(LinePhase(1, 0), 0);     // 360 becomes 0
    EXPECT_NEAR(LinePhase(0, 1), 270, 1e-6);  // the program's Pi: 3.14159265358
    EXPECT_NEAR(LinePhase(0, -1), 90, 1e-6);
    EXPECT_NEAR(LinePhase(-1, 0), 180, 1e-9);
    EXPECT_NEAR(LinePhase(1, -1), 45, 1e-6);
    EXPECT_DOUBLE_EQ(LinePhase(0, 0), 0);
}

TEST(SpectrCursor, ReadOutTexts)
{
    EXPECT_EQ(CursorText(12.5, 0), QStringLiteral("12,50 Гц - 750,00 об/мин "));
    // Within 0.05 of a whole multiple of the rotation frequency: the harmonic.
    EXPECT_EQ(CursorText(152, 50), QStringLiteral("3 гарм. (152,00 Гц) - 9 120,00 об/мин "));
    EXPECT_EQ(CursorText(148, 50), QStringLiteral("3 гарм. (148,00 Гц) - 8 880,00 об/мин "));
    EXPECT_EQ(CursorText(147, 50), QStringLiteral("147,00 Гц - 8 820,00 об/мин "));  // 2.94
    EXPECT_EQ(CursorText(153, 50), QStringLiteral("153,00 Гц - 9 180,00 об/мин "));  // 3.06
    EXPECT_EQ(CursorText(0, 50), QStringLiteral("0,00 Гц - 0,00 об/мин "));
    // No usable rotation frequency: no harmonic text.
    EXPECT_EQ(CursorText(150, std::nan("")), QStringLiteral("150,00 Гц - 9 000,00 об/мин "));
    EXPECT_EQ(CursorText(150, -50), QStringLiteral("150,00 Гц - 9 000,00 об/мин "));

    const modMain::Dimension um{QStringLiteral("мкм"), 1};
    EXPECT_EQ(LevelText(12.34, um, true, 45.7), QStringLiteral("12,34 мкм / 45°"));
    EXPECT_EQ(LevelText(12.34, um, false, 45.7), QStringLiteral("12,34 мкм"));
    EXPECT_EQ(LevelText(5500, {QStringLiteral("мм"), 1000}, false, 0), QStringLiteral("5,50 мм"));
}

TEST(SpectrStatusBar, PanelTexts)
{
    EXPECT_EQ(DimensionPanelText(QStringLiteral("мкм")), QStringLiteral("Размерность: мкм "));
    EXPECT_EQ(CursorPanelText(CursorKind::None, QStringLiteral("x")), QStringLiteral("Курсор: отключен "));
    EXPECT_EQ(CursorPanelText(CursorKind::Free, QString()), QStringLiteral("Курсор: свободный "));
    EXPECT_EQ(CursorPanelText(CursorKind::Free, QStringLiteral("1")),
              QStringLiteral("Курсор: свободный (1) "));
    EXPECT_EQ(CursorPanelText(CursorKind::Bound, QString()), QStringLiteral("Курсор: привязанный "));
    EXPECT_EQ(CursorPanelText(CursorKind::Bound, QStringLiteral("1")),
              QStringLiteral("Курсор: привязанный (1) "));
    EXPECT_EQ(LevelPanelText(QStringLiteral("1 мкм")), QStringLiteral("Уровень: 1 мкм "));
    EXPECT_EQ(TypeDiagramPanelText(true), QStringLiteral("G: Гистограмма "));
    EXPECT_EQ(TypeDiagramPanelText(false), QStringLiteral("G: График "));
    EXPECT_EQ(BlockSizePanelText(65536), QStringLiteral("FFT: 65536 "));
    EXPECT_TRUE(BlockSizeWarning(32769, 65536));
    EXPECT_FALSE(BlockSizeWarning(32768, 65536));
    EXPECT_FALSE(BlockSizeWarning(65536, 32768));
    EXPECT_EQ(ScalePanelText(QStringLiteral("0-1кГц")), QStringLiteral("Диапазон: 0-1кГц "));
}

TEST(SpectrStatusBar, RangeClicksStopAtBothEnds)
{
    const struct {
        int32_t scale;
        int button;
        int32_t after;
    } cases[] = {{0, 1, 1}, {2, 1, 3}, {3, 1, 3}, {3, 2, 2}, {1, 2, 0}, {0, 2, 0}, {2, 4, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(ScaleAfterClick(c.scale, c.button), c.after) << c.scale << " " << c.button;
}

TEST(SpectrParameterBar, PanelTexts)
{
    ProbeResults r;
    const std::array<float, 64> f = probeTable({{1, 150}, {2, 207}, {3, 16.6667f}, {5, 12.5f}, {6, 100}});
    r.amplitude[1] = 123.4f;
    r.phase[1] = 45;
    r.amplitude[2] = 55.6f;
    r.phase[2] = 300;
    r.amplitude[3] = 2;
    r.amplitude[5] = 1;  // exactly 1: no value
    r.amplitude[6] = 7;
    r.found[5] = 100.5f;  // the line found replaces the check frequency
    std::vector<ParameterPanel> p = ParameterPanels(1, f.data(), r, 50, 1, true);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0].probe, 1);
    EXPECT_EQ(p[0].text, QStringLiteral("3 г. - 123 мкм / 45° "));
    EXPECT_EQ(p[1].text, QStringLiteral("4,14 г. - 56 мкм / 300° "));
    EXPECT_EQ(p[2].text, QStringLiteral("0,33 г. - 2 мкм / 0° "));
    EXPECT_EQ(p[3].probe, 5);
    EXPECT_EQ(p[3].text, QStringLiteral("0,25 г. - ?"));
    EXPECT_EQ(p[4].text, QStringLiteral("2,01 г. - 7 мкм / 0° "));
    EXPECT_EQ(JoinParameterTexts({p[0], p[3]}), QStringLiteral("3 г. - 123 мкм / 45°      0,25 г. - ?"));

    // Frequencies instead of harmonic numbers; by type the amplitude's form and unit.
    p = ParameterPanels(5, f.data(), r, 50, 15, false);
    EXPECT_EQ(p[0].text, QStringLiteral("12,50 Гц - ?"));
    EXPECT_EQ(ParameterPanels(6, f.data(), r, 50, 15, false)[0].text,
              QStringLiteral("100,50 Гц - 7,00 м/с2 / 0° "));
    r.amplitude[6] = 12.25f;
    EXPECT_EQ(ParameterPanels(6, f.data(), r, 50, 14, false)[0].text,
              QStringLiteral("100,50 Гц - 12,3 мм/с / 0° "));
    // Without a rotation frequency there are no harmonic numbers: the frequency is shown.
    EXPECT_EQ(ParameterPanels(1, f.data(), r, 0, 1, true)[0].text,
              QStringLiteral("150,00 Гц - 123 мкм / 45° "));
}

TEST(SpectrParameterBar, PagingThroughSetEntries)
{
    std::array<float, 64> twenty;
    twenty.fill(-1.0f);
    for (int j = 1; j <= 20; ++j) twenty[static_cast<size_t>(j - 1)] = 10.0f * j;
    const ProbeResults none;
    EXPECT_EQ(ParameterPanels(1, twenty.data(), none, 50, 1, true).size(), 14u);
    EXPECT_EQ(ParameterPanels(10, twenty.data(), none, 50, 1, true).size(), 11u);
    EXPECT_EQ(ProbeFirstForward(1, twenty.data()), 2);
    EXPECT_EQ(ProbeFirstForward(20, twenty.data()), 20);  // none after it
    EXPECT_EQ(ProbeFirstBack(2, twenty.data()), 1);

    const std::array<float, 64> sparse = probeTable({{1, 10}, {3, 30}, {5, 50}});
    const std::vector<ParameterPanel> p = ParameterPanels(1, sparse.data(), none, 50, 1, true);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1].probe, 3);
    EXPECT_EQ(ProbeFirstForward(1, sparse.data()), 3);
    EXPECT_EQ(ProbeFirstForward(3, sparse.data()), 5);
    EXPECT_EQ(ProbeFirstBack(5, sparse.data()), 3);
    EXPECT_EQ(ProbeFirstBack(1, sparse.data()), 1);
    EXPECT_EQ(ProbeFirstBack(40, sparse.data()), 5);
    EXPECT_EQ(ProbeFirstForward(64, sparse.data()), 64);
    EXPECT_EQ(ParameterPanels(4, sparse.data(), none, 50, 1, true).size(), 1u);
}

TEST(SpectrLayout, BarsAndPicture)
{
    SpectrLayout l = LayoutSpectrWindow(QSize(500, 400), true, true, 100);
    EXPECT_EQ(l.parameterBar, QRect(0, 0, 500, 17));
    EXPECT_EQ(l.picture, QRect(0, 18, 500, 365));
    EXPECT_EQ(l.statusBar, QRect(0, 383, 500, 17));
    EXPECT_EQ(LayoutSpectrWindow(QSize(500, 400), false, false, 100).picture, QRect(0, 0, 500, 400));
    // No room left: the picture keeps its height.
    EXPECT_EQ(LayoutSpectrWindow(QSize(500, 30), true, true, 100).picture, QRect(0, 18, 500, 100));
}
