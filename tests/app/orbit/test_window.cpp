// The orbit window: its load, layout, pan bars, range bars, scale slider, crosshair, hand pan,
// animation, status bar clicks, copy and the guards of its bars against the record's length.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <cmath>

#include "OrbitFixture.h"
#include "analysis/frmViewTraectoria.h"
#include "model/CommandEvents.h"
#include "model/Refresh.h"
#include "model/StateProcedures.h"
#include "signal/PanelBar.h"
#include "signal/PictureBox.h"
#include "signal/SignalGeometry.h"
#include "signal/frmCopy.h"

using namespace orbittest;
using orbitview::frmViewTraectoria;

namespace {

const QString LB = QStringLiteral("ЛБ"), VB = QStringLiteral("ВБ");

std::pair<int16_t, int16_t> circle(int32_t f)
{
    const double a = (f - 1) * 6.283185307179586 / 100;
    return {static_cast<int16_t>(std::lround(80 * std::cos(a))), static_cast<int16_t>(std::lround(60 * std::sin(a)))};
}

}  // namespace

class OrbitWindow : public OrbitFixture {
protected:
    void SetUp() override
    {
        OrbitFixture::SetUp();
        t->host.checked << QStringLiteral("mnuTraectoriaStatusBar") << QStringLiteral("mnuTraectoriaCenterRotor")
                        << QStringLiteral("mnuTraectoriaBeginPoint");
    }
    void TearDown() override
    {
        view.reset();
        OrbitFixture::TearDown();
    }
    void recordOf(int32_t frames, int32_t rate = 1000)
    {
        record(frames, rate, LB, VB, circle);
        g().ScrollStep = signalview::ScrollStepFor(frames);
    }
    void open(int w = 540, int h = 400)
    {
        view = std::make_unique<frmViewTraectoria>(t->ctx);
        view->resize(w, h);
        view->FormResize();
        view->flushBuild();
    }
    std::unique_ptr<frmViewTraectoria> view;
};

TEST_F(OrbitWindow, LoadComputesThePairAndTakesTheSignalWindow)
{
    recordOf(1024);
    g().WindowBegin = 101;
    g().WindowEnd = 900;
    t->store.writeText(QStringLiteral("Traectoria"), QStringLiteral("ScaleXY"), QStringLiteral("500"));
    t->lib.calls.clear();
    view = std::make_unique<frmViewTraectoria>(t->ctx);
    // The partner's spectrum first, the active channel's last; then the maxima.
    const QStringList calls = t->lib.calls.filter(QRegularExpression(QStringLiteral("^(AccountSpectrFull|AccountSignalMax)")));
    ASSERT_EQ(calls.size(), 3) << t->lib.calls.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("AccountSpectrFull 2")));
    EXPECT_TRUE(calls[1].startsWith(QStringLiteral("AccountSpectrFull 1")));
    EXPECT_EQ(calls[2], QStringLiteral("AccountSignalMax"));
    EXPECT_TRUE(g().ViewTraectoriaOpen);
    EXPECT_EQ(view->state().TraectoriaBegin, 101);
    EXPECT_EQ(view->state().TraectoriaEnd, 900);
    EXPECT_EQ(view->state().ScaleXY, 500);
    EXPECT_EQ(view->width(), orbitview::kDesignWidth);
    EXPECT_EQ(view->SliderV().value(), -1);
    EXPECT_EQ(view->sliderText(), QStringLiteral("Авто"));
    EXPECT_EQ(view->SliderV().maximum(), 17);
    // The range bars from frame 1 (the bars' unit is ScrollStep = 1 frame here).
    EXPECT_EQ(view->HScrollL().minimum(), 1);
    EXPECT_EQ(view->HScrollL().value(), 1);
    EXPECT_EQ(view->HScrollR().maximum(), 899);
    EXPECT_EQ(view->HScrollR().value(), 899);
    // The unload keeps the scale in use.
    view->SliderVChange(4);
    view.reset();
    EXPECT_FALSE(g().ViewTraectoriaOpen);
    EXPECT_EQ(t->store.readText(QStringLiteral("Traectoria"), QStringLiteral("ScaleXY")), QStringLiteral("200"));
    // A stored text that is no number counts as none.
    t->store.writeText(QStringLiteral("Traectoria"), QStringLiteral("ScaleXY"), QStringLiteral("abc"));
    view = std::make_unique<frmViewTraectoria>(t->ctx);
    EXPECT_EQ(view->state().ScaleXY, -1);
}

TEST_F(OrbitWindow, LayoutPutsTheAxesAtThePictureCentreAndResizeUndoesPanning)
{
    recordOf(1000);
    open(540, 400);
    // Picture: 540 - 17 - 30 = 493 wide, 400 - 17 - 17 - 17 = 349 high (status bar shown).
    EXPECT_EQ(view->state().PictureWidth, 493);
    EXPECT_EQ(view->state().PictureHeight, 349);
    EXPECT_EQ(view->state().AxisCenterX, 246);  // 246.5: halves to even
    EXPECT_EQ(view->state().AxisCenterY, 174);  // 174.5
    EXPECT_EQ(view->FlatScrollBarH().maximum(), 493);
    EXPECT_EQ(view->FlatScrollBarH().value(), 246);
    EXPECT_EQ(view->FlatScrollBarV().maximum(), 349);
    EXPECT_EQ(view->HScrollR().geometry().left(), 246);
    EXPECT_EQ(view->SliderV().x(), 493 + 17);
    // Without the status bar the picture grows by its height.
    t->host.checked.removeAll(QStringLiteral("mnuTraectoriaStatusBar"));
    view->FormResize();
    EXPECT_EQ(view->state().PictureHeight, 366);
    EXPECT_FALSE(view->StatusBar1().isVisibleTo(view.get()));
    // The pan bars move the axes; a resize brings them back.
    view->FlatScrollBarH().setValue(100);
    view->FlatScrollBarV().setValue(50);
    EXPECT_EQ(view->state().AxisCenterX, 100);
    EXPECT_EQ(view->state().AxisCenterY, 50);
    view->resize(600, 450);
    view->FormResize();
    EXPECT_EQ(view->state().AxisCenterX, orbitview::Nearest((600 - 47) / 2.0));
    // No room at all: nothing fails.
    view->resize(20, 20);
    view->FormResize();
    view->flushBuild();
}

TEST_F(OrbitWindow, AWindowOfFiftyPixelsDrawsOnPlainPaper)
{
    recordOf(1000);
    g().ColorBackKitSel = 1;
    open(540, 400);
    // A picture exactly 50 pixels high: the notice of the layout goes, the orbit is drawn.
    view->resize(540, 50 + 17 + 17 + 17);
    view->FormResize();
    EXPECT_EQ(view->state().PictureHeight, 50);
    view->flushBuild();
    EXPECT_EQ(view->lastBuild().outcome, orbitview::OrbitOutcome::Drawn);
    // No trace of the notice (printed in black) and no gradient left.
    EXPECT_EQ(CountColor(view->pctTraectoria().image(), 0), 0);
    EXPECT_EQ(view->pctTraectoria().background(), QImage());
}

TEST_F(OrbitWindow, HandPanWidensTheBarsAndIsHeldToSixteenBits)
{
    recordOf(1000);
    open();
    ASSERT_FALSE(view->FlatScrollBarH().isHidden());
    view->MouseDown(Qt::LeftButton, 200, 100);
    view->MouseMove(Qt::LeftButton, 150, 130);
    EXPECT_EQ(view->state().AxisCenterX, 196);
    EXPECT_EQ(view->state().AxisCenterY, 204);
    // Far past the bar's start: its minimum follows.
    view->MouseMove(Qt::LeftButton, -400, 130);
    EXPECT_EQ(view->state().AxisCenterX, -354);
    EXPECT_EQ(view->FlatScrollBarH().minimum(), -354);
    EXPECT_EQ(view->FlatScrollBarH().value(), -354);
    // And a drag of 100,000 pixels stops at the bar's 16-bit end.
    view->MouseMove(Qt::LeftButton, 100000, 130);
    EXPECT_EQ(view->state().AxisCenterX, 32767);
    EXPECT_EQ(view->FlatScrollBarH().maximum(), 32767);
    view->flushBuild();
    // The orbit centre is now far off: the arrow shows the way.
    EXPECT_GT(CountColor(view->pctTraectoria().image(), 0xFFFF00), 50);
    view->MouseUp();
    view->FormResize();
    EXPECT_EQ(view->state().AxisCenterX, 246);
}

TEST_F(OrbitWindow, RangeBarsConstrainEachOtherAndReachFrameOne)
{
    // One frame a bar unit; a window of 32,768 frames: the right bar runs 1..32767.
    recordOf(32768);
    open();
    EXPECT_EQ(view->HScrollR().minimum(), 1);
    EXPECT_EQ(view->HScrollR().maximum(), 32767);
    EXPECT_EQ(view->HScrollR().value(), 32767);
    view->HScrollR().setValue(1000);
    EXPECT_EQ(view->state().TraectoriaEnd, 1000);
    EXPECT_EQ(view->HScrollL().maximum(), 1000);
    view->HScrollL().setValue(5000);  // beyond the right bar: held
    EXPECT_EQ(view->HScrollL().value(), 1000);
    view->HScrollL().setValue(300);
    EXPECT_EQ(view->state().TraectoriaBegin, 300);
    EXPECT_EQ(view->HScrollR().minimum(), 300);
    view->HScrollR().setValue(10);  // below the left bar: held
    EXPECT_EQ(view->HScrollR().value(), 300);
    view->HScrollL().setValue(1);
    EXPECT_EQ(view->state().TraectoriaBegin, 1);
    view->HScrollR().setValue(view->HScrollR().maximum());
    EXPECT_EQ(view->state().TraectoriaEnd, 32767);
    view->flushBuild();
    EXPECT_EQ(view->lastBuild().outcome, orbitview::OrbitOutcome::Drawn);
    // A record whose frames do not fill the bar's units stays within 16 bits.
    EXPECT_EQ(orbitview::RangeBarMaximum(49000, 1), 32767);
    EXPECT_EQ(orbitview::RangeBarMaximum(1000000, 31), 32257);
    EXPECT_EQ(orbitview::RangeBarMaximum(1, 1), 1);
}

TEST_F(OrbitWindow, TheLeftRangeBarsLowestPositionIsFrameOneOnLongRecords)
{
    struct Case {
        int32_t frames;
        int32_t step;  // frames per bar unit
    };
    for (const Case c : {Case{65536, 2}, Case{1048576, 32}}) {
        SCOPED_TRACE(c.frames);
        recordOf(c.frames);
        ASSERT_EQ(g().ScrollStep, c.step);
        open();
        QScrollBar& left = view->HScrollL();
        ASSERT_EQ(left.minimum(), 1);
        left.setValue(100);
        EXPECT_EQ(view->state().TraectoriaBegin, 100 * c.step);
        left.setValue(2);
        EXPECT_EQ(view->state().TraectoriaBegin, 2 * c.step);
        left.setValue(left.minimum());
        EXPECT_EQ(view->state().TraectoriaBegin, 1);
        view->flushBuild();
        EXPECT_EQ(view->state().TraectoriaBegin, 1);
        EXPECT_EQ(view->lastBuild().outcome, orbitview::OrbitOutcome::Drawn);
        view.reset();
    }
}

TEST_F(OrbitWindow, AShorterRecordResetsTheRangeBars)
{
    recordOf(32768);
    open();
    view->HScrollL().setValue(20000);
    EXPECT_EQ(view->state().TraectoriaBegin, 20000);
    // Another record of 1,000 frames: the recompute resets the range to the new window.
    recordOf(1000);
    view->refreshAll(modMain::RefreshPass{});
    view->flushBuild();
    EXPECT_EQ(view->state().TraectoriaBegin, 1);
    EXPECT_EQ(view->state().TraectoriaEnd, 1000);
    EXPECT_EQ(view->HScrollR().maximum(), 999);
    EXPECT_EQ(view->lastBuild().outcome, orbitview::OrbitOutcome::Drawn);
}

TEST_F(OrbitWindow, SliderTextsAndScales)
{
    recordOf(1000);
    open();
    struct Row {
        int position;
        QString text;
        int32_t scale;
    };
    const Row rows[] = {{5, QStringLiteral("500 мкм"), 500}, {0, QStringLiteral("10 мкм"), 10},
                        {8, QStringLiteral("5 мм"), 5000},  {17, QStringLiteral("5 м"), 5000000}};
    for (const Row& r : rows) {
        view->SliderV().setValue(r.position);
        EXPECT_EQ(view->sliderText(), r.text) << r.position;
        EXPECT_EQ(view->SliderV().toolTip(), r.text);
        EXPECT_EQ(view->state().ScaleXY, r.scale);
    }
    // Back to "Авто": the next build chooses the scale again (the circle is 80 µm: 100).
    view->SliderV().setValue(-1);
    EXPECT_EQ(view->sliderText(), QStringLiteral("Авто"));
    view->flushBuild();
    EXPECT_EQ(view->state().ScaleXY, 100);
    EXPECT_EQ(view->StatusBar1().panel(QStringLiteral("Dimension"))->text(), QStringLiteral("D: 100 мкм "));
}

// The recompute's orbit step sets at once what the drawing sets for the steps after it (the
// unit of the scale, read by the parameter windows) and computes the pair's rotation lines; the
// painting in the next turn draws from what the window holds and writes nothing shared.
TEST_F(OrbitWindow, TheRefreshStepSetsTheUnitAndLinesAndThePaintingWritesNothingShared)
{
    recordOf(1000);
    t->host.checked << QStringLiteral("mnuTraectoriaFirstGarmonic");
    open();
    view->SliderV().setValue(8);  // 5 мм
    view->flushBuild();
    const int before = view->harmonics().computeCount();
    g().NameValScaleY = QStringLiteral("?");
    g().DimensionDivisor = 7;
    g().WindowBegin = 11;  // another window: other rotation lines
    modMain::RefreshAll(t->ctx, 0);
    EXPECT_TRUE(view->buildPending());
    EXPECT_EQ(g().NameValScaleY, QStringLiteral("мм"));
    EXPECT_EQ(g().DimensionDivisor, 1000);
    EXPECT_EQ(view->harmonics().computeCount(), before + 1);

    g().NameValScaleY = QStringLiteral("x");
    g().ProbeAmplitude[0] = -5;
    view->flushBuild();
    EXPECT_EQ(view->lastBuild().outcome, orbitview::OrbitOutcome::Drawn);
    EXPECT_EQ(g().NameValScaleY, QStringLiteral("x"));
    EXPECT_EQ(g().ProbeAmplitude[0], -5);
    EXPECT_EQ(view->harmonics().computeCount(), before + 1);
    EXPECT_EQ(view->StatusBar1().panel(QStringLiteral("Dimension"))->text(), QStringLiteral("D: 5 мм "));
}

TEST_F(OrbitWindow, CrosshairReadsDistancesFromTheAxesAndErasesItself)
{
    recordOf(1000);
    t->host.checked << QStringLiteral("mnuTraectoriaCursor");
    open();
    view->SliderV().setValue(4);  // 200 µm on the 349-pixel side
    view->flushBuild();
    const double upp = view->state().UnitsPerPixel;
    EXPECT_DOUBLE_EQ(upp, 400.0 / 349);
    const QImage before = view->pctTraectoria().image();
    view->MouseMove(Qt::NoButton, 100, 40);
    EXPECT_EQ(view->CursorX, 100);
    const QString x = QString::number(static_cast<int>(std::floor((246 - 100) * upp)));
    const QString y = QString::number(static_cast<int>(std::floor((174 - 40) * upp)));
    EXPECT_EQ(view->StatusBar1().panel(QStringLiteral("Cursor"))->text(),
              QStringLiteral("C1 = X: ") + x + QStringLiteral("мкм Y: ") + y + QStringLiteral("мкм "));
    const QImage& image = view->pctTraectoria().image();
    // The crosshair inverts what it covers.
    EXPECT_EQ(image.pixel(100, 300), before.pixel(100, 300) ^ 0x00FFFFFFu);
    EXPECT_EQ(image.pixel(20, 40), before.pixel(20, 40) ^ 0x00FFFFFFu);
    // The next move erases it and draws the new one; a move with a button draws nothing.
    view->MouseMove(Qt::NoButton, 300, 200);
    EXPECT_EQ(image.pixel(100, 300), before.pixel(100, 300));
    EXPECT_EQ(image.pixel(300, 10), before.pixel(300, 10) ^ 0x00FFFFFFu);
    view->MouseMove(Qt::LeftButton, 120, 120);
    EXPECT_EQ(view->CursorX, 300);
    // Outside the picture: nothing.
    view->MouseMove(Qt::NoButton, 600, 120);
    EXPECT_EQ(view->CursorX, 300);
    // A release rebuilds, which removes the crosshair.
    view->MouseUp();
    view->flushBuild();
    EXPECT_EQ(view->CursorX, -1);
    EXPECT_EQ(view->pctTraectoria().image().pixel(300, 10), before.pixel(300, 10));
    // In hand mode the panel reads "C0".
    t->host.checked.removeAll(QStringLiteral("mnuTraectoriaCursor"));
    view->MouseMove(Qt::NoButton, 100, 40);
    EXPECT_EQ(view->StatusBar1().panel(QStringLiteral("Cursor"))->text(), QStringLiteral("C0 "));
}

TEST_F(OrbitWindow, StatusBarClicksAndRightButton)
{
    recordOf(1000);
    open();
    view->StatusBarPanelClick(QStringLiteral("Cursor"));
    view->StatusBarPanelClick(QStringLiteral("BeginPoint"));
    view->StatusBarPanelClick(QStringLiteral("Window"));
    view->MouseDown(Qt::RightButton, 10, 10);
    // "Cursor" goes through its menu item; "BeginPoint" runs the option itself: mark and key.
    EXPECT_EQ(t->host.calls.filter(QStringLiteral("click ")), QStringList({QStringLiteral("click mnuTraectoriaCursor")}));
    EXPECT_FALSE(t->host.checked.contains(QStringLiteral("mnuTraectoriaBeginPoint")));
    EXPECT_EQ(t->store.readText(QStringLiteral("Traectoria"), QStringLiteral("BeginPoint")), QStringLiteral("False"));
    EXPECT_TRUE(t->host.calls.contains(QStringLiteral("popup mnuTraectoria")));
    EXPECT_EQ(view->CursorX, -1);
    // The panels of a drawn pair.
    EXPECT_TRUE(view->StatusBar1().panel(QStringLiteral("Window"))->text().startsWith(QStringLiteral("W: ")));
    EXPECT_EQ(view->StatusBar1().panel(QStringLiteral("BeginPoint"))->text(), QStringLiteral("BP = X: 0мкм Y: 0мкм "));
}

TEST_F(OrbitWindow, NoPairDisablesTheBars)
{
    recordOf(1000);
    g().ChannelDirection[1] = LB;  // both the same direction
    open();
    EXPECT_EQ(view->lastBuild().outcome, orbitview::OrbitOutcome::NotAPair);
    EXPECT_FALSE(view->FlatScrollBarH().isEnabled());
    EXPECT_FALSE(view->SliderV().isEnabled());
    EXPECT_FALSE(view->HScrollL().isEnabled());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Траектория движения вала"));
    g().ChannelDirection[1] = VB;
    view->BuildTraectoria();
    view->flushBuild();
    EXPECT_TRUE(view->HScrollR().isEnabled());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Траектория движения вала (ЛБ-ВБ)"));
}

TEST_F(OrbitWindow, AnimationRunsAtItsPaceAndEndsOnTheStaticPicture)
{
    EXPECT_DOUBLE_EQ(orbitview::AnimationPace(10000, 5, 4000), 2000);
    // A whole record at one revolution a second would take too long: 30 seconds at most.
    EXPECT_DOUBLE_EQ(orbitview::AnimationPace(1000, 1, 1048576), 1048576 / 30.0);
    EXPECT_DOUBLE_EQ(orbitview::AnimationPace(1000, 0, 100), 1000);
    // 4,000 frames at 10 kHz turning at 2 Hz: 5,000 frames a second, under a second.
    recordOf(4000, 10000);
    g().FreqHarmonic1 = 2;
    open();
    const QImage still = view->pctTraectoria().image();
    QElapsedTimer clock;
    clock.start();
    view->DblClick();
    EXPECT_TRUE(view->animationCompleted());
    EXPECT_LE(view->animationPictures(), static_cast<int>(clock.elapsed() * 60 / 1000) + 2);
    EXPECT_FALSE(view->state().AnimationOn);
    EXPECT_TRUE(view->ProgressBar1().isHidden());
    EXPECT_FALSE(view->HScrollL().isHidden());
    EXPECT_EQ(view->pctTraectoria().image(), still);
}

// Esc, and the end of the program asked for meanwhile (a signal, a logout), end a long animation.
TEST_F(OrbitWindow, EscOrTheProgramsEndEndsALongAnimation)
{
    for (const bool byEnd : {false, true}) {
        SCOPED_TRACE(byEnd ? "the program's end" : "Esc");
        // A million frames at one revolution a second: 30 seconds of animation, ended once it
        // has drawn four pictures, however long the machine takes to draw them.
        recordOf(1048576, 1000);
        g().FreqHarmonic1 = 1;
        open();
        int picturesAtEnd = -1;
        bool sawProgress = false;
        bool heldTheEnd = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (view->animationPictures() < 4) return;
            watch.stop();
            sawProgress = !view->ProgressBar1().isHidden() && view->HScrollL().isHidden();
            picturesAtEnd = view->animationPictures();
            if (byEnd) {
                // The end waits for the animation, and asks it to stop.
                heldTheEnd = modMain::CommandRunning();
                modMain::StopCommands();
                return;
            }
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            QObject* receiver = target ? static_cast<QObject*>(target) : static_cast<QObject*>(qApp);
            QApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        watch.start(5);
        view->DblClick();
        // It ends at the next picture or the one after.
        ASSERT_GE(picturesAtEnd, 4) << "the animation ended before the request";
        EXPECT_LE(view->animationPictures(), picturesAtEnd + 2);
        EXPECT_TRUE(sawProgress);
        EXPECT_EQ(heldTheEnd, byEnd);
        EXPECT_FALSE(modMain::CommandRunning());
        EXPECT_FALSE(view->animationCompleted());
        EXPECT_GT(view->animationPictures(), 3);
        EXPECT_TRUE(view->ProgressBar1().isHidden());
        EXPECT_FALSE(view->HScrollR().isHidden());
        EXPECT_EQ(view->lastBuild().outcome, orbitview::OrbitOutcome::Drawn);
        view.reset();
    }
}

TEST_F(OrbitWindow, CopyHasTheHeaderAndABlackGridAndLeavesTheScreenAlone)
{
    recordOf(1000);
    g().ColorBackKitSel = 1;
    open();
    const QImage screen = view->pctTraectoria().image();
    signalview::frmCopy canvas;
    view->CopyPicture(canvas);
    EXPECT_EQ(view->pctTraectoria().image(), screen);
    EXPECT_EQ(g().ColorGrid, kGrid);
    const QImage& copy = canvas.image();
    const int top = copy.height() - view->state().PictureHeight;
    EXPECT_GT(top, 100);  // nine lines of header and an empty one
    // The axes in black on white paper.
    EXPECT_EQ(copy.pixel(60, top + view->state().AxisCenterY), qRgb(0, 0, 0));
    EXPECT_EQ(copy.pixel(3, top + 3), qRgb(255, 255, 255));
    EXPECT_GT(CountColorIn(copy, QRect(0, 0, copy.width(), top), 0), 200);  // the header's text
    // The last channel active: no partner, and the copy does not fail.
    g().ActiveChannel = 32;
    signalview::frmCopy last;
    view->CopyPicture(last);
    EXPECT_GT(last.image().height(), view->state().PictureHeight);
}
