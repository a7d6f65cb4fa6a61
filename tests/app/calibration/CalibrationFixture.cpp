/*
 * Sets up a repeatable world for the calibration tests and takes it down again: the Qt application
 * comes first because the clipboard needs it, then message boxes go to a recorder and the
 * simulator gets its scenario. The recorder is a member of the fixture, so it is unhooked before
 * the fixture is destroyed.
 */
#include "CalibrationFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "E140Simulator.h"
#include "OraclePython.h"
#include "QtTestApp.h"
#include "settings/SettingsStore.h"

namespace calibrationtest {

void CalibrationTest::SetUp()
{
    testsupport::qtApp();
    platform::setMessageSink(&boxes);
    QGuiApplication::clipboard()->clear();
    script("");
}

void CalibrationTest::TearDown()
{
    platform::setMessageSink(nullptr);
    E140SimConfigure("");
}

void CalibrationTest::script(const std::string& lines)
{
    // The test's lines come last, so one can give a setting again, as the busy module test does
    // with "clock = virtual".
    const std::string text = "clock = instant\ncalibration = identity\n" + lines;
    ASSERT_EQ(E140SimConfigure(text.c_str()), 1) << E140SimLastError();
}

QStringList CalibrationTest::boxTexts() const
{
    QStringList out;
    for (const auto& r : boxes.shown) out << r.text;
    return out;
}

QString CalibrationTest::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void CalibrationTest::typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    // Key by key with the character's text (QTest's own typing knows only ASCII keys).
    for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void CalibrationTest::typeThenEscape(QDialog& window, const std::function<void()>& typing)
{
    window.show();
    window.activateWindow();
    typing();
    // Without this check, a window closed by the typing itself would pass as closed by Esc.
    ASSERT_TRUE(window.isVisible());
    // Esc where the user typed last: the box passes it on to the window.
    QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

void CalibrationTest::expectSensorKeys(const QStringList& keyTexts)
{
    // The oracle is a separate process and sees what is in the file, so pending settings are
    // written out first.
    t.store.sync();
    const auto r = testsupport::runOracleCheck(QStringLiteral(CALIBRATION_PYTHON3),
                                               QStringLiteral(CALIBRATION_KEYS_ORACLE),
                                               QStringList{t.store.path()} + keyTexts);
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

}  // namespace calibrationtest
