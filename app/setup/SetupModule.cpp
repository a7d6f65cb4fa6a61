// What this subsystem registers with the main window: its windows, commands and copy composers.
#include "Modules.h"
#include "setup/ChannelSetupModule.h"
#include "setup/MeasurementSetupModule.h"

namespace modules {

void RegisterSetup(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    RegisterMeasurementSetup(registry, ctx);
    RegisterChannelSetup(registry, ctx);
}

}  // namespace modules
