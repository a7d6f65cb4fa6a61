// The view base: the open flag and the recompute's reach follow the object's life, and rebuild
// requests are coalesced into one build per turn of the event loop (capped while measuring).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>

#include "AppTestContext.h"
#include "Names.h"
#include "QtTestApp.h"
#include "frmMain.h"
#include "model/Refresh.h"
#include "model/ViewWindow.h"

using namespace modMain;

namespace {

class CountingView : public ViewWindow {
public:
    explicit CountingView(AppContext& ctx)
        : ViewWindow(ctx, ViewKind::Signal, &WindowOpenFlags::ViewSignalOpen)
    {
    }
    QList<qint64> at;  // when each build ran
    QElapsedTimer clock;

protected:
    void build() override { at << (clock.isValid() ? clock.elapsed() : 0); }
};

TEST(ViewWindow, OpenFlagAndRecomputeReachFollowTheWindowsLife)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    t.lib.passThrough = false;
    {
        CountingView v(t.ctx);
        EXPECT_TRUE(t.g.ViewSignalOpen);
        EXPECT_EQ(t.views.get(ViewKind::Signal), &v);
    }
    EXPECT_FALSE(t.g.ViewSignalOpen);
    EXPECT_EQ(t.views.get(ViewKind::Signal), nullptr);
    // A recompute after the view closed reaches nothing and computes no markers.
    RefreshAll(t.ctx, 0);
    EXPECT_FALSE(t.lib.calls.contains(QStringLiteral("Otmetchick")));
}

TEST(ViewWindow, RequestsInOneTurnGiveOneBuild)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    t.lib.passThrough = false;
    CountingView v(t.ctx);
    for (int i = 0; i < 5; ++i) RefreshAll(t.ctx, 0);
    v.rebuild();
    EXPECT_EQ(v.buildCount(), 0);  // nothing drawn inside the recompute
    QApplication::processEvents();
    EXPECT_EQ(v.buildCount(), 1);
    v.requestBuild();
    v.flushBuild();  // the copy command needs the picture now
    EXPECT_EQ(v.buildCount(), 2);
    EXPECT_FALSE(v.buildPending());
    QApplication::processEvents();
    EXPECT_EQ(v.buildCount(), 2);
}

TEST(ViewWindow, BuildsAreSpacedWhileMeasuring)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    t.run.setPhase(RunState::Phase::Measuring);
    CountingView v(t.ctx);
    v.clock.start();
    // A request every millisecond, as a fast measuring tick would make, until five builds ran
    // (given up only on a hang, after minutes).
    int requests = 0;
    const QDeadlineTimer hang(5 * 60 * 1000);
    while (v.at.size() < 5 && !hang.hasExpired()) {
        v.requestBuild();
        ++requests;
        QTest::qWait(1);
    }
    ASSERT_GE(v.at.size(), 5) << requests << " requests";
    const qint64 took = v.clock.elapsed();
    const qint64 minGap = 1000 / ViewWindow::kMaxBuildsPerSecond;
    for (int i = 1; i < v.at.size(); ++i) EXPECT_GE(v.at[i] - v.at[i - 1], minGap - 1) << i;
    EXPECT_LE(v.at.size(), took / minGap + 2);
    EXPECT_GT(requests, v.at.size()) << "the requests between builds were coalesced";
}

}  // namespace

namespace {

// A view that stores its settings when it goes, as views keep their places and scales.
class StoringView : public CountingView {
public:
    using CountingView::CountingView;
    ~StoringView() override
    {
        ctx_.store.writeText(QStringLiteral("Signal"), QStringLiteral("Closed"), QStringLiteral("1"));
    }
};

// A view still open when the main window goes: it stores its settings, leaves the view set and
// clears its flag while the main window's context still exists (under AddressSanitizer a use
// after free fails here).
TEST(ViewWindow, ViewsOpenAtShutDownCloseBeforeTheirContext)
{
    testsupport::qtApp();
    apptest::AppTestContext t;  // only for a settings folder and a fresh state
    platform::SettingsStore store(t.dir + QStringLiteral("/main.ini"));
    auto g = std::make_unique<GlobalState>();
    {
        frmMain w(*g, store);
        w.registry().registerWindow(names::frmViewSignal,
                                    [&w](QWidget*) { return new StoringView(w.context()); });
        w.UpdateAvailability();
        w.Click(QStringLiteral("mnuViewSignal"));
        ASSERT_TRUE(g->ViewSignalOpen);
    }
    EXPECT_FALSE(g->ViewSignalOpen);
    EXPECT_EQ(store.readText(QStringLiteral("Signal"), QStringLiteral("Closed"), QString()),
              QStringLiteral("1"));
}

}  // namespace
