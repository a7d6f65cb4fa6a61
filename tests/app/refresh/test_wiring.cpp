// The composition root: every launcher's window and every command of the menu table is
// registered by its module, except those whose module is not built yet. The list of those
// shrinks as modules land; a registration that appears for a name still listed fails too, so
// the list is kept true.
#include <gtest/gtest.h>

#include <QSet>

#include "Names.h"
#include "ProgramUnderTest.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "frmMain.h"
#include "mainwin/MenuTable.h"
#include "model/StateProcedures.h"
#include "settings/SettingsStore.h"
#include "ui/MessageBox.h"

namespace {

// Windows and commands whose modules are not built yet.
const QSet<QString>& notBuiltYet()
{
    static const QSet<QString> names = {};
    return names;
}

// Every name a registration is expected for: the launchers' windows, the menu table's commands
// and the named commands that are not menu items.
QStringList expectedNames()
{
    QStringList out;
    for (const mainwin::Launcher& l : mainwin::Launchers()) out << l.window;
    for (const mainwin::MenuRow& r : mainwin::MenuRows())
        if (r.cmd == mainwin::Cmd::Hook && !out.contains(mainwin::CommandFamily(r.name)))
            out << mainwin::CommandFamily(r.name);
    out << names::SetViewStyle << names::ReadRecentFile << names::AddNewRecentFile
        << names::RefreshToolbarMainMenuSolidBlock << names::TimerRecord << names::TimerIcon
        << names::TimerRunAutoRecord << names::TimerFileOpen << names::tbrMainS << names::tbrMainV
        << names::tbrMainA << names::HelpADC << names::RemarkClearAll;
    return out;
}

TEST(Wiring, EveryLauncherAndCommandIsRegisteredByItsModule)
{
    testsupport::ProgramUnderTest program;
    program.start();
    frmMain& w = *program.w;
    const mainwin::Registry& r = w.registry();
    for (const QString& name : expectedNames()) {
        const bool registered = r.hasWindow(name) || r.hasCommand(name);
        if (notBuiltYet().contains(name))
            EXPECT_FALSE(registered) << name.toStdString() << " is registered now: take it off the list";
        else
            EXPECT_TRUE(registered) << name.toStdString() << " has no registration";
    }
}

}  // namespace
