// The reasons of failed archive and workbook operations in the program's language, in the words
// of the system's reasons (files/SystemErrors.h), so that a message never quotes a library's
// English.
#pragma once

#include <QString>

namespace platform::xlsx::detail {

// The reason of a failed archive operation from the library's code and, for the codes of
// system failures, the system's error number.
QString zipErrorText(int zipCode, int systemError);

// The reason of a failed save of the workbook writer (its lxw_error code).
QString workbookWriterErrorText(int lxwError);

}  // namespace platform::xlsx::detail
