/*
 * Hands the registry factories for three windows and, for two of them, functions that put the
 * window's picture into a caller's image; windows and pictures are made only when these functions
 * run.
 */
#include "analysis/SpectrModule.h"

#include "Names.h"
#include "analysis/frmSetupSpectrumAnalyser.h"
#include "analysis/frmViewSpectr.h"
#include "analysis/frmViewSpectrum.h"
#include "signal/frmCopy.h"

namespace spectrview {

// The lambdas hold ctx by reference, so it must outlive their last call.
void RegisterSpectr(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    registry.registerWindow(names::frmViewSpectr,
                            [&ctx](QWidget* owner) { return new frmViewSpectr(ctx, owner); });
    registry.registerWindow(names::frmSetupSpectrumAnalyser,
                            [&ctx](QWidget* owner) { return new frmSetupSpectrumAnalyser(ctx, owner); });
    registry.registerCopy(QStringLiteral("ViewSpectr"), [&ctx](QImage& canvas) {
        frmViewSpectr* view = OpenSpectrView(ctx);
        // Without a view the canvas stays exactly as the caller passed it.
        if (!view) return;
        signalview::frmCopy copy;
        // The view must draw into the local copy before its image is taken.
        view->CopyPicture(copy);
        canvas = copy.image();
    });
    registry.registerWindow(names::frmViewSpectrum, [&ctx](QWidget* owner) {
        return new cascadeview::frmViewSpectrum(ctx, owner);
    });
    registry.registerCopy(QStringLiteral("ViewSpectrum"), [&ctx](QImage& canvas) {
        cascadeview::frmViewSpectrum* view = cascadeview::OpenCascadeView(ctx);
        // As above, a null view leaves the canvas untouched.
        if (!view) return;
        signalview::frmCopy copy;
        view->CopyPicture(copy);
        canvas = copy.image();
    });
}

}  // namespace spectrview
