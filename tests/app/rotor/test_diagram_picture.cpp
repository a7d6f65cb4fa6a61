// The per-pole diagram, pixel by pixel: the slots and the scale, values clamped to the axis in
// their true colours, the grid with its labels and limit lines, the extended display of the
// mean form, the points display, pictures too small for a scale, and the pole numbers of many
// poles in a narrow picture.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cmath>
#include <memory>

#include "PaintedLabels.h"
#include "RotorViewsFixture.h"
#include "analysis/OrbitGeometry.h"
#include "analysis/RotorDiagramPicture.h"

using namespace rotortest;
using namespace rotorview;
using orbitview::Nearest;

namespace {

DiagramForm formOf(const std::vector<double>& values, bool mean = true)
{
    DiagramForm f;
    f.poles = static_cast<int32_t>(values.size());
    f.mean = mean;
    f.value = values;
    f.lowest = f.highest = values;
    return f;
}

int32_t margin() { return PictureTextSize(QStringLiteral("12345")).width(); }

DiagramOptions bars()
{
    DiagramOptions o;
    o.colorGrid = kGrid;
    return o;
}

}  // namespace

TEST(RotorDiagramPicture, SeventyTwoPolesGetSlotsOfAFullWidthOverSeventyTwoAndAHalf)
{
    QImage image = WhitePicture(800, 400);
    ASSERT_TRUE(DrawRotorDiagram(image, formOf(std::vector<double>(72, 2.0)), 5, bars()));
    const int32_t x0 = margin();
    const DiagramGeometry d = DiagramGeometryOf(800, 400, x0, 5, 72);
    EXPECT_EQ(d.y0, 200);
    EXPECT_EQ(d.x1, 800 - x0);
    EXPECT_DOUBLE_EQ(d.m, (200.0 - x0) / 5);
    EXPECT_DOUBLE_EQ(d.slot, (800.0 - 2 * x0) / 72.5);

    // Just below the bars' tops: 72 green runs, each half a slot wide, the first beginning half
    // a slot right of the left axis.
    const int32_t top = d.level(2.0);
    EXPECT_EQ(top, Nearest(200 - 2 * d.m));
    const int32_t row = top + 1;
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < 800; ++x) {
        if (!IsColor(image, x, row, kGreen)) continue;
        if (runs.empty() || runs.back().second != x - 1)
            runs.push_back({x, x});
        else
            runs.back().second = x;
    }
    ASSERT_EQ(runs.size(), 72u);
    EXPECT_EQ(runs.front().first, Nearest(x0 + d.slot / 2));
    for (int k = 1; k <= 72; ++k) {
        EXPECT_EQ(runs[k - 1].first, Nearest(d.slotBegin(k))) << k;
        EXPECT_EQ(runs[k - 1].second, Nearest(d.slotBegin(k) + d.slot / 2) - 1) << k;
    }
    // The bar reaches the 2 % grid line and no further.
    EXPECT_TRUE(IsColor(image, runs[0].first + 1, top, kGreen));
    EXPECT_TRUE(IsColor(image, runs[0].first + 1, top - 1, kWhite));
}

TEST(RotorDiagramPicture, ValuesBeyondTheScaleLieAtTheAxisEndsInTheirTrueColours)
{
    // s = 10: a pole at -12 % at the bottom end in red and written "-12,00"; one at +12 % at
    // the top end; 0.5 % green and 5 % yellow.
    DiagramOptions o = bars();
    o.values = true;
    QImage image = WhitePicture(400, 300);
    ASSERT_TRUE(DrawRotorDiagram(image, formOf({-12, 12, 0.5, 5}), 10, o));
    const DiagramGeometry d = DiagramGeometryOf(400, 300, margin(), 10, 4);
    EXPECT_EQ(d.level(-12), d.y0 + d.o);
    EXPECT_EQ(d.level(12), d.y0 - d.o);
    EXPECT_EQ(d.level(std::nan("")), d.y0);

    auto inside = [&](int k) { return Nearest(d.slotBegin(k)) + 1; };  // clear of the written numbers
    EXPECT_TRUE(IsColor(image, inside(1), d.y0 + d.o - 1, kRed));
    EXPECT_FALSE(IsColor(image, inside(1), d.y0 + d.o + 1, kRed));
    EXPECT_TRUE(IsColor(image, inside(2), d.y0 - d.o, kRed));
    EXPECT_FALSE(IsColor(image, inside(2), d.y0 - d.o - 1, kRed));
    EXPECT_TRUE(IsColor(image, inside(3), d.level(0.5), kGreen));
    EXPECT_TRUE(IsColor(image, inside(4), d.level(5), kYellow));

    const QSize th = PictureTextSize(QStringLiteral("0"));
    auto written = [&](int k, const QString& text) {
        const int32_t spaced = PictureTextSize(QStringLiteral("  ") + text).width();
        return HasText(image, Nearest(d.slotBegin(k) + d.slot / 2 - spaced / 2.0),
                       Nearest(d.level(k == 1 ? -12 : 12) - th.height() / 2.0), text, kGrid);
    };
    EXPECT_TRUE(written(1, QStringLiteral("-12,00")));
    EXPECT_TRUE(written(2, QStringLiteral("12,00")));
    // The pole numbers sit on the zero line, centred on their slots.
    for (int k = 1; k <= 4; ++k) {
        const QString n = QString::number(k);
        EXPECT_TRUE(HasText(image, Nearest(d.centre(k) - PictureTextSize(n).width() / 2.0),
                            Nearest(d.y0 - PictureTextSize(n).height() / 2.0), n, kGrid))
            << k;
    }
}

TEST(RotorDiagramPicture, GridLinesAtEveryPercentLabelledInBothMarginsWithTheirLimitLines)
{
    struct Case {
        int32_t s;
        bool yellow, red;
    };
    const Case cases[] = {{1, false, false}, {2, false, false}, {3, true, false},
                          {5, true, false},  {8, true, true},   {20, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        DiagramOptions o = bars();
        o.limits = true;
        QImage image = WhitePicture(500, 600);
        ASSERT_TRUE(DrawRotorDiagram(image, DiagramForm{}, c.s, o));
        const DiagramGeometry d = DiagramGeometryOf(500, 600, margin(), c.s, 0);
        for (int32_t i = -c.s; i <= c.s; ++i) {
            const int32_t row = d.gridRow(i);
            const bool limit = (std::abs(i) == 3 && c.yellow) || (std::abs(i) == 8 && c.red);
            EXPECT_EQ(IsColor(image, 250, row, kGrid), !limit) << i;
            const QString label = QString::number(i);
            const QSize size = PictureTextSize(label);
            const int32_t left = Nearest((d.x0 - size.width()) / 2.0), top = Nearest(row - size.height() / 2.0);
            EXPECT_TRUE(HasText(image, left, top, label, kGrid)) << i;
            EXPECT_TRUE(HasText(image, d.x1 + left, top, label, kGrid)) << i;
        }
        EXPECT_EQ(IsColor(image, 250, d.gridRow(3), kYellow), c.yellow);
        EXPECT_EQ(IsColor(image, 250, d.gridRow(-3), kYellow), c.yellow);
        EXPECT_EQ(IsColor(image, 250, d.gridRow(8), kRed), c.red);
        EXPECT_EQ(IsColor(image, 250, d.gridRow(-8), kRed), c.red);
        EXPECT_EQ(CountColorIn(image, image.rect(), kRed) > 0, c.red);
        // The axes span the scale; with s = 8 the red lines are the outermost grid lines.
        EXPECT_TRUE(IsColor(image, d.x0, d.y0 - d.o + 1, kGrid));
        EXPECT_TRUE(IsColor(image, d.x1, d.y0 + d.o - 1, kGrid));
        if (c.s == 8) {
            EXPECT_EQ(d.gridRow(8), d.y0 - d.o);
        }
    }
}

TEST(RotorDiagramPicture, TheExtendedMeanFormShowsEachPolesRangeAndWritesAtItsSmallest)
{
    DiagramForm mean = formOf({1, -2, 4});
    mean.lowest = {-1, -4, 2};
    mean.highest = {2, 1, 9};
    DiagramOptions o = bars();
    o.view = 2;
    o.values = true;
    QImage image = WhitePicture(400, 400);
    ASSERT_TRUE(DrawRotorDiagram(image, mean, 10, o));
    const DiagramGeometry d = DiagramGeometryOf(400, 400, margin(), 10, 3);
    const int32_t th = PictureTextSize(QStringLiteral("0")).height();
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const int32_t left = Nearest(d.slotBegin(k)), right = Nearest(d.slotBegin(k) + d.slot / 2) - 1;
        const int32_t top = d.level(mean.highest[k - 1]), bottom = d.level(mean.lowest[k - 1]);
        // A hollow box over the bar: its sides in the grid colour, the bar's colour inside.
        for (int y = top; y < bottom; ++y) {
            EXPECT_TRUE(IsColor(image, left, y, kGrid)) << y;
            EXPECT_TRUE(IsColor(image, right, y, kGrid)) << y;
        }
        EXPECT_TRUE(IsColor(image, left + 1, (d.level(mean.value[k - 1]) + d.y0) / 2,
                            DiagramColor(mean.value[k - 1], false)));
        const QString text = QString::number(mean.value[k - 1], 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        const int32_t spaced = PictureTextSize(QStringLiteral("  ") + text).width();
        EXPECT_TRUE(HasText(image, Nearest(d.slotBegin(k) + d.slot / 2 - spaced / 2.0), Nearest(bottom - th / 2.0),
                            text, kGrid));
    }

    // The form of one revolution has no ranges: the extended display draws the standard one.
    DiagramForm single = mean;
    single.mean = false;
    QImage extended = WhitePicture(400, 400), standard = WhitePicture(400, 400);
    DrawRotorDiagram(extended, single, 10, o);
    o.view = 1;
    DrawRotorDiagram(standard, single, 10, o);
    EXPECT_TRUE(extended == standard);
    EXPECT_FALSE(extended == image);
}

TEST(RotorDiagramPicture, PointsInLevelColoursJoinedByACyanLine)
{
    DiagramForm mean = formOf({1, 5, 9});
    mean.lowest = {-1, 2, 4};
    mean.highest = {2, 9.5, 9.5};
    DiagramOptions o = bars();
    o.viewType = 2;
    QImage image = WhitePicture(400, 400);
    ASSERT_TRUE(DrawRotorDiagram(image, mean, 10, o));
    const DiagramGeometry d = DiagramGeometryOf(400, 400, margin(), 10, 3);
    auto point = [&](int k, double v) { return QPoint(Nearest(d.centre(k)), d.level(v)); };
    // A point is a disc of five pixels across; the join to the next point, drawn after it,
    // leaves its lower right part in view.
    auto disc = [&](int k, double v, int32_t color) {
        const QPoint c = point(k, v);
        return IsColor(image, c.x() + 1, c.y() + 2, color) && IsColor(image, c.x() - 2, c.y(), color);
    };
    EXPECT_TRUE(disc(1, 1, kGreen));
    EXPECT_TRUE(disc(2, 5, kYellow));
    EXPECT_TRUE(disc(3, 9, kRed));
    // Halfway along the joins: cyan, whatever the colours of their ends.
    for (int k = 1; k <= 2; ++k) {
        const QPoint a = point(k, mean.value[k - 1]), b = point(k + 1, mean.value[k]);
        const int x = (a.x() + b.x()) / 2;
        const double y = a.y() + (b.y() - a.y()) * double(x - a.x()) / (b.x() - a.x());
        EXPECT_GT(CountColorIn(image, QRect(x - 1, Nearest(y) - 2, 3, 5), kCyan), 0) << k;
    }
    // No ranges without "Расширенная"; with it a point at each end of every range.
    EXPECT_TRUE(IsColor(image, point(2, 9.5).x(), point(2, 9.5).y(), kWhite));
    o.view = 2;
    DrawRotorDiagram(image, mean, 10, o);
    EXPECT_TRUE(disc(1, -1, kGreen));
    EXPECT_TRUE(disc(2, 2, kGreen));
    EXPECT_TRUE(disc(2, 9.5, kRed));
    EXPECT_TRUE(disc(3, 4, kYellow));
    // "Монотонная": every point cyan.
    o.monotone = true;
    image = WhitePicture(400, 400);
    DrawRotorDiagram(image, mean, 10, o);
    EXPECT_EQ(CountColorIn(image, image.rect(), kGreen) + CountColorIn(image, image.rect(), kYellow) +
                  CountColorIn(image, image.rect(), kRed),
              0);
    EXPECT_TRUE(disc(3, 9, kCyan));
}

TEST(RotorDiagramPicture, APictureWithoutRoomForAScaleGetsOnlyItsAxes)
{
    const int32_t x0 = margin();
    DiagramOptions o = bars();
    o.values = o.limits = true;
    // The half height at or below the margin (no pixels per percent), or margins that meet.
    const QSize sizes[] = {{300, 2 * x0}, {300, 2 * x0 + 1}, {300, std::max(50, 2 * x0 - 6)}, {2 * x0, 300}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width() * 1000 + size.height());
        ASSERT_GE(size.height(), 50);
        QImage image = WhitePicture(size.width(), size.height());
        ASSERT_TRUE(DrawRotorDiagram(image, formOf({5, -5, 40}), 5, o));
        const DiagramGeometry d = DiagramGeometryOf(size.width(), size.height(), x0, 5, 3);
        EXPECT_TRUE(d.degenerate());
        EXPECT_EQ(CountOtherThan(image, kGrid), 0);
        const int axes = CountColorIn(image, QRect(d.x0, 0, 1, size.height()), kGrid) +
                         (d.x1 != d.x0 ? CountColorIn(image, QRect(d.x1, 0, 1, size.height()), kGrid) : 0);
        EXPECT_EQ(CountColorIn(image, image.rect(), kGrid), axes);
    }
    // Below 50 pixels nothing is drawn at all.
    QImage tiny = WhitePicture(49, 300);
    EXPECT_FALSE(DrawRotorDiagram(tiny, formOf({5}), 5, o));
    EXPECT_EQ(CountOtherThan(tiny, kGrid) + CountColorIn(tiny, tiny.rect(), kGrid), 0);
}

TEST(RotorDiagramPicture, TheFormIsTakenFromTheResultsWithinTheirTables)
{
    auto g = std::make_unique<modMain::GlobalState>();
    g->Polus = 3;
    g->FormaN = 2;
    for (int k = 1; k <= 3; ++k) {
        g->FormaData[modMain::FormaSlot(0, k)] = k;
        g->FormaData[modMain::FormaSlot(2, k)] = -k;
        g->FormaPoleMin[k] = -10 * k;
        g->FormaPoleMax[k] = 10 * k;
    }
    const DiagramForm mean = DiagramForm::Of(RotorShape::From(*g), 0);
    EXPECT_TRUE(mean.mean);
    EXPECT_EQ(mean.value, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(mean.lowest, (std::vector<double>{-10, -20, -30}));
    EXPECT_EQ(mean.highest, (std::vector<double>{10, 20, 30}));
    const DiagramForm second = DiagramForm::Of(RotorShape::From(*g), 2);
    EXPECT_FALSE(second.mean);
    EXPECT_EQ(second.value, (std::vector<double>{-1, -2, -3}));
    // Stale or foreign counts the tables cannot hold give a form without poles.
    EXPECT_EQ(DiagramForm::Of(RotorShape::From(*g), 100).poles, 0);
    for (int32_t p : {0, -1, 200}) {
        g->Polus = p;
        EXPECT_EQ(DiagramForm::Of(RotorShape::From(*g), 0).poles, 0) << p;
        EXPECT_TRUE(DiagramForm::Of(RotorShape::From(*g), 0).value.empty());
    }
    g->Polus = 199;
    EXPECT_EQ(DiagramForm::Of(RotorShape::From(*g), 99).poles, 199);
}

TEST(RotorDiagramPicture, BarsOfAPixelOrLessStayBetweenTheAxes)
{
    // 199 poles on a picture a window at its first size has: slots of about a pixel.
    std::vector<double> values;
    for (int k = 1; k <= 199; ++k) values.push_back(k % 2 ? 9.0 : -4.0);
    for (int width : {300, 260, 2 * margin() + 60}) {
        SCOPED_TRACE(width);
        QImage image = WhitePicture(width, 212);
        ASSERT_TRUE(DrawRotorDiagram(image, formOf(values), 5, bars()));
        const DiagramGeometry d = DiagramGeometryOf(width, 212, margin(), 5, 199);
        EXPECT_GT(CountColor(image, kRed) + CountColor(image, kYellow), 0);
        EXPECT_EQ(CountColorIn(image, QRect(0, 0, d.x0, 212), kRed), 0);
        EXPECT_EQ(CountColorIn(image, QRect(d.x1, 0, width - d.x1, 212), kRed), 0);
    }
}

// The pole numbers on the zero line. 48 poles in the third of a 1280-pixel window (420 x 300)
// leave slots of 8 pixels, too narrow for "10" .. "48": every second (fifth, ...) number is
// written from pole 1 on, each centred on its slot over the bars and none over another; in a
// picture wide enough for them all, all 48 are written.
TEST(RotorDiagramPicture, ThePoleNumbersStandClearFromPole1OnAndAllAreWrittenWhereTheSlotsAllowIt)
{
    struct Size {
        int w, h;
        bool all;
    };
    const int32_t P = 48;
    for (const Size& size : {Size{420, 300, false}, Size{1900, 400, true}}) {
        SCOPED_TRACE(size.w);
        QImage image = WhitePicture(size.w, size.h);
        scalelabels::DrawnLabels record;
        ASSERT_TRUE(DrawRotorDiagram(image, formOf(std::vector<double>(P, 2.0)), 5, bars()));
        QDir().mkpath(QStringLiteral(ROTOR_SCREENSHOT_DIR));
        image.save(
            QStringLiteral(ROTOR_SCREENSHOT_DIR "/diagram-48-poles-%1x%2.png").arg(size.w).arg(size.h));
        EXPECT_EQ(testsupport::OverlappingLabels(record.scales).join(u'\n').toStdString(), "");
        const scalelabels::DrawnScale* poles = testsupport::ScaleNamed(record.scales, QStringLiteral("pole"));
        ASSERT_NE(poles, nullptr);
        ASSERT_FALSE(poles->texts.isEmpty());
        EXPECT_EQ(poles->texts.front(), QStringLiteral("1"));
        if (size.all)
            EXPECT_EQ(poles->texts.size(), P);
        else
            EXPECT_GE(poles->texts.size(), P / 10);
        // Each number where its slot is, as the picture shows it.
        const DiagramGeometry d = DiagramGeometryOf(size.w, size.h, margin(), 5, P);
        for (qsizetype i = 0; i < poles->texts.size(); ++i) {
            const QString& text = poles->texts[i];
            const QSize t = PictureTextSize(text);
            const QPoint at(Nearest(d.centre(text.toInt()) - t.width() / 2.0),
                            Nearest(d.y0 - t.height() / 2.0));
            EXPECT_TRUE(QRect(at, t).contains(poles->ink[static_cast<std::size_t>(i)])) << text.toStdString();
            EXPECT_TRUE(HasText(image, at.x(), at.y(), text, kGrid)) << text.toStdString();
        }
    }
}
