// Shows a saved workbook to the user: the desktop opens it with the program associated with
// its type (a spreadsheet program), as a double click in the file manager would.
#pragma once

#include <QString>

namespace platform::xlsx {

// False when the desktop has no program for it; the caller may ignore that.
bool openForUser(const QString& path);

}  // namespace platform::xlsx
