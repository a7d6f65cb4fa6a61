// Moving a formula's relative references, as copying the formula to another cell does.
#pragma once

#include <string>
#include <string_view>

namespace platform::xlsx::detail {

// The formula as it reads in a cell `rows` below and `columns` right of its own: relative
// references move ("B1*2" one row down is "B2*2"), absolute parts ("$B$1", "B$1") stay, whole
// columns ("A:C") and rows ("1:3") move too. Texts in quotes, sheet names, function names
// and structured references stay as written. A reference moved off the sheet becomes "#REF!".
std::string shiftFormula(std::string_view formula, int rows, int columns);

}  // namespace platform::xlsx::detail
