// What the report tests share: the report folder written by the independent qdl writer, the
// openpyxl side that reads the workbooks back (report_oracle.py), and a started program's main
// window with every module registered and every message box recorded.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frmMain.h"
#include "model/GlobalState.h"
#include "settings/SettingsStore.h"
#include "ui/MessageBox.h"
#include "AppTestContext.h"
#include "ProgramUnderTest.h"

namespace reporttest {

// Runs an oracle script of this folder with the arguments; a failure carries the oracle's own
// message.
::testing::AssertionResult runOracle(const std::string& script, const std::vector<std::string>& arguments);
// Runs report_oracle.py.
::testing::AssertionResult oracle(const std::vector<std::string>& arguments);

// A fresh report folder (1_first.qdl, 2_broken.qdl, 3_second.QDL) written by the oracle.
QString writeReportFolder();

// Names of the folder's files, as report_oracle.py writes them.
inline const QString FirstFile = QStringLiteral("1_first.qdl");
inline const QString BrokenFile = QStringLiteral("2_broken.qdl");
inline const QString SecondFile = QStringLiteral("3_second.QDL");

// Records every box and answers as a user who goes on would (the default button), except that
// the offers to open a finished workbook and every "retry" are declined; `answer` can decide
// first (a result of 0 leaves the box to these rules).
class AnsweringSink : public platform::MessageSink {
public:
    int show(const platform::MessageRequest& r) override;

    std::function<int(const platform::MessageRequest&)> answer;
    std::vector<platform::MessageRequest> shown;
};

// A started program's main window (not shown), every module registered, boxes recorded.
class ReportWindowTest : public ::testing::Test, protected testsupport::ProgramUnderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The texts of the boxes shown so far.
    QStringList boxTexts() const;

    apptest::RecordingLibrary library;
    AnsweringSink boxes;  // answers in place of the program's plain recording
};

}  // namespace reporttest
