// The parameter line on a signal window: the library calls of a run, the panels shown and hidden,
// the channel's copy text, and the values published only while measuring.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QSettings>
#include <algorithm>
#include <memory>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "model/OpenViews.h"
#include "model/Refresh.h"
#include "parameters/ParameterLineView.h"
#include "settings/SettingsKeys.h"
#include "signal/PanelBar.h"
#include "signal/frmViewSignal.h"
#include "text/Numbers.h"

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

class LineWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        t = std::make_unique<apptest::AppTestContext>();
        t->lib.passThrough = false;  // the results are set by the test
        t->host.checked = {S("mnuSignalStatusBarParameter"), S("mnuSignalControl"), S("mnuSignalStatusBar")};
        modMain::GlobalState& g = t->g;
        g.DataN = 1000;
        g.FreqDesc = g.FreqDescR = 1000;
        g.WindowBegin = 1;
        g.WindowEnd = 1000;
        for (int n = 1; n <= 2; ++n) {
            const size_t c = modMain::ChannelSlot(n);
            g.ChannelOn[c] = g.ChannelView[c] = 1;
            g.ChannelSens[c] = 1;
            g.ChannelType[c] = 5;
        }
        g.ActiveChannel = 1;
        g.DataSignal[modMain::FrameSlot(1, 1)] = 80;     // 100 mV
        g.DataSignal[modMain::FrameSlot(1000, 1)] = -8;  // -10 mV
        g.SignalValueMax = 150, g.SignalValueMean = 20, g.SignalValueMin = -30;
        g.NameValScaleY = S("мВ");
        g.DimensionDivisor = 0;
        view = std::make_unique<signalview::frmViewSignal>(t->ctx);
        line = parameters::AttachParameterLine(t->ctx, *view);
        view->resize(800, 600);
        view->FormResize();
        t->lib.calls.clear();
    }
    void TearDown() override
    {
        view.reset();
        t.reset();
    }
    QLabel* panel(int i) { return view->StatusBarParameter().panel(i); }
    bool shown(int i) { return panel(i)->isVisibleTo(&view->StatusBarParameter()); }
    QString stored(int n, int k) { return t->store.readText(S("Channel"), settingskeys::chParameter(n, k), S("-")); }

    std::unique_ptr<apptest::AppTestContext> t;
    std::unique_ptr<signalview::frmViewSignal> view;
    parameters::ParameterLineView* line = nullptr;
};

TEST_F(LineWindow, ARunCallsTheLibraryShowsThePanelsAndPublishesOnlyWhileMeasuring)
{
    ASSERT_EQ(parameters::AttachParameterLine(t->ctx, *view), line);  // one line per window
    line->OutStatusBarParameter();
    EXPECT_EQ(t->lib.calls, QStringList({S("AccountSignalMax"), S("AccountVolumeField 1"), S("AccountSignalValue 1")}));
    EXPECT_EQ(t->g.DimensionDivisor, 1);  // a divisor of 0 becomes 1, for later users too
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(shown(i)) << i;
    EXPECT_EQ(panel(1)->text(), S("Начальное: 100 мВ"));
    EXPECT_EQ(panel(2)->text(), S("Максимальное: 150 мВ"));
    EXPECT_EQ(panel(5)->text(), S("Конечное: -10 мВ"));
    EXPECT_EQ(panel(5)->toolTip(), S("Конечное"));
    const int width = panel(1)->maximumWidth();
    // The bar's width shared out among the five, less the four gaps between them: the last
    // panel ends within the bar.
    const int gaps = 4 * view->StatusBarParameter().layout()->spacing();
    EXPECT_EQ(width, std::min(vb::clngOr(view->StatusBarParameter().width() / 5.0, 0),
                              (view->StatusBarParameter().width() - gaps) / 5));
    EXPECT_LE(5 * width + gaps, view->StatusBarParameter().width());
    EXPECT_EQ(view->ParameterLineText[0], QString());  // the level types keep no copy text
    EXPECT_EQ(stored(1, 1), S("-"));                     // not measuring: nothing written

    t->g.MeasureOn = 1;
    line->OutStatusBarParameter();
    EXPECT_EQ(stored(1, 1), S("100"));
    EXPECT_EQ(stored(1, 2), S("-10"));
    EXPECT_EQ(stored(1, 3), S("150"));
    EXPECT_EQ(stored(1, 4), S("20"));
    EXPECT_EQ(stored(1, 5), S("-30"));
    EXPECT_EQ(stored(1, 6), S("-"));

    // A three-panel set after a five-panel one: panels 4 and 5 hidden, keeping their texts.
    t->g.ChannelType[0] = 0;
    t->g.ParameterMax[0] = {0, 77, 0, 0};
    t->g.ProbeAmplitude[0] = 0.5f;
    t->g.ChannelZero[0] = 0;
    t->lib.calls.clear();
    line->OutStatusBarParameter();
    EXPECT_EQ(t->lib.calls, QStringList({S("AccountSignalMax"), S("AccountVolumeField 1")}));
    EXPECT_TRUE(shown(3));
    EXPECT_FALSE(shown(4));
    EXPECT_FALSE(shown(5));
    EXPECT_EQ(panel(5)->text(), S("Конечное: -10 мВ"));
    EXPECT_EQ(panel(1)->text(), S("ОУ (0-20Гц): 77 мкм "));
    EXPECT_EQ(view->ParameterLineText[0], S("ОУ (0-20Гц): 77 мкм      1 гарм.: ?     Смещение: 0 мкм "));
    EXPECT_EQ(stored(1, 1), S("77"));
    EXPECT_EQ(stored(1, 2), S("0"));
    EXPECT_EQ(stored(1, 5), S("-30"));  // a key the type does not publish is not touched

    // Strain: everything hidden, nothing published, the copy text emptied; widths kept.
    t->g.ChannelType[0] = 2;
    t->g.ParameterMax[0] = {0, 99, 0, 0};
    line->OutStatusBarParameter();
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(shown(i)) << i;
    EXPECT_EQ(view->ParameterLineText[0], QString());
    EXPECT_EQ(stored(1, 1), S("77"));
}

TEST_F(LineWindow, PublishedValuesReachTheFileTogetherThroughTheCache)
{
    t->store.setFlushInterval(60000);
    t->g.MeasureOn = 1;
    line->OutStatusBarParameter();
    const auto inFile = [&](int k) {
        QSettings file(t->store.path(), QSettings::IniFormat);
        return file.contains(QStringLiteral("Channel/Ch1Parameter%1").arg(k));
    };
    EXPECT_EQ(stored(1, 1), S("100"));  // read back from the cache at once
    EXPECT_FALSE(inFile(1));
    t->store.flushVolatile();
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(inFile(k)) << k;
}

TEST_F(LineWindow, TheRecomputeRunsTheLineOncePerPassWhenItIsSwitchedOn)
{
    auto g = &t->g;
    g->ChannelType[0] = 1;
    view->show();
    const int before = line->runs();
    modMain::RefreshAll(t->ctx, 0);
    EXPECT_EQ(line->runs(), before + 1);
    modMain::RefreshActiveChannel(t->ctx);
    EXPECT_EQ(line->runs(), before + 2);
    EXPECT_FALSE(view->ParameterLineText[0].isEmpty());
    t->host.checked.removeAll(S("mnuSignalStatusBarParameter"));
    modMain::RefreshAll(t->ctx, 0);
    EXPECT_EQ(line->runs(), before + 2);
}

}  // namespace
