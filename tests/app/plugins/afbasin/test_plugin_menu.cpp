// The plug-in menu of the whole program: "АФХ" opens the amplitude-phase window once as an MDI
// child (layout 10 shows it tiled with the signal window), "Тарировочный бассейн" opens the
// basin dialog once, owned by the main window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "Names.h"
#include "ProgramUnderTest.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "frmMain.h"
#include "mainwin/Launchers.h"
#include "mainwin/MenuTable.h"
#include "model/StateProcedures.h"
#include "services/frmPluginAF.h"
#include "settings/SettingsStore.h"
#include "ui/MessageBox.h"

namespace {

TEST(PluginMenu, EachPluginOpensOnceWhereItBelongs)
{
    testsupport::ProgramUnderTest program;
    program.start();
    frmMain& w = *program.w;
    auto& g = program.g;
    w.UpdateAvailability();
    w.resize(900, 700);
    w.show();

    w.Click(QStringLiteral("mnuPluginAF"));
    w.Click(QStringLiteral("mnuPluginAF"));
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(g->PluginAFOpen);
    auto* af = qobject_cast<frmPluginAF*>(w.mdiArea()->subWindowList().front()->widget());
    ASSERT_NE(af, nullptr);
    EXPECT_EQ(af->windowTitle(), QStringLiteral("АФХ - амплитудно-фазовая характеристика"));
    EXPECT_GT(af->pictureWidth(), 0);

    w.Click(QStringLiteral("mnuPluginBasein"));
    w.Click(QStringLiteral("mnuPluginBasein"));
    EXPECT_EQ(w.findChildren<QWidget*>(names::frmPluginBasein, Qt::FindDirectChildrenOnly).size(), 1);

    // Layout 10: the amplitude-phase window and the signal window tiled.
    w.Click(mainwin::IndexedName(QStringLiteral("mnuViewStyle"), 10));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(g->PluginAFOpen);
    EXPECT_TRUE(g->ViewSignalOpen);
    QRect afPlace, signalPlace;
    for (QMdiSubWindow* s : w.mdiArea()->subWindowList()) {
        if (s->widget()->objectName() == names::frmPluginAF) afPlace = s->geometry();
        if (s->widget()->objectName() == names::frmViewSignal) signalPlace = s->geometry();
    }
    EXPECT_FALSE(afPlace.isEmpty());
    EXPECT_FALSE(afPlace.intersects(signalPlace));
    w.close();
}

}  // namespace
