#include "model/DisplayConfigHost.h"

#include "model/frmCountdown.h"
#include "model/modDisplayState.h"

namespace modMain {

bool DisplayConfigLoadHost::WaitLoadConfigCancelled()
{
    // The load resets the store itself when told so; the window only reports the choice.
    return frmWaitLoadConfig::Run(owner_, {});
}

void DisplayConfigLoadHost::OutScaleSpectr()
{
    modMain::OutScaleSpectr(g_);
}

}  // namespace modMain
