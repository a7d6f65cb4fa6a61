#include "MainWindowFixture.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include "QtTestApp.h"
#include "mainwin/Launchers.h"
#include "mainwin/MenuTable.h"
#include "model/StateProcedures.h"

namespace mainwintest {

QApplication& app()
{
    return testsupport::qtApp();
}

void MainWindowTest::SetUp()
{
    // The other modules' windows and commands are stood in for by the tests that need them.
    start({.library = &library, .registerModules = false});
}

void MainWindowTest::TearDown()
{
    stop();
}

void MainWindowTest::registerWindows()
{
    mainwin::Registry& r = w->registry();
    for (const mainwin::Launcher& l : mainwin::Launchers()) {
        const QString name = l.window;
        // The factory may run after this loop has ended, so it holds its own copy of the name.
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
    // Reports success without writing a file.
    w->files().SetExportHandler([](const QString&) { return true; });
    w->UpdateAvailability();
}

// Channels count from 1: channel(1, 0) sets ChannelOn[0] to 1 and ChannelType[0] to 0. Menus and
// toolbars are not refreshed here.
void MainWindowTest::channel(int n, int type, bool on)
{
    const auto s = modMain::ChannelSlot(n);
    g->ChannelOn[s] = on ? 1 : 0;
    g->ChannelType[s] = type;
}

}  // namespace mainwintest
