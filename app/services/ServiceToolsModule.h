// Registration of the service tools that work on the record in memory or stand alone: the
// vibration-state evaluation, the test-signal generator, the artificial marker, the sound
// player and the stationary mode; and the penstock plug-in.
#pragma once

#include "model/AppContext.h"

namespace mainwin {
class Registry;
}

namespace modules {

void RegisterServiceTools(mainwin::Registry& registry, modMain::AppContext& ctx);

}  // namespace modules
