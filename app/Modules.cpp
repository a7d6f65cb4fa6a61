/*
 * Passes one registry and one context through each subsystem's Register function in a fixed order,
 * the main window's own registration coming last.
 */
#include "Modules.h"

namespace modules {

void RegisterAll(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    RegisterModel(registry, ctx);
    RegisterFiles(registry, ctx);
    RegisterSignal(registry, ctx);
    RegisterParameters(registry, ctx);
    RegisterSetup(registry, ctx);
    RegisterAnalysis(registry, ctx);
    RegisterServices(registry, ctx);
    RegisterReports(registry, ctx);
    RegisterMainWindow(registry, ctx);
}

}  // namespace modules
