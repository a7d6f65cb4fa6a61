// Shows a saved workbook to the user: the desktop opens it with the program associated with
// its type (a spreadsheet program), as a double click in the file manager would.
#pragma once

#include <QString>
#include <functional>

namespace platform::xlsx {

// Asks the desktop to open the file. False, with a message that names the file, when no
// program on the desktop opens files of its type (none declares the type, nor is associated
// with it), or the desktop could not be asked. The desktop's opener (xdg-open) ends later: when
// it ends with a failure (the program it starts cannot be started, or fails at once), within
// a minute of the request, `failedLater` is called with a message that names the file and why.
bool openForUser(const QString& path, QString* error = nullptr,
                 std::function<void(const QString& message)> failedLater = {});

}  // namespace platform::xlsx
