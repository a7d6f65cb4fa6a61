#include "xlsx/FormulaShift.h"

#include <optional>

#include "xlsx/CellValue.h"
#include "xlsx/Ooxml.h"

namespace platform::xlsx::detail {

namespace {

bool isWordChar(char ch)
{
    const auto u = static_cast<unsigned char>(ch);
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' ||
           ch == '.' || ch == '$' || ch == '\\' || u >= 0x80;
}

bool isLetter(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// One part of a reference: a column (letters) or a row (digits), with its "$" when absolute.
struct Part {
    bool absolute = false;
    long value = 0;
};

// Reads "$?" followed by 1..3 letters (a column) or by 1..7 digits (a row) from the whole
// text; nothing when the text is something else.
std::optional<Part> readPart(std::string_view text, bool letters)
{
    Part p;
    size_t i = 0;
    if (i < text.size() && text[i] == '$') {
        p.absolute = true;
        ++i;
    }
    const size_t start = i;
    for (; i < text.size() && (letters ? isLetter(text[i]) : isDigit(text[i])); ++i)
        p.value = letters ? p.value * 26 + ((text[i] & ~0x20) - 'A' + 1) : p.value * 10 + (text[i] - '0');
    const size_t count = i - start;
    if (count == 0 || count > (letters ? 3u : 7u) || i != text.size()) return std::nullopt;
    return p;
}

// Splits "$B$3" into its column and row parts.
std::optional<std::pair<Part, Part>> readCell(std::string_view word)
{
    size_t split = word.find_first_of("0123456789");
    if (split == std::string_view::npos || split == 0) return std::nullopt;
    if (word[split - 1] == '$') --split;
    const auto column = readPart(word.substr(0, split), true);
    const auto row = readPart(word.substr(split), false);
    if (!column || !row) return std::nullopt;
    return std::make_pair(*column, *row);
}

// The part moved by delta unless absolute; nothing when it leaves the sheet.
std::optional<std::string> moved(Part p, int delta, bool column)
{
    const long value = p.absolute ? p.value : p.value + delta;
    if (value < 1 || value > (column ? kMaxColumns : kMaxRows)) return std::nullopt;
    return (p.absolute ? "$" : "") + (column ? columnName(int(value)) : std::to_string(value));
}

}  // namespace

std::string shiftFormula(std::string_view f, int rows, int columns)
{
    std::string out;
    out.reserve(f.size() + 8);
    size_t i = 0;
    const auto wordAt = [&](size_t at) {
        size_t end = at;
        while (end < f.size() && isWordChar(f[end])) ++end;
        return f.substr(at, end - at);
    };
    while (i < f.size()) {
        const char ch = f[i];
        if (ch == '"' || ch == '\'') {  // a text, or a quoted sheet name: up to its closing quote
            size_t end = i + 1;
            while (end < f.size()) {
                if (f[end] == ch && end + 1 < f.size() && f[end + 1] == ch)
                    end += 2;
                else if (f[end] == ch)
                    break;
                else
                    ++end;
            }
            end = std::min(end + 1, f.size());
            out.append(f.substr(i, end - i));
            i = end;
            continue;
        }
        if (ch == '[') {  // structured reference or external book: nested brackets
            size_t end = i;
            int depth = 0;
            do {
                if (f[end] == '[') ++depth;
                if (f[end] == ']') --depth;
                ++end;
            } while (end < f.size() && depth > 0);
            out.append(f.substr(i, end - i));
            i = end;
            continue;
        }
        if (!isWordChar(ch)) {
            out.push_back(ch);
            ++i;
            continue;
        }
        const std::string_view word = wordAt(i);
        const size_t after = i + word.size();
        const char next = after < f.size() ? f[after] : '\0';
        std::optional<std::string> replaced;
        size_t consumed = word.size();
        if (next == '(' || next == '!') {
            // a function or a sheet name
        } else if (const auto cell = readCell(word)) {
            const auto c = moved(cell->first, columns, true);
            const auto r = moved(cell->second, rows, false);
            replaced = c && r ? *c + *r : "#REF!";
        } else if (next == ':') {
            // a range of whole columns ("A:C") or whole rows ("1:3")
            const std::string_view second = wordAt(after + 1);
            for (const bool letters : {true, false}) {
                const auto a = readPart(word, letters);
                const auto b = readPart(second, letters);
                if (!a || !b || second.empty()) continue;
                const int delta = letters ? columns : rows;
                const auto ma = moved(*a, delta, letters);
                const auto mb = moved(*b, delta, letters);
                replaced = ma && mb ? *ma + ":" + *mb : "#REF!";
                consumed = word.size() + 1 + second.size();
                break;
            }
        }
        out.append(replaced ? std::string_view(*replaced) : f.substr(i, consumed));
        i += consumed;
    }
    return out;
}

}  // namespace platform::xlsx::detail
