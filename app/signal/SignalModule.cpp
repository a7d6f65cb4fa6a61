// What this subsystem registers with the main window: its windows, commands and copy composers.
#include "Modules.h"
#include "Names.h"
#include "model/ProgramHost.h"
#include "signal/frmCopy.h"
#include "signal/SignalMenu.h"
#include "signal/frmServiceLineka.h"
#include "signal/frmSetupColorType.h"
#include "signal/frmSetupLine.h"
#include "signal/frmViewColorProperty.h"
#include "signal/frmViewConsole.h"
#include "signal/frmViewMarker.h"
#include "signal/frmViewSignal.h"
#include "signal/frmViewValue.h"

namespace modules {

// The lambdas keep a reference to ctx and run whenever the registry calls them, so ctx has to
// outlive the registered entries. Each window is created with new and handed the owner it is asked
// for with.
void RegisterSignal(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    registry.registerWindow(names::frmViewSignal,
                            [&ctx](QWidget* owner) { return new signalview::frmViewSignal(ctx, owner); });
    registry.registerWindow(names::frmViewMarker,
                            [&ctx](QWidget* owner) { return new signalview::frmViewMarker(ctx, owner); });
    registry.registerWindow(names::frmServiceLineka,
                            [&ctx](QWidget* owner) { return new signalview::frmServiceLineka(ctx, owner); });
    registry.registerWindow(names::frmViewValue,
                            [&ctx](QWidget* owner) { return new signalview::frmViewValue(ctx, owner); });
    registry.registerWindow(names::frmViewConsole,
                            [&ctx](QWidget* owner) { return new signalview::frmViewConsole(ctx, owner); });
    registry.registerWindow(names::frmViewColorProperty,
                            [&ctx](QWidget* owner) { return new signalview::frmViewColorProperty(ctx, owner); });
    registry.registerWindow(names::frmSetupLine,
                            [&ctx](QWidget* owner) { return new signalview::frmSetupLine(ctx, owner); });
    registry.registerWindow(names::frmSetupColorType,
                            [&ctx](QWidget* owner) { return new signalview::frmSetupColorType(ctx, owner); });
    // The reports' texts reach the console through OutConsole while the main window lives.
    signalview::InstallConsoleOutput(ctx, ctx.host.ownerWindow());
    // The menu takes the same registry and context, so its commands and the windows above work on
    // one shared state.
    signalview::RegisterSignalMenu(registry, ctx);
    // The composer runs when a copy is requested, not during registration. It paints through a
    // temporary frmCopy that lives for one call, so the picture has to be taken into the canvas
    // before the lambda ends. QImage shares its pixels by reference count, so the assignment keeps
    // them alive after the frmCopy is gone.
    registry.registerCopy(QStringLiteral("ViewSignal"), [&ctx](QImage& canvas) {
        signalview::frmViewSignal* view = signalview::OpenSignalView(ctx);
        // Without a signal view the caller's canvas stays exactly as it was passed in.
        if (!view) return;
        signalview::frmCopy copy;
        view->CopyPicture(copy);
        canvas = copy.image();
    });
}

}  // namespace modules
