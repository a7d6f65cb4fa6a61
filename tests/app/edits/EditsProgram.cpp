/*
 * Drives the whole program for edit tests: construction starts it, record puts a one-channel
 * signal into the state and refreshes the menus, and openSignalView then clicks the menu item.
 */
#include "EditsProgram.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "signal/frmViewSignal.h"

namespace editstest {

EditsProgram::EditsProgram()
{
    start();
}

EditsProgram::~EditsProgram()
{
    w->close();
}

void EditsProgram::record(int32_t frames)
{
    g->DataN = frames;
    g->FreqDesc = 1000;
    g->WindowBegin = 1;
    g->WindowEnd = frames;
    g->ChannelOn[0] = g->ChannelView[0] = 1;
    g->ActiveChannel = 1;
    w->UpdateAvailability();
    w->RefreshToolbarMainMenu();
    w->show();
}

signalview::frmViewSignal* EditsProgram::openSignalView()
{
    w->Click(QStringLiteral("mnuViewSignal"));
    QMdiSubWindow* sub = w->mdiArea()->currentSubWindow();
    auto* view = sub ? qobject_cast<signalview::frmViewSignal*>(sub->widget()) : nullptr;
    // Draws at once what would otherwise wait; without a signal window the result is null.
    if (view) view->flushBuild();
    return view;
}

}  // namespace editstest
