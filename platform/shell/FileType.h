// Registration of the data file type "qdl" with the desktop, in place of the file-class keys of
// the Windows registry: a shared-mime-info package that gives "*.qdl" the type
// application/x-quandrell ("Файл данных Quandrell") with the data file's icon, a desktop entry
// "Quandrell" with the program's icon, a comment and its menu categories, whose Exec line opens
// such a file with the program, and the two icons as PNG pictures of the hicolor theme at the
// sizes desktops ask for. All go below the user's data folder ($XDG_DATA_HOME,
// $HOME/.local/share when unset):
//   mime/packages/quandrell.xml      applications/quandrell.desktop
//   icons/hicolor/<n>x<n>/apps/quandrell.png
//   icons/hicolor/<n>x<n>/mimetypes/application-x-quandrell.png
// A file is written only when its content differs from what is there; after a change the
// desktop's caches are refreshed (update-mime-database, update-desktop-database, when
// installed, started detached; the icon theme's folder is touched). Failures are ignored: the
// program runs on.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <functional>

namespace platform {

// The MIME type given to *.qdl files.
inline constexpr const char* QdlMimeType = "application/x-quandrell";

// The icon names of the program and of its data files in the icon theme.
inline constexpr const char* ProgramIconName = "quandrell";
inline constexpr const char* QdlIconName = "application-x-quandrell";

// The sides in pixels the icons are written at.
inline constexpr std::array<int, 6> IconSides = {16, 32, 48, 64, 128, 256};

// The two pictures, each drawn at a side in pixels. An icon without a picture is not written
// (the entries still name it).
struct FileTypeIcons {
    std::function<QImage(int side)> program;
    std::function<QImage(int side)> dataFile;
};

// Content of the two files for a program at programPath (absolute path of the executable).
QString mimePackageXml();
QString desktopEntry(const QString& programPath);

// Writes the files that differ. Returns how many files were (re)written; 0 when all were current
// or nothing could be written.
int registerFileType(const QString& programPath, const FileTypeIcons& icons = {});

}  // namespace platform
