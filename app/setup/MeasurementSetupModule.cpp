#include "setup/MeasurementSetupModule.h"

#include "Names.h"
#include "setup/ModuleInformation.h"
#include "setup/frmDigitalLines.h"
#include "setup/frmViewInfoADC.h"

namespace modules {

void RegisterMeasurementSetup(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    registry.registerWindow(names::frmViewInfoADC,
                            [&ctx](QWidget* owner) { return new frmViewInfoADC(ctx, modE502::State(), owner); });
    registry.registerWindow(names::frmDigitalLines, [&ctx](QWidget* owner) { return new frmDigitalLines(ctx, owner); });
    registry.registerCommand(names::HelpADC, [&ctx](int) { setup::ShowModuleInformation(ctx, modE502::State()); });
}

}  // namespace modules
