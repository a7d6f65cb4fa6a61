// qreport folder DATAFILE
// qreport template TEMPLATE DATAFILE
//
// Runs a report of the program as its menu command does, in a program started on the settings
// store (a temporary one unless QUANDRELL_SETTINGS names one), with its main window (not shown)
// and every module registered:
//   folder    the protocol of the folder that holds DATAFILE ("Протокол"), DATAFILE being the
//             current data file; the questions are answered as a user who goes on would answer
//             them (the start messages OK, the unsaved data and an existing Report.xlsx
//             replaced), the final "Открыть данный файл?" with No;
//   template  the report by template ("По шаблону") with TEMPLATE chosen in its dialog, over the
//             folder that holds DATAFILE, the current data file; the unsaved data are replaced
//             and the final "Открыть данный файл?" is declined.
// Prints the path of the workbook written. A failure prints its message and exits 1; other
// messages the run showed (a data file the readers refused, the closing offer that names the file)
// go to stderr.
//
// With QREPORT_START_TOGETHER set, `template` says "ready" on stdout as its template is chosen
// and goes on when a line comes on stdin: so a test starts several runs together.
#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "Modules.h"
#include "frmMain.h"
#include "model/ConfigStore.h"
#include "model/StateEvents.h"
#include "model/modStart.h"
#include "reports/FolderProtocol.h"
#include "reports/TemplateReport.h"
#include "settings/SettingsStore.h"
#include "shell/DataFolder.h"
#include "ui/MessageBox.h"

namespace {

// The closing offer to open the workbook (also that of a protocol cut short).
bool isOffer(const platform::MessageRequest& r)
{
    return r.text.startsWith(QStringLiteral("Протокол успешно сформирован!")) ||
           r.text.startsWith(QStringLiteral("Формирование протокола прервано:")) ||
           r.text.startsWith(QStringLiteral("Отчет сформирован!"));
}

// Answers as a user who goes on; the offer to open the workbook is declined.
class GoOnSink : public platform::MessageSink {
public:
    int show(const platform::MessageRequest& r) override
    {
        shown.push_back(r);
        if (isOffer(r)) return platform::MrCancel;
        switch (r.buttons()) {
            case platform::MbYesNo:
            case platform::MbYesNoCancel: return platform::MrYes;
            case platform::MbRetryCancel: return platform::MrCancel;  // no endless retry without a user
            default: return platform::defaultAnswer(r.flags);
        }
    }
    std::vector<platform::MessageRequest> shown;
};

int usage()
{
    std::fprintf(stderr, "usage: qreport folder DATAFILE\n       qreport template TEMPLATE DATAFILE\n");
    return 2;
}

void printLine(FILE* to, const QString& text)
{
    std::fprintf(to, "%s\n", text.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    // A tool never shows its windows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool folder = args.size() == 3 && args[1] == QStringLiteral("folder");
    const bool byTemplate = args.size() == 4 && args[1] == QStringLiteral("template");
    if (!folder && !byTemplate) return usage();

    QTemporaryDir work;
    if (qEnvironmentVariableIsEmpty("QUANDRELL_SETTINGS"))
        qputenv("QUANDRELL_SETTINGS", work.filePath(QStringLiteral("Quandrell.ini")).toLocal8Bit());
    // The usage log and the named configurations stay out of the user's folders.
    platform::setDataFolderOverride(work.path());
    GoOnSink sink;
    platform::setMessageSink(&sink);

    platform::SettingsStore& store = platform::settings();
    auto g = std::make_unique<modMain::GlobalState>();
    modMain::StartProgram(*g, store);
    int code = 1;
    {
        frmMain w(*g, store);
        modules::RegisterAll(w.registry(), w.context());
        w.UpdateAvailability();
        // As the program's start: nothing is in memory when the settings load.
        w.events().markStoreEmpty();
        modMain::LoadConfigReg(*g, store, w);
        g->PathFileData = QFileInfo(args.back()).absoluteFilePath();
        const QString templatePath = byTemplate ? QFileInfo(args[2]).absoluteFilePath() : QString();
        const auto chooseTemplate = [&](const QString&) {
            if (!qEnvironmentVariableIsEmpty("QREPORT_START_TOGETHER")) {
                std::printf("ready\n");
                std::fflush(stdout);
                std::string go;
                std::getline(std::cin, go);
            }
            return templatePath;
        };
        const reports::ReportOutcome out = folder ? reports::RunFolderProtocol(w.context())
                                                  : reports::RunReportByTemplate(w.context(), chooseTemplate);

        bool messagePrinted = false;
        for (const auto& m : sink.shown) {
            if (m.buttons() != platform::MbOkOnly && !isOffer(m)) continue;  // the questions answered above
            printLine(stderr, m.text);
            messagePrinted = messagePrinted || m.text == out.message;
        }
        switch (out.kind) {
            case reports::ReportOutcome::Kind::Written:
                printLine(stdout, out.path);
                code = 0;
                break;
            case reports::ReportOutcome::Kind::Partial:
                printLine(stderr, out.message);
                break;
            case reports::ReportOutcome::Kind::Failed:
                if (!messagePrinted) printLine(stderr, out.message);
                break;
            case reports::ReportOutcome::Kind::Stopped:
                printLine(stderr, QStringLiteral("qreport: the report was not written"));
                break;
        }
    }
    platform::setMessageSink(nullptr);
    platform::setDataFolderOverride(QString());
    return code;
}
