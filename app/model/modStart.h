// Program start and the small application services around it: the library check, the usage
// log entries of the running program, file-type registration, dropped files, the dialogs'
// start folder and the named-configuration key files.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "model/GlobalState.h"
#include "model/modText.h"

class QIcon;

namespace platform {
class SettingsStore;
}

namespace modText {

// The message table of the running program (filled by LoadText at start).
const MessageTable& TextMessage();
const QString& TextMessage(int k);

// Reads `Config\Language` (default 0) and fills the running program's table.
void LoadText(platform::SettingsStore& store);

}  // namespace modText

namespace modLogFile {

// The entries of the running program, appended to the log in the program's data folder.
void LogOn();
void LogOff();
// Why the settings cannot be saved.
void LogSettingsNotSaved(const QString& why);
void LogOpenFile(const modMain::GlobalState& g);
void LogSaveFile(const modMain::GlobalState& g);
void LogSaveFile(const QString& PathFileData);
void LogRecord(const modMain::GlobalState& g);
void LogSetupChannels(const modMain::GlobalState& g);
void LogSetupChannel(const modMain::GlobalState& g, int channel);

}  // namespace modLogFile

namespace modMain {

class StateEvents;

// The required versions of the two libraries.
inline const QString RequiredLibraryVersion = QStringLiteral("3.4.20.630");
inline const QString RequiredVendorVersion = QStringLiteral("3.4.0.2");

// File version of a library ("3.4.20.630"), or an empty text when it is missing.
QString ReadFileVersion(const QString& name);

// One library's line in the about box and the module information, by the library's file name
// here: ("Quandrell.dll", "3.4.20.630") gives "Библиотека libQuandrell.so версии 3.4.20.630".
QString LibraryVersionLine(const QString& name, const QString& version);

// Checks that libQuandrell and the vendor library are present in the required versions and
// reports each that is not; always returns.
void ControlLibrary(platform::SettingsStore& store);

// The program start: the message table, the first continuous-record block, the "On" log
// entry and the lookup tables. The caller shows the main window next.
void StartProgram(GlobalState& g, platform::SettingsStore& store);

// Registers the data file type with the desktop, the program with programIcon and its data
// files with the properties window's data file icon (failures are ignored).
void RegisterFileType(const QIcon& programIcon);

// Whether replacing the data in memory would lose data the user is to be asked about: they are
// not saved, the reminder is on, they are not a continuous record (already on disk), and the
// sample store holds samples (not the empty store of the start or of the recording set-up).
bool UnsavedData(const GlobalState& g, const StateEvents& events);

// Whether the data in memory are a record held in its file: an open continuous record, or samples
// unchanged since they were opened from their file or saved to it (not the empty store).
bool RecordIsItsFile(const GlobalState& g, const StateEvents& events);

// The unsaved-data question "Данные не сохранены, продолжить?", asked only when UnsavedData.
// False when the user answered No; true otherwise.
bool UnsavedDataQuestion(const GlobalState& g, const StateEvents& events);

// A drop of files onto a window: several are refused with message 43; one is opened through
// openFile after the unsaved-data question (when it applies); none does nothing.
void OpenDragDrop(GlobalState& g, const StateEvents& events, const QStringList& paths,
                  const std::function<void()>& openFile);

// Makes `InitDirOpen` usable as the dialogs' start folder: an unusable path (empty, not
// absolute, or below a top-level folder that does not exist - the counterpart of a missing
// drive) becomes the user's home folder; a path that merely does not exist yet stays.
void ControlInitDir(GlobalState& g);

}  // namespace modMain

namespace modReg {

// Named configurations: the whole settings store saved to / restored from a file of the
// Configs folder. A failed save keeps the old file; a restore takes only a file written by
// SaveKey and changes nothing otherwise. True on success.
bool SaveKey(platform::SettingsStore& store, const QString& filePath);
bool RestoreKey(platform::SettingsStore& store, const QString& filePath);

}  // namespace modReg
