/*
 * Hands the main window a factory for the channel set-up dialog; it captures ctx by reference, so
 * ctx must outlive the registration.
 */
#include "setup/ChannelSetupModule.h"

#include "Names.h"
#include "mainwin/Launchers.h"
#include "model/AppContext.h"
#include "setup/frmSetupChannels.h"

namespace modules {

void RegisterChannelSetup(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    registry.registerWindow(names::frmSetupChannels,
                            [&ctx](QWidget* owner) { return new setup::frmSetupChannels(ctx, owner); });
}

}  // namespace modules
