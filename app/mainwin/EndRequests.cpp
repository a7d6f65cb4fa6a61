#include "mainwin/EndRequests.h"

#include "frmMain.h"
#include "shell/TerminationSignals.h"

namespace mainwin {

void CloseOnRequest(frmMain& w)
{
    if (w.IsMeasuring()) w.Click(QStringLiteral("mnuFileRecord"));
    w.close();
}

void CloseOnTerminationSignals(frmMain& w)
{
    auto* requests = new platform::TerminationSignals(&w);
    QObject::connect(requests, &platform::TerminationSignals::requested, &w, [&w](int) { CloseOnRequest(w); });
}

}  // namespace mainwin
