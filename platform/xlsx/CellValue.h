// Values and cell positions of the workbook layer (new protocol workbooks and filled templates).
#pragma once

#include <QString>
#include <cstdint>
#include <variant>

namespace platform::xlsx {

// A value as the reports write it: a 16- or 32-bit integer, a double or a text.
// Numbers are stored as numbers, texts as texts.
using CellValue = std::variant<std::int16_t, std::int32_t, double, QString>;

// A cell by 1-based row and column, as the reports count them (row 1, column 1 = A1).
struct CellRef {
    int row = 0;
    int column = 0;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

// The sheet limits of the file format and the longest text a cell or a note holds.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxTextLength = 32767;

// Empty when the cell lies on a sheet and the value can be stored (a finite number, a text of
// at most kMaxTextLength characters); otherwise the reason, for the caller's message.
QString cellProblem(CellRef cell);
QString valueProblem(const CellValue& value);

}  // namespace platform::xlsx
