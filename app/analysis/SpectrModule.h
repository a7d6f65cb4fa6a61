// The spectrum windows' part of the analysis subsystem's registrations.
#pragma once

#include "mainwin/Launchers.h"
#include "model/AppContext.h"

namespace spectrview {

// The spectrum window, its settings dialog and its picture copy (tag "ViewSpectr"); the cascade
// window and its copy (tag "ViewSpectrum").
void RegisterSpectr(mainwin::Registry& registry, modMain::AppContext& ctx);

}  // namespace spectrview
