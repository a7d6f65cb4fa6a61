// Gradient backgrounds against an independent numpy re-computation, the small-window notice and
// the cache; the orbit vector's angle against numpy's arctan2.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "DisplayTestSupport.h"
#include "QtPrinters.h"
#include "model/StateProcedures.h"
#include "model/modBackground.h"
#include "model/modDisplay.h"
#include "model/modDisplayState.h"

using namespace modMain;

namespace {

// Scheme 1 "Стандарт", 2 "Лампа накаливания" (runs past 255 and saturates) and 3.
const BackgroundScheme Standard = {103, 111, 131, 152, 144, 124};
const BackgroundScheme Lamp = {193, 194, 163, 254, 254, 242};
const BackgroundScheme Oscilloscope = {8, 57, 25, 58, 221, 116};

// Flattens an image row by row into red, green, blue bytes, the order in which the oracle's output
// is compared. Reading through pixel() leaves out row padding and the image's own storage format.
// In an image 120 wide, pixel (2, 1) begins at byte (120 + 2) * 3 = 366.
QByteArray rgbBytes(const QImage& image)
{
    QByteArray bytes;
    bytes.reserve(image.width() * image.height() * 3);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            bytes.append(static_cast<char>(qRed(p)));
            bytes.append(static_cast<char>(qGreen(p)));
            bytes.append(static_cast<char>(qBlue(p)));
        }
    return bytes;
}

}  // namespace

TEST(Background, GradientRowsEqualTheNumpyRecomputation)
{
    // Skipping here, before any case runs, lets a missing result further down count as a failure
    // of the script.
    if (displaytest::pythonWithNumpy().isEmpty()) GTEST_SKIP() << "no Python with numpy";
    struct Case {
        int w, h, mode;
        BackgroundScheme scheme;
    };
    const Case cases[] = {
        {120, 80, 0, Standard},      {120, 80, 1, Standard},     {120, 80, 2, Standard},
        {80, 120, 2, Lamp},          {101, 61, 0, Lamp},         {101, 61, 1, Lamp},
        {103, 61, 2, Lamp},          {61, 103, 2, Oscilloscope}, {333, 211, 0, Oscilloscope},
        {333, 211, 2, Oscilloscope}, {64, 64, 2, Standard},
    };
    for (const auto& c : cases) {
        const QImage painted = PaintGradient(QSize(c.w, c.h), c.mode, c.scheme);
        QStringList args{QString::number(c.w), QString::number(c.h), QString::number(c.mode)};
        // The scheme's six numbers follow width, height and mode, so the script gets nine
        // arguments in this fixed order.
        for (int v : c.scheme) args << QString::number(v);
        const auto expected = displaytest::runOracle(QStringLiteral("background_oracle.py"), args);
        ASSERT_TRUE(expected.has_value());
        const QByteArray actual = rgbBytes(painted);
        // The sizes must agree first, because the loop below uses positions of actual to index the
        // expected bytes.
        ASSERT_EQ(actual.size(), expected->size());
        // -1 stands for no difference. The loop stops at the first differing byte and turns it
        // into a row: at width 120, byte 366 is pixel 122, which lies in row 1. One row number
        // reads better in a failure than thousands of differing bytes.
        int firstRow = -1;
        for (int i = 0; i < actual.size() && firstRow < 0; ++i)
            if (actual[i] != (*expected)[i]) firstRow = i / 3 / c.w;
        EXPECT_EQ(firstRow, -1) << c.w << "x" << c.h << " mode " << c.mode << ": first differing row";
    }
}

TEST(Background, SmallWindowsShowTheNoticeAndSchemeZeroClears)
{
    auto g = std::make_unique<GlobalState>();
    InitData(*g);
    g->ColorBackKitSel = 1;
    // Too narrow, too low, and both: one side of 50 or less is enough to get the notice. The 51 x
    // 51 picture at the end of the test is the smallest one here that gets the gradient.
    for (const QSize size : {QSize(50, 300), QSize(300, 50), QSize(20, 20)}) {
        QImage picture;
        BuildBackground(*g, picture, size, 0);
        ASSERT_EQ(picture.size(), size);
        int dark = 0;  // the notice's letters; the rest stays white
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(picture.pixel(x, y)) < 128) ++dark;
        EXPECT_GT(dark, 0) << size.width() << "x" << size.height();
        EXPECT_EQ(picture.pixel(size.width() - 1, size.height() - 1), qRgb(255, 255, 255));
    }

    // Scheme 0 paints no gradient, yet the picture must still take the requested size and be white
    // at the corner and in the middle. The same QImage goes on to the next call, so
    // BuildBackground has to replace what a picture held before.
    g->ColorBackKitSel = 0;
    QImage picture;
    BuildBackground(*g, picture, QSize(200, 100), 0);
    EXPECT_EQ(picture.size(), QSize(200, 100));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(100, 50), qRgb(255, 255, 255));

    g->ColorBackKitSel = 1;
    BuildBackground(*g, picture, QSize(51, 51), 0);
    EXPECT_EQ(picture.pixel(0, 0), qRgb(103, 111, 131));  // the scheme's start colour
}

TEST(Background, ARedrawAtTheSameSizeAndSchemeReusesThePaintedImage)
{
    auto g = std::make_unique<GlobalState>();
    InitData(*g);
    g->ColorBackKitSel = 3;
    QImage first, second, other;
    BuildBackground(*g, first, QSize(400, 300), 2);
    BuildBackground(*g, second, QSize(400, 300), 2);
    // QImage copies share their pixels, and their cache key, until one of them is written to.
    // Equal keys therefore show that the second call handed out the same image, not a new one with
    // equal pixels.
    EXPECT_EQ(first.cacheKey(), second.cacheKey());

    BuildBackground(*g, other, QSize(401, 300), 2);
    EXPECT_NE(other.cacheKey(), first.cacheKey());
    BuildBackground(*g, other, QSize(400, 300), 1);
    EXPECT_NE(other.cacheKey(), first.cacheKey());
    // The scheme number, size and mode stay as in the first call; only a colour value inside
    // scheme 3 changes. The cache must notice the value itself, or an edited scheme would go on
    // showing its old colours.
    g->ColorBackKit[BackKitSlot(3, 0)] += 1;
    BuildBackground(*g, other, QSize(400, 300), 2);
    EXPECT_NE(other.cacheKey(), first.cacheKey());
    EXPECT_NE(other.pixel(0, 0), first.pixel(0, 0));

    // Drawing on a view's picture leaves the cached background as it was.
    second.setPixel(0, 0, qRgb(1, 2, 3));
    QImage again;
    // Undoing the change makes the request equal to the first one again, so first, which still
    // holds its own pixels, serves as the expected picture.
    g->ColorBackKit[BackKitSlot(3, 0)] -= 1;
    BuildBackground(*g, again, QSize(400, 300), 2);
    EXPECT_EQ(again.pixel(0, 0), first.pixel(0, 0));
    EXPECT_NE(again.pixel(0, 0), qRgb(1, 2, 3));
}

TEST(Vector, AccountVectorMatchesNumpyArctan2)
{
    const std::pair<double, double> points[] = {
        {1, 1},  {1, -1}, {-1, -1}, {-1, 1},     {0, 5},       {3, 0},    {0, -2},
        {-4, 0}, {3, 4},  {-3, 4},  {0.001, -7}, {-12.5, 0.3}, {1e-9, 1}, {250, -0.5},
    };
    QByteArray input;
    // Seventeen significant digits carry a double through text without loss, so the script
    // computes from exactly the same points.
    for (const auto& [x, y] : points)
        input += QByteArray::number(x, 'g', 17) + ' ' + QByteArray::number(y, 'g', 17) + '\n';
    const auto output = displaytest::runOracle(QStringLiteral("vector_oracle.py"), {}, input);
    if (!output) GTEST_SKIP() << "no Python with numpy";
    const QList<QByteArray> lines = output->trimmed().split('\n');
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(std::size(points)));
    for (size_t i = 0; i < std::size(points); ++i) {
        const QList<QByteArray> fields = lines[static_cast<qsizetype>(i)].split(' ');
        double magnitude = -1, angle = -1;
        AccountVector(points[i].first, points[i].second, magnitude, angle);
        // The tolerance is absolute near zero and grows with the length: for (3, 4), of magnitude
        // 5, it is 6e-12.
        EXPECT_NEAR(magnitude, fields[0].toDouble(), 1e-12 * (1 + magnitude)) << i;
        // The program's shortened pi moves angles by about 1e-9 degrees at most.
        EXPECT_NEAR(angle, fields[1].toDouble(), 1e-7) << points[i].first << " " << points[i].second;
    }

    // Both variables start with values the call would not produce by itself, so it shows which of
    // them was written.
    double magnitude = 7, angle = 123.5;
    AccountVector(0, 0, magnitude, angle);
    EXPECT_EQ(magnitude, 0);
    EXPECT_EQ(angle, 123.5);  // the zero vector keeps the previous angle
}
