// Helpers shared by the workbook writer and the template filler: cell addresses, number texts
// and the text escapes of the workbook format.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "xlsx/CellValue.h"

namespace platform::xlsx::detail {

// Column letters of a 1-based column: 1 -> "A", 27 -> "AA", 16384 -> "XFD".
std::string columnName(int column);

// "B3" for row 3, column 2.
std::string cellAddress(CellRef cell);

// Reads "B3" or "$B$3" (letters, then digits, nothing else); nothing when it is no address on
// a sheet.
std::optional<CellRef> parseCellAddress(std::string_view text);

// The number of a numeric value (0 for a text).
double numberOf(const CellValue& value);

// Text of a number as the file stores it: the integer's digits, or the shortest decimal text
// that reads back to the same double. Only for finite numbers.
std::string numberText(double value);

// UTF-8 of a text for a cell or a note. Characters that XML cannot carry (control characters,
// and the carriage return, which readers would turn into a line feed) are written as the
// format's escape _xHHHH_; a literal "_xHHHH_" in the text gets its underscore escaped
// (_x005F_), so that it reads back as written.
std::string escapeText(const QString& text);

// The reverse: a text of the file with its _xHHHH_ escapes resolved.
QString unescapeText(std::string_view utf8);

}  // namespace platform::xlsx::detail
