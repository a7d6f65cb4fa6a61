// The measurement set-up windows of this folder: the recording set-up, the check-frequency,
// filter, marker and current-meter dialogs, the module information and the digital lines.
#pragma once

#include "mainwin/Launchers.h"
#include "model/AppContext.h"

namespace modules {

void RegisterMeasurementSetup(mainwin::Registry& registry, modMain::AppContext& ctx);

}  // namespace modules
