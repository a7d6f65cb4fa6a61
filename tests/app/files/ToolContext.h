// A program context around a state for the data-file tests and tools, without a main window:
// the running program's settings store, change notifications, run state and open-view set, a
// recording stand-in for the main window's services and the library's own analysis exports.
#pragma once

#include "AppTestContext.h"
#include "model/AnalysisLibrary.h"
#include "model/AppContext.h"
#include "model/OpenViews.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "settings/SettingsStore.h"

namespace testfiles {

struct ToolContext {
    explicit ToolContext(modMain::GlobalState& state)
        : host(state), ctx{state, platform::settings(), events, run, views, host, modMain::Library()}
    {
    }
    ToolContext(const ToolContext&) = delete;
    ToolContext& operator=(const ToolContext&) = delete;

    modMain::StateEvents events;
    modMain::RunState run;
    modMain::ViewSet views;
    apptest::FakeHost host;
    modMain::AppContext ctx;
};

}  // namespace testfiles
