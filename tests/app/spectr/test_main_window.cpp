// The spectrum windows in the program: F6 and the toolbar button open the spectrum as the MDI
// child tagged "ViewSpectr", F7 and its button the cascade tagged "ViewSpectrum", the main
// window's Copy command puts their copies on the clipboard, and the settings dialog opens owned
// by the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ProgramUnderTest.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "analysis/frmViewSpectr.h"
#include "frmMain.h"
#include "model/StateProcedures.h"
#include "settings/SettingsStore.h"
#include "ui/MessageBox.h"

TEST(SpectrInTheProgram, OpensFromF6AndCopiesThroughTheMainWindow)
{
    testsupport::ProgramUnderTest program;
    program.start();
    frmMain& w = *program.w;
    auto& g = program.g;
    w.UpdateAvailability();
    // A vibration channel is active.
    g->ChannelOn[0] = g->ChannelView[0] = 1;
    g->ChannelType[0] = 1;
    g->ActiveChannel = 1;
    w.RefreshToolbarMainMenu();
    EXPECT_TRUE(w.menus().isEnabled(QStringLiteral("mnuViewSpectr")));
    EXPECT_EQ(w.menus().action(QStringLiteral("mnuViewSpectr"))->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_TRUE(w.menus().button(QStringLiteral("Spectr"))->isEnabled());
    EXPECT_TRUE(w.menus().isEnabled(QStringLiteral("mnuSetupSpectrumAnalyser")));

    w.Click(QStringLiteral("mnuViewSpectr"));
    QMdiSubWindow* child = w.mdiArea()->currentSubWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->widget()->objectName(), QStringLiteral("frmViewSpectr"));
    EXPECT_EQ(child->property("Tag").toString(), QStringLiteral("ViewSpectr"));
    EXPECT_TRUE(g->ViewSpectrOpen);
    auto* view = dynamic_cast<spectrview::frmViewSpectr*>(child->widget());
    ASSERT_NE(view, nullptr);
    view->flushBuild();

    QGuiApplication::clipboard()->clear();
    w.Click(QStringLiteral("mnuFileCopy"));
    const QImage copy = QGuiApplication::clipboard()->image();
    EXPECT_FALSE(copy.isNull());
    EXPECT_GT(copy.height(), view->SpectrHeight);

    w.Click(QStringLiteral("mnuSetupSpectrumAnalyser"));
    EXPECT_TRUE(g->SetupSpectrumAnalyserOpen);

    // The cascade: F7 and its tool button, the child tagged "ViewSpectrum" and its copy.
    EXPECT_TRUE(w.menus().isEnabled(QStringLiteral("mnuViewSpectrum")));
    EXPECT_EQ(w.menus().action(QStringLiteral("mnuViewSpectrum"))->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_TRUE(w.menus().button(QStringLiteral("Spectrum"))->isEnabled());
    w.Click(QStringLiteral("mnuViewSpectrum"));
    QMdiSubWindow* cascade = w.mdiArea()->currentSubWindow();
    ASSERT_NE(cascade, nullptr);
    EXPECT_EQ(cascade->widget()->objectName(), QStringLiteral("frmViewSpectrum"));
    EXPECT_EQ(cascade->property("Tag").toString(), QStringLiteral("ViewSpectrum"));
    EXPECT_TRUE(g->ViewSpectrumOpen);
    EXPECT_EQ(cascade->widget()->windowTitle(), QStringLiteral("Каскад спектров (Спектров: 4)"));
    QGuiApplication::clipboard()->clear();
    w.Click(QStringLiteral("mnuFileCopy"));
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
}
