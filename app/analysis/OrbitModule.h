// The orbit window's part of the analysis subsystem's registrations.
#pragma once

#include "mainwin/Launchers.h"
#include "model/AppContext.h"

namespace orbitview {

// The orbit window (F8 and its tool button) and its picture copy (tag "ViewTraectoria").
void RegisterOrbit(mainwin::Registry& registry, modMain::AppContext& ctx);

}  // namespace orbitview
