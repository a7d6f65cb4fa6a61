/*
 * Runs the Python oracles as child processes, turning their exit codes into test results, and
 * starts and stops the program around each report test. The fixture hands its own sink to the
 * program, so the boxes raised during a run collect there and can be read back as texts.
 */
#include "ReportTestSupport.h"

#include "Modules.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "model/ConfigStore.h"
#include "model/modStart.h"
#include "shell/DataFolder.h"

namespace reporttest {

::testing::AssertionResult runOracle(const std::string& script, const std::vector<std::string>& arguments)
{
    std::string printed;
    const int code = testsupport::runPython("tests/app/reports/" + script, arguments, &printed);
    if (code == 0) return ::testing::AssertionSuccess();
    if (code == 3) return ::testing::AssertionFailure() << "python3-openpyxl is missing (scripts/deps.sh installs it)";
    return ::testing::AssertionFailure() << script << " " << arguments.front() << " (exit " << code
                                         << "): " << printed;
}

::testing::AssertionResult oracle(const std::vector<std::string>& arguments)
{
    return runOracle("report_oracle.py", arguments);
}

QString writeReportFolder()
{
    const std::string folder = testsupport::makeTempDir();
    // A failed oracle is recorded but does not end the test: the folder's path is still returned.
    EXPECT_TRUE(oracle({"fixtures", folder}));
    return QString::fromStdString(folder);
}

int AnsweringSink::show(const platform::MessageRequest& r)
{
    // Recorded before anything is decided, so boxes that the callback answers are listed too.
    shown.push_back(r);
    if (answer)
        if (const int a = answer(r)) return a;
    // Only the beginning is compared, so what follows it may vary; a changed beginning would get
    // the default answer.
    if (r.text.startsWith(QStringLiteral("Протокол успешно сформирован!")) ||
        r.text.startsWith(QStringLiteral("Формирование протокола прервано:")) ||
        r.text.startsWith(QStringLiteral("Отчет сформирован!")))
        return platform::MrCancel;
    if (r.buttons() == platform::MbRetryCancel) return platform::MrCancel;
    return platform::defaultAnswer(r.flags);
}

void ReportWindowTest::SetUp()
{
    start({.library = &library, .sink = &boxes});
    w->UpdateAvailability();
    // As the program's start: nothing is in memory when the settings load.
    w->events().markStoreEmpty();
    // Loaded before the assignments below, so that stored settings cannot replace them.
    modMain::LoadConfigReg(*g, *store, *w);
    // The options the values depend on, as the configuration load sets them by default.
    g->StatusFilterConst = true;
    g->AccountOffset = true;
    g->SignalParameterMax = false;
    g->ReminderFileSave = true;
    g->DataSave = true;  // nothing unsaved unless a test says so
}

void ReportWindowTest::TearDown()
{
    // The library and sink are destroyed before the base class that uses them, so the program ends
    // here.
    stop();
}

QStringList ReportWindowTest::boxTexts() const
{
    QStringList out;
    for (const auto& m : boxes.shown) out << m.text;
    return out;
}

}  // namespace reporttest
