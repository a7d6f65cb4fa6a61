/*
 * Ties the name of each tool window to a factory that builds it; this code creates no window
 * itself. The factories capture ctx by reference, so the application context must stay alive for
 * as long as one of them may be called.
 */
#include "services/ServiceToolsModule.h"

#include "Names.h"
#include "mainwin/Launchers.h"
#include "services/frmGenerator.h"
#include "services/frmPlayerSound.h"
#include "services/frmServiceStationaryMode.h"
#include "services/frmPluginVodovod.h"
#include "services/frmServiceEvaluation.h"
#include "services/frmServiceOtmetchick.h"

namespace modules {

// Five factories hand the owner on to their window; the penstock one ignores it and passes only
// the context.
void RegisterServiceTools(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    registry.registerWindow(names::frmServiceEvaluation,
                            [&ctx](QWidget* owner) { return new frmServiceEvaluation(ctx, owner); });
    registry.registerWindow(names::frmGenerator, [&ctx](QWidget* owner) { return new frmGenerator(ctx, owner); });
    registry.registerWindow(names::frmServiceOtmetchick,
                            [&ctx](QWidget* owner) { return new frmServiceOtmetchick(ctx, owner); });
    registry.registerWindow(names::frmPlayerSound, [&ctx](QWidget* owner) { return new frmPlayerSound(ctx, owner); });
    registry.registerWindow(names::frmServiceStationaryMode,
                            [&ctx](QWidget* owner) { return new frmServiceStationaryMode(ctx, owner); });
    // The penstock plug-in, an MDI view of the current meters' velocities.
    registry.registerWindow(names::frmPluginVodovod, [&ctx](QWidget*) { return new frmPluginVodovod(ctx); });
}

}  // namespace modules
