// Where the program keeps its own files. The usage log "Quandrell.log", the folder "Configs"
// of named configurations and the data files kept at an end by the system live beside the
// program when that folder is writable (as on a workstation where the program was unpacked into
// a folder of its own), else in the user's data folder ($XDG_DATA_HOME/Quandrell,
// $HOME/.local/share/Quandrell when unset). A data file kept at an end that the data folder
// cannot take (removed, read-only, full) goes to the user's data folder, then beside the
// settings file.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// An XDG base folder: the environment variable's value when it is an absolute path, else
// $HOME + "/" + fallback ("XDG_DATA_HOME", ".local/share").
QString xdgBaseFolder(const char* variable, const char* fallback);

// Folder of the running program file (no trailing '/').
QString programFolder();

// $XDG_DATA_HOME/Quandrell (or $HOME/.local/share/Quandrell); not created here.
QString userDataFolder();

// The program folder when a file can be created in it, else userDataFolder() (created when
// missing). The choice is made once per run; setDataFolderOverride replaces it.
QString dataFolder();

// The rule itself: programDir when a file can be created in it, else userDir (created when
// missing).
QString chooseDataFolder(const QString& programDir, const QString& userDir);

// Tests: use this folder as dataFolder() (an empty text goes back to the rule above).
void setDataFolderOverride(const QString& folder);

// dataFolder() + "/Quandrell.log".
QString logFilePath();

// dataFolder() + "/Configs" (not created here).
QString configsFolder();

// dataFolder() + "/Quandrell.kept": the data files an end of the program by the system wrote
// for the data in memory, until the next start has told the user of them.
QString keptRecordsListPath();
// The list "Quandrell.kept" of another folder.
QString keptRecordsListPath(const QString& folder);

// The folders an end by the system may keep the data in memory in, in the order they are tried:
// the data folder, then the user's data folder, then the folder of the settings file
// `settingsFile`; each once, however it is spelt.
QStringList keptRecordFolders(const QString& settingsFile);

// The folders where an earlier run may have kept data and left its list "Quandrell.kept": those
// of keptRecordFolders, and the program's folder (an earlier run's data folder when it was
// writable then) unless the data folder is set by setDataFolderOverride.
QStringList keptRecordListFolders(const QString& settingsFile);

}  // namespace platform
