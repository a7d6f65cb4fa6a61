// Common set-up of the data-file tests: a fresh state, a temporary settings store, recording
// message sink and hooks, the block-read stand-in, and the fixtures of the independent writer.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "files/FileHooks.h"
#include "files/modFile.h"
#include "model/GlobalState.h"
#include "ui/MessageBox.h"

namespace testfiles {

class RecordingHooks : public files::FileHooks {
public:
    bool warningShown() const override { return warning; }
    void showWarning(const QString& line) override
    {
        warning = true;
        warningLines.push_back(line);
    }
    void unloadWarning() override { warning = false; }
    bool waitShown() const override { return wait; }
    void unloadWait() override { wait = false; }
    bool reportRunning() const override { return report; }
    void logSaveFile(const QString& path) override { savedPaths.push_back(path); }

    bool warning = false;
    bool wait = false;
    bool report = false;
    std::vector<QString> warningLines;
    std::vector<QString> savedPaths;
};

class DataFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Path of a fixture written by the independent writer.
    static QString fixture(const char* name);
    // A copy of a fixture in this test's own folder (for tests that write).
    QString copyOf(const char* name);
    bool open(const QString& path);
    bool openFixture(const char* name) { return open(fixture(name)); }
    // The settings file as it is on disk, after pending writes.
    QByteArray settingsBytes();
    static QByteArray fileBytes(const QString& path);

    std::unique_ptr<modMain::GlobalState> g = std::make_unique<modMain::GlobalState>();
    std::unique_ptr<modFile::DataFileRecords> f = std::make_unique<modFile::DataFileRecords>();
    platform::RecordingMessageSink sink;
    RecordingHooks hooks;
    QString dir;

private:
    static QString& fixtureDir();
};

}  // namespace testfiles
