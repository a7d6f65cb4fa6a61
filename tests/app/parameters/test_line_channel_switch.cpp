// The parameter line in the whole program when the user switches the active channel between
// channels of different units, by the channel toolbar and by a pick in the colour legend: the
// line shows the new channel's values in the new channel's unit at once, in the same turn of the
// event loop, not after some later recompute.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "ProgramUnderTest.h"
#include "QtPrinters.h"
#include "mainwin/ChannelToolbar.h"
#include "mainwin/MainMenus.h"
#include "model/OpenViews.h"
#include "signal/PanelBar.h"
#include "signal/frmViewColorProperty.h"
#include "signal/frmViewSignal.h"

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

constexpr int32_t kRunout = 0, kVoltage = 5;

class LineChannelSwitch : public ::testing::Test, protected testsupport::ProgramUnderTest {
protected:
    void SetUp() override { start(); }
    // The main window is closed as the user closes it (its views and the legend go first).
    void TearDown() override
    {
        w->close();
        stop();
    }

    // A record of 1000 frames at 1000 Hz; `peak` codes at frame 500 of every channel, 0 elsewhere.
    void record(std::initializer_list<std::pair<int32_t, int32_t>> channels, int16_t peak)
    {
        g->DataN = 1000;
        g->FreqDesc = g->FreqDescR = 1000;
        g->WindowBegin = 1;
        g->WindowEnd = 1000;
        g->AutoY0 = false;
        for (const auto& [n, type] : channels) {
            const size_t c = modMain::ChannelSlot(n);
            g->ChannelOn[c] = 1;
            g->ChannelType[c] = type;
            g->ChannelSens[c] = 1;
            g->DataSignal[modMain::FrameSlot(500, n)] = peak;
        }
        w->menus().setChecked(S("mnuSignalStatusBarParameter"), true);
        w->UpdateAvailability();
        w->show();
    }

    signalview::frmViewSignal* openSignalView()
    {
        w->Click(S("mnuViewSignal"));
        QMdiSubWindow* sub = w->mdiArea()->currentSubWindow();
        auto* view = sub ? qobject_cast<signalview::frmViewSignal*>(sub->widget()) : nullptr;
        if (view) view->flushBuild();
        return view;
    }

    void scale(int32_t n, int32_t ym) { g->ChannelYm[modMain::ChannelSlot(n)] = ym; }
    QString panel(signalview::frmViewSignal& v, int i) { return v.StatusBarParameter().panel(i)->text(); }
};

// 400 codes are 500 mV on the widest range. The runout channel's scale of 10000 µm shows in мм
// (divisor 1000), the voltage channel's of 1000 mV in мВ: after the switch the voltage channel's
// maximum reads "500 мВ", never "0,50 мм".
TEST_F(LineChannelSwitch, TheToolbarButtonShowsTheNewChannelsUnitAtOnce)
{
    record({{1, kRunout}, {2, kVoltage}}, 400);
    w->SelectActiveChannel(1);
    signalview::frmViewSignal* view = openSignalView();
    ASSERT_NE(view, nullptr);
    scale(1, 10000);
    scale(2, 1000);
    w->channelToolbar().channelButton(1)->trigger();
    EXPECT_EQ(g->NameValScaleY, S("мм"));

    w->channelToolbar().channelButton(2)->trigger();
    ASSERT_EQ(g->ActiveChannel, 2);
    EXPECT_EQ(panel(*view, 2), S("Максимальное: 500 мВ"));
    EXPECT_EQ(panel(*view, 1), S("Начальное: 0 мВ"));
    // The painting that follows in the next turn changes nothing of it.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel(*view, 2), S("Максимальное: 500 мВ"));

    // And back: the runout line, then the voltage line again with a scale in В.
    w->channelToolbar().channelButton(1)->trigger();
    EXPECT_TRUE(panel(*view, 1).startsWith(S("ОУ (0-20Гц): "))) << panel(*view, 1).toStdString();
    EXPECT_EQ(g->NameValScaleY, S("мм"));
    scale(2, 10000);
    w->channelToolbar().channelButton(2)->trigger();
    EXPECT_EQ(panel(*view, 2), S("Максимальное: 0,50 В"));
}

// In overlay mode the unit follows the last shown channel's scale, in the active channel's type:
// with the runout channel's 100000 µm last, the voltage channel reads В (divisor 1000), the
// runout channel см (divisor 10000). 472 codes are 590 mV: "0,59 В", never "0,06 см".
TEST_F(LineChannelSwitch, APickInTheLegendShowsTheNewChannelsUnitAtOnce)
{
    record({{1, kVoltage}, {2, kRunout}}, 472);
    w->SelectActiveChannel(2);
    w->menus().setChecked(S("mnuSignalViewColorProperty"), true);
    w->Click(S("mnuViewImposition"));
    w->SelectActiveChannel(1);  // shows channel 1 beside 2
    ASSERT_EQ(g->ChannelView[0], 1);
    ASSERT_EQ(g->ChannelView[1], 1);
    signalview::frmViewSignal* view = openSignalView();
    ASSERT_NE(view, nullptr);
    auto* legend = dynamic_cast<signalview::frmViewColorProperty*>(w->context().views.get(modMain::ViewKind::ColorProperty));
    ASSERT_NE(legend, nullptr);
    ASSERT_EQ(legend->rows(), (std::vector<int32_t>{1, 2}));
    scale(1, 1000);
    scale(2, 100000);

    auto pick = [&](int row) {
        QTest::mouseClick(legend, Qt::LeftButton, Qt::NoModifier, QPoint(10, legend->layout().rowY[static_cast<size_t>(row)]));
    };
    pick(1);
    ASSERT_EQ(g->ActiveChannel, 2);
    EXPECT_EQ(g->NameValScaleY, S("см"));
    pick(0);
    ASSERT_EQ(g->ActiveChannel, 1);
    EXPECT_EQ(panel(*view, 2), S("Максимальное: 0,59 В"));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel(*view, 2), S("Максимальное: 0,59 В"));
}

}  // namespace
