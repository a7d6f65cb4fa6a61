// The signal window as a view: the recompute reaches it, one user action gives one drawing and
// one recompute of the active channel, programmatic control changes run their handling once,
// an opened file is shown whole, the Y slider's mouse rules, the controls follow the active
// channel, marker detection at drawing, and the envelope following appended samples.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QUrl>

#include <cmath>

#include "ClippedTexts.h"
#include "Names.h"
#include "SignalFixture.h"
#include "mainwin/Launchers.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "signal/PanelBar.h"

using namespace signaltest;

namespace {

int countCalls(const QStringList& calls, const QString& prefix)
{
    int n = 0;
    for (const QString& c : calls) n += c.startsWith(prefix);
    return n;
}

}  // namespace

class SignalWindow : public SignalFixture {
protected:
    void settle() { QApplication::processEvents(); }
};

TEST_F(SignalWindow, TheRecomputeReachesTheOpenWindow)
{
    record(32768, {1, 2, 3}, 1000, [](int32_t f, int32_t n) { return static_cast<int16_t>((f % 200) * n); });
    g().AutoY0 = true;
    open(400, 300);
    EXPECT_TRUE(g().ViewSignalOpen);
    EXPECT_EQ(t->views.get(modMain::ViewKind::Signal), view.get());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Сигнал"));
    EXPECT_EQ(signalview::OpenSignalView(t->ctx), view.get());
    const int builds = view->buildCount();
    modMain::RefreshAll(t->ctx, 1);
    EXPECT_EQ(view->sliderHMaximum(), 14);
    // Mode 1 spreads the zero lines over three strips and takes automatic scales.
    EXPECT_EQ(Y(1), 50);
    EXPECT_EQ(Y(2), 150);
    EXPECT_EQ(Y(3), 250);
    // The smallest table entry above the largest value over the window, times three shown.
    const double largest = std::round(g().ChannelMax[0] * 1.25);
    int32_t entry = 10;
    for (int32_t e : g().ScaleYTable)
        if (e > largest) {
            entry = e;
            break;
        }
    EXPECT_EQ(g().ChannelYm[0], entry * 3);
    settle();
    EXPECT_EQ(view->buildCount(), builds + 1);
    view.reset();
    EXPECT_FALSE(g().ViewSignalOpen);
    EXPECT_EQ(t->views.get(modMain::ViewKind::Signal), nullptr);
}

TEST_F(SignalWindow, OneUserActionGivesOneDrawingAndOneRecompute)
{
    record(65536, {1}, 1000, [](int32_t f, int32_t) { return static_cast<int16_t>(f % 300); });
    open(400, 300);
    settle();
    const QStringList actions[] = {{QStringLiteral("zoom in")}, {QStringLiteral("slider")}, {QStringLiteral("scroll")},
                                   {QStringLiteral("zoom out")}};
    for (const QStringList& a : actions) {
        const int builds = view->buildCount();
        t->lib.calls.clear();
        if (a[0] == QLatin1String("zoom in"))
            QTest::mouseClick(view->button(QStringLiteral("pctSliderHPlus")), Qt::LeftButton);
        else if (a[0] == QLatin1String("slider"))
            view->sliderHControl()->setValue(5);  // as the user's drag does
        else if (a[0] == QLatin1String("scroll"))
            view->hScrollControl()->setValue(view->hScrollControl()->value() + 7);
        else
            QTest::mouseClick(view->button(QStringLiteral("pctSliderHMinus")), Qt::LeftButton);
        EXPECT_EQ(view->buildCount(), builds) << a[0].toStdString() << ": nothing drawn inside the action";
        settle();
        EXPECT_EQ(view->buildCount(), builds + 1) << a[0].toStdString();
        EXPECT_EQ(countCalls(t->lib.calls, QStringLiteral("AccountSpectrFull")), 1) << a[0].toStdString();
    }
    EXPECT_EQ(view->sliderH(), 4);
    const signalview::FrameWindow w = signalview::WindowAtPosition(65536, 4, view->hScrollPosition());
    EXPECT_EQ(g().WindowBegin, w.begin);
    EXPECT_EQ(g().WindowEnd, w.end);
}

TEST_F(SignalWindow, ProgrammaticChangesRunTheirHandlingOnce)
{
    record(65536, {1, 2}, 1000);
    open(400, 300);
    view->setSliderH(3);
    EXPECT_EQ(view->sliderH(), 3);
    view->ConfigSliderH();
    settle();
    const int builds = view->buildCount();
    t->lib.calls.clear();
    view->setHScrollPosition(100);
    EXPECT_EQ(g().WindowBegin, 100 * 2);
    EXPECT_EQ(g().WindowEnd, 200 + 8192 - 1);
    view->setHScrollPosition(100);  // no change: no handling
    settle();
    EXPECT_EQ(view->buildCount(), builds + 1);
    EXPECT_EQ(countCalls(t->lib.calls, QStringLiteral("AccountSpectrFull")), 1);

    // While a hand drag moves the bar, the scroll handling sets the window but does not draw.
    view->DragScroll = true;
    view->setHScrollPosition(101);
    EXPECT_EQ(g().WindowBegin, 202);
    settle();
    EXPECT_EQ(view->buildCount(), builds + 1);
    view->DragScroll = false;

    // The zero-line bar moves the active channel's zero line.
    view->setVScrollPosition(77);
    EXPECT_EQ(Y(1), 77);
    EXPECT_NE(Y(2), 77);
}

TEST_F(SignalWindow, AnOpenedFileIsShownWhole)
{
    record(131072, {1}, 1000);
    open(400, 300);
    view->setSliderH(10);
    view->sliderHClick();
    view->setHScrollPosition(500);
    ASSERT_NE(g().WindowBegin, 1);
    g().DataN = 40000;
    t->events.notifyFileOpened();
    EXPECT_EQ(view->sliderH(), 0);
    EXPECT_EQ(view->hScrollPosition(), 1);
    EXPECT_EQ(view->hScrollMaximum(), 1);
    EXPECT_EQ(g().WindowBegin, 1);
    EXPECT_EQ(g().WindowEnd, 40000);
}

TEST_F(SignalWindow, AShorterRecordLowersTheZoomAndTheWindowFollows)
{
    record(32768, {1}, 1000);
    open(400, 300);
    view->setSliderH(14);
    view->sliderHClick();
    EXPECT_EQ(g().WindowEnd - g().WindowBegin + 1, 2);
    g().DataN = 1000;
    view->SetMaxValueMas();
    EXPECT_EQ(view->sliderHMaximum(), 9);
    EXPECT_EQ(view->sliderH(), 9);
    EXPECT_LE(g().WindowEnd, 1000);
    EXPECT_EQ(g().WindowEnd - g().WindowBegin + 1, 2);
}

TEST_F(SignalWindow, TheControlsFollowTheActiveChannel)
{
    record(1000, {1, 2}, 1000);
    open(400, 300);
    view->setSliderV(2);  // a fixed scale: 50
    g().ChannelYm[0] = 50;
    g().ChannelYm[1] = 2000;
    g().ChannelY[0] = 120;
    g().ChannelY[1] = 30000;  // below the picture: the bar's range widens
    g().ActiveChannel = 2;
    view->RefreshElementsImposition();
    EXPECT_EQ(view->vScrollPosition(), 30000);
    EXPECT_EQ(view->vScrollControl()->maximum(), 30000);
    EXPECT_EQ(view->sliderV(), 7);  // 2000 is entry 7
    g().ActiveChannel = 1;
    view->RefreshElementsImposition();
    EXPECT_EQ(view->vScrollPosition(), 120);
    EXPECT_EQ(view->sliderV(), 2);
    EXPECT_EQ(Y(1), 120);  // the bar's move did not act while the controls followed
    // A scale that is no table entry leaves the slider where it stands.
    g().ChannelYm[0] = 1234;
    view->RefreshElementsImposition();
    EXPECT_EQ(view->sliderV(), 2);
    // On "Авто" the slider stays there.
    view->setSliderV(-1);
    view->RefreshElementsImposition();
    EXPECT_EQ(view->sliderV(), -1);
}

TEST_F(SignalWindow, TheYSliderTakesTheModifiersAtItsPressAndTheButtonsStopAtTheEnds)
{
    record(1000, {1, 2, 3}, 1000);
    open(400, 300);
    QSlider* slider = view->sliderVControl();
    // A press on the handle ("Авто", at the top) changes nothing but the tool tip.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(8, 4));
    EXPECT_FALSE(view->ShiftHeld);
    EXPECT_EQ(view->sliderV(), -1);
    EXPECT_EQ(slider->toolTip(), QStringLiteral("MouseDown"));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(8, 4));
    EXPECT_EQ(slider->toolTip(), QStringLiteral("MouseUp"));
    // A press lower down with Shift pages the slider: every shown channel takes the scale.
    QTest::mousePress(slider, Qt::LeftButton, Qt::ShiftModifier, QPoint(8, 90));
    EXPECT_TRUE(view->ShiftHeld);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::ShiftModifier, QPoint(8, 90));
    ASSERT_GE(view->sliderV(), 0);
    const int32_t scale = g().ScaleYTable[static_cast<size_t>(view->sliderV())];
    for (int32_t n : {1, 2, 3}) EXPECT_EQ(g().ChannelYm[modMain::ChannelSlot(n)], scale) << n;

    // "Масштаб +" above the slider: from index 0 to "Авто"; "Масштаб -" at the last index: nothing.
    view->setSliderV(0);
    QTest::mouseClick(view->button(QStringLiteral("pctSliderVPlus")), Qt::LeftButton);
    EXPECT_EQ(view->sliderV(), -1);
    EXPECT_EQ(slider->toolTip(), QStringLiteral("Авто"));
    view->setSliderV(g().ScaleYTableMax);
    g().ChannelYm[0] = 777;
    QTest::mouseClick(view->button(QStringLiteral("pctSliderVMinus")), Qt::LeftButton);
    EXPECT_EQ(view->sliderV(), g().ScaleYTableMax);
    EXPECT_EQ(g().ChannelYm[0], 777);
    // The X buttons stop at their ends too.
    QTest::mouseClick(view->button(QStringLiteral("pctSliderHMinus")), Qt::LeftButton);
    EXPECT_EQ(view->sliderH(), 0);
    // A fixed scale's caption names it in the active channel's unit (type 1: millimetres).
    view->ShiftHeld = false;
    view->setSliderV(9);
    view->sliderVClick();
    EXPECT_EQ(slider->toolTip(), QStringLiteral("10 мм"));
    view->setSliderV(5);
    view->sliderVClick();
    EXPECT_EQ(slider->toolTip(), QStringLiteral("500 мкм"));
}

TEST_F(SignalWindow, MarkersAreDetectedAtDrawingOnlyWhenTheirInputsChanged)
{
    record(8192, {1}, 1000);
    open(400, 300);
    modMain::RefreshAll(t->ctx, 0);
    t->lib.calls.clear();
    draw();  // the recompute has just detected them over this window
    EXPECT_EQ(countCalls(t->lib.calls, QStringLiteral("OtmetchickScan")), 0);
    view->setSliderH(2);
    view->sliderHClick();
    settle();
    EXPECT_EQ(t->lib.calls.filter(QStringLiteral("OtmetchickScan")), QStringList{QStringLiteral("OtmetchickScan 8192")});
    // While measuring, only the filled part of the buffer is searched.
    t->lib.calls.clear();
    t->run.setPhase(modMain::RunState::Phase::Measuring);
    g().RecordPosition = 3000;
    draw();
    EXPECT_EQ(t->lib.calls.filter(QStringLiteral("OtmetchickScan")), QStringList{QStringLiteral("OtmetchickScan 3000")});
    t->run.setPhase(modMain::RunState::Phase::Idle);
}

// The recompute's signal step computes at once what the drawing sets for the steps after it:
// the unit of the scale (the parameter line reads it next), the placed zero line and the
// rotation text; the painting in the next turn writes none of it.
TEST_F(SignalWindow, TheRefreshStepComputesWhatOthersReadAndThePaintingWritesNothingShared)
{
    record(1000, {1}, 1000);
    open(400, 300);
    settle();
    g().ChannelYm[0] = 10000;
    g().ChannelY[0] = modMain::ChannelYUnset;
    g().ChannelOn[2] = 1;  // a marker channel, switched on and not shown
    g().ChannelType[2] = 3;
    g().FreqRotorText.clear();
    modMain::RefreshAll(t->ctx, 0);
    EXPECT_TRUE(view->buildPending());
    EXPECT_EQ(g().NameValScaleY, QStringLiteral("мм"));
    EXPECT_EQ(g().DimensionDivisor, 1000);
    EXPECT_EQ(Y(1), view->PictureHeight() / 2);
    EXPECT_TRUE(g().FreqRotorText.endsWith(QStringLiteral("% "))) << g().FreqRotorText.toStdString();

    g().NameValScaleY = QStringLiteral("x");
    g().DimensionDivisor = 7;
    g().FreqRotorText = QStringLiteral("y");
    g().ChannelY[1] = modMain::ChannelYUnset;
    view->flushBuild();
    EXPECT_EQ(g().NameValScaleY, QStringLiteral("x"));
    EXPECT_EQ(g().DimensionDivisor, 7);
    EXPECT_EQ(g().FreqRotorText, QStringLiteral("y"));
    EXPECT_EQ(g().ChannelY[1], modMain::ChannelYUnset);
}

TEST_F(SignalWindow, TheEnvelopeFollowsAppendedAndReplacedSamples)
{
    record(200000, {1, 2}, 1000, [](int32_t f, int32_t n) { return static_cast<int16_t>((f * n) % 500); });
    open(400, 300);
    auto libraryPicture = [&] {
        view->drawing().setEnvelopeSource(signalview::SignalPicture::EnvelopeSource::Library);
        draw();
        const QImage p = picture();
        view->drawing().setEnvelopeSource(signalview::SignalPicture::EnvelopeSource::Pyramid);
        return p;
    };
    draw();
    EXPECT_EQ(picture(), libraryPicture());
    // A spike appended while measuring, in the middle of a block.
    for (int32_t f = 100001; f <= 100010; ++f) g().DataSignal[modMain::FrameSlot(f, 2)] = 2000;
    t->events.notifySamplesChanged({0, 100001, 100010, 0});
    draw();
    EXPECT_EQ(picture(), libraryPicture());
    // The whole store replaced.
    for (int32_t f = 1; f <= 200000; ++f) g().DataSignal[modMain::FrameSlot(f, 1)] = static_cast<int16_t>(-f % 700);
    t->events.notifySamplesReplaced();
    draw();
    EXPECT_EQ(picture(), libraryPicture());
}

TEST_F(SignalWindow, ADroppedFileIsOpenedByTheMainWindow)
{
    record(1000, {1}, 1000);
    open(400, 300);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.qdl"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view->pctSignal(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view->pctSignal(), &drop);
    EXPECT_EQ(g().PathFileData, QStringLiteral("/tmp/a.qdl"));
    EXPECT_TRUE(t->host.calls.contains(QStringLiteral("OpenFile")));
}

TEST_F(SignalWindow, TheBarsHaveTheirPanels)
{
    record(1000, {1}, 1000);
    t->store.writeText(QStringLiteral("Signal"), QStringLiteral("PanelSelect03"), QStringLiteral("2"));
    open(400, 300);
    EXPECT_EQ(view->StatusBar1().count(), 12);
    EXPECT_EQ(view->StatusBar1().panel(QStringLiteral("Y0"))->toolTip(),
              QStringLiteral("Вертикальное смещение (+Shift - все каналы)"));
    EXPECT_EQ(view->StatusBarParameter().count(), 5);
    EXPECT_EQ(view->StatusBarParameter().bevel(3), signalview::PanelBar::Raised);
    EXPECT_EQ(view->StatusBarParameter().bevel(1), signalview::PanelBar::Inset);
    // Without the layout switches the picture takes the whole window.
    t->host.checked = QStringList{};
    view->FormResize();
    EXPECT_EQ(view->PictureWidth(), view->width());
    EXPECT_EQ(view->PictureHeight(), view->height());
    EXPECT_FALSE(view->StatusBar1().isVisibleTo(view.get()));
}

// Opened by its View command, the window is as wide as the texts its first refresh writes into
// the information bar as it is shown (none of them cut), and never smaller than its own size of
// 7950 x 8010 twips.
TEST_F(SignalWindow, ItsViewCommandOpensItWideEnoughForItsInformationBar)
{
    record(65536, {1, 2}, 2000);
    g().ChannelYm[modMain::ChannelSlot(1)] = 32000;
    mainwin::Registry registry;
    registry.registerWindow(names::frmViewSignal,
                            [this](QWidget* owner) { return new signalview::frmViewSignal(t->ctx, owner); });
    QMdiArea mdi;
    mdi.resize(1400, 900);
    mdi.show();
    auto* opened = qobject_cast<signalview::frmViewSignal*>(
        mainwin::Launch(*mainwin::LauncherForAction(QStringLiteral("mnuViewSignal")), registry, nullptr, &mdi));
    ASSERT_NE(opened, nullptr);
    settle();
    EXPECT_TRUE(opened->StatusBar1().panel(QStringLiteral("Window"))->text().startsWith(QStringLiteral("W: ")));
    const QStringList cut = testsupport::ClippedTexts(opened);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(opened->width(), 530);
    EXPECT_EQ(opened->height(), 534);
    // Narrowed by the user, it keeps the user's size through the next refreshes.
    QMdiSubWindow* frame = mdi.subWindowList().at(0);
    frame->resize(frame->width() - 300, frame->height());
    settle();
    const QSize narrowed = opened->size();
    opened->BuildSignal();
    opened->flushBuild();
    settle();
    EXPECT_EQ(opened->size(), narrowed);
    mdi.closeAllSubWindows();
    settle();
}
