// What this subsystem registers with the main window: its windows, commands and copy composers.
#include "Modules.h"
#include "services/CalibrationModule.h"
#include "services/PluginAFBaseinModule.h"
#include "services/ServiceToolsModule.h"

namespace modules {

void RegisterServices(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    RegisterServiceTools(registry, ctx);
    RegisterSensorCalibrations(registry, ctx);
    RegisterPluginAFAndBasein(registry, ctx);
}

}  // namespace modules
