// The marker and current-meter dialogs: the enabled frames, automatic and manual Apply with
// their keys, a box without a number, and the current meter's reset, apply and recount.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "DialogTest.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "model/ConfigStore.h"
#include "settings/SettingsStore.h"
#include "setup/frmSetupOtmetchick.h"
#include "ui/MessageBox.h"

namespace {

// Runs the marker dialog and the current-meter dialog on a shared context and checks three places
// after each action: the boxes, the values in t.g and the keys in the settings store. A dialog
// reads t.g when it is built, so the tests set those values first. Editing or resetting boxes
// changes nothing outside the dialog until Apply or OK. Calls to the signal library are recorded
// by a fake, and the tests plant the results it would have produced.
class MarkerMeter : public measuresetup::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        t.lib.passThrough = false;
    }

    // Reads a key with "-" as the default, so "-" in a check means the key was never stored.
    QString key(const QString& section, const QString& k) { return t.store.readText(section, k, QStringLiteral("-")); }
};

TEST_F(MarkerMeter, TheCheckBoxMovesTheEnabledFrame)
{
    frmSetupOtmetchick w(t.ctx);
    EXPECT_TRUE(t.g.SetupOtmetchickOpen);
    EXPECT_TRUE(w.chkOtmetchickAuto->isChecked());  // OtmetchickAuto "1"
    EXPECT_EQ(w.txtOtmetchickLevel->text(), QStringLiteral("100"));
    EXPECT_TRUE(w.optOtmetchick[0]->isChecked());
    EXPECT_TRUE(w.txtOtmetchickDrebezg->isEnabled());
    EXPECT_FALSE(w.txtOtmetchickLevel->isEnabled());
    EXPECT_FALSE(w.optOtmetchick[1]->isEnabled());
    // Manual mode: the rejection boxes go grey, and the level box and edge buttons become usable.
    w.chkOtmetchickAuto->click();
    EXPECT_FALSE(w.txtOtmetchickNoise->isEnabled());
    EXPECT_TRUE(w.txtOtmetchickLevel->isEnabled());
    EXPECT_TRUE(w.optOtmetchick[1]->isEnabled());

    // A box that gets the focus selects its whole text.
    w.txtOtmetchickLevel->setCursorPosition(1);
    // QLineEdit selects its text by itself on Tab focus but not on mouse focus, so the mouse
    // reason shows that the selection comes from the dialog.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(w.txtOtmetchickLevel, &focus);
    // Lets the event loop run, in case the selection is made only after the focus event has been
    // handled.
    QTest::qWait(1);
    EXPECT_EQ(w.txtOtmetchickLevel->selectedText(), QStringLiteral("100"));
}

TEST_F(MarkerMeter, AutomaticApplyStoresRejectionAndShowsTheFoundLevel)
{
    frmSetupOtmetchick w(t.ctx);
    w.txtOtmetchickDrebezg->setText(QStringLiteral("25"));
    // 12,5 lies halfway between 12 and 13 and goes to the even 12, which is the value checked in
    // t.g and in the store.
    w.txtOtmetchickNoise->setText(QStringLiteral("12,5"));  // whole numbers, halves to even
    // What the library's detection finds (the fake writes nothing): shown, not stored.
    t.g.OtmetchickLevel = 2345;
    // Direction -1 selects the second edge button, 1 the first.
    t.g.OtmetchickDirect = -1;
    ASSERT_TRUE(w.Apply());
    EXPECT_EQ(t.g.OtmetchickDrebezg, 25);
    EXPECT_EQ(t.g.OtmetchickNoise, 12);
    EXPECT_TRUE(t.lib.calls.contains(QStringLiteral("Otmetchick")));
    EXPECT_EQ(w.txtOtmetchickLevel->text(), QStringLiteral("2345"));
    EXPECT_TRUE(w.optOtmetchick[1]->isChecked());
    EXPECT_EQ(key(QStringLiteral("Otmetchick"), QStringLiteral("OtmetchickAuto")), QStringLiteral("1"));
    EXPECT_EQ(key(QStringLiteral("Otmetchick"), QStringLiteral("OtmetchickDrebezg")), QStringLiteral("25"));
    EXPECT_EQ(key(QStringLiteral("Otmetchick"), QStringLiteral("OtmetchickNoise")), QStringLiteral("12"));
    // In automatic mode the level and direction are results, so their keys must stay absent
    // although the dialog shows them.
    EXPECT_EQ(key(QStringLiteral("Otmetchick"), QStringLiteral("OtmetchickLevel")), QStringLiteral("-"));
    EXPECT_EQ(key(QStringLiteral("Otmetchick"), QStringLiteral("OtmetchickDirect")), QStringLiteral("-"));

    // A rejection box without a number: refused, nothing stored or computed.
    t.lib.calls.clear();
    w.txtOtmetchickNoise->setText(QStringLiteral("-"));
    EXPECT_FALSE(w.Apply());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Поле \"Отстройка от шума\" должно содержать целое число!"));
    // Still the 12 from the first Apply.
    EXPECT_EQ(t.g.OtmetchickNoise, 12);
    EXPECT_TRUE(t.lib.calls.isEmpty());
}

TEST_F(MarkerMeter, ManualApplyStoresLevelAndEdge)
{
    frmSetupOtmetchick w(t.ctx);
    w.chkOtmetchickAuto->click();
    w.txtOtmetchickLevel->setText(QStringLiteral("250"));
    w.optOtmetchick[1]->click();
    w.cmdOK->click();
    EXPECT_EQ(t.g.OtmetchickAuto, 0);
    EXPECT_EQ(t.g.OtmetchickLevel, 250);
    EXPECT_EQ(t.g.OtmetchickDirect, -1);
    EXPECT_EQ(key(QStringLiteral("Otmetchick"), QStringLiteral("OtmetchickAuto")), QStringLiteral("0"));
    EXPECT_EQ(key(QStringLiteral("Otmetchick"), QStringLiteral("OtmetchickLevel")), QStringLiteral("250"));
    EXPECT_EQ(key(QStringLiteral("Otmetchick"), QStringLiteral("OtmetchickDirect")), QStringLiteral("-1"));

    // A level box without a number keeps the level; the edge is taken.
    frmSetupOtmetchick again(t.ctx);
    // Unlike the rejection boxes, an unreadable level does not refuse the Apply: it returns true,
    // keeps 250 and still stores the new edge.
    again.txtOtmetchickLevel->setText(QStringLiteral("+"));
    again.optOtmetchick[0]->click();
    ASSERT_TRUE(again.Apply());
    EXPECT_EQ(t.g.OtmetchickLevel, 250);
    EXPECT_EQ(t.g.OtmetchickDirect, 1);
    EXPECT_EQ(key(QStringLiteral("Otmetchick"), QStringLiteral("OtmetchickDirect")), QStringLiteral("1"));
}

TEST_F(MarkerMeter, CurrentMeterResetApplyAndRecount)
{
    // Both values differ from the reset values 3500 and 1000, so a reset that leaked into t.g
    // would be noticed.
    t.g.ImpulseOn = 4000;
    t.g.ImpulseOff = 500;
    {
        frmSetupVertuschka w(t.ctx);
        EXPECT_EQ(w.txtImpulseOn->text(), QStringLiteral("4000"));
        w.cmdReset->click();
        EXPECT_EQ(w.txtImpulseOn->text(), QStringLiteral("3500"));
        EXPECT_EQ(w.txtImpulseOff->text(), QStringLiteral("1000"));
        w.cmdClose->click();
    }
    EXPECT_EQ(t.g.ImpulseOn, 4000);
    EXPECT_EQ(key(QStringLiteral("Config"), QStringLiteral("ImpulseOn")), QStringLiteral("-"));

    // The signal parameter line of a current-meter channel counts again with the new levels.
    t.host.checked << QStringLiteral("mnuSignalStatusBarParameter");
    // ActiveChannel counts from 1 and ChannelType from 0, so both lines speak of the same channel.
    // The recount is expected with the status-bar item checked and this channel of type 12.
    t.g.ActiveChannel = 1;
    t.g.ChannelType[0] = 12;
    frmSetupVertuschka w(t.ctx);
    w.cmdReset->click();
    ASSERT_TRUE(w.Apply());
    EXPECT_EQ(t.g.ImpulseOn, 3500);
    EXPECT_EQ(t.g.ImpulseOff, 1000);
    EXPECT_EQ(key(QStringLiteral("Config"), QStringLiteral("ImpulseOn")), QStringLiteral("3500"));
    EXPECT_EQ(key(QStringLiteral("Config"), QStringLiteral("ImpulseOff")), QStringLiteral("1000"));
    // The levels reach the library at 0.8 of the box values: 3500 gives 2800 and 1000 gives 800.
    EXPECT_TRUE(t.lib.calls.contains(QStringLiteral("Vertuschka 2800 800")));

    // An empty box counts as no number: Apply is refused and the 1000 stored before stays.
    w.txtImpulseOff->setText(QString());
    EXPECT_FALSE(w.Apply());
    EXPECT_EQ(boxes.shown.back().text,
              QStringLiteral("Поле \"Уровень отключения вертушки, мВ\" должно содержать целое число!"));
    EXPECT_EQ(t.g.ImpulseOff, 1000);
}

}  // namespace
