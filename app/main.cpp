#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "Modules.h"
#include "frmMain.h"
#include "mainwin/EndRequests.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"
#include "setup/StartRules.h"
#include "setup/frmStart.h"
#include "shell/SessionConnection.h"
#include "shell/SingleInstance.h"
#include "shell/TerminationSignals.h"
#include "ui/Language.h"
#include "ui/MessageBox.h"

namespace {

// The command line as one text: a path with blanks arrives as one argument or as several.
QString joinedArguments(const QStringList& arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

QStringList rawArguments(int argc, char* argv[])
{
    QStringList out;
    for (int i = 0; i < argc; ++i) out << QString::fromLocal8Bit(argv[i]);
    return out;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Before anything is written: a write past the file-size limit fails with its reason.
    platform::KeepRunningPastFileSizeLimit();
    // Before the application connects to the desktop's session manager: a session manager that
    // goes away leaves the program running without it instead of ending it.
    platform::OutliveTheSessionManager();
    // One running copy per settings file. A second copy hands its file over to the running one
    // before any window, message table or log entry exists, and ends once it is taken; when the
    // running copy ends without taking it, this copy runs on as the first and opens the file.
    platform::SingleInstance instance(platform::SettingsStore::defaultPath());
    if (!instance.acquire()) {
        setup::SecondCopyEnd handedOver;
        {
            platform::SettingsStore store;
            handedOver = setup::SecondCopy(joinedArguments(rawArguments(argc, argv)), store, instance);
        }
        if (!handedOver.runOn) {
            // A file that was not handed over is not left without a word.
            if (!handedOver.notice.isEmpty()) {
                QApplication app(argc, argv);
                QApplication::setApplicationName(QStringLiteral("Quandrell"));
                platform::UseRussianLanguage();
                platform::MsgBox(handedOver.notice, platform::MbExclamation | platform::MbOkOnly,
                                 QStringLiteral("Открытие"));
            }
            return handedOver.exitCode;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quandrell"));
    // Russian buttons, dialogs and dates whatever the machine's LANG.
    platform::UseRussianLanguage();
    // Between the start screen and the main window no window is shown for a moment.
    QApplication::setQuitOnLastWindowClosed(false);

    platform::SettingsStore& store = platform::settings();
    // This start opens what it was asked for: a hand-over that nobody waits on any more is dropped.
    setup::ClearStaleHandOver(store, instance);
    modMain::GlobalState& g = modMain::State();
    std::unique_ptr<frmMain> window;
    instance.listen();
    QObject::connect(&instance, &platform::SingleInstance::raiseRequested, [&window] {
        // A closed main window is not shown again: the program is ending.
        if (window && !window->Closed()) platform::raiseWindow(window.get());
    });

    // kill, a shutdown, the end of the session or Ctrl+C. Before the main window is there (the
    // start screen, the library check) nothing is loaded or changed yet: the program ends at once
    // with 0 and does not start. From then on the main window closes as the user closes it.
    bool endedAtStart = false;
    platform::TerminationSignals requests;
    QObject::connect(&requests, &platform::TerminationSignals::requested, &app, [&](int) {
        if (window) {
            mainwin::EndOnRequest(*window);
            return;
        }
        endedAtStart = true;
        // Every event loop ends, those of the library check's boxes too, and none runs any more.
        QCoreApplication::exit(0);
    });

    const QString commandLine = joinedArguments(QApplication::arguments());
    auto startProgram = [&] {
        if (endedAtStart) return;
        modMain::StartProgram(g, store);
        if (endedAtStart) {
            modLogFile::LogOff();
            return;
        }
        window = std::make_unique<frmMain>(g, store);
        // The program ends with its main window. Not by the application's quit on the last window
        // closed: a window that some late step shows after the close (a notice, a view's legend)
        // would cancel that quit and leave a process without windows running for good.
        QObject::connect(window.get(), &frmMain::closed, &app, [] { QCoreApplication::exit(0); },
                         Qt::QueuedConnection);
        // Every module offers its windows and commands to the main window.
        modules::RegisterAll(window->registry(), window->context());
        window->UpdateAvailability();
        // A logout asks as the close box does, or keeps the record when nobody may answer.
        mainwin::FollowTheSession(*window);
        window->Form_Load(commandLine);
        QApplication::setQuitOnLastWindowClosed(true);
        // A run without a person (the program's own start-up test) closes as soon as it is up.
        if (qEnvironmentVariableIsSet("QUANDRELL_QUIT_AFTER_START"))
            QTimer::singleShot(0, window.get(), &QWidget::close);
    };

    QPointer<setup::frmStart> start = new setup::frmStart(g, store, {[&store] { modMain::ControlLibrary(store); }, startProgram});
    start->setAttribute(Qt::WA_DeleteOnClose);
    start->Form_Load();
    // Without a person the start screen is passed as by a click.
    if (qEnvironmentVariableIsSet("QUANDRELL_QUIT_AFTER_START")) QTimer::singleShot(0, start.data(), &setup::frmStart::SpeedLoad);
    const int code = app.exec();
    // The program is ending: a request from now on changes nothing.
    platform::IgnoreTerminationSignals();
    // Ended on the start screen: it was not closed.
    delete start;
    window.reset();
    return code;
}
