// The per-pole diagram's and the harmonic spectrum's part of the analysis subsystem's
// registrations.
#pragma once

#include "mainwin/Launchers.h"
#include "model/AppContext.h"

namespace rotorview {

// The diagram (Ctrl+F6) with its table copy and the harmonic spectrum (Ctrl+F7), with their
// picture copies (tags "ViewFormaRotorDiagram", "ViewFormaRotorSpectr").
void RegisterRotorViews(mainwin::Registry& registry, modMain::AppContext& ctx);

}  // namespace rotorview
