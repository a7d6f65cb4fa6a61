// The worksheet of a template, kept as the bytes of its part and changed only where cells are
// written.
//
// A large sheet (hundreds of thousands of cells, tens of megabytes of markup) is never built
// into a tree: opening reads its markup once, checking that it is well formed and noting where
// each row lies, the formulas that span several cells and the groups of shared formulas. A
// written cell is cut out of the text, changed on its own and put back; a new cell or row is
// put in its place. Saving hands out the original bytes with the changed pieces in between, so
// everything that was not written stays as it was, byte for byte.
#pragma once

#include <bit>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xlsx/CellValue.h"
#include "xlsx/PartBuffer.h"

namespace platform::xlsx::detail {

class SheetText {
public:
    SheetText();
    ~SheetText();
    SheetText(const SheetText&) = delete;
    SheetText& operator=(const SheetText&) = delete;

    // Takes the part's bytes. False, with the reason, when its markup is not well formed (see
    // Lexer; also characters a document cannot hold, text or markup outside the root), its root
    // is no worksheet, or its rows are not in ascending order.
    bool load(PartBuffer text, std::string& reason);

    // Whether the cell lies in an array formula (or data table) of several cells, which only
    // changes as a whole.
    bool inMultiCellArray(CellRef cell) const;

    // Writes a value (already checked to fit the cell) keeping the cell's style: a text as an
    // inline string, a number as a number; a formula in the cell is dropped.
    void setValue(CellRef cell, const CellValue& value);

    // Whether a formula was dropped (the calculation chain no longer fits).
    bool formulaDropped() const { return formulaDropped_; }

    // The sheet as it now reads, as pieces in order; valid until the next change.
    std::vector<std::string_view> pieces();

private:
    struct Row;
    struct Range {
        CellRef first, last;
        bool contains(CellRef c) const
        {
            return c.row >= first.row && c.row <= last.row && c.column >= first.column &&
                   c.column <= last.column;
        }
    };

    std::string_view slice(size_t begin, size_t end) const { return {text_.data() + begin, end - begin}; }
    Row& row(int number);
    // Where a cell of the text lies (byte offsets), noted while the text is read.
    struct CellSpan {
        std::uint32_t begin, end;
        std::int32_t column;
    };
    // Block b holds kFirstBlockCells << b cells: a small sheet costs one small block, a sheet
    // of a million cells some ten.
    static constexpr size_t kFirstBlockCells = 4096;
    static size_t blockOf(size_t index) { return size_t(std::bit_width(index / kFirstBlockCells + 1)) - 1; }
    CellSpan& cellSpan(size_t index);
    size_t noteCell(const CellSpan& span);
    void indexCells(Row& row);
    const CellSpan& nthCell(const Row& row, size_t k);
    size_t cellAtOrAfter(const Row& row, int column);
    const CellSpan* cellOf(const Row& row, int column);
    std::string cellText(Row& row, int column, bool* exists);
    void storeCell(Row& row, int column, bool exists, std::string text);
    unsigned newCellStyle(const Row& row, int column);
    void dropSharedText(CellRef master, std::string_view formula);
    void extendDimension(CellRef cell);

    PartBuffer text_;
    std::string prefix_;  // namespace prefix of the sheet's elements ("" or "x:")

    // Where the parts of the sheet lie in the text (byte offsets).
    size_t sheetDataAt_ = 0;  // where a missing sheetData goes
    bool rootEmptyTag_ = false;  // <worksheet .../>: a missing sheetData opens it
    size_t rootBegin_ = 0, rootEnd_ = 0;
    bool hasSheetData_ = false, sheetDataEmptyTag_ = false;
    size_t sheetDataBegin_ = 0, sheetDataEnd_ = 0;  // the whole element
    size_t sheetDataContentEnd_ = 0;                // where its end tag starts
    bool hasDimensionRef_ = false;
    size_t dimensionRefBegin_ = 0, dimensionRefEnd_ = 0;  // the value of dimension@ref
    std::string dimensionRef_;                            // its value now
    size_t colsBegin_ = 0, colsEnd_ = 0;                  // the cols element, if any
    bool colsRead_ = false;
    struct ColumnStyle {
        int min, max;
        unsigned style;
    };
    std::vector<ColumnStyle> columnStyles_;

    // The cells of all rows in the order of the text, in blocks growing twice over.
    std::vector<PartBuffer> cellBlocks_;
    size_t cellCount_ = 0;
    std::vector<std::unique_ptr<Row>> rows_;  // the sheet's rows in file order, then new ones
    std::map<int, Row*> rowByNumber_;
    std::vector<Range> multiCellArrays_;
    std::unordered_map<std::string, std::vector<CellRef>> sharedFormulas_;  // group -> cells
    bool formulaDropped_ = false;
    std::deque<std::string> generated_;  // texts made for pieces()
};

}  // namespace platform::xlsx::detail
