// The whole program for a test: a fresh configuration in a temporary folder (data files and the
// file-type registration kept in test folders too), message boxes recorded, the program started
// and its main window built with every module registered. A TEST body makes one and starts it;
// a fixture takes it as a second base and starts it in SetUp, stops it in TearDown.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "frmMain.h"
#include "model/AnalysisLibrary.h"
#include "model/GlobalState.h"
#include "settings/SettingsStore.h"
#include "ui/MessageBox.h"

namespace testsupport {

struct ProgramOptions {
    modMain::AnalysisLibrary* library = nullptr;  // the analysis exports; the library's own when null
    platform::MessageSink* sink = nullptr;        // answers the boxes; `boxes` when null
    // Settings the program's start is to find (written into the fresh store before the start).
    std::function<void(platform::SettingsStore&)> beforeStart = {};
    // Every module's windows and commands registered; without, the test registers its own.
    bool registerModules = true;
};

class ProgramUnderTest {
public:
    ProgramUnderTest() = default;
    ~ProgramUnderTest() { stop(); }
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    // Starts the program: state, settings store, main window, every module registered (unless
    // the options say otherwise).
    void start(const ProgramOptions& options = {});
    // Starts the program after a clean end (no countdown) and runs the main window's load, as
    // the program's own start does with no file to open.
    void startAndLoad();
    // Starts the program in Russian with every module and opens a record that a Python script
    // writes, as the program opens the file named on its command line: `python` runs `script`
    // with `arguments` and then the record's path, `name` below the program's folder (its folders
    // made), the program started with `options`. False when the script fails or the record does
    // not load.
    bool startOnRecord(const QString& python, const QString& script, const QStringList& arguments,
                       const QString& name, const ProgramOptions& options = {});
    // Deletes the main window (without closing it) and restores the message and data-folder
    // overrides; the destructor does it too.
    void stop();

    QString dir;  // the temporary folder of the settings and the data files
    platform::RecordingMessageSink boxes;
    std::unique_ptr<platform::SettingsStore> store;
    std::unique_ptr<modMain::GlobalState> g;
    std::unique_ptr<frmMain> w;

private:
    bool started_ = false;
};

}  // namespace testsupport
