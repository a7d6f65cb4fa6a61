// A program context for the calibration windows: message boxes recorded and answered from a
// queue, the simulated E14-140 answering at once with the calibration of its codes switched off,
// and the clipboard emptied.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "AppTestContext.h"
#include "ui/MessageBox.h"

namespace calibrationtest {

class CalibrationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The module answers at once; `script` adds scenario lines (dc@, sine@, fail ...).
    static void script(const std::string& lines);

    QStringList boxTexts() const;
    static QString clipboardText();

    // Types into a box as the user does: the old text selected and typed over.
    static void typeInto(QLineEdit* box, const QString& text);
    // Shows the window, lets the user type (`typing`) and closes it with Esc: the window is hidden
    // afterwards.
    static void typeThenEscape(QDialog& window, const std::function<void()>& typing);
    // Reads the section [Sensor] of the settings file back with Python's configparser and
    // compares the keys with the texts given ("SensorName=ДВ-11").
    void expectSensorKeys(const QStringList& keyTexts);

    apptest::AppTestContext t;
    platform::RecordingMessageSink boxes;
};

}  // namespace calibrationtest
