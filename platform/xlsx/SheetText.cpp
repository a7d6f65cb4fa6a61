/*
 * Edits single cells of a worksheet without building a tree of it. Loading reads the bytes once,
 * refuses a sheet whose rows or cells cannot be addressed without doubt, and notes byte offsets;
 * the bytes themselves are not altered afterwards. A write takes the cell's present markup as a
 * copy, rebuilds it and stores the result with its row, so later writes to the same cell start
 * from that result. Producing the output turns the stored markup into edits on the original
 * offsets, sorts them and interleaves them with untouched slices. Loading must succeed before
 * anything is written, and the slices point into this object's own memory.
 */
#include "xlsx/SheetText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <pugixml.hpp>

#include "xlsx/FormulaShift.h"
#include "xlsx/Markup.h"
#include "xlsx/Ooxml.h"

namespace platform::xlsx::detail {

namespace {

// By default pugixml drops text of only white space, comments and processing instructions. They
// are kept here because a cell parsed with these flags is printed back into the sheet.
constexpr unsigned kCellParseFlags =
    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi;

// Takes the whole text or nothing: "12a", an empty text, a leading space and a number too large
// for int all give nullopt. A minus sign is accepted, so callers check the lower bound themselves.
std::optional<int> parseInt(std::string_view text)
{
    int value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

struct CellRange {
    CellRef first, last;
};

// The corners may come in any order: "C5:A2" gives first A2 and last C5. An address without a
// colon is a range of one cell, with first equal to last.
std::optional<CellRange> parseRange(std::string_view text)
{
    const size_t colon = text.find(':');
    const auto a = parseCellAddress(text.substr(0, colon));
    const auto b = colon == std::string_view::npos ? a : parseCellAddress(text.substr(colon + 1));
    if (!a || !b) return std::nullopt;
    return CellRange{{std::min(a->row, b->row), std::min(a->column, b->column)},
                     {std::max(a->row, b->row), std::max(a->column, b->column)}};
}

// Raw format adds no indentation or line breaks, which would become text inside the cell.
std::string print(pugi::xml_node node)
{
    StringWriter writer;
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    // The string is a member of the local writer, so without the move it would be copied.
    return std::move(writer.out);
}

// The elements of a worksheet that come before its sheetData.
bool beforeSheetData(std::string_view name)
{
    // The schema fixes the order of a worksheet's children. The end of the last of these found is
    // where a missing sheetData may be put.
    return named(name, "sheetPr") || named(name, "dimension") || named(name, "sheetViews") ||
           named(name, "sheetFormatPr") || named(name, "cols");
}

}  // namespace

// A row of the text or one made by a write. For a row of the text the four offsets cut it up:
// begin to startEnd is its start tag, startEnd to contentEnd its cells, contentEnd to end its end
// tag. With an empty tag the last three are equal.
struct SheetText::Row {
    int number = 0;
    bool isNew = false;     // made by a write; not in the text
    bool hasNumber = true;  // its tag says its number
    bool emptyTag = false;  // <row .../>
    size_t begin = 0, startEnd = 0, contentEnd = 0, end = 0;
    size_t firstCell = 0, cellCount = 0;  // its cells in the text, in the order of the text

    bool cellsIndexed = false;
    std::vector<std::uint32_t> byColumn;  // the cells' order by column when the text has another
    // A column is never in both maps: the choice depends on whether the text holds the cell, which
    // does not change after loading. Being ordered maps, they also give the new cells in ascending
    // columns.
    std::map<int, std::string> changed;   // cells of the text by column -> their new markup
    std::map<int, std::string> added;     // new cells by column -> their markup
    bool dropSpans = false;               // its hint of the first and last column no longer holds
};

// Defined here and not in the header, because the vector of unique_ptr to Row needs the complete
// Row to destroy its elements.
SheetText::SheetText() = default;
SheetText::~SheetText() = default;

// Walks the tags once and acts by depth: 0 is the root, 1 its children, 2 the rows, 3 the cells, 4
// what lies in a cell. On failure the members keep whatever was noted up to that point, so the
// object is not fit for use.
bool SheetText::load(PartBuffer text, std::string& reason)
{
    text_ = std::move(text);
    const std::string_view all = text_.view();
    // Cell offsets are stored in 32 bits, so every position in the text must fit.
    if (all.size() >= std::numeric_limits<std::uint32_t>::max()) {
        reason = "лист больше 4 ГБ";
        return false;
    }
    if (const size_t bad = firstBadCharacter(all); bad != size_t(-1)) {
        reason = "недопустимый символ, позиция " + std::to_string(bad);
        return false;
    }
    // The mark is only skipped for reading. Offsets still count from the first byte of the buffer,
    // so the mark is handed out again with the rest.
    const size_t bom = all.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // the byte order mark some writers put first
    Lexer lexer(all, bom, all.size());
    Nesting nesting(all);  // the elements around the current tag
    bool inSheetData = false;
    Row* row = nullptr;  // the row being read
    int lastRow = 0, lastColumn = 0;
    bool rowSorted = true;  // the row's cells so far in ascending columns
    CellRef cell;
    bool inCell = false;
    size_t openCell = 0;
    // Returns false so that a caller can set the reason and leave in one statement.
    const auto broken = [&](const std::string& why, size_t at) {
        reason = why + ", позиция " + std::to_string(at);
        return false;
    };
    // A row's cells each at a column of their own; else another reader takes another of them
    // for the cell than the one written.
    const auto cellsApart = [&](const Row& r) {
        // Strictly ascending columns cannot repeat, so the sort is spent only on the rare other
        // rows. Columns 1, 3, 2 pass; 3, 2 and then a cell without an address fail, since that
        // cell also counts as column 3.
        if (rowSorted) return true;
        std::vector<std::int32_t> columns(r.cellCount);
        for (size_t k = 0; k < r.cellCount; ++k) columns[k] = cellSpan(r.firstCell + k).column;
        std::sort(columns.begin(), columns.end());
        return std::adjacent_find(columns.begin(), columns.end()) == columns.end();
    };
    Tag tag;
    int step;
    while ((step = lexer.next(tag)) > 0) {
        // For a start or empty tag the depth before the step is the number of elements around it;
        // for an end tag it is the depth after the step. Both ends of an element are thus handled
        // under the same number.
        const size_t depthBefore = nesting.depth();
        if (!nesting.step(lexer, tag)) return broken(nesting.reason, nesting.offset);
        if (tag.kind == Tag::Other) continue;
        if (tag.kind == Tag::End) {
            const size_t depth = nesting.depth();
            if (depth == 1) {
                if (inSheetData) {
                    inSheetData = false;
                    sheetDataContentEnd_ = tag.begin;
                    sheetDataEnd_ = tag.end;
                } else if (named(tag.name, "cols")) {
                    colsEnd_ = tag.end;
                }
                if (!hasSheetData_ && beforeSheetData(tag.name)) sheetDataAt_ = tag.end;
            } else if (depth == 2 && row) {
                // The pointer is set only between a row's start and end tags, so an end tag at
                // this depth is that row's.
                row->contentEnd = tag.begin;
                row->end = tag.end;
                if (!cellsApart(*row)) return broken("две ячейки с одним адресом в строке " + std::to_string(row->number), row->begin);
                row = nullptr;
            } else if (depth == 3 && inCell) {
                cellSpan(openCell).end = std::uint32_t(tag.end);
                inCell = false;
            }
            continue;
        }
        const size_t depth = depthBefore;
        if (depth == 0) {
            if (!named(tag.name, "worksheet")) return broken("корневой элемент не лист", tag.begin);
            // What stands before the local name is the prefix: "x:worksheet" has 11 characters,
            // "worksheet" has 9, and the first 2, "x:", are kept. New elements are written with it
            // so that they fall in the sheet's namespace.
            prefix_ = std::string(tag.name.substr(0, tag.name.size() - std::string_view("worksheet").size()));
            sheetDataAt_ = tag.end;
            rootEmptyTag_ = tag.kind == Tag::Empty;
            rootBegin_ = tag.begin;
            rootEnd_ = tag.end;
        } else if (depth == 1) {
            // Only the first sheetData counts; rows in another one are not noted.
            if (named(tag.name, "sheetData") && !hasSheetData_) {
                hasSheetData_ = true;
                sheetDataBegin_ = tag.begin;
                sheetDataContentEnd_ = sheetDataEnd_ = tag.end;
                sheetDataEmptyTag_ = tag.kind == Tag::Empty;
                inSheetData = !sheetDataEmptyTag_;
            } else if (named(tag.name, "dimension")) {
                forEachAttribute(tag.attributes,
                                 [&](std::string_view name, std::string_view value, size_t, size_t) {
                                     if (name != "ref" || hasDimensionRef_) return;
                                     hasDimensionRef_ = true;
                                     // The value is a view into the text, so the pointer
                                     // difference is its offset. The output later replaces just
                                     // these bytes.
                                     dimensionRefBegin_ = size_t(value.data() - all.data());
                                     dimensionRefEnd_ = dimensionRefBegin_ + value.size();
                                     dimensionRef_ = std::string(value);
                                 });
            } else if (named(tag.name, "cols")) {
                colsBegin_ = tag.begin;
                colsEnd_ = tag.end;
            }
            if (tag.kind == Tag::Empty && !hasSheetData_ && beforeSheetData(tag.name)) sheetDataAt_ = tag.end;
        } else if (depth == 2 && inSheetData && named(tag.name, "row")) {
            // A row without its number follows the one before it; so does a cell.
            const auto r = attribute(tag.attributes, "r");
            // After row 3 a row without a number is row 4; at the start of the sheet it is row 1.
            const auto number = r ? parseInt(*r) : std::optional<int>(lastRow + 1);
            if (!number || *number < 1 || *number > kMaxRows)
                return broken("неверный номер строки", tag.begin);
            // Equal numbers are refused too. Ascending rows let the output place a new row before
            // the first one with a higher number.
            if (*number <= lastRow) return broken("строки не по порядку", tag.begin);
            auto entry = std::make_unique<Row>();
            entry->number = lastRow = *number;
            entry->hasNumber = r.has_value();
            entry->begin = tag.begin;
            entry->startEnd = tag.end;
            entry->emptyTag = tag.kind == Tag::Empty;
            entry->firstCell = cellCount_;
            // An empty row does not become the current row, since no end tag will come to complete
            // it.
            if (entry->emptyTag) entry->contentEnd = entry->end = tag.end;
            rowByNumber_[*number] = entry.get();
            if (!entry->emptyTag) row = entry.get();
            rows_.push_back(std::move(entry));
            lastColumn = 0;
            rowSorted = true;
        } else if (depth == 3 && row && named(tag.name, "c")) {
            // A cell's address names its row: one that names another row is read by other
            // programs in that row, and a value written for this place would show elsewhere.
            const auto r = attribute(tag.attributes, "r");
            const auto address = r ? parseCellAddress(*r) : std::nullopt;
            if (r && !address) return broken("неверный адрес ячейки «" + std::string(*r) + "»", tag.begin);
            if (address && address->row != row->number)
                return broken("ячейка " + std::string(*r) + " в строке " + std::to_string(row->number), tag.begin);
            // A cell without an address stands one column right of the cell before it in the text,
            // or in column 1 when it is the row's first.
            cell = {row->number, address ? address->column : lastColumn + 1};
            if (cell.column > kMaxColumns) return broken("ячейка за пределами листа", tag.begin);
            rowSorted = rowSorted && cell.column > lastColumn;
            lastColumn = cell.column;
            inCell = tag.kind == Tag::Start;
            // The end noted here is final for an empty tag; for a start tag it is replaced when
            // the cell's end tag is read.
            openCell = noteCell({std::uint32_t(tag.begin), std::uint32_t(tag.end), cell.column});
            ++row->cellCount;
        } else if (depth == 4 && inCell && named(tag.name, "f")) {
            const std::string_view type = attribute(tag.attributes, "t").value_or("");
            if (type == "array" || type == "dataTable") {
                const auto range = parseRange(attribute(tag.attributes, "ref").value_or(""));
                // An array formula over a single cell is not noted, so it can be overwritten like
                // an ordinary formula.
                if (range && !(range->first == range->last))
                    multiCellArrays_.push_back({range->first, range->last});
            } else if (type == "shared") {
                // Every cell of the group is listed, the one with the formula's text included, so
                // that the group can be found when that text goes.
                sharedFormulas_[std::string(attribute(tag.attributes, "si").value_or(""))].push_back(cell);
            }
        }
    }
    // A negative step is a failure of the lexer; zero is the end of the text, where the nesting
    // gets its last check.
    if (step < 0) return broken(lexer.reason, lexer.offset);
    if (!nesting.finish(lexer)) return broken(nesting.reason, nesting.offset);
    return true;
}

// Writing does not ask this by itself, so the caller has to do so before it sets a value.
bool SheetText::inMultiCellArray(CellRef cell) const
{
    return std::any_of(multiCellArrays_.begin(), multiCellArrays_.end(),
                       [&](const Range& r) { return r.contains(cell); });
}

// Makes the row when the sheet has none of that number. The rows are held by pointer, so a
// reference returned here stays good when more rows are added.
SheetText::Row& SheetText::row(int number)
{
    const auto at = rowByNumber_.find(number);
    if (at != rowByNumber_.end()) return *at->second;
    auto entry = std::make_unique<Row>();
    entry->number = number;
    entry->isNew = true;
    // A new row has no cells in the text, so there is nothing to index.
    entry->cellsIndexed = true;
    Row& made = *entry;
    rowByNumber_[number] = &made;
    rows_.push_back(std::move(entry));
    return made;
}

// The row's cells are looked up by column; the text nearly always has them in that order.
void SheetText::indexCells(Row& row)
{
    // Done at the first access to the row. Cells already in order leave byColumn empty, which
    // reads as the order of the text; columns 1, 3, 2 give 0, 2, 1.
    row.cellsIndexed = true;
    bool sorted = true;
    for (size_t k = 1; k < row.cellCount && sorted; ++k)
        sorted = cellSpan(row.firstCell + k - 1).column <= cellSpan(row.firstCell + k).column;
    if (sorted) return;
    row.byColumn.resize(row.cellCount);
    for (size_t k = 0; k < row.cellCount; ++k) row.byColumn[k] = std::uint32_t(k);
    std::stable_sort(row.byColumn.begin(), row.byColumn.end(), [&](std::uint32_t a, std::uint32_t b) {
        return cellSpan(row.firstCell + a).column < cellSpan(row.firstCell + b).column;
    });
}

// The row's k-th cell by column.
const SheetText::CellSpan& SheetText::nthCell(const Row& row, size_t k)
{
    return cellSpan(row.firstCell + (row.byColumn.empty() ? k : row.byColumn[k]));
}

// The place (by column) of the row's first cell at or right of the column.
size_t SheetText::cellAtOrAfter(const Row& row, int column)
{
    // Binary search, which needs the row indexed first. With columns 1, 3, 6 a search for 4 gives
    // place 2, and a search for 7 gives 3, the cell count, meaning there is none.
    size_t low = 0, high = row.cellCount;
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (nthCell(row, mid).column < column)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

const SheetText::CellSpan* SheetText::cellOf(const Row& row, int column)
{
    const size_t k = cellAtOrAfter(row, column);
    return k < row.cellCount && nthCell(row, k).column == column ? &nthCell(row, k) : nullptr;
}

SheetText::CellSpan& SheetText::cellSpan(size_t index)
{
    const size_t block = blockOf(index);
    // The blocks before block b hold 4096 times (2 to the power b, less 1) cells. Index 5000 lies
    // in block 1, which starts at 4096, so it is entry 904 there.
    const size_t first = kFirstBlockCells * ((size_t(1) << block) - 1);
    return reinterpret_cast<CellSpan*>(cellBlocks_[block].data())[index - first];
}

size_t SheetText::noteCell(const CellSpan& span)
{
    // A new block is needed just when the next index falls past the last one: at index 4096 block
    // 1 is added with room for 8192 cells.
    if (blockOf(cellCount_) == cellBlocks_.size())
        cellBlocks_.emplace_back((kFirstBlockCells << cellBlocks_.size()) * sizeof(CellSpan));
    const size_t index = cellCount_++;
    cellSpan(index) = span;
    return index;
}

// The markup of a cell as it now reads; exists is false for a cell the sheet does not hold yet.
std::string SheetText::cellText(Row& row, int column, bool* exists)
{
    // Both ways of storing a cell come through here first, so any row with changed or added cells
    // is already indexed when the output is made.
    if (!row.cellsIndexed) indexCells(row);
    if (const CellSpan* c = cellOf(row, column)) {
        *exists = true;
        const auto changed = row.changed.find(column);
        return changed != row.changed.end() ? changed->second : std::string(slice(c->begin, c->end));
    }
    *exists = false;
    // A cell added by an earlier write still reports exists as false, because the text does not
    // hold it. Storing then puts it among the added cells again.
    if (const auto added = row.added.find(column); added != row.added.end()) return added->second;
    std::string text = "<" + prefix_ + "c r=\"" + cellAddress({row.number, column}) + "\"";
    if (const unsigned style = newCellStyle(row, column)) text += " s=\"" + std::to_string(style) + "\"";
    return text + "/>";
}

void SheetText::storeCell(Row& row, int column, bool exists, std::string text)
{
    if (exists) {
        row.changed[column] = std::move(text);
    } else {
        // The row's optional hint of its first and last column would no longer hold.
        row.dropSpans = !row.isNew;
        row.added[column] = std::move(text);
    }
}

// A new cell takes the style the program would give it: that of its row when the row has one
// of its own, else that of its column.
unsigned SheetText::newCellStyle(const Row& row, int column)
{
    if (!row.isNew) {
        Lexer lexer(text_.view(), row.begin, row.startEnd);
        Tag tag;
        lexer.next(tag);
        const std::string_view custom = attribute(tag.attributes, "customFormat").value_or("");
        // A row with its own format decides alone: its style is returned even when it is 0, and
        // the column is not looked at.
        if (!custom.empty() && std::strchr("1tTyY", custom.front())) {
            const std::string_view s = attribute(tag.attributes, "s").value_or("0");
            unsigned style = 0;
            std::from_chars(s.data(), s.data() + s.size(), style);
            return style;
        }
    }
    if (!colsRead_) {
        // Set before parsing, so the cols element is read at most once, whatever comes of it.
        colsRead_ = true;
        pugi::xml_document cols;
        if (colsEnd_ > colsBegin_ &&
            cols.load_buffer(text_.data() + colsBegin_, colsEnd_ - colsBegin_, kCellParseFlags))
            for (pugi::xml_node col : cols.first_child().children())
                if (named(col, "col"))
                    columnStyles_.push_back({col.attribute("min").as_int(), col.attribute("max").as_int(),
                                             col.attribute("style").as_uint()});
    }
    unsigned style = 0;
    // When ranges overlap, the last one wins. A column outside all of them gets 0, and then no
    // style attribute is written for the new cell.
    for (const ColumnStyle& c : columnStyles_)
        if (c.min <= column && column <= c.max) style = c.style;
    return style;
}

// The cell's markup is changed as text: its tag loses the type and metadata attributes, its
// formula, value and inline string go, and the new value is put before its extensions; any
// other attribute or content stays as written.
void SheetText::setValue(CellRef cell, const CellValue& value)
{
    // Creates the row if need be; the cell itself is stored only at the end of this method.
    Row& row = this->row(cell.row);
    bool exists = false;
    const std::string markup = cellText(row, cell.column, &exists);
    Lexer lexer(markup, 0, markup.size());
    Tag tag;
    lexer.next(tag);
    // The tag is reused for the children below, while the name is needed again for the end tag.
    const std::string name(tag.name);
    const QString* text = std::get_if<QString>(&value);

    std::string out;
    out.reserve(markup.size() + 64);
    out.append(1, '<').append(name);
    bool hasAddress = false;
    forEachAttribute(tag.attributes, [&](std::string_view attr, std::string_view, size_t b, size_t e) {
        hasAddress = hasAddress || attr == "r";
        // Nothing is put between the attributes here, so each range has to bring the space before
        // it.
        if (attr != "t" && attr != "cm" && attr != "vm") out += tag.attributes.substr(b, e - b);
    });
    if (!hasAddress) out.append(" r=\"").append(cellAddress(cell)).append("\"");
    // A number needs no type attribute: without one the cell is numeric.
    if (text) out += " t=\"inlineStr\"";
    out += '>';

    std::string element;  // the new value
    if (text) {
        // Without this attribute, spaces at either end of the text may be dropped by the program
        // that opens the sheet. Spaces inside the text do not need it.
        const bool preserve = !text->isEmpty() && (text->front().isSpace() || text->back().isSpace());
        element.append("<").append(prefix_).append("is><").append(prefix_).append(
            preserve ? "t xml:space=\"preserve\">" : "t>");
        for (const char ch : escapeText(*text)) {
            switch (ch) {
                case '&':
                    element += "&amp;";
                    break;
                case '<':
                    element += "&lt;";
                    break;
                case '>':
                    element += "&gt;";
                    break;
                default:
                    element += ch;
            }
        }
        element.append("</").append(prefix_).append("t></").append(prefix_).append("is>");
    } else {
        element.append("<").append(prefix_).append("v>").append(numberText(numberOf(value)));
        element.append("</").append(prefix_).append("v>");
    }

    // The cell's children, as they come; text between them is kept.
    bool placed = false;
    if (tag.kind == Tag::Start) {
        // The copied markup ends with the cell's end tag, so the last opening bracket is that
        // tag's. Leaving it out makes depth 0 below mean a direct child of the cell.
        const size_t contentEnd = markup.rfind('<');  // of the cell's end tag
        Lexer children(markup, tag.end, contentEnd);
        // Everything before this offset has been copied or dropped. With the children f, v, extLst
        // it moves past f, then past v; at extLst the new value is written, and the rest is copied
        // from there.
        size_t at = tag.end, childBegin = 0;
        std::string_view childName;
        bool formulaSeen = false;
        int depth = 0;
        while (children.next(tag) > 0) {
            if (tag.kind == Tag::Other) continue;
            if (depth == 0) {
                childBegin = tag.begin;
                childName = tag.name;
            }
            if (tag.kind == Tag::Start) ++depth;
            if (tag.kind == Tag::End) --depth;
            // Goes on only when a direct child is complete: at its empty tag, or at the end tag
            // that brings the depth back to 0.
            if (depth > 0 || tag.kind == Tag::Start) continue;
            // A whole child: childBegin to tag.end.
            if (!placed && named(childName, "extLst")) {
                out.append(markup, at, childBegin - at).append(element);
                placed = true;
                at = childBegin;
            }
            const bool formula = !formulaSeen && named(childName, "f");
            if (formula) {
                formulaSeen = formulaDropped_ = true;
                // This may store new markup for other cells, even in this row. The markup being
                // edited here is a copy and is not disturbed.
                dropSharedText(cell, std::string_view(markup).substr(childBegin, tag.end - childBegin));
            }
            if (formula || named(childName, "v") || named(childName, "is")) {
                out.append(markup, at, childBegin - at);
                at = tag.end;
            }
        }
        out.append(markup, at, contentEnd - at);
    }
    // Also the way for a cell that was an empty tag or has no extensions.
    if (!placed) out += element;
    out.append("</").append(name).append(">");
    storeCell(row, cell.column, exists, std::move(out));
    extendDimension(cell);
}

// The cell holding the text of a shared formula loses it: the other cells of the group get
// their own copy of it, moved to their place.
void SheetText::dropSharedText(CellRef master, std::string_view formula)
{
    // Rare enough to read with the XML parser, which resolves the formula's entities.
    pugi::xml_document doc;
    doc.load_buffer(formula.data(), formula.size(), kCellParseFlags, pugi::encoding_utf8);
    const pugi::xml_node f = doc.first_child();
    // A cell that only refers to the group has no text of its own, and losing it harms no other
    // cell. It stays listed, and is passed over later because its formula is gone.
    if (std::string_view(f.attribute("t").value()) != "shared" || !*f.text().get()) return;
    const std::string text = f.text().get();
    const auto members = sharedFormulas_.find(f.attribute("si").value());
    if (members == sharedFormulas_.end()) return;
    for (const CellRef member : members->second) {
        if (member == master) continue;
        Row& row = this->row(member.row);
        bool exists = false;
        const std::string markup = cellText(row, member.column, &exists);
        if (!exists) continue;
        pugi::xml_document cellDoc;
        cellDoc.load_buffer(markup.data(), markup.size(), kCellParseFlags, pugi::encoding_utf8);
        pugi::xml_node c = cellDoc.first_child();
        pugi::xml_node mf = child(c, "f");
        // Skips cells whose shared formula an earlier write has already removed.
        if (!mf || std::string_view(mf.attribute("t").value()) != "shared") continue;
        mf.remove_attribute("t");
        mf.remove_attribute("si");
        mf.remove_attribute("ref");
        // With the master at B2 and a member at C5 the formula is moved by 3 rows and 1 column.
        mf.text() = shiftFormula(text, member.row - master.row, member.column - master.column).c_str();
        storeCell(row, member.column, true, print(c));
    }
    // The remaining cells now have formulas of their own, so the group has no more use.
    sharedFormulas_.erase(members);
}

void SheetText::extendDimension(CellRef cell)
{
    // A sheet without this reference does not get one, and one that cannot be read stays as
    // written. Otherwise the range only grows: A1:C5 with a write to E2 becomes A1:E5.
    if (!hasDimensionRef_) return;
    auto range = parseRange(dimensionRef_);
    if (!range) return;
    if (Range{range->first, range->last}.contains(cell)) return;
    range->first = {std::min(range->first.row, cell.row), std::min(range->first.column, cell.column)};
    range->last = {std::max(range->last.row, cell.row), std::max(range->last.column, cell.column)};
    dimensionRef_ = cellAddress(range->first) + ":" + cellAddress(range->last);
}

// Each edit replaces the bytes from begin to end, or inserts when the two are equal. The edits
// never overlap, which the joining at the end depends on.
std::vector<std::string_view> SheetText::pieces()
{
    struct Edit {
        size_t begin, end;
        int order;  // of insertions at one place
        std::string_view text;
    };
    std::vector<Edit> edits;
    // This ends the life of the texts that views from an earlier call may point to.
    generated_.clear();
    const auto keep = [&](std::string text) -> std::string_view {
        // A deque does not move its elements when it grows at the end, so the views taken here
        // hold. In a vector, short strings would move together with their characters.
        return generated_.emplace_back(std::move(text));
    };

    if (hasDimensionRef_ && dimensionRef_ != slice(dimensionRefBegin_, dimensionRefEnd_))
        edits.push_back({dimensionRefBegin_, dimensionRefEnd_, 0, dimensionRef_});

    std::string newRows;  // rows for a sheet without rows of its own
    // Only moves forward, since the rows are visited in ascending order; all new rows together
    // cost one pass.
    auto nextInText = rowByNumber_.begin();
    for (const auto& [number, row] : rowByNumber_) {
        if (row->changed.empty() && row->added.empty()) continue;
        std::string addedCells;
        for (const auto& [column, text] : row->added) addedCells += text;
        const std::string rowName = prefix_ + "row";
        if (row->isNew) {
            std::string text =
                "<" + rowName + " r=\"" + std::to_string(number) + "\">" + addedCells + "</" + rowName + ">";
            // There is no place between tags to insert at, so the rows are gathered and written
            // with a sheetData around them.
            if (!hasSheetData_ || sheetDataEmptyTag_) {
                newRows += text;
                continue;
            }
            // Before the first row of the text that comes after it.
            while (nextInText != rowByNumber_.end() &&
                   (nextInText->first <= number || nextInText->second->isNew))
                ++nextInText;
            // With rows 2, 7, 9 in the text, new rows 4 and 5 both go to the start of row 7. A row
            // without a number is always one more than the row before it, so no new row can come
            // between them and shift its number.
            const size_t at =
                nextInText != rowByNumber_.end() ? nextInText->second->begin : sheetDataContentEnd_;
            edits.push_back({at, at, number, keep(std::move(text))});
            continue;
        }
        // The row's own tag, without the hint of its columns and with its number.
        std::string startTag;
        if (row->dropSpans || !row->hasNumber || (row->emptyTag && !addedCells.empty())) {
            Lexer lexer(text_.view(), row->begin, row->startEnd);
            Tag tag;
            lexer.next(tag);
            startTag.assign(1, '<').append(tag.name);
            const bool dropSpans = row->dropSpans;  // a structured binding is not captured by clang 14
            forEachAttribute(tag.attributes,
                             [&](std::string_view name, std::string_view, size_t b, size_t e) {
                                 if (!(dropSpans && name == "spans"))
                                     startTag += tag.attributes.substr(b, e - b);
                             });
            if (!row->hasNumber) startTag += " r=\"" + std::to_string(number) + "\"";
            // An empty row that gains cells is opened and closed here with the cells inside, so
            // the steps below have nothing to insert into and are passed over.
            startTag += row->emptyTag && !addedCells.empty()
                            ? ">" + addedCells + "</" + std::string(tag.name) + ">"
                            : std::string(row->emptyTag ? "/>" : ">");
            edits.push_back({row->begin, row->startEnd, 0, keep(std::move(startTag))});
        }
        if (row->emptyTag) continue;
        for (const auto& [column, text] : row->changed) {
            // Never null: only cells found in the text are stored as changed.
            const CellSpan* c = cellOf(*row, column);
            edits.push_back({c->begin, c->end, column, text});
        }
        for (const auto& [column, text] : row->added) {
            const size_t next = cellAtOrAfter(*row, column + 1);
            // With cells at columns 1 and 4, a new column 2 goes before the cell at 4 and a new
            // column 6 before the row's end tag.
            const size_t at = next < row->cellCount ? nthCell(*row, next).begin : row->contentEnd;
            edits.push_back({at, at, column, text});
        }
    }
    if (!newRows.empty()) {
        const std::string name = prefix_ + "sheetData";
        std::string text = "<" + name + ">" + newRows + "</" + name + ">";
        if (hasSheetData_) {
            // Reached only when sheetData is an empty tag, which is replaced as a whole.
            edits.push_back({sheetDataBegin_, sheetDataEnd_, 0, keep(std::move(text))});
        } else if (rootEmptyTag_) {
            // <worksheet .../> opens to hold it.
            Lexer lexer(text_.view(), rootBegin_, rootEnd_);
            Tag root;
            lexer.next(root);
            const std::string rootName(root.name);
            edits.push_back({rootBegin_, rootEnd_, 0,
                             keep("<" + rootName + std::string(root.attributes) + ">" + text + "</" + rootName + ">")});
        } else {
            edits.push_back({sheetDataAt_, sheetDataAt_, 0, keep(std::move(text))});
        }
    }

    // At one offset an insertion sorts before a replacement, as its end is smaller: a new row 5
    // comes out ahead of the rewritten tag of row 7. Insertions at the same place follow their row
    // or column number.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end != b.end ? a.end < b.end : a.order < b.order;
    });
    std::vector<std::string_view> out;
    // Two pieces for each edit, the untouched text before it and its own, and one for the rest of
    // the sheet. Untouched pieces can be empty.
    out.reserve(edits.size() * 2 + 1);
    size_t at = 0;
    for (const Edit& e : edits) {
        out.push_back(slice(at, e.begin));
        out.push_back(e.text);
        at = e.end;
    }
    out.push_back(slice(at, text_.size()));
    return out;
}

}  // namespace platform::xlsx::detail
