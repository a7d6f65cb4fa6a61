// The spectrum picture pixel by pixel: the curve line by line at exactly one pixel per line and
// through the column reduction below that, merged runs against drawing every line, the guide
// and limit lines, and the parts left out (marker channel, no scale, no FFT block, small picture).
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <random>

#include "SpectrFixture.h"
#include "analysis/SpectrPicture.h"
#include "model/StateProcedures.h"
#include "signal/GdiPainter.h"

using namespace spectrview;
using namespace spectrtest;

namespace {

constexpr int32_t kColor = 0x0000FD;  // the curve's colour
constexpr uint32_t kWhite = 0xFFFFFFFFu;

QImage whitePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    signalview::SetPictureResolution(image);
    image.fill(Qt::white);
    return image;
}

SpectrScene scene(int w, int h, int divisions)
{
    auto g = std::make_unique<modMain::GlobalState>();
    modMain::InitData(*g);
    SpectrScene s;
    s.width = w;
    s.height = h;
    s.divisions = divisions;
    s.channelType = 1;
    s.color = kColor;
    s.colorGrid = kGrid;
    s.colorText = kText;
    s.colorGarmonic = kHarmonic;
    s.colorProbe = kProbe;
    s.viewType = 0;
    s.scaleTable = g->ScaleYTable;
    s.probeFreq.fill(-1.0f);
    return s;
}

// lineN lines spaced stepDesc Hz, amplitudes from f(line).
SpectrCurve curve(double stepDesc, int32_t lineN, const std::function<double(int32_t)>& f)
{
    SpectrCurve c;
    c.channel = 1;
    c.stepDesc = stepDesc;
    c.lineN = lineN;
    c.amplitude.resize(static_cast<size_t>(lineN) + 1);
    c.re.assign(static_cast<size_t>(lineN) + 1, 0.0);
    c.im.assign(static_cast<size_t>(lineN) + 1, 0.0);
    double largest = 0;
    for (int32_t n = 1; n <= lineN; ++n) {
        c.amplitude[static_cast<size_t>(n - 1)] = f(n);
        largest = std::max(largest, f(n));
    }
    c.max = static_cast<int32_t>(largest);
    return c;
}

int32_t px(double v)
{
    return static_cast<int32_t>(std::nearbyint(v));
}

}  // namespace

TEST(SpectrPicture, OnePixelPerLineIsDrawnLineByLine)
{
    // 80 px for 0..10 Hz with lines 0.125 Hz apart: exactly one pixel per line; line n at x = n.
    // Amplitudes n with a full scale of 100 on 100 rows: one unit per row.
    SpectrScene s = scene(80, 100, 10);
    const SpectrCurve c = curve(0.125, 200, [](int32_t n) { return n <= 80 ? n : 0; });
    QImage image = whitePicture(80, 100);
    SpectrPicture picture;
    const SpectrDrawn d = picture.draw(image, s, c);
    ASSERT_TRUE(d.complete);
    EXPECT_EQ(d.fullScale, 100);
    EXPECT_DOUBLE_EQ(d.unitsPerPixel, 1.0);
    EXPECT_DOUBLE_EQ(d.lineStep[0], 1.0);
    EXPECT_TRUE(picture.columnY().empty());  // no reduction
    // A bar from the baseline (row 99) to one row above the point (99 - n): rows 99 - n .. 99,
    // the lowest one under the frame.
    for (int x : {3, 20, 41, 70}) {
        EXPECT_EQ(TopRow(image, x, kColor), 99 - x) << x;
        EXPECT_TRUE(IsColor(image, x, 98, kColor)) << x;
    }

    // The graph: a vertical stroke from the baseline under line 1 up to its point, then the points.
    s.viewType = 1;
    image = whitePicture(80, 100);
    picture.draw(image, s, c);
    EXPECT_TRUE(IsColor(image, 1, 98, kColor));
    EXPECT_EQ(TopRow(image, 1, kColor), 98);
    EXPECT_EQ(TopRow(image, 40, kColor), 59);
    EXPECT_FALSE(IsColor(image, 40, 70, kColor));
}

TEST(SpectrPicture, HistogramBarsStartOnePixelAboveTheirPoint)
{
    // Amplitude 0 gives a bar of the baseline row alone (under the frame); amplitude one row gives
    // two rows.
    const SpectrScene s = scene(80, 100, 10);
    const SpectrCurve c = curve(0.125, 80, [](int32_t n) { return n == 10 ? 1.0 : n == 60 ? 50.0 : 0.0; });
    QImage image = whitePicture(80, 100);
    SpectrPicture().draw(image, s, c);
    EXPECT_FALSE(IsColor(image, 10, 97, kColor));
    EXPECT_TRUE(IsColor(image, 10, 98, kColor));
    EXPECT_FALSE(IsColor(image, 11, 98, kColor));
    EXPECT_TRUE(IsColor(image, 11, 99, kGrid));  // the frame over the baseline
}

TEST(SpectrPicture, BelowOnePixelPerLineTheLibraryReducesToColumns)
{
    const SpectrScene s = scene(80, 100, 10);
    const SpectrCurve c = curve(0.1, 100, [](int32_t n) { return (n * 37) % 90; });
    QImage image = whitePicture(80, 100);
    SpectrPicture picture;
    const SpectrDrawn d = picture.draw(image, s, c);
    ASSERT_EQ(picture.columnY().size(), 81u);
    EXPECT_DOUBLE_EQ(d.lineStep[0], 0.8);  // as the library computes it: 80 px / 100 lines
    // Each column a bar from the baseline up to its column top (the frame covers x = 0 and 79).
    for (int x = 1; x < 79; ++x) {
        const int32_t top = picture.columnY()[static_cast<size_t>(x)];
        if (top < 98) {
            EXPECT_EQ(TopRow(image, x, kColor), top + 1) << x;
        }
    }
}

TEST(SpectrPicture, MergedColumnsDrawTheSamePixelsAsEveryLine)
{
    // Lines 0.1017 Hz apart on 0-10 kHz: just over a pixel apart in segment 1, about ten lines a
    // column in segment 2 and a thousand in segment 4.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> amplitude(0, 900);
    for (int viewType : {0, 1})
        for (int width : {1, 3}) {
            SpectrScene s = scene(370, 200, 37);
            s.viewType = viewType;
            s.lineWidth = width;
            const double stepDesc = 0.1017;  // 1.017 px per line in segment 1
            const SpectrCurve c = curve(stepDesc, 300000, [&](int32_t) { return amplitude(random); });

            QImage merged = whitePicture(370, 200);
            SpectrPicture().draw(merged, s, c);

            // The same scene without the curve, then every line drawn by itself, then the frame.
            SpectrScene bare = s;
            bare.channelType = 3;
            bare.evaluation = 0;
            QImage single = whitePicture(370, 200);
            const SpectrDrawn d = SpectrPicture().draw(single, bare, c);
            signalview::GdiPainter p(single);
            p.setPen(kColor, width);
            const double upp = d.unitsPerPixel;
            bool first = true;
            ForEachLine(FrequencyAxis{370, 37}, stepDesc, c.lineN, [&](int64_t line, double x) {
                const double a = c.amplitude[static_cast<size_t>(line - 1)];
                if (viewType == 0) {
                    p.line(px(x), 199, px(x), px(199 - a / upp - 1));
                    return;
                }
                if (first) p.moveTo(px(x), 199);
                first = false;
                p.lineTo(px(x), px(199 - a / upp));
            });
            p.setPen(kGrid);
            p.rectangle(0, 0, 370, 200);
            EXPECT_EQ(merged, single) << "view type " << viewType << ", pen " << width;
        }
}

TEST(SpectrPicture, GuideLinesOnScreenAndOnPaper)
{
    SpectrScene s = scene(370, 200, 37);
    s.harmonics = 5;
    s.freqHarmonic1 = 3000;  // 3,000, 6,000, 9,000 Hz: x = 300, 330, 360
    s.probeLines = true;
    s.probeFreq[0] = 55;  // x = 145
    s.probeFreq[1] = -1;
    s.probeFreq[2] = 20000;
    s.probeFreq[3] = 80;  // after the end of the list
    s.channelType = 3;    // no curve
    const SpectrCurve c = curve(1, 100, [](int32_t) { return 50; });
    QImage image = whitePicture(370, 200);
    SpectrPicture().draw(image, s, c);
    // Row 101 is clear of the amplitude grid and in a gap of the dotted frequency grid.
    for (int x : {300, 330, 360}) EXPECT_TRUE(IsColor(image, x, 101, kHarmonic)) << x;
    EXPECT_FALSE(IsColor(image, 270, 101, kHarmonic));
    EXPECT_TRUE(IsColor(image, 145, 101, kProbe));
    const int x80 = px(*FrequencyAxis{370, 37}.x(80));
    EXPECT_FALSE(IsColor(image, x80, 101, kProbe));

    // On paper the lines are ANDed into the picture: white lines leave paper and grid alone.
    s.printMode = true;
    s.colorGarmonic = 0xFFFFFF;
    image = whitePicture(370, 200);
    SpectrPicture().draw(image, s, c);
    EXPECT_EQ(image.pixel(300, 101), kWhite);
    EXPECT_TRUE(IsColor(image, 145, 101, kProbe));
    // Over a dot of the amplitude grid (row 20) the AND of the line's colour with the grid's.
    EXPECT_TRUE(IsColor(image, 145, 20, kProbe & kGrid));
}

TEST(SpectrPicture, LimitPolylinesOnlyForDisplacementAtTheLabelsRange)
{
    SpectrScene s = scene(370, 200, 37);
    s.evaluation = 1;
    // Range 1 (factor 4): a largest line of 600 at range 0 is 150 at the channel's range, so the
    // labels run to 200 and the red 180 line lies at row 200 - 180 = 20 (not 4 times lower).
    s.gain = 1;
    const SpectrCurve c = curve(1, 100, [](int32_t n) { return n == 1 ? 600 : 0; });
    QImage image = whitePicture(370, 200);
    const SpectrDrawn d = SpectrPicture().draw(image, s, c);
    EXPECT_EQ(d.fullScale, 200);
    EXPECT_DOUBLE_EQ(d.unitsPerPixel, 4.0);
    EXPECT_TRUE(IsColor(image, 5, 20, 0x0000FF));
    EXPECT_TRUE(IsColor(image, 200, 160, 0x0000FF));  // the red 40 line right of 30 Hz
    EXPECT_GT(CountColor(image, 0x00FFFF), 0);
    EXPECT_GT(CountColor(image, 0xFF0000), 0);
    EXPECT_GT(CountColor(image, 0x00FF00), 0);

    for (auto [type, item] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{1, 3}}) {
        s.channelType = type;
        s.evaluation = item;
        image = whitePicture(370, 200);
        SpectrPicture().draw(image, s, c);
        EXPECT_EQ(CountColor(image, 0x00FFFF), 0) << type << " " << item;
    }
}

TEST(SpectrPicture, PartsLeftOut)
{
    const SpectrCurve c = curve(1, 100, [](int32_t n) { return n == 5 ? 80 : 1; });
    // A marker channel: grid, labels and frame, no curve.
    SpectrScene s = scene(370, 200, 37);
    s.channelType = 3;
    s.color = kColor;
    QImage image = whitePicture(370, 200);
    SpectrDrawn d = SpectrPicture().draw(image, s, c);
    EXPECT_TRUE(d.complete);
    EXPECT_EQ(CountColor(image, kColor), 0);
    EXPECT_GT(CountColor(image, kGrid), 0);

    // A largest line beyond the ladder: background only.
    s = scene(370, 200, 37);
    const SpectrCurve huge = curve(1, 100, [](int32_t) { return 5e6; });
    image = whitePicture(370, 200);
    d = SpectrPicture().draw(image, s, huge);
    EXPECT_TRUE(d.drawn);
    EXPECT_FALSE(d.complete);
    EXPECT_EQ(image, whitePicture(370, 200));

    // No FFT block: nothing after the clearing.
    s.fftBlock = false;
    image = whitePicture(370, 200);
    d = SpectrPicture().draw(image, s, c);
    EXPECT_TRUE(d.drawn);
    EXPECT_EQ(image, whitePicture(370, 200));

    // Below 50 pixels: not drawn (the picture keeps its "Окно мало!").
    s = scene(49, 200, 37);
    image = whitePicture(49, 200);
    image.setPixel(3, 3, 0xFF123456u);
    d = SpectrPicture().draw(image, s, c);
    EXPECT_FALSE(d.drawn);
    EXPECT_EQ(image.pixel(3, 3), 0xFF123456u);
}
