// Everything a window or a module procedure works with, handed to it at construction: the one
// global state, the settings store, the change notifications, the run state, the open windows
// reachable by the recompute, the main window's services and the library's analysis exports.
// Owned by the main window (the program's) or by a test; passed by reference everywhere.
#pragma once

#include "model/GlobalState.h"

namespace platform {
class SettingsStore;
}

namespace modMain {

class AnalysisLibrary;
class ProgramHost;
class RunState;
class StateEvents;
class ViewSet;

struct AppContext {
    GlobalState& g;
    platform::SettingsStore& store;
    StateEvents& events;
    RunState& run;
    ViewSet& views;
    ProgramHost& host;
    AnalysisLibrary& lib;
};

}  // namespace modMain
