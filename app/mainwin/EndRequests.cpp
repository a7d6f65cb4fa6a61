#include "mainwin/EndRequests.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSessionManager>
#include <QThread>
#include <QTimer>

#include "frmMain.h"
#include "model/CommandEvents.h"
#include "model/frmWait.h"
#include "shell/SessionConnection.h"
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
    // A command that lets events through (an open showing its notice, a copy, a module read, an
    // animation) is let return first, and stopped where it can be: a close inside it would leave
    // it to go on over a closed window.
    if (modMain::CommandRunning()) {
        modMain::StopCommands();
        waiting = true;
    }
    // Likewise the load; a running report refuses the close until it has stopped.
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

void AnswerSessionCommit(frmMain& w, bool sessionEnds, const std::function<bool()>& allowsInteraction,
                         const std::function<void()>& cancel)
{
    // Nothing is held before the load has run its course; an end already under way keeps what
    // there is; a checkpoint leaves the data where they are, in memory.
    if (!sessionEnds || !w.IsLoaded() || !w.isVisible() || w.EndRequested()) return;
    const bool refused = w.CloseRefused();
    if ((refused || w.CloseAsks()) && allowsInteraction()) {
        if (refused || !w.ConfirmClose()) {
            cancel();
            return;
        }
    }
    if (!refused) w.KeepRecordForEnd();
}

namespace {

// The application's quit while the main window is open: the session manager's order to end.
class QuitAsEndRequest : public QObject {
public:
    explicit QuitAsEndRequest(frmMain& w) : QObject(&w), w_(w) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Once the main window has closed, the quit is the program's own.
        if (event->type() != QEvent::Quit || watched != qApp || (w_.IsLoaded() && !w_.isVisible())) return false;
        EndOnRequest(w_);
        return true;
    }

private:
    frmMain& w_;
};

// The main window whose end the loss of the display writes, and the message handler before ours.
frmMain* g_displayWindow = nullptr;
QtMessageHandler g_previousHandler = nullptr;

// Qt reports a broken connection to the X server as a warning and then ends the process.
void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_displayWindow && type != QtDebugMsg && type != QtInfoMsg && qApp &&
        QThread::currentThread() == qApp->thread() && text.contains(QLatin1String("X11 connection broke"))) {
        frmMain* w = g_displayWindow;
        g_displayWindow = nullptr;  // once; what it logs itself is passed on below
        w->EndWithoutDisplay();
    }
    if (g_previousHandler) g_previousHandler(type, context, text);
}

// Watches the reports for the life of the main window.
class DisplayLossWatch : public QObject {
public:
    explicit DisplayLossWatch(frmMain& w) : QObject(&w)
    {
        g_displayWindow = &w;
        g_previousHandler = qInstallMessageHandler(onMessage);
    }
    ~DisplayLossWatch() override
    {
        g_displayWindow = nullptr;
        qInstallMessageHandler(g_previousHandler);
    }
};

}  // namespace

void FollowTheSession(frmMain& w)
{
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &w, [&w](QSessionManager& manager) {
        AnswerSessionCommit(
            w, platform::SessionSaveEnds(),
            // A session manager lost while the program waited for its leave gives none.
            [&manager] { return manager.allowsInteraction() && !platform::SessionManagerLost(); },
            [&manager] { manager.cancel(); });
    });
    new QuitAsEndRequest(w);
    if (!g_displayWindow) new DisplayLossWatch(w);
}

}  // namespace mainwin
