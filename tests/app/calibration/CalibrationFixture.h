// A program context for the calibration windows: message boxes recorded and answered from a
// queue, the simulated E14-140 answering at once with the calibration of its codes switched off,
// and the clipboard emptied.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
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

    apptest::AppTestContext t;
    platform::RecordingMessageSink boxes;
};

}  // namespace calibrationtest
