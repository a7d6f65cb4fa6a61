// The signal window's parameter line during a measurement on the simulated module: the active
// channel's values are published under "Channel" while measuring, read back from the settings
// file by Python's configparser, and the stop deletes them.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <cmath>

#include "Names.h"
#include "RunFixture.h"
#include "signal/frmViewSignal.h"
#include "text/Numbers.h"

namespace runtest {

namespace {

QString key(int n, int k)
{
    return QStringLiteral("Channel/Ch%1Parameter%2").arg(n).arg(k);
}

}  // namespace

TEST_F(RunTest, TheParameterLinePublishesTheActiveChannelWhileMeasuringAndTheStopDeletesIt)
{
    module("signal = ramp\nclock = virtual");
    streaming({1, 2}, 4096, 1024);
    g->FreqDescR = 1000;
    g->ChannelSens[0] = 2;
    g->ChannelOffset[0] = 1.5f;
    ASSERT_TRUE(checked("mnuSignalStatusBarParameter"));
    w->launchWindow(names::frmViewSignal);
    ASSERT_TRUE(g->ViewSignalOpen);

    pressRecord();
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    for (int b = 0; b < 4; ++b) feed(1024 * 2);
    tick();
    ASSERT_EQ(run->counters().copies, 1);

    // What the line had to publish for the voltage channel 1, from the samples and the library's
    // values as the run left them.
    const double d = g->DimensionDivisor;
    ASSERT_NE(d, 0);
    const auto valueOf = [&](int32_t frame, int32_t n) {
        const size_t c = modMain::ChannelSlot(n);
        const int code = g->DataSignal[modMain::FrameSlot(frame, n)];
        return ((code - g->ChannelZero[c]) * 1.25 / std::pow(4.0, g->ChannelGain[c]) - g->ChannelOffset[c]) /
               g->ChannelSens[c] / g->DimensionDivisor;
    };
    const auto value = [&](int32_t frame) { return valueOf(frame, 1); };
    const QStringList published = {
        key(1, 1) + QLatin1Char('=') + vb::cstr(value(g->WindowBegin)),
        key(1, 2) + QLatin1Char('=') + vb::cstr(value(g->WindowEnd)),
        key(1, 3) + QLatin1Char('=') + vb::cstr(g->SignalValueMax / d),
        key(1, 4) + QLatin1Char('=') + vb::cstr(g->SignalValueMean / d),
        key(1, 5) + QLatin1Char('=') + vb::cstr(g->SignalValueMin / d),
        QLatin1Char('!') + key(1, 6),
        QLatin1Char('!') + key(2, 1),
    };
    EXPECT_EQ(settingsCheck(published), "");
    // The ramp moved: the first and last values differ, so the two keys are told apart.
    EXPECT_NE(value(g->WindowBegin), value(g->WindowEnd));

    // Channel 2 made active: its keys follow from the next run, channel 1's stay.
    g->ActiveChannel = 2;
    for (int b = 0; b < 2; ++b) feed(1024 * 2);
    tick();
    EXPECT_EQ(settingsCheck({key(2, 1) + QLatin1Char('=') + vb::cstr(valueOf(g->WindowBegin, 2)), published[0]}), "");

    pressRecord();
    tick();
    EXPECT_EQ(g->MeasureOn, 0);
    EXPECT_EQ(settingsCheck({QLatin1Char('!') + key(1, 1), QLatin1Char('!') + key(1, 5), QLatin1Char('!') + key(2, 1)}), "");
}

// The View menu opens the value window and the table once each; the context menus' items reach
// them: the copies, and a column item that inverts its own check mark.
TEST_F(RunTest, TheViewMenuOpensTheParameterWindowsAndTheirMenusReachThem)
{
    channels({3}, 0);
    g->ChannelView[2] = 1;
    g->ChannelSens[2] = 1;
    g->ParameterMax[2] = {0, 41, 0, 0};
    w->Click(QStringLiteral("mnuViewParameters"));
    w->Click(QStringLiteral("mnuViewTable"));
    EXPECT_TRUE(g->ViewParametersOpen);
    EXPECT_TRUE(g->ViewTableOpen);
    EXPECT_EQ(w->menus().action(QStringLiteral("mnuTableViewCol(4)"))->text(), QStringLiteral("ОУ (0-20 Гц), мкм"));
    EXPECT_EQ(w->menus().action(QStringLiteral("mnuTableViewCol(8)"))->text(), QStringLiteral("Cтолбец9"));
    ASSERT_TRUE(checked("mnuTableViewCol(4)"));
    w->Click(QStringLiteral("mnuTableViewCol(4)"));
    EXPECT_FALSE(checked("mnuTableViewCol(4)"));
    w->Click(QStringLiteral("mnuTableCopy"));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Тип\tМесто\t")));
    w->Click(QStringLiteral("mnuParametersCopy"));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Дата, время: ")));
    // A second click on the View item brings the open window forward instead of a second one.
    w->Click(QStringLiteral("mnuViewTable"));
    EXPECT_EQ(w->findChildren<QWidget*>(QStringLiteral("frmViewTable")).size(), 1);
}

}  // namespace runtest
