#include "xlsx/SheetText.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <pugixml.hpp>

#include "xlsx/FormulaShift.h"
#include "xlsx/Ooxml.h"

namespace platform::xlsx::detail {

namespace {

constexpr unsigned kCellParseFlags =
    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi;

bool isSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// Whether an element's name is the local name under any namespace prefix.
bool named(std::string_view name, std::string_view local)
{
    return name.size() >= local.size() && name.substr(name.size() - local.size()) == local &&
           (name.size() == local.size() || name[name.size() - local.size() - 1] == ':');
}

bool namedNode(pugi::xml_node node, std::string_view local)
{
    return node.type() == pugi::node_element && named(node.name(), local);
}

pugi::xml_node child(pugi::xml_node node, std::string_view local)
{
    for (pugi::xml_node c : node.children())
        if (namedNode(c, local)) return c;
    return {};
}

// One piece of markup: a start tag, an end tag, an empty-element tag, or anything else that
// starts with '<' (a comment, CDATA, a processing instruction, a document type).
struct Tag {
    enum Kind { Start, End, Empty, Other } kind = Other;
    std::string_view name;
    std::string_view attributes;  // between the name and the closing '>' or "/>"
    size_t begin = 0, end = 0;
};

// Reads markup tag by tag; the text between tags is passed over. Quoted attribute values may
// hold '>' and '/', comments and CDATA sections may hold anything.
class Lexer {
public:
    Lexer(std::string_view text, size_t from, size_t to) : text_(text.substr(0, to)), pos_(from) {}

    // 1 with the next tag, 0 at the end, -1 when the markup breaks off (reason and offset set).
    int next(Tag& tag)
    {
        const char* const s = text_.data();
        const size_t size = text_.size();
        if (pos_ >= size) return 0;
        const void* lt = std::memchr(s + pos_, '<', size - pos_);
        if (!lt) {
            pos_ = size;
            return 0;
        }
        const size_t b = size_t(static_cast<const char*>(lt) - s);
        tag.begin = b;
        const auto broken = [&](const char* why) {
            reason = why;
            offset = b;
            return -1;
        };
        const auto past = [&](std::string_view close, size_t from) {
            const size_t e = text_.find(close, from);
            return e == std::string_view::npos ? e : e + close.size();
        };
        if (b + 1 >= size) return broken("обрыв разметки");
        size_t e = std::string_view::npos;
        tag.kind = Tag::Other;
        tag.name = tag.attributes = {};
        if (s[b + 1] == '?') {
            e = past("?>", b + 2);
        } else if (s[b + 1] == '!') {
            if (text_.substr(b, 4) == "<!--") {
                e = past("-->", b + 4);
            } else if (text_.substr(b, 9) == "<![CDATA[") {
                e = past("]]>", b + 9);
            } else {
                int brackets = 0;
                for (size_t i = b + 2; i < size; ++i) {
                    if (s[i] == '[') ++brackets;
                    if (s[i] == ']') --brackets;
                    if (s[i] == '>' && brackets <= 0) {
                        e = i + 1;
                        break;
                    }
                }
            }
        } else if (s[b + 1] == '/') {
            size_t i = b + 2;
            while (i < size && !isSpace(s[i]) && s[i] != '>') ++i;
            tag.name = text_.substr(b + 2, i - b - 2);
            while (i < size && isSpace(s[i])) ++i;
            if (i >= size || s[i] != '>' || tag.name.empty()) return broken("неверный закрывающий тег");
            tag.kind = Tag::End;
            e = i + 1;
        } else {
            size_t i = b + 1;
            while (i < size && !isSpace(s[i]) && s[i] != '/' && s[i] != '>') ++i;
            tag.name = text_.substr(b + 1, i - b - 1);
            if (tag.name.empty()) return broken("неверный тег");
            const size_t attributesAt = i;
            while (i < size && s[i] != '>') {
                if (s[i] == '"' || s[i] == '\'') {
                    const void* q = std::memchr(s + i + 1, s[i], size - i - 1);
                    if (!q) return broken("не закрыты кавычки");
                    i = size_t(static_cast<const char*>(q) - s);
                }
                ++i;
            }
            if (i >= size) return broken("обрыв тега");
            const bool empty = i > attributesAt && s[i - 1] == '/';
            tag.kind = empty ? Tag::Empty : Tag::Start;
            tag.attributes = text_.substr(attributesAt, i - attributesAt - (empty ? 1 : 0));
            e = i + 1;
        }
        if (e == std::string_view::npos) return broken("обрыв разметки");
        tag.end = pos_ = e;
        return 1;
    }

    const char* reason = "";
    size_t offset = 0;

private:
    std::string_view text_;
    size_t pos_;
};

// Calls f(name, value, begin, end) for each attribute of a tag, begin..end covering it with the
// blank before it. Stops at anything that is not an attribute.
template <typename F>
void forEachAttribute(std::string_view attributes, F&& f)
{
    size_t i = 0;
    const size_t size = attributes.size();
    while (i < size) {
        const size_t begin = i;
        while (i < size && isSpace(attributes[i])) ++i;
        const size_t nameAt = i;
        while (i < size && attributes[i] != '=' && !isSpace(attributes[i])) ++i;
        const std::string_view name = attributes.substr(nameAt, i - nameAt);
        while (i < size && isSpace(attributes[i])) ++i;
        if (name.empty() || i >= size || attributes[i] != '=') return;
        ++i;
        while (i < size && isSpace(attributes[i])) ++i;
        if (i >= size || (attributes[i] != '"' && attributes[i] != '\'')) return;
        const size_t close = attributes.find(attributes[i], i + 1);
        if (close == std::string_view::npos) return;
        f(name, attributes.substr(i + 1, close - i - 1), begin, close + 1);
        i = close + 1;
    }
}

std::optional<std::string_view> attribute(std::string_view attributes, std::string_view wanted)
{
    std::optional<std::string_view> found;
    forEachAttribute(attributes, [&](std::string_view name, std::string_view value, size_t, size_t) {
        if (!found && name == wanted) found = value;
    });
    return found;
}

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

std::optional<CellRange> parseRange(std::string_view text)
{
    const size_t colon = text.find(':');
    const auto a = parseCellAddress(text.substr(0, colon));
    const auto b = colon == std::string_view::npos ? a : parseCellAddress(text.substr(colon + 1));
    if (!a || !b) return std::nullopt;
    return CellRange{{std::min(a->row, b->row), std::min(a->column, b->column)},
                     {std::max(a->row, b->row), std::max(a->column, b->column)}};
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

std::string print(pugi::xml_node node)
{
    StringWriter writer;
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.out);
}

// The elements of a worksheet that come before its sheetData.
bool beforeSheetData(std::string_view name)
{
    return named(name, "sheetPr") || named(name, "dimension") || named(name, "sheetViews") ||
           named(name, "sheetFormatPr") || named(name, "cols");
}

}  // namespace

struct SheetText::Row {
    struct Cell {
        int column;
        size_t begin, end;
    };
    int number = 0;
    bool isNew = false;     // made by a write; not in the text
    bool hasNumber = true;  // its tag says its number
    bool emptyTag = false;  // <row .../>
    size_t begin = 0, startEnd = 0, contentEnd = 0, end = 0;

    bool cellsIndexed = false;
    std::vector<Cell> cells;             // by column
    std::map<int, std::string> changed;  // cells of the text by column -> their new markup
    std::map<int, std::string> added;    // new cells by column -> their markup
    bool dropSpans = false;              // its hint of the first and last column no longer holds

    const Cell* cell(int column) const
    {
        const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                         [](const Cell& c, int col) { return c.column < col; });
        return at != cells.end() && at->column == column ? &*at : nullptr;
    }
};

SheetText::SheetText() = default;
SheetText::~SheetText() = default;

bool SheetText::load(PartBuffer text, std::string& reason)
{
    text_ = std::move(text);
    const std::string_view all = text_.view();
    Lexer lexer(all, 0, all.size());
    std::vector<std::string_view> open;  // names of the elements around the current tag
    bool rootSeen = false, inSheetData = false;
    Row* row = nullptr;  // the row being read
    int lastRow = 0, lastColumn = 0;
    CellRef cell;
    bool inCell = false;
    const auto broken = [&](const std::string& why, size_t at) {
        reason = why + ", позиция " + std::to_string(at);
        return false;
    };
    Tag tag;
    int step;
    while ((step = lexer.next(tag)) > 0) {
        if (tag.kind == Tag::Other) continue;
        if (tag.kind == Tag::End) {
            if (open.empty() || open.back() != tag.name)
                return broken("закрывающий тег </" + std::string(tag.name) + "> не на месте", tag.begin);
            open.pop_back();
            const size_t depth = open.size();
            if (depth == 1) {
                if (named(tag.name, "sheetData")) {
                    inSheetData = false;
                    sheetDataContentEnd_ = tag.begin;
                    sheetDataEnd_ = tag.end;
                } else if (named(tag.name, "cols")) {
                    colsEnd_ = tag.end;
                }
                if (!hasSheetData_ && beforeSheetData(tag.name)) sheetDataAt_ = tag.end;
            } else if (depth == 2 && row) {
                row->contentEnd = tag.begin;
                row->end = tag.end;
                row = nullptr;
            } else if (depth == 3) {
                inCell = false;
            }
            continue;
        }
        const size_t depth = open.size();
        if (depth == 0) {
            if (rootSeen) return broken("второй корневой элемент", tag.begin);
            rootSeen = true;
            if (!named(tag.name, "worksheet")) return broken("корневой элемент не лист", tag.begin);
            prefix_ = std::string(tag.name.substr(0, tag.name.size() - std::string_view("worksheet").size()));
            sheetDataAt_ = tag.end;
        } else if (depth == 1) {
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
            const auto number = r ? parseInt(*r) : std::optional<int>(lastRow + 1);
            if (!number || *number < 1 || *number > kMaxRows)
                return broken("неверный номер строки", tag.begin);
            auto entry = std::make_unique<Row>();
            entry->number = lastRow = *number;
            entry->hasNumber = r.has_value();
            entry->begin = tag.begin;
            entry->startEnd = tag.end;
            entry->emptyTag = tag.kind == Tag::Empty;
            if (entry->emptyTag) entry->contentEnd = entry->end = tag.end;
            rowByNumber_[*number] = entry.get();
            if (!entry->emptyTag) row = entry.get();
            rows_.push_back(std::move(entry));
            lastColumn = 0;
        } else if (depth == 3 && row && named(tag.name, "c")) {
            const auto r = attribute(tag.attributes, "r");
            const auto address = r ? parseCellAddress(*r) : std::nullopt;
            cell = {row->number, address ? address->column : lastColumn + 1};
            lastColumn = cell.column;
            inCell = tag.kind == Tag::Start;
        } else if (depth == 4 && inCell && named(tag.name, "f")) {
            const std::string_view type = attribute(tag.attributes, "t").value_or("");
            if (type == "array" || type == "dataTable") {
                const auto range = parseRange(attribute(tag.attributes, "ref").value_or(""));
                if (range && !(range->first == range->last))
                    multiCellArrays_.push_back({range->first, range->last});
            } else if (type == "shared") {
                sharedFormulas_[std::string(attribute(tag.attributes, "si").value_or(""))].push_back(cell);
            }
        }
        if (tag.kind == Tag::Start) open.push_back(tag.name);
    }
    if (step < 0) return broken(lexer.reason, lexer.offset);
    if (!rootSeen) return broken("нет корневого элемента", all.size());
    if (!open.empty()) return broken("не закрыт элемент <" + std::string(open.back()) + ">", all.size());
    return true;
}

bool SheetText::inMultiCellArray(CellRef cell) const
{
    return std::any_of(multiCellArrays_.begin(), multiCellArrays_.end(),
                       [&](const Range& r) { return r.contains(cell); });
}

SheetText::Row& SheetText::row(int number)
{
    const auto at = rowByNumber_.find(number);
    if (at != rowByNumber_.end()) return *at->second;
    auto entry = std::make_unique<Row>();
    entry->number = number;
    entry->isNew = true;
    entry->cellsIndexed = true;
    Row& made = *entry;
    rowByNumber_[number] = &made;
    rows_.push_back(std::move(entry));
    return made;
}

// Where the row's cells lie; read when the row is first written.
void SheetText::indexCells(Row& row)
{
    row.cellsIndexed = true;
    Lexer lexer(text_.view(), row.startEnd, row.contentEnd);
    Tag tag;
    int depth = 0, lastColumn = 0;
    Row::Cell* open = nullptr;
    while (lexer.next(tag) > 0) {
        if (tag.kind == Tag::End) {
            if (--depth == 0 && open) {
                open->end = tag.end;
                open = nullptr;
            }
            continue;
        }
        if (tag.kind == Tag::Other) continue;
        if (depth == 0 && named(tag.name, "c")) {
            const auto r = attribute(tag.attributes, "r");
            const auto address = r ? parseCellAddress(*r) : std::nullopt;
            lastColumn = address ? address->column : lastColumn + 1;
            row.cells.push_back({lastColumn, tag.begin, tag.end});
            if (tag.kind == Tag::Start) open = &row.cells.back();
        }
        if (tag.kind == Tag::Start) ++depth;
    }
    std::stable_sort(row.cells.begin(), row.cells.end(),
                     [](const Row::Cell& a, const Row::Cell& b) { return a.column < b.column; });
}

// The markup of a cell as it now reads; exists is false for a cell the sheet does not hold yet.
std::string SheetText::cellText(Row& row, int column, bool* exists)
{
    if (!row.cellsIndexed) indexCells(row);
    if (const Row::Cell* c = row.cell(column)) {
        *exists = true;
        const auto changed = row.changed.find(column);
        return changed != row.changed.end() ? changed->second : std::string(slice(c->begin, c->end));
    }
    *exists = false;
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
        if (!custom.empty() && std::strchr("1tTyY", custom.front())) {
            const std::string_view s = attribute(tag.attributes, "s").value_or("0");
            unsigned style = 0;
            std::from_chars(s.data(), s.data() + s.size(), style);
            return style;
        }
    }
    if (!colsRead_) {
        colsRead_ = true;
        pugi::xml_document cols;
        if (colsEnd_ > colsBegin_ &&
            cols.load_buffer(text_.data() + colsBegin_, colsEnd_ - colsBegin_, kCellParseFlags))
            for (pugi::xml_node col : cols.first_child().children())
                if (namedNode(col, "col"))
                    columnStyles_.push_back({col.attribute("min").as_int(), col.attribute("max").as_int(),
                                             col.attribute("style").as_uint()});
    }
    unsigned style = 0;
    for (const ColumnStyle& c : columnStyles_)
        if (c.min <= column && column <= c.max) style = c.style;
    return style;
}

void SheetText::setValue(CellRef cell, const CellValue& value)
{
    Row& row = this->row(cell.row);
    bool exists = false;
    const std::string text = cellText(row, cell.column, &exists);
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size(), kCellParseFlags, pugi::encoding_utf8);
    pugi::xml_node c = doc.first_child();
    if (!c.attribute("r")) c.append_attribute("r") = cellAddress(cell).c_str();

    if (pugi::xml_node f = child(c, "f")) {
        formulaDropped_ = true;
        if (std::string_view(f.attribute("t").value()) == "shared" && *f.text().get())
            dropSharedText(cell, f.text().get(), f.attribute("si").value());
        c.remove_child(f);
    }
    for (const char* old : {"v", "is"})
        while (pugi::xml_node n = child(c, old)) c.remove_child(n);
    for (const char* attr : {"t", "cm", "vm"}) c.remove_attribute(attr);
    const pugi::xml_node extLst = child(c, "extLst");
    const auto add = [&](const char* local) {
        const std::string name = prefix_ + local;
        return extLst ? c.insert_child_before(name.c_str(), extLst) : c.append_child(name.c_str());
    };
    if (const QString* text = std::get_if<QString>(&value)) {
        c.append_attribute("t") = "inlineStr";
        pugi::xml_node t = add("is").append_child((prefix_ + "t").c_str());
        if (!text->isEmpty() && (text->front().isSpace() || text->back().isSpace()))
            t.append_attribute("xml:space") = "preserve";
        t.text() = escapeText(*text).c_str();
    } else {
        add("v").text() = numberText(numberOf(value)).c_str();
    }
    storeCell(row, cell.column, exists, print(c));
    extendDimension(cell);
}

// The cell holding the text of a shared formula loses it: the other cells of the group get
// their own copy of it, moved to their place.
void SheetText::dropSharedText(CellRef master, const std::string& text, const std::string& group)
{
    const auto members = sharedFormulas_.find(group);
    if (members == sharedFormulas_.end()) return;
    for (const CellRef member : members->second) {
        if (member == master) continue;
        Row& row = this->row(member.row);
        bool exists = false;
        const std::string markup = cellText(row, member.column, &exists);
        if (!exists) continue;
        pugi::xml_document doc;
        doc.load_buffer(markup.data(), markup.size(), kCellParseFlags, pugi::encoding_utf8);
        pugi::xml_node c = doc.first_child();
        pugi::xml_node f = child(c, "f");
        if (!f || std::string_view(f.attribute("t").value()) != "shared") continue;
        f.remove_attribute("t");
        f.remove_attribute("si");
        f.remove_attribute("ref");
        f.text() = shiftFormula(text, member.row - master.row, member.column - master.column).c_str();
        storeCell(row, member.column, true, print(c));
    }
    sharedFormulas_.erase(members);
}

void SheetText::extendDimension(CellRef cell)
{
    if (!hasDimensionRef_) return;
    auto range = parseRange(dimensionRef_);
    if (!range) return;
    if (Range{range->first, range->last}.contains(cell)) return;
    range->first = {std::min(range->first.row, cell.row), std::min(range->first.column, cell.column)};
    range->last = {std::max(range->last.row, cell.row), std::max(range->last.column, cell.column)};
    dimensionRef_ = cellAddress(range->first) + ":" + cellAddress(range->last);
}

std::vector<std::string_view> SheetText::pieces()
{
    struct Edit {
        size_t begin, end;
        int order;  // of insertions at one place
        std::string_view text;
    };
    std::vector<Edit> edits;
    generated_.clear();
    const auto keep = [&](std::string text) -> std::string_view {
        return generated_.emplace_back(std::move(text));
    };

    if (hasDimensionRef_ && dimensionRef_ != slice(dimensionRefBegin_, dimensionRefEnd_))
        edits.push_back({dimensionRefBegin_, dimensionRefEnd_, 0, dimensionRef_});

    std::string newRows;  // rows for a sheet without rows of its own
    for (const auto& [number, row] : rowByNumber_) {
        if (row->changed.empty() && row->added.empty()) continue;
        std::string addedCells;
        for (const auto& [column, text] : row->added) addedCells += text;
        const std::string rowName = prefix_ + "row";
        if (row->isNew) {
            std::string text =
                "<" + rowName + " r=\"" + std::to_string(number) + "\">" + addedCells + "</" + rowName + ">";
            if (!hasSheetData_ || sheetDataEmptyTag_) {
                newRows += text;
                continue;
            }
            // Before the first row of the text that comes after it.
            size_t at = sheetDataContentEnd_;
            for (auto next = rowByNumber_.upper_bound(number); next != rowByNumber_.end(); ++next)
                if (!next->second->isNew) {
                    at = next->second->begin;
                    break;
                }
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
            forEachAttribute(tag.attributes,
                             [&](std::string_view name, std::string_view, size_t b, size_t e) {
                                 if (!(row->dropSpans && name == "spans"))
                                     startTag += tag.attributes.substr(b, e - b);
                             });
            if (!row->hasNumber) startTag += " r=\"" + std::to_string(number) + "\"";
            startTag += row->emptyTag && !addedCells.empty()
                            ? ">" + addedCells + "</" + std::string(tag.name) + ">"
                            : std::string(row->emptyTag ? "/>" : ">");
            edits.push_back({row->begin, row->startEnd, 0, keep(std::move(startTag))});
        }
        if (row->emptyTag) continue;
        for (const auto& [column, text] : row->changed) {
            const Row::Cell* c = row->cell(column);
            edits.push_back({c->begin, c->end, column, text});
        }
        for (const auto& [column, text] : row->added) {
            const auto next = std::upper_bound(row->cells.begin(), row->cells.end(), column,
                                               [](int col, const Row::Cell& c) { return col < c.column; });
            const size_t at = next != row->cells.end() ? next->begin : row->contentEnd;
            edits.push_back({at, at, column, text});
        }
    }
    if (!newRows.empty()) {
        const std::string name = prefix_ + "sheetData";
        std::string text = "<" + name + ">" + newRows + "</" + name + ">";
        if (hasSheetData_)
            edits.push_back({sheetDataBegin_, sheetDataEnd_, 0, keep(std::move(text))});
        else
            edits.push_back({sheetDataAt_, sheetDataAt_, 0, keep(std::move(text))});
    }

    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end != b.end ? a.end < b.end : a.order < b.order;
    });
    std::vector<std::string_view> out;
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
