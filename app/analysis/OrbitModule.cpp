/*
 * Registers a factory for the orbit window and a routine that renders its picture copy. Both
 * lambdas hold ctx by reference, so it must outlive the registry's use of them.
 */
#include "analysis/OrbitModule.h"

#include "Names.h"
#include "analysis/frmViewTraectoria.h"
#include "signal/frmCopy.h"

namespace orbitview {

void RegisterOrbit(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    registry.registerWindow(names::frmViewTraectoria,
                            [&ctx](QWidget* owner) { return new frmViewTraectoria(ctx, owner); });
    registry.registerCopy(QStringLiteral("ViewTraectoria"), [&ctx](QImage& canvas) {
        frmViewTraectoria* view = OpenTraectoriaView(ctx);
        // Without a view the canvas stays untouched.
        if (!view) return;
        signalview::frmCopy copy;
        view->CopyPicture(copy);
        canvas = copy.image();
    });
}

}  // namespace orbitview
