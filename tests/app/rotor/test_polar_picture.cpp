// The polar chart drawn pixel by pixel on a grey picture: the rings with the thick 0 ring, the
// pole lines, the limit rings by ring step, the level colours of the polygon's edges and of the
// stepped form's chords and connectors, clamping to the outer ring, the spokes, the
// first-harmonic cross, "Монотонная", and the rings alone for a pole count the arrays cannot
// hold. Then the chart's numbers, which stand clear of each other: the rings' labels at the
// window's opening size, where the rings lie closer than a line of text, and the numbers of 72
// poles round the outer ring; at a large size every one is written. A number counts as written
// when every pixel of its text, drawn alone at its place, is there in the chart; it stands clear
// when nothing else of the grid's colour lies in its box but its own text and the rings and
// border passing by. The charts of 72 poles are saved for review
// (build/screenshots/polar-72-poles-WxH.png).
#include <QDir>
#include <cmath>
#include <vector>

#include "RotorFixture.h"
#include "analysis/PolarPicture.h"
#include "signal/GdiPainter.h"
#include "text/Numbers.h"

using namespace rotortest;
using namespace rotorview;

namespace {

constexpr int32_t kBack = 0x404040;

QImage grey(int w = 400, int h = 300)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x40, 0x40));
    return image;
}

RotorShape shapeOf(int32_t P, const std::vector<double>& v, double amp1 = 0, double phase1 = 0)
{
    RotorShape s;
    s.Polus = P;
    s.FormaN = 1;
    s.FormaData.assign(modMain::FormaTableN, 0.0);
    s.FormaSpectrAmp.assign(modMain::FormaSpectrTableN, 0.0);
    s.FormaSpectrPhase.assign(modMain::FormaSpectrTableN, 0.0);
    for (std::size_t k = 0; k < v.size(); ++k) s.FormaData[modMain::FormaSlot(0, static_cast<int32_t>(k) + 1)] = v[k];
    s.FormaSpectrAmp[modMain::FormaSlot(0, 1)] = amp1;
    s.FormaSpectrPhase[modMain::FormaSlot(0, 1)] = phase1;
    return s;
}

PolarOptions plain()
{
    PolarOptions o;
    o.colorGrid = kGrid;
    o.spokes.visible = false;
    return o;
}

// Pixels of the colour within a box of radius b around the point at angle t (radians,
// clockwise from the right) and radius r.
int near(const QImage& image, const PolarFrame& f, double t, double r, int32_t colour, int b = 1)
{
    const QPoint c = PolarPoint(f, t, r);
    return CountColorIn(image, QRect(c.x() - b, c.y() - b, 2 * b + 1, 2 * b + 1), colour);
}

constexpr double kDeg = kPi / 180;

// A number as the chart places it: its text and the top left corner of the text.
struct Number {
    QString text;
    QPoint at;
};

struct Reading {
    int written = 0;
    QStringList crowded;  // numbers with something else in their box
    bool writtenFirst = false;
};

// Reads the numbers off the chart; the rings' pixels may cross a number's box.
Reading read(const QImage& chart, const PolarFrame& f, const std::vector<Number>& numbers)
{
    Reading out;
    const QRgb ink = signalview::ColorFromBgr(kGrid).rgb();
    // The rings and the picture's border pass by.
    auto passing = [&f, &chart](int x, int y) {
        if (x == 0 || y == 0 || x == chart.width() - 1 || y == chart.height() - 1) return true;
        const double r = std::hypot(x - f.cx, y - f.cy);
        for (int i = 0; i <= 6; ++i)
            if (std::abs(r - Pixel(i * f.d)) <= 2) return true;
        return false;
    };
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const Number& n = numbers[k];
        QImage alone = grey(chart.width(), chart.height());
        QRect box;
        {
            signalview::GdiPainter p(alone);
            p.setTextColor(kGrid);
            p.textOut(n.at.x(), n.at.y(), n.text);
            box = QRect(n.at, p.textSize(n.text));
        }
        bool whole = true, any = false;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (alone.valid(x, y) && alone.pixel(x, y) == ink) {
                    any = true;
                    whole = whole && chart.pixel(x, y) == ink;
                }
        if (!any || !whole) continue;
        ++out.written;
        if (k == 0) out.writtenFirst = true;
        auto crowded = [&] {
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (chart.valid(x, y) && chart.pixel(x, y) == ink && alone.pixel(x, y) != ink && !passing(x, y))
                        return true;
            return false;
        };
        if (crowded()) out.crowded << n.text;
    }
    return out;
}

struct ChartSize {
    int w, h;
    bool all;  // every number written
};

// The window opens with a picture of about 300 x 180 pixels; smaller still when the user shrinks
// it.
const ChartSize kSizes[] = {{300, 180, false}, {240, 150, false}, {900, 800, true}};

}  // namespace

TEST(PolarPicture, RingsPoleLinesAndBorderInTheGridColour)
{
    QImage image = grey();
    const PolarFrame f = DrawFormaRotor(image, shapeOf(4, {-25, -25, -25, -25}), 0, 5, plain());
    ASSERT_TRUE(f.drawable());
    // Every ring at i d, the 0 ring (i = 5) with a two-pixel pen.
    for (int i = 1; i <= 6; ++i) EXPECT_GT(near(image, f, 30 * kDeg, Pixel(i * f.d), kGrid), 0) << "ring " << i;
    EXPECT_GE(near(image, f, 30 * kDeg, f.R5, kGrid, 2), 2 * near(image, f, 30 * kDeg, Pixel(4 * f.d), kGrid, 2) - 1);
    // Pole lines from the centre to the outer ring, at 0°, 90°, 180°, 270° from the top.
    for (int k = 1; k <= 4; ++k) EXPECT_GT(near(image, f, PoleAngle(k, 4), f.R0 * 0.6, kGrid, 0), 0) << "pole " << k;
    EXPECT_EQ(near(image, f, 45 * kDeg, f.R0 * 0.6, kGrid, 1), 0);
    // The border.
    for (QPoint p : {QPoint(0, 0), QPoint(399, 0), QPoint(399, 299), QPoint(0, 299), QPoint(200, 299), QPoint(0, 150)})
        EXPECT_TRUE(IsColor(image, p.x(), p.y(), kGrid)) << p.x() << "," << p.y();
}

TEST(PolarPicture, LimitRingsForRingSteps1238)
{
    // No poles (a stale count): rings and limit rings only, nothing in the way.
    struct Case {
        int32_t s;
        bool plus3, minus3, plus8, minus8;
    } cases[] = {
        {1, false, true, false, false},
        {2, false, true, false, true},
        {3, true, true, false, true},
        {8, true, true, true, true},
    };
    for (const Case& c : cases) {
        QImage image = grey();
        PolarOptions o = plain();
        o.limits = true;
        const PolarFrame f = DrawFormaRotor(image, shapeOf(0, {}), 0, c.s, o);
        auto ring = [&](int32_t percent, int32_t colour) {
            const double r = percent * f.d / f.s + f.R5;
            return r > 0 && near(image, f, 30 * kDeg, Pixel(r), colour) > 0;
        };
        EXPECT_EQ(ring(3, kYellow), c.plus3) << "s = " << c.s;
        EXPECT_EQ(ring(-3, kYellow), c.minus3) << "s = " << c.s;
        EXPECT_EQ(ring(8, kRed), c.plus8) << "s = " << c.s;
        EXPECT_EQ(ring(-8, kRed), c.minus8) << "s = " << c.s;
        if (!c.plus8 && !c.minus8) {
            EXPECT_EQ(CountColor(image, kRed), 0) << "s = " << c.s;
        }
    }
    // Without "Границы" none.
    QImage image = grey();
    DrawFormaRotor(image, shapeOf(0, {}), 0, 8, plain());
    EXPECT_EQ(CountColor(image, kYellow) + CountColor(image, kRed), 0);
}

TEST(PolarPicture, PolygonEdgesTakeTheColourOfTheirEndPoleAndTheClosingEdgeTheWorse)
{
    QImage image = grey();
    const PolarFrame f = DrawFormaRotor(image, shapeOf(4, {9, 2, 2, 2}), 0, 10, plain());
    auto mid = [&](int a, int b) {
        const QPoint p = PolarPoint(f, PoleAngle(a, 4), DeviationRadius(f, a == 1 ? 9 : 2));
        const QPoint q = PolarPoint(f, PoleAngle(b, 4), DeviationRadius(f, b == 1 ? 9 : 2));
        return QPoint((p.x() + q.x()) / 2, (p.y() + q.y()) / 2);
    };
    const QPoint m12 = mid(1, 2), m41 = mid(4, 1), m23 = mid(2, 3);
    EXPECT_TRUE(IsColor(image, m12.x(), m12.y(), kGreen));  // 9 % to 2 %: the end pole's colour
    EXPECT_TRUE(IsColor(image, m23.x(), m23.y(), kGreen));
    EXPECT_TRUE(IsColor(image, m41.x(), m41.y(), kRed));    // closing edge 2 % to 9 %: the worse
    // The vertex circles in each pole's own colour.
    EXPECT_GT(near(image, f, PoleAngle(1, 4), DeviationRadius(f, 9) + 2, kRed, 1), 0);
    EXPECT_GT(near(image, f, PoleAngle(3, 4), DeviationRadius(f, 2) + 2, kGreen, 1), 0);
}

TEST(PolarPicture, SteppedChordsAndConnectors)
{
    QImage image = grey();
    PolarOptions o = plain();
    o.stepped = true;
    const PolarFrame f = DrawFormaRotor(image, shapeOf(4, {2, 9, 5, 3}), 0, 10, o);
    // Chord of pole 1 (2 %, green) across its sector: its middle is straight above the centre.
    const QPoint a = PolarPoint(f, PoleAngle(1, 4) - kPi / 4, DeviationRadius(f, 2));
    const QPoint b = PolarPoint(f, PoleAngle(1, 4) + kPi / 4, DeviationRadius(f, 2));
    EXPECT_TRUE(IsColor(image, (a.x() + b.x()) / 2, (a.y() + b.y()) / 2, kGreen));
    // The connector between the poles at 2 % and 9 % is radial, at the sector border, red.
    const double border = PoleAngle(2, 4) - kPi / 4;
    EXPECT_GT(near(image, f, border, (DeviationRadius(f, 2) + DeviationRadius(f, 9)) / 2, kRed, 0), 0);
    // 9 % and 5 %: red; 5 % and 3 %: yellow; closing 3 % and 2 %: green.
    EXPECT_GT(near(image, f, PoleAngle(3, 4) - kPi / 4, (DeviationRadius(f, 9) + DeviationRadius(f, 5)) / 2, kRed, 0), 0);
    EXPECT_GT(near(image, f, PoleAngle(4, 4) - kPi / 4, (DeviationRadius(f, 5) + DeviationRadius(f, 3)) / 2, kYellow, 1), 0);
    EXPECT_GT(near(image, f, PoleAngle(1, 4) - kPi / 4, (DeviationRadius(f, 3) + DeviationRadius(f, 2)) / 2, kGreen, 1), 0);
    // Chord of pole 3 (5 %) yellow.
    const QPoint c = PolarPoint(f, PoleAngle(3, 4) - kPi / 4, DeviationRadius(f, 5));
    const QPoint d = PolarPoint(f, PoleAngle(3, 4) + kPi / 4, DeviationRadius(f, 5));
    EXPECT_TRUE(IsColor(image, (c.x() + d.x()) / 2, (c.y() + d.y()) / 2, kYellow));
}

TEST(PolarPicture, APoleBeyondTheScaleLiesOnTheOuterRingInRedWithItsTrueValueWritten)
{
    QImage image = grey();
    PolarOptions o = plain();
    o.values = true;
    const PolarFrame f = DrawFormaRotor(image, shapeOf(4, {0, 40, 0, 0}), 0, 5, o);
    // The vertex of pole 2 (right) on the outer ring: its circle is red around (cx + R0, cy).
    EXPECT_GT(near(image, f, 0, f.R0 + 2, kRed, 1), 0);
    EXPECT_EQ(near(image, f, 0, f.R0 + 6, kRed, 1), 0);
    // Its value is written over the vertex in the grid colour (the text "40,00" is wider than
    // the circle).
    QImage without = grey();
    DrawFormaRotor(without, shapeOf(4, {0, 40, 0, 0}), 0, 5, plain());
    const QRect box(f.cx + f.R0 - 20, f.cy - 8, 41, 17);
    EXPECT_GT(CountColorIn(image, box, kGrid), CountColorIn(without, box, kGrid) + 10);
}

TEST(PolarPicture, SpokesAreWhiteLinesFromTheCentre)
{
    QImage image = grey();
    PolarOptions o = plain();
    o.spokes = SpokesOf(4, 1, 1, 1);
    const PolarFrame f = DrawFormaRotor(image, shapeOf(8, std::vector<double>(8, -25)), 0, 5, o);
    for (int deg : {-90, 0, 90, 180}) EXPECT_GT(near(image, f, deg * kDeg, f.R0 * 0.5, kWhite, 1), 0) << deg;
    EXPECT_EQ(near(image, f, -45 * kDeg, f.R0 * 0.5, kWhite, 1), 0);
    // 72 poles, spoke 1 on pole 19: one spoke, to the right.
    QImage one = grey();
    o.spokes = SpokesOf(1, 19, 1, 1);
    DrawFormaRotor(one, shapeOf(72, std::vector<double>(72, -25)), 0, 5, o);
    EXPECT_GT(near(one, f, 0, f.R0 * 0.5, kWhite, 1), 0);
    EXPECT_EQ(near(one, f, -90 * kDeg, f.R0 * 0.5, kWhite, 1), 0);
    // Not drawn when switched off.
    QImage none = grey();
    o.spokes = SpokesOf(4, 1, 1, 0);
    DrawFormaRotor(none, shapeOf(8, std::vector<double>(8, -25)), 0, 5, o);
    EXPECT_EQ(CountColor(none, kWhite), 0);
}

TEST(PolarPicture, TheFirstHarmonicCrossInItsLevelColour)
{
    // Phase 90°: left of the centre at 2.5 % on the ring scale (not offset by the zero ring).
    QImage image = grey();
    const PolarFrame f = DrawFormaRotor(image, shapeOf(4, {-25, -25, -25, -25}, 2.5, 90), 0, 5, plain());
    const QPoint c = FirstHarmonicPoint(f, 2.5, 90);
    EXPECT_EQ(c, QPoint(f.cx - 11, f.cy));
    for (QPoint p : {QPoint(c.x() - 10, c.y()), QPoint(c.x() + 9, c.y()), QPoint(c.x(), c.y() - 10), QPoint(c.x(), c.y() + 9)})
        EXPECT_TRUE(IsColor(image, p.x(), p.y(), kGreen)) << p.x() << "," << p.y();
    // An amplitude of 5 % is yellow, of 8 % red.
    for (auto [amp, colour] : {std::pair{5.0, kYellow}, std::pair{8.0, kRed}}) {
        QImage other = grey();
        DrawFormaRotor(other, shapeOf(4, {-25, -25, -25, -25}, amp, 0), 0, 5, plain());
        const QPoint q = FirstHarmonicPoint(f, amp, 0);
        EXPECT_TRUE(IsColor(other, q.x() - 10, q.y(), colour)) << amp;
    }
}

TEST(PolarPicture, MonotoneDrawsTheFormItsCirclesAndTheCrossInCyan)
{
    QImage image = grey();
    PolarOptions o = plain();
    o.mono = true;
    DrawFormaRotor(image, shapeOf(6, {1, 5, 9, -4, 12, 0}, 9, 45), 0, 5, o);
    EXPECT_GT(CountColor(image, kCyan), 100);
    EXPECT_EQ(CountColor(image, kGreen) + CountColor(image, kYellow) + CountColor(image, kRed), 0);
}

TEST(PolarPicture, APoleCountTheArraysCannotHoldDrawsTheRingsOnly)
{
    for (int32_t P : {0, -3, 200, 100000}) {
        QImage image = grey();
        PolarOptions o = plain();
        o.spokes = SpokesOf(0, 0, 1, 1);  // a spoke count of 0 from the settings, too
        const PolarFrame f = DrawFormaRotor(image, shapeOf(P, std::vector<double>(10, 1), 3, 0), 0, 5, o);
        EXPECT_GT(near(image, f, 30 * kDeg, f.R5, kGrid), 0) << P;
        EXPECT_EQ(CountColor(image, kGreen) + CountColor(image, kWhite), 0) << P;
    }
    // 199 poles, the most the arrays hold, are drawn.
    QImage image = grey();
    DrawFormaRotor(image, shapeOf(199, std::vector<double>(199, 1)), 0, 5, plain());
    EXPECT_GT(CountColor(image, kGreen), 0);
}

TEST(PolarPicture, APictureBelowFiftyPixelsIsLeftAlone)
{
    for (QSize size : {QSize(49, 300), QSize(300, 49)}) {
        QImage image = grey(size.width(), size.height());
        const QImage before = image.copy();
        DrawFormaRotor(image, shapeOf(4, {1, 2, 3, 4}), 0, 5, plain());
        EXPECT_EQ(image, before);
    }
}

TEST(PolarPicture, SteppedValuesAreCentredOnTheirChords)
{
    // One pole at 40 % (clamped to the outer ring): its value is written across the middle of
    // its chord, straight above the centre, and nowhere near the other chords.
    QImage with = grey(), without = grey();
    PolarOptions o = plain();
    o.stepped = true;
    DrawFormaRotor(without, shapeOf(4, {40, -25, -25, -25}), 0, 5, o);
    o.values = true;
    const PolarFrame f = DrawFormaRotor(with, shapeOf(4, {40, -25, -25, -25}), 0, 5, o);
    const QPoint a = PolarPoint(f, PoleAngle(1, 4) - kPi / 4, f.R0);
    const QPoint b = PolarPoint(f, PoleAngle(1, 4) + kPi / 4, f.R0);
    const QPoint middle((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    const QRect atChord(middle.x() - 20, middle.y() - 8, 41, 17);
    EXPECT_GT(CountColorIn(with, atChord, kGrid), CountColorIn(without, atChord, kGrid) + 10);
    // Left and right halves of the text about equal: centred on the chord's middle.
    const int left = CountColorIn(with, QRect(middle.x() - 20, middle.y() - 8, 20, 17), kGrid) -
                     CountColorIn(without, QRect(middle.x() - 20, middle.y() - 8, 20, 17), kGrid);
    const int right = CountColorIn(with, QRect(middle.x() + 1, middle.y() - 8, 20, 17), kGrid) -
                      CountColorIn(without, QRect(middle.x() + 1, middle.y() - 8, 20, 17), kGrid);
    EXPECT_GT(left, 5);
    EXPECT_GT(right, 5);
}

TEST(PolarPicture, TheRingsLabelsStandClearFromTheZeroRingOn)
{
    for (const ChartSize& size : kSizes) {
        SCOPED_TRACE(size.w);
        QImage chart = grey(size.w, size.h);
        const int32_t s = 5;
        const PolarFrame f = DrawFormaRotor(chart, shapeOf(0, {}), 0, s, plain());  // the rings alone
        ASSERT_TRUE(f.drawable());
        // The thick 0 ring's label first, then the others outwards and inwards.
        std::vector<Number> labels;
        for (const int i : {5, 6, 4, 3, 2, 1, 0})
            labels.push_back({vb::intText((i - 5) * s), QPoint(f.cx, Pixel(f.cy - i * f.d))});
        const Reading r = read(chart, f, labels);
        EXPECT_TRUE(r.writtenFirst);
        EXPECT_EQ(r.crowded.join(u' ').toStdString(), "");
        if (size.all)
            EXPECT_EQ(r.written, 7);
        else
            EXPECT_GE(r.written, 3);
    }
}

TEST(PolarPicture, TheNumbersOf72PolesStandClearFromPole1On)
{
    const int32_t P = 72;
    for (const ChartSize& size : kSizes) {
        SCOPED_TRACE(size.w);
        QImage chart = grey(size.w, size.h);
        const PolarFrame f = DrawFormaRotor(chart, shapeOf(P, std::vector<double>(P, 0.0)), 0, 5, plain());
        ASSERT_TRUE(f.drawable());
        QSize zero, twoZeros;
        {
            QImage probe = grey(1, 1);
            signalview::GdiPainter p(probe);
            zero = p.textSize(QStringLiteral("0"));
            twoZeros = p.textSize(QStringLiteral("00"));
        }
        std::vector<Number> numbers;
        for (int32_t k = 1; k <= P; ++k) {
            const double t = PoleAngle(k, P);
            numbers.push_back({vb::intText(k),
                               QPoint(Pixel((f.R0 + twoZeros.width()) * std::cos(t) + f.cx - zero.width()),
                                      Pixel((f.R0 + twoZeros.width()) * std::sin(t) + f.cy - zero.height() / 2.0))});
        }
        QDir().mkpath(QStringLiteral(ROTOR_SCREENSHOT_DIR));
        chart.save(QStringLiteral(ROTOR_SCREENSHOT_DIR "/polar-72-poles-%1x%2.png").arg(size.w).arg(size.h));
        const Reading r = read(chart, f, numbers);
        EXPECT_TRUE(r.writtenFirst);
        EXPECT_EQ(r.crowded.join(u' ').toStdString(), "");
        if (size.all)
            EXPECT_EQ(r.written, P);
        else
            EXPECT_GE(r.written, P / 10);
    }
}
