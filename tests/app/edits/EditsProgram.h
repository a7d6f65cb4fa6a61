// The whole program for the edits' tests, with a record to edit and the signal window on it.
#pragma once

#include "ProgramUnderTest.h"

namespace signalview {
class frmViewSignal;
}

namespace editstest {

// Started on construction; the main window is closed (as the user closes it) before it goes.
class EditsProgram : public testsupport::ProgramUnderTest {
public:
    EditsProgram();
    ~EditsProgram();

    // A record of `frames` frames at 1000 Hz with channel 1 switched on, shown and active; the
    // menus follow it and the main window is shown.
    void record(int32_t frames);
    // Opens the signal window through its menu item and draws it.
    signalview::frmViewSignal* openSignalView();
};

}  // namespace editstest
