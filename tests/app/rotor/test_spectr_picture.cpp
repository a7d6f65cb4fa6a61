// The harmonic spectrum of a rotor-shape form, pixel by pixel: bars proportional to the largest
// amplitude of the computation, the grid in percent of it, the value texts, and a computation
// without any harmonic amplitude.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "PaintedLabels.h"
#include "RotorViewsFixture.h"
#include "analysis/OrbitGeometry.h"
#include "analysis/RotorSpectrPicture.h"
#include "signal/GdiPainter.h"

using namespace rotortest;
using namespace rotorview;
using orbitview::Nearest;

namespace {

SpectrForm formOf(std::initializer_list<double> amplitudes, double largest)
{
    SpectrForm f;
    size_t h = 1;
    for (double a : amplitudes) f.amplitude[h++] = a;
    f.largest = largest;
    return f;
}

int32_t margin() { return PictureTextSize(QStringLiteral("123456")).width(); }

// Top row of the cyan fill in column x (-1 when there is none).
int cyanTop(const QImage& image, int x)
{
    for (int y = 0; y < image.height(); ++y)
        if (IsColor(image, x, y, kCyan)) return y;
    return -1;
}

}  // namespace

TEST(RotorSpectrPicture, BarsStandInProportionToTheLargestAmplitude)
{
    // The largest amplitude reaches the line labelled 100, its half ends halfway between the
    // lines labelled 40 and 60, and nothing stands where there is no amplitude.
    const SpectrForm form = formOf({4.0, 2.0, 0.0, 1.0}, 4.0);
    SpectrOptions o;
    o.colorGrid = kGrid;
    QImage image = WhitePicture(500, 400);
    ASSERT_TRUE(DrawRotorSpectr(image, form, o));
    const int32_t m = margin();
    const SpectrGeometry d = SpectrGeometryOf(500, 400, m, 4.0);
    EXPECT_EQ(d.right, 500 - m);
    EXPECT_EQ(d.bottom, 400 - m - 1);
    EXPECT_DOUBLE_EQ(d.slot, (500.0 - 2 * m) / 10);
    EXPECT_EQ(d.gridRow(6), m);

    // Bar centres one slot apart from one slot right of the left axis, each rounded in turn.
    std::vector<int32_t> centres{Nearest(m + d.slot)};
    while (centres.size() < 9) centres.push_back(Nearest(d.slot + centres.back()));
    // The outline lies on the top grid line, the fill begins below it.
    EXPECT_EQ(d.top(4.0), m);
    EXPECT_EQ(cyanTop(image, centres[0]), m + 1);
    EXPECT_TRUE(IsColor(image, centres[0], m, kGrid));
    const double halfway = (d.gridRow(3) + d.gridRow(4)) / 2.0;
    EXPECT_LE(std::abs(cyanTop(image, centres[1]) - 1 - halfway), 1.0);
    EXPECT_EQ(cyanTop(image, centres[2]), -1);
    EXPECT_EQ(cyanTop(image, centres[3]), d.top(1.0) + 1);
    // A bar is two thirds of a slot wide.
    EXPECT_TRUE(IsColor(image, Nearest(centres[0] - d.slot / 3) + 1, m + 5, kCyan));
    EXPECT_TRUE(IsColor(image, Nearest(centres[0] - d.slot / 3) - 1, m + 5, kWhite));
    // The harmonic numbers under the axis.
    for (int h = 1; h <= 9; ++h) {
        const QString n = QString::number(h);
        EXPECT_TRUE(HasText(image, Nearest(centres[h - 1] - PictureTextSize(n).width() / 2.0), d.base, n, kGrid)) << h;
    }
}

TEST(RotorSpectrPicture, GridLabelsZeroToHundredInBothMargins)
{
    SpectrOptions o;
    o.colorGrid = kGrid;
    QImage image = WhitePicture(500, 400);
    ASSERT_TRUE(DrawRotorSpectr(image, formOf({1.0}, 2.0), o));
    const int32_t m = margin();
    const SpectrGeometry d = SpectrGeometryOf(500, 400, m, 2.0);
    for (int i = 1; i <= 6; ++i) {
        const QString label = QString::number(20 * (i - 1));
        const QSize size = PictureTextSize(label);
        const double row = d.bottom - (i - 1) * (d.bottom - m) / 5.0;
        EXPECT_EQ(d.gridRow(i), Nearest(row));
        EXPECT_TRUE(IsColor(image, 250, d.gridRow(i), kGrid)) << i;
        const int32_t left = Nearest((m - size.width()) / 2.0), top = Nearest(row - size.height() / 2.0);
        EXPECT_TRUE(HasText(image, left, top, label, kGrid)) << label.toStdString();
        EXPECT_TRUE(HasText(image, d.right + left, top, label, kGrid)) << label.toStdString();
    }
    const QString title = QStringLiteral("Номер гармоники");
    const QSize size = PictureTextSize(title);
    EXPECT_TRUE(HasText(image, Nearest((500 - size.width()) / 2.0), 400 - m + size.height(), title, kGrid));
}

TEST(RotorSpectrPicture, ValuesReadAmplitudeSlashTheNearestWholeDegree)
{
    const struct {
        double amplitude, phase;
        const char* text;
    } cases[] = {
        {2.5, 123.0, "2,50/123°"},      {2.5, 123.9, "2,50/124°"},   {2.5, 315.9999, "2,50/316°"},
        {2.5, 122.5, "2,50/122°"},      {2.5, 123.5, "2,50/124°"},   {2.5, 359.4, "2,50/359°"},
        {2.5, 359.7, "2,50/0°"},        {1234.5, 0.0, "1 234,50/0°"}, {2.5, 0.4, "2,50/0°"},
    };
    for (const auto& c : cases) EXPECT_EQ(HarmonicText(c.amplitude, c.phase), QString::fromUtf8(c.text)) << c.phase;

    SpectrForm form = formOf({2.5, 5.0}, 5.0);
    form.phase[1] = 123;
    form.phase[2] = 315.9999;
    SpectrOptions o;
    o.colorGrid = kGrid;
    o.values = true;
    QImage image = WhitePicture(600, 400);
    ASSERT_TRUE(DrawRotorSpectr(image, form, o));
    const SpectrGeometry d = SpectrGeometryOf(600, 400, margin(), 5.0);
    int32_t centre = Nearest(d.m + d.slot);
    for (int h = 1; h <= 2; ++h) {
        const QString text = h == 1 ? QStringLiteral("2,50/123°") : QStringLiteral("5,00/316°");
        const QSize size = PictureTextSize(text);
        EXPECT_TRUE(HasText(image, Nearest(centre - size.width() / 2.0), d.top(form.amplitude[h]) - size.height(),
                            text, kGrid))
            << h;
        centre = Nearest(d.slot + centre);
    }
    o.values = false;
    QImage plain = WhitePicture(600, 400);
    DrawRotorSpectr(plain, form, o);
    EXPECT_FALSE(image == plain);
}

// "Значения" in a small window: the texts over neighbouring bars would run into each other.
// Every second (fifth, ...) from the first harmonic's is written then, each where it belongs,
// whole over the bars, and none over another text or a number of the scales, also where bars of
// alternating heights let a text pass its neighbour and reach the one after it; in a wide
// window, or where the bars' heights keep them apart, all nine are.
TEST(RotorSpectrPicture, ValuesThatWouldRunIntoEachOtherAreThinnedFromTheFirstHarmonic)
{
    const struct {
        const char* what;
        int w, h;
        std::vector<double> amplitudes;
        bool all;
    } cases[] = {
        {"wide", 1400, 400, {5, 4, 3, 2, 1, 1, 2, 3, 4}, true},
        {"small, bars alike", 260, 200, {5, 5, 5, 5, 5, 5, 5, 5, 5}, false},
        {"small, bars alternating", 300, 200, {5, 1, 5, 1, 5, 1, 5, 1, 5}, false},
        {"texts kept apart by the bars' heights", 420, 260, {5, 0.5, 3, 0.2, 4, 0.1, 2, 0.3, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpectrForm form;
        for (size_t h = 1; h <= 9; ++h) {
            form.amplitude[h] = c.amplitudes[h - 1];
            form.phase[h] = 100 + 30 * static_cast<double>(h);
        }
        form.largest = 5;
        SpectrOptions o;
        o.colorGrid = kGrid;
        o.values = true;
        QImage image = WhitePicture(c.w, c.h);
        scalelabels::DrawnLabels record;
        ASSERT_TRUE(DrawRotorSpectr(image, form, o));
        EXPECT_EQ(testsupport::OverlappingLabels(record.scales).join(u'\n').toStdString(), "");
        const scalelabels::DrawnScale* values = testsupport::ScaleNamed(record.scales, QStringLiteral("values"));
        ASSERT_NE(values, nullptr);
        ASSERT_FALSE(values->texts.isEmpty());
        EXPECT_EQ(values->texts.front(), HarmonicText(form.amplitude[1], form.phase[1]));
        if (c.all)
            EXPECT_EQ(values->texts.size(), 9);
        else
            EXPECT_LT(values->texts.size(), 9);
        // Each text written centred just above its own bar.
        const SpectrGeometry d = SpectrGeometryOf(c.w, c.h, margin(), form.largest);
        int32_t centre = Nearest(d.m + d.slot);
        qsizetype next = 0;
        for (size_t h = 1; h <= 9 && next < values->texts.size(); ++h, centre = Nearest(d.slot + centre)) {
            const QString text = HarmonicText(form.amplitude[h], form.phase[h]);
            const QSize size = PictureTextSize(text);
            const QRect box(QPoint(Nearest(centre - size.width() / 2.0), d.top(form.amplitude[h]) - size.height()),
                            size);
            if (values->texts[next] != text || !box.contains(values->ink[static_cast<size_t>(next)])) continue;
            EXPECT_TRUE(HasText(image, box.x(), box.y(), text, kGrid)) << h;
            ++next;
        }
        EXPECT_EQ(next, values->texts.size()) << "texts written away from their bars";
    }
}

TEST(RotorSpectrPicture, WithoutALargestAmplitudeOnlyTheAxesAreDrawn)
{
    // No result yet or a form without harmonic content: no scale, so no grid, bars or texts,
    // and no coordinate from a division by zero. The same for a picture without a plot area.
    SpectrOptions o;
    o.colorGrid = kGrid;
    o.values = true;
    const int32_t m = margin();
    struct Case {
        int w, h;
        double largest;
    };
    const Case cases[] = {{400, 300, 0.0},
                          {400, 300, std::numeric_limits<double>::quiet_NaN()},
                          {400, 300, -1.0},
                          {2 * m, 300, 3.0},
                          {400, std::max(50, 2 * m + 1), 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w * 1000 + c.h);
        QImage image = WhitePicture(c.w, c.h);
        ASSERT_TRUE(DrawRotorSpectr(image, formOf({1.0, 2.0}, c.largest), o));
        const SpectrGeometry d = SpectrGeometryOf(c.w, c.h, m, c.largest);
        EXPECT_TRUE(d.degenerate());
        EXPECT_EQ(CountOtherThan(image, kGrid), 0);
        // The grid pixels are those of the three sides of the plot area.
        QImage axes = WhitePicture(c.w, c.h);
        {
            signalview::GdiPainter p(axes);
            p.setPen(kGrid);
            p.moveTo(d.right, m);
            p.lineTo(d.right, d.bottom);
            p.lineTo(m, d.bottom);
            p.lineTo(m, m);
        }
        EXPECT_TRUE(image == axes);
    }
    QImage tiny = WhitePicture(300, 49);
    EXPECT_FALSE(DrawRotorSpectr(tiny, formOf({1.0}, 1.0), o));
    EXPECT_EQ(CountOtherThan(tiny, kGrid) + CountColorIn(tiny, tiny.rect(), kGrid), 0);
}

TEST(RotorSpectrPicture, TheHarmonicsAreTakenFromTheResultsWithinTheirTables)
{
    auto g = std::make_unique<modMain::GlobalState>();
    g->FormaSpectrMax = 7.5;
    for (int h = 1; h <= 9; ++h) {
        g->FormaSpectrAmp[modMain::FormaSlot(3, h)] = h;
        g->FormaSpectrPhase[modMain::FormaSlot(3, h)] = 10 * h;
    }
    const SpectrForm form = SpectrForm::Of(RotorShape::From(*g), 3);
    EXPECT_EQ(form.largest, 7.5);
    for (int h = 1; h <= 9; ++h) {
        EXPECT_EQ(form.amplitude[h], h);
        EXPECT_EQ(form.phase[h], 10 * h);
    }
    const SpectrForm outside = SpectrForm::Of(RotorShape::From(*g), 100);
    for (int h = 1; h <= 9; ++h) EXPECT_EQ(outside.amplitude[h], 0.0);
}
