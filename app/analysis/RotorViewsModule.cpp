/*
 * Registers the per-pole diagram and the harmonic spectrum with the main window, one call for
 * each.
 */
#include "analysis/RotorViewsModule.h"

#include "analysis/frmViewFormaRotorDiagram.h"
#include "analysis/frmViewFormaRotorSpectr.h"

namespace rotorview {

void RegisterRotorViews(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    RegisterFormaRotorDiagram(registry, ctx);
    RegisterFormaRotorSpectr(registry, ctx);
}

}  // namespace rotorview
