#include <QApplication>
#include <QTimer>

#include "frmMain.h"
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
    window.show();
    window.Form_Load();

    // A run without a person (the program's own start-up test) closes as soon as it is up.
    if (qEnvironmentVariableIsSet("QUANDRELL_QUIT_AFTER_START"))
        QTimer::singleShot(0, &window, &QWidget::close);
    return app.exec();
}
