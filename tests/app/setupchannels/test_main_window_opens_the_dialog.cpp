// The main window with the program's modules: "Настройка каналов" (F2 and the toolbar button)
// is available, and a click on a status-bar panel of the active channel opens the dialog with
// the focus on that field; the dialog follows a measurement started from the main window; the
// colour swatch of a switched-on row opens the program's line dialog for that channel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Names.h"
#include "ProgramUnderTest.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "frmMain.h"
#include "mainwin/Launchers.h"
#include "model/RunState.h"
#include "settings/SettingsStore.h"
#include "setup/frmSetupChannels.h"
#include "ui/MessageBox.h"

namespace {

TEST(SetupChannelsInTheProgram, StatusBarPanelOpensTheDialogOnItsField)
{
    testsupport::ProgramUnderTest program;
    program.start({.beforeStart = [](platform::SettingsStore& store) {
        store.writeText(QStringLiteral("Config"), QStringLiteral("GoodRun"), QStringLiteral("1"));
    }});
    frmMain& w = *program.w;
    auto& g = program.g;
    w.UpdateAvailability();
    w.Form_Load();
    EXPECT_TRUE(w.menus().isEnabled(QStringLiteral("mnuSetupChannels")));

    g->ActiveChannel = 2;
    emit w.panels().clicked(QStringLiteral("Direction"));
    auto* d = qobject_cast<setup::frmSetupChannels*>(
        mainwin::FindWindow(names::frmSetupChannels, &w, w.mdiArea()));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    EXPECT_EQ(d->focusWidget(), d->cmbDirect[2]);
    EXPECT_EQ(g->SetupChannelsFocus, 0);

    // After the user worked elsewhere, a second click brings the open dialog forward with
    // the new field; an activation without a field asked for leaves the focus where it was.
    QWidget elsewhere;
    auto away = [&elsewhere] {
        elsewhere.show();
        elsewhere.activateWindow();
        return QTest::qWaitForWindowActive(&elsewhere);
    };
    ASSERT_TRUE(away());
    emit w.panels().clicked(QStringLiteral("SensorName"));
    EXPECT_EQ(mainwin::FindWindow(names::frmSetupChannels, &w, w.mdiArea()), d);
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    EXPECT_EQ(d->focusWidget(), d->txtSensorName[2]);
    d->txtKu[5]->setFocus();
    QTest::qWait(10);
    EXPECT_EQ(d->txtKu[5]->selectedText(), QStringLiteral("10"));  // the box selects its text
    ASSERT_TRUE(away());
    d->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    EXPECT_EQ(d->focusWidget(), d->txtKu[5]);
    elsewhere.hide();

    // The swatch: the line dialog is part of the program, shown modally for the row's channel.
    d->chkChannel[2]->setChecked(true);
    d->EnableElements(2);
    ASSERT_TRUE(d->pctColor[2]->isEnabled());
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = modal->objectName();
            modal->close();
        }
    });
    QTest::mouseClick(d->pctColor[2], Qt::LeftButton);
    EXPECT_EQ(shown, names::frmSetupLine);
    EXPECT_EQ(g->LineChannel, 2);

    w.SetMeasuring(true);
    EXPECT_FALSE(d->cmdReset->isEnabled());
    w.SetMeasuring(false);
    EXPECT_TRUE(d->cmdReset->isEnabled());
    d->cmdCancel->click();
    QTest::qWait(10);
    EXPECT_FALSE(g->SetupChannelsOpen);
    EXPECT_EQ(mainwin::FindWindow(names::frmSetupChannels, &w, w.mdiArea()), nullptr);
    w.SetMeasuring(false);
}

}  // namespace
