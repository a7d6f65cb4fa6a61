#include <QApplication>
#include <QTimer>

#include "Modules.h"
#include "frmMain.h"
#include "mainwin/EndRequests.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quandrell"));

    platform::SettingsStore& store = platform::settings();
    modMain::ControlLibrary(store);
    modMain::GlobalState& g = modMain::State();
    modMain::StartProgram(g, store);

    frmMain window(g, store);
    // Every module offers its windows and commands to the main window.
    modules::RegisterAll(window.registry(), window.context());
    window.UpdateAvailability();
    // kill, a shutdown or the end of the session close the program as the user does.
    mainwin::CloseOnTerminationSignals(window);
    // The command line as one text: a path with blanks arrives as one argument or as several.
    window.Form_Load(QApplication::arguments().mid(1).join(QLatin1Char(' ')));

    // A run without a person (the program's own start-up test) closes as soon as it is up.
    if (qEnvironmentVariableIsSet("QUANDRELL_QUIT_AFTER_START"))
        QTimer::singleShot(0, &window, &QWidget::close);
    return app.exec();
}
