// The main window's command "Информация АЦП": finds the module (an E14-140 by its revision,
// else an E-502 on USB) and shows the module information window, or the notice that no
// measuring block is connected.
#pragma once

#include "model/AppContext.h"
#include "setup/modE502.h"

namespace setup {

// Sets ModuleType to the module found ("E14", or "E502" once one is listed). When neither
// answers and ReminderDetectADC is on, shows message 1 titled with message 5; otherwise opens
// frmViewInfoADC (also without a module when the reminder is off). Does nothing while a
// measurement runs (the module is then the stream's).
void ShowModuleInformation(modMain::AppContext& ctx, modE502::E502State& e502);

}  // namespace setup
