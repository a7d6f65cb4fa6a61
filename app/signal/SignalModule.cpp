// What this subsystem registers with the main window: its windows, commands and copy composers.
#include "Modules.h"
#include "Names.h"
#include "signal/frmCopy.h"
#include "signal/SignalMenu.h"
#include "signal/frmViewSignal.h"

namespace modules {

void RegisterSignal(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    registry.registerWindow(names::frmViewSignal,
                            [&ctx](QWidget* owner) { return new signalview::frmViewSignal(ctx, owner); });
    signalview::RegisterSignalMenu(registry, ctx);
    registry.registerCopy(QStringLiteral("ViewSignal"), [&ctx](QImage& canvas) {
        signalview::frmViewSignal* view = signalview::OpenSignalView(ctx);
        if (!view) return;
        signalview::frmCopy copy;
        view->CopyPicture(copy);
        canvas = copy.image();
    });
}

}  // namespace modules
