// The spectrum window in the program: F6 and the toolbar button open it as the MDI child
// tagged "ViewSpectr", the main window's Copy command puts its copy on the clipboard, and the
// settings dialog opens owned by the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "Modules.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "analysis/frmViewSpectr.h"
#include "frmMain.h"
#include "model/StateProcedures.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"
#include "shell/DataFolder.h"
#include "ui/MessageBox.h"

TEST(SpectrInTheProgram, OpensFromF6AndCopiesThroughTheMainWindow)
{
    testsupport::qtApp();
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    platform::setDataFolderOverride(dir);
    platform::RecordingMessageSink boxes;
    platform::setMessageSink(&boxes);
    {
        platform::SettingsStore store(dir + QStringLiteral("/q.ini"));
        auto g = std::make_unique<modMain::GlobalState>();
        modMain::StartProgram(*g, store);
        frmMain w(*g, store);
        modules::RegisterAll(w.registry(), w.context());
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
    }
    platform::setMessageSink(nullptr);
    platform::setDataFolderOverride(QString());
}
