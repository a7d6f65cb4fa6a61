// Registration of the service tools that work on the record in memory or stand alone: the
// vibration-state evaluation, the test-signal generator and the artificial marker; and the
// penstock plug-in.
#pragma once

#include "model/AppContext.h"

namespace mainwin {
class Registry;
}

namespace modules {

void RegisterServiceTools(mainwin::Registry& registry, modMain::AppContext& ctx);

}  // namespace modules
