#include "mainwin/EndRequests.h"

#include <QTimer>

#include "frmMain.h"
#include "shell/TerminationSignals.h"

namespace mainwin {

void CloseOnRequest(frmMain& w)
{
    if (w.IsMeasuring()) {
        w.Click(QStringLiteral("mnuFileRecord"));
        // The stop itself runs in the measurement's next tick: run that tick now.
        if (w.IsMeasuring()) w.TimerRecord->fire();
    }
    w.close();
}

namespace {

// A request that arrives while the load is still running (it lets window events run between
// its steps) waits until the load has ended: a close in the middle of it would leave the load
// to go on over a closed window and the program without a window to end with.
void closeWhenLoaded(frmMain& w)
{
    if (w.IsLoaded())
        CloseOnRequest(w);
    else
        QTimer::singleShot(50, &w, [&w] { closeWhenLoaded(w); });
}

}  // namespace

void CloseOnTerminationSignals(frmMain& w)
{
    auto* requests = new platform::TerminationSignals(&w);
    QObject::connect(requests, &platform::TerminationSignals::requested, &w, [&w](int) { closeWhenLoaded(w); });
}

}  // namespace mainwin
