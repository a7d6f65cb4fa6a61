// A main window with every module registered, on a fresh state and settings store, with the
// simulated E14-140 behind the real library, message boxes recorded and answered from a queue,
// and the run's copies not held back by its refresh interval.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>
#include <initializer_list>
#include <memory>
#include <string>

#include "frmMain.h"
#include "ProgramUnderTest.h"
#include "mainwin/MeasurementRun.h"
#include "model/GlobalState.h"
#include "settings/SettingsStore.h"
#include "ui/MessageBox.h"

namespace runtest {

class RunTest : public ::testing::Test, protected testsupport::ProgramUnderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The simulated module with this scenario (see E140Simulator.h); the test fails on a bad one.
    void module(const std::string& scenario);
    // Switches on exactly the given channels (1..32), of type `type`, on input range 0.
    void channels(std::initializer_list<int> numbers, int type = 5);

    // Streaming into memory (ModeRec 1) of the given channels: a buffer of `frames` frames
    // filled in blocks of `block` frames.
    void streaming(std::initializer_list<int> numbers, int32_t frames, int32_t block);

    // The analysis of a stream of `rate` frames a second per channel: the whole store is the
    // visible window, the marker's level is found automatically and the spectra take off the
    // DC level.
    void analysed(int32_t rate);

    // Recording into a data file (ModeRec 0) of the given channels at freqADC over all channels,
    // into the record `name` in the temporary folder; PathFileData names an earlier file.
    void recording(std::initializer_list<int> numbers, int32_t freqADC, const QString& name);

    // F9, as the menu item's click.
    void pressRecord() { w->Click(QStringLiteral("mnuFileRecord")); }
    // One cycle of the polling timer: the ticks that copy, check and recompute.
    void tick();
    // Lets the simulated module produce `words` words and waits until the worker has taken them.
    void feed(uint64_t words);
    // The module's clock stops waiting (a stop then completes at once).
    void instantClock();

    // Appends `frames` frames to the file at path (a continuous record behind its header): frame
    // n (from 0) is the codes that frameCodes(n, codes) appends to codes.
    void appendFrames(const QString& path, int64_t frames,
                      const std::function<void(int64_t n, std::vector<int16_t>& codes)>& frameCodes);

    // A continuous record of the given channels (switched on, ModeRec 0) at freqADC over all
    // channels, written at path as a recording leaves it: the header, `frames` whole frames of
    // code(c, n) (channel index c, frame n from 0) and `tail` codes of one frame more that the
    // recording did not finish.
    void writeContinuousRecord(const QString& path, std::initializer_list<int> numbers, int32_t freqADC,
                               int64_t frames, int tail, const std::function<int16_t(int, int64_t)>& code);

    // The sample store's frames 1..DataN (32 int16 slots each, as the program holds them) in the
    // file `name` of the temporary folder, for the oracle: its path, or "" when not written.
    QString storeDump(const QString& name);
    // The shown block of the continuous record `record` compared with the Python reading of the
    // record at `block` and `scale`, for the channel indices `channelIndices`; "" when they agree.
    std::string shownBlockAgrees(const QString& record, int block, int scale, const QString& channelIndices);

    // The whole rpm of the window's first revolution that the status bar and the copies print,
    // when both print the same text; else both texts.
    QString speedShown() const;

    // The settings file checked by the Python reader (configparser); "" when all checks held.
    std::string settingsCheck(const QStringList& checks);
    // Runs the Python oracle with these arguments; its standard output, and the exit code.
    struct Oracle {
        int code = -1;
        std::string out, err;
    };
    Oracle oracle(const QStringList& arguments);
    // The same with another oracle script beside the tests.
    Oracle oracle(const QString& script, const QStringList& arguments);

    bool checked(const char* item) const;
    bool enabled(const char* item) const;

    mainwin::MeasurementRun* run = nullptr;
    int remarkClears = 0;  // runs of the callouts' removal
};

}  // namespace runtest
