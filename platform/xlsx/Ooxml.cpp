/*
 * Checks cells and values against the sheet's limits and converts addresses, numbers and texts to
 * and from the forms the workbook file stores. The two checks answer with a message for the user,
 * and an empty string means the input is fine; parseCellAddress relies on the same check to refuse
 * addresses off the sheet. The functions keep no state, so they can be called in any order.
 */
#include "xlsx/Ooxml.h"

#include <charconv>
#include <cmath>

namespace platform::xlsx {

QString cellProblem(CellRef cell)
{
    if (cell.row < 1 || cell.row > kMaxRows || cell.column < 1 || cell.column > kMaxColumns)
        return QStringLiteral("Ячейка (%1, %2) лежит за пределами листа.").arg(cell.row).arg(cell.column);
    return {};
}

QString valueProblem(const CellValue& value)
{
    if (const double* d = std::get_if<double>(&value); d && !std::isfinite(*d))
        return QStringLiteral("Значение не является конечным числом.");
    // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji, uses
    // up two of the limit.
    if (const QString* s = std::get_if<QString>(&value); s && s->size() > kMaxTextLength)
        return QStringLiteral("Текст длиннее %1 символов.").arg(kMaxTextLength);
    return {};
}

namespace detail {

std::string columnName(int column)
{
    std::string letters;
    // Base 26 without a zero digit, hence the c - 1 in both places. Column 52: 51 % 26 = 25 gives
    // "Z", 51 / 26 = 1 gives "A" in front, so "AZ". Zero or less gives an empty string.
    for (int c = column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters;
}

std::string cellAddress(CellRef cell)
{
    return columnName(cell.column) + std::to_string(cell.row);
}

std::optional<CellRef> parseCellAddress(std::string_view text)
{
    size_t i = 0;
    if (i < text.size() && text[i] == '$') ++i;
    long column = 0;
    const size_t lettersAt = i;
    // The caps of four letters here and eight digits below keep the sums small enough for int.
    // Anything longer leaves characters unread and fails the end check.
    for (; i < text.size() && i - lettersAt < 4; ++i) {
        char ch = text[i];
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
        if (ch < 'A' || ch > 'Z') break;
        column = column * 26 + (ch - 'A' + 1);
    }
    if (i == lettersAt) return std::nullopt;
    if (i < text.size() && text[i] == '$') ++i;
    long row = 0;
    const size_t digitsAt = i;
    for (; i < text.size() && i - digitsAt < 8; ++i) {
        if (text[i] < '0' || text[i] > '9') break;
        row = row * 10 + (text[i] - '0');
    }
    if (i == digitsAt || i != text.size()) return std::nullopt;
    const CellRef cell{int(row), int(column)};
    if (!cellProblem(cell).isEmpty()) return std::nullopt;
    return cell;
}

double numberOf(const CellValue& value)
{
    if (const auto* i16 = std::get_if<std::int16_t>(&value)) return *i16;
    if (const auto* i32 = std::get_if<std::int32_t>(&value)) return *i32;
    if (const auto* d = std::get_if<double>(&value)) return *d;
    return 0;
}

std::string numberText(double value)
{
    if (value == 0) return "0";  // also for -0
    char buf[32];
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
    // Unlike printf, to_chars ignores the locale, so the decimal mark stays a point.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

namespace {

bool isHex(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F') || (ch >= u'a' && ch <= u'f');
}

// Whether an escape "_xHHHH_" starts at position i of the text.
bool escapeAt(const QString& text, qsizetype i)
{
    if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_') return false;
    for (qsizetype k = 2; k < 6; ++k)
        if (!isHex(text[i + k].unicode())) return false;
    return true;
}

bool needsEscape(char16_t ch)
{
    return (ch < 0x20 && ch != u'\t' && ch != u'\n') || ch == 0xFFFE || ch == 0xFFFF;
}

}  // namespace

std::string escapeText(const QString& text)
{
    bool plain = true;
    for (qsizetype i = 0; i < text.size() && plain; ++i)
        plain = !needsEscape(text[i].unicode()) && !escapeAt(text, i);
    if (plain) return text.toStdString();
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        // For "_x0041_" only the first underscore is replaced, giving "_x005F_x0041_".
        if (needsEscape(ch) || escapeAt(text, i))
            out += QStringLiteral("_x") + QString::number(ch, 16).toUpper().rightJustified(4, u'0') + u'_';
        else
            out += QChar(ch);
    }
    return out.toStdString();
}

QString unescapeText(std::string_view utf8)
{
    QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    if (!text.contains(u"_x")) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (escapeAt(text, i)) {
            out += QChar(char16_t(text.mid(i + 2, 4).toUInt(nullptr, 16)));
            // Skips the whole escape, so its result is not scanned again: "_x005F_x0041_" gives
            // "_", then "x0041_" is copied as it stands.
            i += 7;
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace detail
}  // namespace platform::xlsx
