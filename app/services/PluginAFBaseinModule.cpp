/*
 * Registers the factories of two plug-in windows; both hold ctx by reference, so it must outlive
 * them.
 */
#include "services/PluginAFBaseinModule.h"

#include "Names.h"
#include "mainwin/Launchers.h"
#include "services/frmPluginAF.h"
#include "services/frmPluginBasein.h"

namespace modules {

void RegisterPluginAFAndBasein(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    // The owner is ignored, as this window is built from ctx alone.
    registry.registerWindow(names::frmPluginAF, [&ctx](QWidget*) { return new frmPluginAF(ctx); });
    registry.registerWindow(names::frmPluginBasein, [&ctx](QWidget* owner) { return new frmPluginBasein(ctx, owner); });
}

}  // namespace modules
