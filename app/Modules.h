// The composition root: every subsystem registers its windows, commands and copy composers with
// the main window's registry here, once, at program start. Each subsystem folder has one
// Register function (defined in that folder) that lists what the subsystem offers.
#pragma once

#include "mainwin/Launchers.h"
#include "model/AppContext.h"

namespace modules {

void RegisterModel(mainwin::Registry& registry, modMain::AppContext& ctx);       // model/
void RegisterFiles(mainwin::Registry& registry, modMain::AppContext& ctx);       // files/
void RegisterSignal(mainwin::Registry& registry, modMain::AppContext& ctx);      // signal/
void RegisterParameters(mainwin::Registry& registry, modMain::AppContext& ctx);  // parameters/
void RegisterSetup(mainwin::Registry& registry, modMain::AppContext& ctx);       // setup/
void RegisterAnalysis(mainwin::Registry& registry, modMain::AppContext& ctx);    // analysis/
void RegisterServices(mainwin::Registry& registry, modMain::AppContext& ctx);    // services/
void RegisterReports(mainwin::Registry& registry, modMain::AppContext& ctx);     // reports/
void RegisterMainWindow(mainwin::Registry& registry, modMain::AppContext& ctx);  // mainwin/

// All of the above, in this order.
void RegisterAll(mainwin::Registry& registry, modMain::AppContext& ctx);

}  // namespace modules
