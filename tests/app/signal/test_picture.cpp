// The signal picture pixel by pixel on the persistent image: the zero line, the frame, the time
// grid's dotted columns and their labels, a curve's colour at the rows its codes give, the staircase, squares
// and envelope by pixels per frame, the marker, threshold, time-marker and record lines, the begin point, the
// axes of all channels, invert figures, the size guard and the unplaced zero line.
#include <QDir>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "PaintedLabels.h"
#include "SignalFixture.h"
#include "model/RunState.h"
#include "signal/GdiPainter.h"
#include "signal/ScaleLabels.h"
#include "text/Numbers.h"

using namespace signaltest;
using signalview::kBarSize;

namespace {

// Row of a code for a channel of sensitivity 1, range 0, zero 0 and offset 0 drawn with the
// scale `scale` around the zero line y0 in a picture `height` rows high.
int rowOf(int code, int y0, int scale, int height)
{
    const double k = height * 0.5 / scale;
    return static_cast<int>(vb::roundHalfEven(y0 - code * 1.25 * k));
}

}  // namespace

class SignalPicture : public SignalFixture {
protected:
    // Only the listed switches of the Signal menu.
    void only(QStringList checks)
    {
        checks << QStringLiteral("mnuSignalStatusBarParameter") << QStringLiteral("mnuSignalControl")
               << QStringLiteral("mnuSignalStatusBar");
        t->host.checked = checks;
    }
    void fixScale(int32_t n, int32_t scale, int32_t y0)
    {
        g().ChannelYm[modMain::ChannelSlot(n)] = scale;
        g().ChannelY[modMain::ChannelSlot(n)] = y0;
    }
    int32_t color(int32_t n) const { return g().ChannelColor[modMain::ChannelSlot(n)]; }
};

TEST_F(SignalPicture, ZeroLineAndFrame)
{
    only({QStringLiteral("mnuSignalLineZero")});
    record(400, {1}, 1000, [](int32_t, int32_t) { return int16_t{400}; });
    open(400, 300);
    fixScale(1, 1000, 120);
    draw();
    const QImage p = picture();
    ASSERT_EQ(p.size(), QSize(400, 300));
    const int curve = rowOf(400, 120, 1000, 300);
    ASSERT_NE(curve, 120);
    for (int x = 1; x < 399; ++x) {
        EXPECT_TRUE(IsColor(p, x, 120, kZero)) << x;
        EXPECT_TRUE(IsColor(p, x, curve, color(1))) << x;
    }
    // The frame: the rectangle 0..W-1 x 0..H-1 with the grid pen; nothing else grey.
    for (int x = 0; x < 400; ++x) {
        EXPECT_TRUE(IsColor(p, x, 0, kGrid));
        EXPECT_TRUE(IsColor(p, x, 299, kGrid));
    }
    for (int y = 0; y < 300; ++y) {
        EXPECT_TRUE(IsColor(p, 0, y, kGrid));
        EXPECT_TRUE(IsColor(p, 399, y, kGrid));
    }
    EXPECT_EQ(CountColor(p, kGrid), 2 * 400 + 2 * 298);
}

TEST_F(SignalPicture, TimeGridColumnsAreDottedThreeOnThreeOff)
{
    only({QStringLiteral("mnuSignalScaleX")});
    // 500 frames in 500 pixels at 1000 frames per second: a 0.05 s step of 50 pixels.
    record(500, {1}, 1000, [](int32_t, int32_t) { return int16_t{30000}; });
    open(500, 300);
    fixScale(1, 10, 150);  // the curve far above the picture
    scalelabels::DrawnLabels written;
    draw();
    const QImage p = picture();
    for (int x : {50, 100, 250, 450}) {
        for (int y = 1; y < 250; ++y)
            EXPECT_EQ(IsColor(p, x, y, kGrid), y % 6 < 3) << "column " << x << " row " << y;
    }
    // The labels, one pixel right of their lines near the bottom: wider than the 50 pixels
    // between the lines, they are written at every second line from the first, each clear of
    // the next.
    ASSERT_EQ(written.scales.size(), 1u);
    const scalelabels::DrawnScale& times = written.scales.front();
    EXPECT_EQ(times.scale, QStringLiteral("time"));
    ASSERT_GE(times.ink.size(), 5u);
    for (std::size_t i = 0; i < times.ink.size(); ++i) {
        const QRect& ink = times.ink[i];
        EXPECT_EQ((ink.left() - 1) / 100, static_cast<int>(i)) << ink.left();
        if (i > 0) {
            EXPECT_GT(ink.left(), times.ink[i - 1].right() + 1);
        }
        if (ink.left() >= p.width()) continue;  // the last line's, on the right edge
        bool label = false;
        for (int y = 270; y < 299 && !label; ++y)
            for (int dx = 1; dx < 30 && !label; ++dx)
                label = IsColor(p, 100 * static_cast<int>(i) + dx, y, kText);
        EXPECT_TRUE(label) << i;
    }
    // Between the lines: nothing but the frame.
    for (int y = 1; y < 250; ++y) EXPECT_TRUE(IsColor(p, 75, y, 0xFFFFFF)) << y;
}

// The value scale's lowest label and the first time label share the bottom left corner: the
// value label that would stand over the time written before it is left out, the others stay.
TEST_F(SignalPicture, AValueLabelOverTheTimeLabelsIsLeftOut)
{
    only({QStringLiteral("mnuSignalScaleX"), QStringLiteral("mnuSignalScaleY1")});
    record(500, {1}, 1000, [](int32_t, int32_t) { return int16_t{30000}; });
    open(500, 300);
    // Ticks every 30 rows from the zero line at 160: the one at 280 writes its label into the
    // row of the times at the bottom.
    fixScale(1, 1000, 160);
    scalelabels::DrawnLabels written;
    draw();
    const auto* times = testsupport::ScaleNamed(written.scales, QStringLiteral("time"));
    const auto* values = testsupport::ScaleNamed(written.scales, QStringLiteral("value 1"));
    ASSERT_TRUE(times && values);
    ASSERT_FALSE(times->texts.isEmpty());
    EXPECT_EQ(times->texts.front(), QStringLiteral("0:00:00"));
    EXPECT_EQ(testsupport::OverlappingLabels(written.scales).join(u'\n').toStdString(), "");
    // From the top: 1200 at row -20 down to -600 at row 250; -800 at row 280 is left out.
    EXPECT_EQ(values->texts.join(u' ').toStdString(), "1200 1000 800 600 400 200 -200 -400 -600");
}

TEST_F(SignalPicture, StaircaseAtOnePixelPerFrameHasNoSquares)
{
    only({});
    // 512 frames in 512 pixels: one pixel per frame; codes climb by 8 per frame.
    record(512, {1}, 1000, [](int32_t f, int32_t) { return static_cast<int16_t>(f * 8 - 2048); });
    open(512, 400);
    fixScale(1, 4000, 200);
    draw();
    EXPECT_DOUBLE_EQ(view->PixelsPerFrame(), 1.0);
    const QImage p = picture();
    // Frame f is held from x = round(f - 1.5) to round(f - 0.5) (halves to even).
    for (int32_t f = 4; f < 500; f += 37) {
        const int x = static_cast<int>(vb::roundHalfEven(f - 1.5));
        const int y = rowOf(f * 8 - 2048, 200, 4000, 400);
        EXPECT_TRUE(IsColor(p, x, y, color(1))) << f;
        // No square around the step's end.
        EXPECT_FALSE(IsColor(p, x + 3, y - 3, color(1))) << f;
    }
}

TEST_F(SignalPicture, StaircaseAtSixteenPixelsPerFrameMarksEverySample)
{
    only({});
    record(32, {1}, 1000, [](int32_t f, int32_t) { return static_cast<int16_t>(f % 2 ? 400 : -400); });
    open(512, 300);
    fixScale(1, 1000, 150);
    draw();
    EXPECT_DOUBLE_EQ(view->PixelsPerFrame(), 16.0);
    const QImage p = picture();
    for (int32_t f = 2; f < 30; ++f) {
        // Frame f is held from x = 8 + 16 (f - 2) to 8 + 16 (f - 1), with a square at its end.
        const int end = 8 + 16 * (f - 1);
        const int y = rowOf(f % 2 ? 400 : -400, 150, 1000, 300);
        EXPECT_TRUE(IsColor(p, end - 8, y, color(1))) << f;
        for (const auto& [dx, dy] : {std::pair{-3, -3}, std::pair{3, -3}, std::pair{3, 3}, std::pair{-3, 3},
                                     std::pair{0, -3}, std::pair{-3, 0}})
            EXPECT_TRUE(IsColor(p, end + dx, y + dy, color(1))) << f << " " << dx << "," << dy;
    }
}

TEST_F(SignalPicture, JustBelowOnePixelPerFrameDrawsTheEnvelope)
{
    only({});
    // 513 frames in 512 columns: frames 1 and 2 share the first column, every later frame has a
    // column of its own. The frames alternate +-400.
    auto code = [](int32_t f) { return static_cast<int16_t>(f % 2 ? 400 : -400); };
    record(513, {1}, 1000, [&](int32_t f, int32_t) { return code(f); });
    open(512, 300);
    fixScale(1, 1000, 150);
    draw();
    EXPECT_LT(view->PixelsPerFrame(), 1.0);
    const QImage p = picture();
    const int top = rowOf(400, 150, 1000, 300), bottom = rowOf(-400, 150, 1000, 300);
    // Envelope column c is drawn at pixel c + 1: the first one is a stroke over both codes.
    for (int y = top; y <= bottom; ++y) EXPECT_TRUE(IsColor(p, 1, y, color(1))) << y;
    // A later column holds the row of its frame's code, joined halfway to its neighbours.
    for (int x = 2; x < 511; ++x) {
        const auto rows = RowsOf(p, x, color(1));
        ASSERT_FALSE(rows.empty()) << x;
        EXPECT_GE(rows.front(), top);
        EXPECT_LE(rows.back(), bottom);
        const int own = rowOf(code(x + 1), 150, 1000, 300);
        EXPECT_TRUE(std::find(rows.begin(), rows.end(), own) != rows.end()) << x;
        EXPECT_LT(rows.size(), static_cast<size_t>(bottom - top));
    }
}

TEST_F(SignalPicture, MarkerPulsesThresholdTimeMarkerAndRecordPosition)
{
    only({QStringLiteral("mnuSignalOtmetchickLine"), QStringLiteral("mnuSignalOtmetchick")});
    t->lib.passThrough = false;  // the pulses below stand as they are
    // 5000 frames at 1000 per second in 500 pixels: 0.1 pixel per frame.
    record(5000, {1, 2}, 1000, [](int32_t, int32_t) { return int16_t{-30000}; });
    g().ChannelType[modMain::ChannelSlot(2)] = 3;
    g().OtmetchickN = 3;
    g().OtmetchickPos[0] = 100;
    g().OtmetchickPos[1] = 400;
    g().OtmetchickPos[2] = 900;
    g().OtmetchickLevel = 200;
    g().FreqRotorBegin = 1500;
    g().FreqRotorEnd = 1500;
    g().FreqRotorPercent1 = g().FreqRotorPercent2 = 100;
    g().DateTimeRecord = 45000;
    g().MarkerN = 2;
    const double second = 1.0 / 86400;
    g().MarkerDate[0] = 45000 + second;      // x = 0.1 x (1000 - 1) = 99.9
    g().MarkerDate[1] = 45000 + 6 * second;  // x = 599.9: not inside the picture
    g().MarkerOn[0] = g().MarkerOn[1] = 1;
    g().MarkerColor[0] = 0x0050A0;
    g().MarkerColor[1] = 0x00A050;
    g().MarkerRemark[0] = QStringLiteral("Клапан");
    g().RecordPosition = 600;
    t->run.setPhase(modMain::RunState::Phase::Measuring);
    open(500, 300);
    fixScale(1, 10, 150);
    fixScale(2, 1000, 200);
    draw();
    const QImage p = picture();
    // Pulse lines: x = round((position - WindowBegin) x 0.1).
    for (const auto& [pos, x] : {std::pair{100, 10}, std::pair{400, 40}, std::pair{900, 90}})
        EXPECT_TRUE(IsColor(p, x, 250, kPulse)) << pos;
    // The threshold of the marker channel: y = round(ChannelY - level x ScaleK) = 200 - 30.
    EXPECT_TRUE(IsColor(p, 20, 170, kThreshold));
    EXPECT_TRUE(IsColor(p, 100, 200, 0x0050A0));
    EXPECT_EQ(CountColor(p, 0x00A050), 0);
    // The record position: two pixels wide at round(600 x 0.1 - 1 x 0.1) = 60.
    EXPECT_TRUE(IsColor(p, 60, 250, kRecord));
    EXPECT_TRUE(IsColor(p, 61, 250, kRecord));
    EXPECT_FALSE(IsColor(p, 62, 250, kRecord));
    // The rotation text and the main window's panel.
    EXPECT_EQ(g().FreqRotorText, QStringLiteral("1500 об/мин; 25 Гц; 100 % "));
    EXPECT_EQ(t->host.panels.value(QStringLiteral("FreqRotor")), g().FreqRotorText);

    // Without a marker channel: no pulse lines and no panel; no record line without a measurement.
    g().ChannelType[modMain::ChannelSlot(2)] = 1;
    t->run.setPhase(modMain::RunState::Phase::Idle);
    draw();
    EXPECT_EQ(CountColor(picture(), kPulse), 0);
    EXPECT_EQ(CountColor(picture(), kThreshold), 0);
    EXPECT_EQ(CountColor(picture(), kRecord), 0);
    EXPECT_FALSE(t->host.panels.contains(QStringLiteral("FreqRotor")));
}

TEST_F(SignalPicture, BeginPointCentreLineAndAxesOfAllChannels)
{
    only({QStringLiteral("mnuSignalBeginPoint"), QStringLiteral("mnuSignalLineCenter"),
          QStringLiteral("mnuSignalScaleYall")});
    record(1000, {1, 2, 3}, 1000, [](int32_t, int32_t) { return int16_t{-30000}; });
    g().ChannelType[0] = 0;  // a runout active channel
    g().ChannelBeginPoint[0] = 80;
    open(500, 300);
    fixScale(1, 1000, 150);
    fixScale(2, 1000, 100);
    fixScale(3, 1000, 200);
    view->SelectCenter = 501;
    draw();
    const QImage p = picture();
    // Begin point: dashed at y = round(150 - 80 x 1.25 x 0.15) = 135, 18 on and 6 off.
    for (int x = 1; x < 100; ++x) EXPECT_EQ(IsColor(p, x, 135, kBeginPoint), x % 24 < 18) << x;
    // Centre line at round((501 - 1) x 500 / 1000) = 250.
    EXPECT_TRUE(IsColor(p, 250, 10, kCentre));
    // An axis for each shown channel but the active one, 30 pixels apart, in its colour.
    EXPECT_TRUE(IsColor(p, 30, 5, color(2)));
    EXPECT_TRUE(IsColor(p, 60, 5, color(3)));
    EXPECT_TRUE(IsColor(p, 26, 100, color(2)));  // the tick at the zero line: 25..35
    // The begin point only while neither the DC filter nor the offset account is on.
    g().AccountOffset = true;
    draw();
    EXPECT_EQ(CountColor(picture(), kBeginPoint), 0);
}

TEST_F(SignalPicture, SmallPicturesAreNotRedrawnAndUnplacedZeroLinesGoToMidHeight)
{
    only({QStringLiteral("mnuSignalLineZero")});
    record(100, {1}, 1000, [](int32_t, int32_t) { return int16_t{4000}; });
    g().ChannelY[0] = modMain::ChannelYUnset;
    open(300, 49);
    EXPECT_EQ(view->PictureHeight(), 49);
    EXPECT_EQ(CountColor(picture(), kZero), 0);  // not drawn
    view->resize(300 + kBarSize, 50 + 3 * kBarSize + 1);
    view->FormResize();
    g().ChannelY[0] = modMain::ChannelYUnset;
    draw();
    EXPECT_EQ(Y(1), 25);
    EXPECT_TRUE(IsColor(picture(), 100, 25, kZero));
}

TEST_F(SignalPicture, RecordsOfFewerThanTwoFramesDrawNoCurve)
{
    only({QStringLiteral("mnuSignalScaleX")});
    record(1, {1}, 1000, [](int32_t, int32_t) { return int16_t{0}; });
    open(300, 200);
    EXPECT_EQ(CountColor(picture(), color(1)), 0);
    EXPECT_EQ(CountColor(picture(), kGrid), 2 * 300 + 2 * 198);  // the frame alone
}

TEST_F(SignalPicture, WidePensDrawEveryFrameWithTheirWidth)
{
    only({});
    record(64, {1}, 1000, [](int32_t, int32_t) { return int16_t{400}; });
    g().LineWidthSignal[0] = 5;
    open(256, 200);
    fixScale(1, 1000, 100);
    draw();
    const int y = rowOf(400, 100, 1000, 200);
    for (int dy = -2; dy <= 2; ++dy) EXPECT_TRUE(IsColor(picture(), 100, y + dy, color(1))) << dy;
    EXPECT_FALSE(IsColor(picture(), 100, y + 3, color(1)));
    EXPECT_FALSE(IsColor(picture(), 100, y - 3, color(1)));
}

TEST(GdiPainter, InvertedFiguresDrawnTwiceRestoreThePictureByteForByte)
{
    QImage image(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) image.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) & 0xFF));
    const QImage before = image.copy();
    auto figures = [](signalview::GdiPainter& p) {
        p.setInvert(true);
        p.line(40, 0, 40, 90);  // a crosshair
        p.line(0, 30, 120, 30);
        p.rectangle(37, 27, 44, 34);
        p.filledRectangle(60, 0, 90, 90, 0x00FFFF);  // a selection
        p.line(-50, -50, 200, 140);                   // a slanted line running out of the picture
        p.setPen(0, 3);
        p.line(10, 80, 110, 80);
        p.setInvert(false);
    };
    {
        signalview::GdiPainter p(image);
        figures(p);
    }
    EXPECT_NE(image, before);
    EXPECT_EQ(image.pixel(40, 10), qRgb(255 - 80, 255 - 30, 255 - (400 & 0xFF)));
    {
        signalview::GdiPainter p(image);
        figures(p);
    }
    EXPECT_EQ(image, before);
    EXPECT_EQ(0, std::memcmp(image.constBits(), before.constBits(), static_cast<size_t>(image.sizeInBytes())));
}

TEST(GdiPainter, LinesLeaveOutTheirLastPixelAndRectanglesTheirRightAndBottomEdges)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        signalview::GdiPainter p(image);
        p.setPen(0);
        p.line(2, 2, 6, 2);
        p.line(10, 2, 10, 6);
        p.line(15, 2, 16, 7);  // a steep step: 3 rows in column 15, 2 in column 16
        p.rectangle(2, 10, 6, 14);
    }
    auto black = [&](int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); };
    for (int x = 2; x < 6; ++x) EXPECT_TRUE(black(x, 2));
    EXPECT_FALSE(black(6, 2));
    for (int y = 2; y < 6; ++y) EXPECT_TRUE(black(10, y));
    EXPECT_FALSE(black(10, 6));
    for (int y = 2; y < 5; ++y) EXPECT_TRUE(black(15, y)) << y;
    for (int y = 5; y < 7; ++y) EXPECT_TRUE(black(16, y)) << y;
    EXPECT_FALSE(black(16, 7));
    // Rectangle 2..5 x 10..13.
    for (int x = 2; x < 6; ++x) EXPECT_TRUE(black(x, 10) && black(x, 13));
    for (int y = 10; y < 14; ++y) EXPECT_TRUE(black(2, y) && black(5, y));
    EXPECT_FALSE(black(6, 10));
    EXPECT_FALSE(black(2, 14));
    EXPECT_FALSE(black(3, 11));
}

// Filled rectangles one or two pixels wide or high are their outline alone, and a fill that the
// clipping leaves empty writes nothing (no row is run past its end).
TEST(GdiPainter, NarrowFilledRectanglesAreTheirOutlineAndClippedFillsStayInThePicture)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        signalview::GdiPainter p(image);
        p.setPen(0);
        p.filledRectangle(2, 2, 3, 12, 0x0000FF);    // one pixel wide
        p.filledRectangle(5, 2, 7, 12, 0x0000FF);    // two
        p.filledRectangle(9, 2, 19, 3, 0x0000FF);    // one pixel high
        p.filledRectangle(25, 2, 40, 12, 0x0000FF);  // right of the picture
        p.filledRectangle(-9, 15, -2, 19, 0x0000FF); // left of it
    }
    auto black = [&](int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); };
    int blackPixels = 0, white = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            blackPixels += black(x, y);
            white += image.pixel(x, y) == qRgb(255, 255, 255);
        }
    EXPECT_EQ(blackPixels, 10 + 20 + 10);
    EXPECT_EQ(white, 400 - blackPixels);
    for (int y = 2; y < 12; ++y) EXPECT_TRUE(black(2, y) && black(5, y) && black(6, y)) << y;
}
