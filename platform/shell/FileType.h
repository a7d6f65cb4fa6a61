// Registration of the data file type "qdl" with the desktop, in place of the file-class keys of
// the Windows registry: a shared-mime-info package that gives "*.qdl" the type
// application/x-quandrell ("Файл данных Quandrell"), and a desktop entry "Quandrell" whose
// Exec line opens such a file with the program. Both go below the user's data folder
// ($XDG_DATA_HOME, $HOME/.local/share when unset):
//   mime/packages/quandrell.xml      applications/quandrell.desktop
// A file is written only when its content differs from what is there; after a change the
// desktop's caches are refreshed (update-mime-database, update-desktop-database, when
// installed, started detached). Failures are ignored: the program runs on.
#pragma once

#include <QString>

namespace platform {

// The MIME type given to *.qdl files.
inline constexpr const char* QdlMimeType = "application/x-quandrell";

// Content of the two files for a program at programPath (absolute path of the executable).
QString mimePackageXml();
QString desktopEntry(const QString& programPath);

// Writes both files when they differ. Returns how many files were (re)written; 0 when both were
// current or nothing could be written.
int registerFileType(const QString& programPath);

}  // namespace platform
