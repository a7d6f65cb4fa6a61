// The orbit window in the whole program with a fresh configuration: its "BeginPoint" status
// panel switches the begin-point cross and its stored option although the signal window, whose
// own begin-point panel shows no value while offsets are accounted for, has disabled the orbit
// menu's item "Начальная точка".
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>

#include "OrbitFixture.h"
#include "ProgramUnderTest.h"
#include "analysis/frmViewTraectoria.h"
#include "frmMain.h"
#include "model/Refresh.h"
#include "settings/SettingsStore.h"
#include "signal/PictureBox.h"
#include "signal/frmViewSignal.h"

namespace {

std::pair<int16_t, int16_t> ellipse(int32_t f)
{
    const double a = (f - 1) * 6.283185307179586 / 100;
    return {static_cast<int16_t>(std::lround(80 * std::cos(a))), static_cast<int16_t>(std::lround(60 * std::sin(a)))};
}

}  // namespace

TEST(OrbitInTheProgram, BeginPointPanelTogglesTheCrossWithTheDefaultSettings)
{
    testsupport::ProgramUnderTest program;
    program.start();
    frmMain& w = *program.w;
    modMain::GlobalState& g = *program.g;
    modMain::AppContext& ctx = w.context();
    w.LoadConfigReg();  // the start's load of the (fresh) configuration into the state and menus
    ASSERT_TRUE(g.AccountOffset);  // the fresh configuration accounts for offsets
    orbittest::FillOrbitRecord(g, 1000, 1000, QStringLiteral("ЛБ"), QStringLiteral("ВБ"), ellipse);
    g.ColorBeginPoint = orbittest::kBeginPoint;
    ctx.events.notifySamplesReplaced();
    w.UpdateAvailability();
    modMain::RefreshAll(ctx, 0);

    w.show();
    w.Click(QStringLiteral("mnuViewSignal"));
    signalview::frmViewSignal* signal = signalview::OpenSignalView(ctx);
    ASSERT_NE(signal, nullptr);
    signal->OutInfoToStatusBar();
    w.Click(QStringLiteral("mnuViewTraectoia"));
    orbitview::frmViewTraectoria* orbit = orbitview::OpenTraectoriaView(ctx);
    ASSERT_NE(orbit, nullptr);
    // Its child window at the orbit's design size.
    orbit->parentWidget()->resize(orbitview::kDesignWidth + 20, orbitview::kDesignHeight + 40);
    QApplication::processEvents();
    orbit->flushBuild();
    ASSERT_EQ(orbit->lastBuild().outcome, orbitview::OrbitOutcome::Drawn);

    const QString item = QStringLiteral("mnuTraectoriaBeginPoint");
    EXPECT_FALSE(w.menus().isEnabled(item));  // the signal window's begin-point panel is empty
    ASSERT_TRUE(w.menus().isChecked(item));   // the cross is on by default
    auto crossPixels = [&] { return orbittest::CountColor(orbit->pctTraectoria().image(), orbittest::kBeginPoint); };
    EXPECT_GT(crossPixels(), 10);

    struct Step {
        bool on;
        const char* stored;
    };
    for (const Step s : {Step{false, "False"}, Step{true, "True"}}) {
        SCOPED_TRACE(s.stored);
        orbit->StatusBarPanelClick(QStringLiteral("BeginPoint"));
        orbit->flushBuild();
        EXPECT_EQ(w.menus().isChecked(item), s.on);
        EXPECT_EQ(program.store->readText(QStringLiteral("Traectoria"), QStringLiteral("BeginPoint")),
                  QString::fromLatin1(s.stored));
        if (s.on)
            EXPECT_GT(crossPixels(), 10);
        else
            EXPECT_EQ(crossPixels(), 0);
    }
}
