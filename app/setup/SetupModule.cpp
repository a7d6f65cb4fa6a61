// What this subsystem registers with the main window: its windows, commands and copy composers.
#include "Modules.h"
#include "Names.h"
#include "setup/ChannelSetupModule.h"
#include "setup/MeasurementSetupModule.h"
#include "setup/frmConfig.h"
#include "setup/frmSetupObject.h"
#include "setup/frmSetupParameters.h"

namespace modules {

// Registers the other setup modules' windows before its own three. The lambdas build nothing here:
// one makes a new window on each call, with the caller's owner as parent. They hold ctx by
// reference, so ctx must outlive the last call.
void RegisterSetup(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    RegisterMeasurementSetup(registry, ctx);
    RegisterChannelSetup(registry, ctx);
    registry.registerWindow(names::frmSetupParameters,
                            [&ctx](QWidget* owner) { return new frmSetupParameters(ctx, owner); });
    registry.registerWindow(names::frmConfig, [&ctx](QWidget* owner) { return new frmConfig(ctx, owner); });
    registry.registerWindow(names::frmSetupObject, [&ctx](QWidget* owner) { return new frmSetupObject(ctx, owner); });
}

}  // namespace modules
