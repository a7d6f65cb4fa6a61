/*
 * Looks for a module in two steps, the second taken just when the first fails, and then opens the
 * information window or shows a notice.
 */
#include "setup/ModuleInformation.h"

#include "Names.h"
#include "model/ProgramHost.h"
#include "model/RunState.h"
#include "model/modStart.h"
#include "setup/ModuleAccess.h"
#include "ui/MessageBox.h"

namespace setup {

void ShowModuleInformation(modMain::AppContext& ctx, modE502::E502State& e502)
{
    if (ctx.run.measuring()) return;
    bool found = false;
    // The letter is ignored here; the status alone tells whether an E14-140 answered.
    if (ReadRevisionADC().status == 0) {
        ctx.g.ModuleType = QStringLiteral("E14");
        found = true;
    } else {
        found = modE502::ReadDevInfo(e502, ctx.g) == 0;
    }
    if (!found && ctx.g.ReminderDetectADC)
        platform::MsgBox(modText::TextMessage(1), platform::MbExclamation | platform::MbOkOnly, modText::TextMessage(5));
    else
        ctx.host.launchWindow(names::frmViewInfoADC);
}

}  // namespace setup
