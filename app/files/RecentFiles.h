// The list of recently opened or saved files: nine entries in the settings section "Recent"
// (keys "1" .. "9", "1" the newest; a missing or empty key is an empty entry) and the captions of
// the File menu's items that show them.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class SettingsStore;
}

namespace files {

inline constexpr int RecentFileCount = 9;

// The nine entries, entry 1 first.
QStringList ReadRecentEntries(const platform::SettingsStore& store);

// Puts path at the top of the list: an entry equal to it (exact, case-sensitive comparison)
// moves up to the top and the entries above it move one place down; otherwise every entry moves
// one place down and entry 9 is dropped.
void AddRecentEntry(platform::SettingsStore& store, const QString& path);

// The caption of menu item n (1..9) for a non-empty entry: "&" + n + " " + the path, a path of
// more than 50 characters shortened to its first 10 characters, " ... " and its last 36; every
// '&' of the path doubled so that the menu shows it and takes no mnemonic from it. Empty for an
// empty entry (the item is hidden).
QString RecentFileCaption(int n, const QString& path);

// The nine captions of the current list.
QStringList RecentFileCaptions(const platform::SettingsStore& store);

}  // namespace files
