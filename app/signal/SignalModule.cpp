// What this subsystem registers with the main window: its windows, commands and copy composers.
#include "Modules.h"

namespace modules {

void RegisterSignal(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    (void)registry;
    (void)ctx;
}

}  // namespace modules
