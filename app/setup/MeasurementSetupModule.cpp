/*
 * Fills the registry with factories for the set-up windows and with one command, each under a name
 * from Names.h. Nothing is built here: a lambda runs when it is called, creates its window with
 * the context and the given owner, and hands back the pointer. The lambdas hold the context by
 * reference, so it must outlive any use of them.
 */
#include "setup/MeasurementSetupModule.h"

#include "Names.h"
#include "setup/ModuleInformation.h"
#include "setup/frmDigitalLines.h"
#include "setup/frmSetupOtmetchick.h"
#include "setup/frmSetupProbe.h"
#include "setup/frmSetupRec.h"
#include "setup/frmViewInfoADC.h"

namespace modules {

void RegisterMeasurementSetup(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    registry.registerWindow(names::frmSetupRec, [&ctx](QWidget* owner) { return new frmSetupRec(ctx, owner); });
    registry.registerWindow(names::frmSetupProbe, [&ctx](QWidget* owner) { return new frmSetupProbe(ctx, owner); });
    registry.registerWindow(names::frmSetupFilter, [&ctx](QWidget* owner) { return new frmSetupFilter(ctx, owner); });
    registry.registerWindow(names::frmSetupOtmetchick,
                            [&ctx](QWidget* owner) { return new frmSetupOtmetchick(ctx, owner); });
    registry.registerWindow(names::frmSetupVertuschka,
                            [&ctx](QWidget* owner) { return new frmSetupVertuschka(ctx, owner); });
    registry.registerWindow(names::frmViewInfoADC,
                            [&ctx](QWidget* owner) { return new frmViewInfoADC(ctx, modE502::State(), owner); });
    registry.registerWindow(names::frmDigitalLines, [&ctx](QWidget* owner) { return new frmDigitalLines(ctx, owner); });
    // A command rather than a window, because ShowModuleInformation decides whether frmViewInfoADC
    // opens at all.
    registry.registerCommand(names::HelpADC, [&ctx](int) { setup::ShowModuleInformation(ctx, modE502::State()); });
}

}  // namespace modules
