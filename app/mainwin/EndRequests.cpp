#include "mainwin/EndRequests.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include "frmMain.h"
#include "model/frmWait.h"
#include "shell/TerminationSignals.h"

namespace mainwin {

void CloseOnRequest(frmMain& w)
{
    if (w.IsMeasuring()) {
        w.Click(QStringLiteral("mnuFileRecord"));
        // The stop itself runs in the measurement's next tick: run that tick now.
        if (w.IsMeasuring()) w.TimerRecord->fire();
    }
    w.SetEndRequested();
    w.close();
}

namespace {

// How long a step waits for the code it released to run on (a cancelled box's caller, a
// stopping report, the rest of the load).
constexpr int StepMs = 50;

// Closes the innermost modal window as cancelled: a dialog (a message box too) is rejected as
// Esc rejects it, another window is closed. False when no modal window is open.
bool cancelModalWindow()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
    return true;
}

// The close of the request is running (a step runs inside it while a box it opened waits).
bool g_closing = false;

void endStep(frmMain& w)
{
    // Closed: the end is done.
    if (w.IsLoaded() && !w.isVisible()) return;
    // The next step is armed first: a box that the close itself opens (a failed stop of the
    // measurement reports its code) waits for nobody's answer and is cancelled by it.
    QTimer::singleShot(StepMs, &w, [&w] { endStep(w); });
    modMain::GlobalState& g = w.context().g;
    bool waiting = cancelModalWindow();
    if (g.WaitOpen && !g.WaitCancel) {
        if (modMain::frmWait* wait = modMain::frmWait::Instance()) wait->cmdCancel->click();
        waiting = true;
    }
    // A close in the middle of the load would leave the load to go on over a closed window;
    // a running report refuses the close until it has stopped.
    waiting = waiting || !w.IsLoaded() || g.ReportRun || g_closing;
    if (waiting) return;
    g_closing = true;
    CloseOnRequest(w);
    g_closing = false;
}

}  // namespace

void EndOnRequest(frmMain& w)
{
    if (w.EndRequested()) return;
    w.SetEndRequested();
    endStep(w);
}

void CloseOnTerminationSignals(frmMain& w)
{
    auto* requests = new platform::TerminationSignals(&w);
    QObject::connect(requests, &platform::TerminationSignals::requested, &w, [&w](int) { EndOnRequest(w); });
}

}  // namespace mainwin
