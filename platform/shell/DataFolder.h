// Where the program keeps its own files. The usage log "Quandrell.log" and the folder "Configs"
// of named configurations live beside the program when that folder is writable (as on a
// workstation where the program was unpacked into a folder of its own), else in the user's
// data folder ($XDG_DATA_HOME/Quandrell, $HOME/.local/share/Quandrell when unset).
#pragma once

#include <QString>

namespace platform {

// Folder of the running program file (no trailing '/').
QString programFolder();

// $XDG_DATA_HOME/Quandrell (or $HOME/.local/share/Quandrell); not created here.
QString userDataFolder();

// The program folder when a file can be created in it, else userDataFolder() (created when
// missing). The choice is made once per run; setDataFolderOverride replaces it.
QString dataFolder();

// Tests: use this folder as dataFolder() (an empty text goes back to the rule above).
void setDataFolderOverride(const QString& folder);

// dataFolder() + "/Quandrell.log".
QString logFilePath();

// dataFolder() + "/Configs" (not created here).
QString configsFolder();

}  // namespace platform
