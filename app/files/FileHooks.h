// What the data-file procedures need from the rest of the program: the warning bubble that
// says a file is being read, the wait window, the report-running flag, the usage-log line of
// a save, and the library's block read of a continuous record. The program installs its own
// implementations; until then (and in tests and tools) the defaults below stand in: no bubble,
// no report, no log line, and the block read through the library binding.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace files {

class FileHooks {
public:
    virtual ~FileHooks() = default;

    // The warning bubble (one line of text; the other two lines empty).
    virtual bool warningShown() const { return false; }
    virtual void showWarning(const QString& /*line*/) {}
    virtual void unloadWarning() {}
    // The wait window: unloaded before a message box of the open.
    virtual bool waitShown() const { return false; }
    virtual void unloadWait() {}
    // A report is running: the open shows no bubble and closes no wait window.
    virtual bool reportRunning() const { return false; }
    // The usage-log line of a saved file.
    virtual void logSaveFile(const QString& /*path*/) {}
};

// The hooks in force; set nullptr to restore the defaults.
FileHooks& fileHooks();
void setFileHooks(FileHooks* hooks);

// The library's block read of a continuous record: the file named by nativePath (the path in the
// file system's own encoding, as the library opens it) is read: frameCount frames of the channels
// switched on in channelOn, starting at block firstBlock (1-based, blocks of frameCount frames) behind
// headerBytes of header, every decimation-th frame kept, into frames (frameCount x 32 codes).
// Returns the library's status code, 0 on success.
using SolidBlockReader = std::function<int32_t(int32_t frameCount, int32_t channelCount, int32_t headerBytes,
                                               int32_t firstBlock, const QByteArray& nativePath,
                                               int32_t differential, const int32_t* channelOn,
                                               int16_t* frames, int32_t decimation)>;

// The block read in force: the library's, unless a test or tool installed another.
const SolidBlockReader& solidBlockReader();
void setSolidBlockReader(SolidBlockReader reader);  // empty restores the library's

// Called with the path once a reader has checked a file's length and is about to read its
// samples. Nothing by default; a test cuts the file short there, as another program (a copy
// still running, a share that goes away) may do at any moment of the read.
void beforeSamplesRead(const QString& path);
void setBeforeSamplesRead(std::function<void(const QString& path)> observer);  // empty: nothing

}  // namespace files
