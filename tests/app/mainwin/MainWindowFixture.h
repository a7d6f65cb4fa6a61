// A main window on a fresh state and a settings store of its own, with every message box
// recorded and answered from a queue, and optionally every window and command of the other
// modules stood in for, so that no item is disabled only for a missing target.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "ProgramUnderTest.h"
#include "frmMain.h"
#include "model/AnalysisLibrary.h"
#include "model/GlobalState.h"
#include "settings/SettingsStore.h"
#include "ui/MessageBox.h"

class QApplication;

namespace mainwintest {

QApplication& app();

// The library's analysis exports, with the rotor shape answered by the test when it sets one.
class FixtureLibrary : public modMain::AnalysisLibrary {
public:
    std::function<int32_t()> formaRotor;
    int32_t FormaRotorAccount(modMain::GlobalState& g) override
    {
        return formaRotor ? formaRotor() : AnalysisLibrary::FormaRotorAccount(g);
    }
};

class MainWindowTest : public ::testing::Test, protected testsupport::ProgramUnderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers a stand-in window for every launcher and a recording command for every hook.
    void registerEverything();
    // Only the stand-in windows.
    void registerWindows();
    // Channel n switched on with type t (colour kit of the type left as InitData set it).
    void channel(int n, int type, bool on = true);

    FixtureLibrary library;
    QStringList hooksRun;  // names of the registered commands run, in order
};

}  // namespace mainwintest
