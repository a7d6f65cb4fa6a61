/*
 * Starts the program in a temporary folder and shuts it down again. The constructor redirects data
 * folder and message boxes before StartProgram runs, then builds the main window on the state and
 * store and registers the modules. Tests call record before openSignalView, so that the menu
 * matches a loaded signal.
 */
#include "ProgramUnderTest.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "Modules.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "model/modStart.h"
#include "shell/DataFolder.h"
#include "signal/frmViewSignal.h"

namespace editstest {

ProgramUnderTest::ProgramUnderTest()
{
    testsupport::qtApp();
    qputenv("XDG_DATA_HOME", (QString::fromStdString(testsupport::binDir()) + QStringLiteral("/test-xdg")).toUtf8());
    dir = QString::fromStdString(testsupport::makeTempDir());
    platform::setDataFolderOverride(dir);
    platform::setMessageSink(&boxes);
    store = std::make_unique<platform::SettingsStore>(dir + QStringLiteral("/q.ini"));
    g = std::make_unique<modMain::GlobalState>();
    modMain::StartProgram(*g, *store);
    w = std::make_unique<frmMain>(*g, *store);
    modules::RegisterAll(w->registry(), w->context());
}

ProgramUnderTest::~ProgramUnderTest()
{
    // The window refers to the state and store, so it goes first, while message boxes raised
    // during the close still reach the recording sink.
    w->close();
    w.reset();
    platform::setMessageSink(nullptr);
    platform::setDataFolderOverride(QString());
}

void ProgramUnderTest::record(int32_t frames)
{
    g->DataN = frames;
    g->FreqDesc = 1000;
    g->WindowBegin = 1;
    g->WindowEnd = frames;
    g->ChannelOn[0] = g->ChannelView[0] = 1;
    g->ActiveChannel = 1;
    // Availability and toolbar are renewed by hand because the state was written directly.
    w->UpdateAvailability();
    w->RefreshToolbarMainMenu();
    w->show();
}

signalview::frmViewSignal* ProgramUnderTest::openSignalView()
{
    w->Click(QStringLiteral("mnuViewSignal"));
    QMdiSubWindow* sub = w->mdiArea()->currentSubWindow();
    auto* view = sub ? qobject_cast<signalview::frmViewSignal*>(sub->widget()) : nullptr;
    if (view) view->flushBuild();
    return view;
}

}  // namespace editstest
