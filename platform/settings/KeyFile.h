// Saving the settings store (or one section subtree of it) to a file and restoring it, for the
// named configurations kept in the "Configs" folder.
//
// File form: an INI file of the store's own layout (IniDocument.h) plus a signature group
// [QuandrellKeyFile] with Key=<the saved section, empty for the whole store> and Version=1.
// A file without that signature, or one larger than a settings file may be, is refused.
#pragma once

#include <QString>

#include <functional>

namespace platform {

class SettingsStore;

// Path of the named set `name` in configsDir, or an empty text when the name is unusable:
// empty, ".", "..", or containing '/', '\' or a NUL (it would leave the folder), or one of the
// wildcards '*', '?', '[', ']' (a file operation could take it for a pattern of other sets).
QString configFilePath(const QString& configsDir, const QString& name);

// Writes the section (with its nested sections; "" = the whole store) to filePath: first into
// a hidden temporary file beside it, then renamed over it, so a failed save keeps the old file.
// The file gets the user's normal mode (0666 less the umask). Pending changes of the store are
// synced first. False when the file could not be written, with the reason in *why.
bool saveKey(SettingsStore& store, const QString& section, const QString& filePath, QString* why = nullptr);

// Removes what interrupted saves left in configsDir (their hidden temporary and lock files);
// returns how many files went. Run at start, when no save can be under way.
int removeStaleSaveFiles(const QString& configsDir);

// Replaces the section's whole content (with its nested sections; "" = the whole store) by
// that of a file written by saveKey for the same section, then syncs. The file is parsed and
// checked first; a missing, unreadable or foreign file changes nothing and gives false, and so
// does content that would take the settings file past its size limit.
// Keys for which keepLive answers true (full keys such as "Config/Record") keep the values the
// store holds now, and stay missing when it holds none, whatever the file says.
bool restoreKey(SettingsStore& store, const QString& section, const QString& filePath,
                const std::function<bool(const QString& fullKey)>& keepLive = {});

}  // namespace platform
