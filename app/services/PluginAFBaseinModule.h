// Registration of two plug-ins of the plug-in menu: the amplitude-phase response window
// (frmPluginAF, an MDI view) and the calibration basin (frmPluginBasein, an owned dialog).
#pragma once

#include "model/AppContext.h"

namespace mainwin {
class Registry;
}

namespace modules {

void RegisterPluginAFAndBasein(mainwin::Registry& registry, modMain::AppContext& ctx);

}  // namespace modules
