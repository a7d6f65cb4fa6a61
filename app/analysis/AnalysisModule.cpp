// What this subsystem registers with the main window: its windows, commands and copy composers.
#include "Modules.h"
#include "analysis/OrbitModule.h"
#include "analysis/RotorViewsModule.h"
#include "analysis/SpectrModule.h"
#include "analysis/frmViewFormaRotor.h"

namespace modules {

void RegisterAnalysis(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    rotorview::RegisterRotorViews(registry, ctx);
    spectrview::RegisterSpectr(registry, ctx);
    orbitview::RegisterOrbit(registry, ctx);
    rotorview::RegisterFormaRotor(registry, ctx);
}

}  // namespace modules
