// The whole program for a test: a fresh configuration in a temporary folder, data files and
// file-type registration kept there too, message boxes recorded, the main window built with
// every module registered.
#pragma once

#include <QString>
#include <memory>

#include "frmMain.h"
#include "settings/SettingsStore.h"
#include "ui/MessageBox.h"

namespace signalview {
class frmViewSignal;
}

namespace editstest {

class ProgramUnderTest {
public:
    ProgramUnderTest();
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    // A record of `frames` frames at 1000 Hz with channel 1 switched on, shown and active; the
    // menus follow it and the main window is shown.
    void record(int32_t frames);
    // Opens the signal window through its menu item and draws it.
    signalview::frmViewSignal* openSignalView();

    QString dir;
    platform::RecordingMessageSink boxes;
    std::unique_ptr<platform::SettingsStore> store;
    std::unique_ptr<modMain::GlobalState> g;
    std::unique_ptr<frmMain> w;
};

}  // namespace editstest
