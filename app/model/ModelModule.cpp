// What this subsystem registers with the main window: its windows, commands and copy composers.
#include "Modules.h"
#include "Names.h"
#include "model/frmAbout.h"
#include "model/frmAdvice.h"
#include "model/frmEditDateTime.h"
#include "model/frmViewFileProperty.h"
#include "model/frmViewFiles.h"

namespace modules {

void RegisterModel(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    // The common dialogs. The help viewer has no launcher: the dialog whose help it shows opens
    // it modally (modMain::frmHelp::ShowModal).
    registry.registerWindow(names::frmEditDateTime,
                            [&ctx](QWidget* owner) { return new modMain::frmEditDateTime(ctx, owner); });
    registry.registerWindow(names::frmViewFiles,
                            [&ctx](QWidget* owner) { return new modMain::frmViewFiles(ctx, owner); });
    registry.registerWindow(names::frmAdvice, [&ctx](QWidget* owner) { return new modMain::frmAdvice(ctx, owner); });
    registry.registerWindow(names::frmViewFileProperty,
                            [&ctx](QWidget* owner) { return new modMain::frmViewFileProperty(ctx, owner); });
    registry.registerWindow(names::frmAbout, [&ctx](QWidget* owner) { return new modMain::frmAbout(ctx, owner); });
}

}  // namespace modules
