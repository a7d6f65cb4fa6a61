#include "MainWindowFixture.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include "QtTestApp.h"
#include "TestSupport.h"
#include "mainwin/Launchers.h"
#include "mainwin/MenuTable.h"
#include "model/StateProcedures.h"
#include "model/modStart.h"
#include "shell/DataFolder.h"

namespace mainwintest {

QApplication& app()
{
    return testsupport::qtApp();
}

void MainWindowTest::SetUp()
{
    app();
    // One desktop data folder for every run of the tests, next to the build's binaries: the data
    // file type is registered there by the first start-up, and the later ones find it in place,
    // so that no desktop cache refresh is started per test.
    qputenv("XDG_DATA_HOME", (QString::fromStdString(testsupport::binDir()) + QStringLiteral("/test-xdg")).toUtf8());
    dir = QString::fromStdString(testsupport::makeTempDir());
    platform::setDataFolderOverride(dir);
    platform::setMessageSink(&boxes);
    store = std::make_unique<platform::SettingsStore>(dir + QStringLiteral("/q.ini"));
    g = std::make_unique<modMain::GlobalState>();
    modMain::StartProgram(*g, *store);
    w = std::make_unique<frmMain>(*g, *store, nullptr, &library);
}

void MainWindowTest::TearDown()
{
    w.reset();
    platform::setMessageSink(nullptr);
    platform::setDataFolderOverride(QString());
}

void MainWindowTest::registerWindows()
{
    mainwin::Registry& r = w->registry();
    for (const mainwin::Launcher& l : mainwin::Launchers()) {
        const QString name = l.window;
        r.registerWindow(name, [name](QWidget*) -> QWidget* {
            if (name == QLatin1String("frmServiceStationaryMode"))
                return nullptr;  // a modal stand-in would block
            auto* widget = new QWidget;
            widget->setWindowTitle(name);
            return widget;
        });
    }
}

void MainWindowTest::registerEverything()
{
    registerWindows();
    auto hook = [this](const QString& name) {
        w->registry().registerCommand(name, [this, name](int index) {
            (void)index;
            hooksRun << name;
        });
    };
    for (const mainwin::MenuRow& row : mainwin::MenuRows())
        if (row.cmd == mainwin::Cmd::Hook) hook(row.name);
    for (const char* own : {"tbrMainS", "tbrMainV", "tbrMainA", "SetViewStyle"})
        hook(QString::fromLatin1(own));
    w->files().SetExportHandler([](const QString&) { return true; });
    w->UpdateAvailability();
}

void MainWindowTest::channel(int n, int type, bool on)
{
    const auto s = modMain::ChannelSlot(n);
    g->ChannelOn[s] = on ? 1 : 0;
    g->ChannelType[s] = type;
}

}  // namespace mainwintest
