#include "settings/IniDocument.h"

#include <QStringDecoder>

#include <algorithm>

namespace platform {

namespace {

enum : unsigned char { Space = 1, Special = 2 };

unsigned char traits(char c)
{
    switch (c) {
    case ' ':
    case '\t':
        return Space;
    case '\n':
    case '\r':
        return Space | Special;
    case '"':
    case ';':
    case '=':
    case '\\':
        return Special;
    default:
        return 0;
    }
}

// One logical line of the file from pos on: blanks, blank lines and ';' comment lines before
// it are passed over; a quoted part may span lines, a '\' before a line end joins the next
// line, a ';' outside quotes ends the line. lineStart/lineEnd bound it, equalsPos is its first
// '=' outside quotes (-1 when none), pos is left at its end. False at the end of the data.
bool readLine(const QByteArray& data, qsizetype& pos, qsizetype& lineStart, qsizetype& lineEnd,
              qsizetype& equalsPos)
{
    const qsizetype n = data.size();
    bool inQuotes = false;
    equalsPos = -1;
    lineStart = pos;
    while (lineStart < n && (traits(data[lineStart]) & Space)) ++lineStart;
    qsizetype i = lineStart;
    while (i < n) {
        if (!(traits(data[i]) & Special)) {
            ++i;
            continue;
        }
        const char ch = data[i++];
        if (ch == '=') {
            if (!inQuotes && equalsPos == -1) equalsPos = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == lineStart + 1) {
                ++lineStart;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            if (i < n) {
                const char next = data[i++];
                if (i < n) {
                    const char after = data[i];
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n')) ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else {  // ';'
            if (i == lineStart + 1) {
                // A comment line, with the blanks and line ends after it: the next line starts
                // at its first character, as at the start of the file.
                while (i < n && data[i] != '\n' && data[i] != '\r') ++i;
                while (i < n && (traits(data[i]) & Space)) ++i;
                lineStart = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    lineEnd = i;
    return lineEnd > lineStart;
}

// UTF-8 bytes as text, invalid bytes as U+FFFD. A U+FEFF at the start is a character like any
// other: QString::fromUtf8 drops it as a byte order mark, and a text that holds one after an
// escape would lose it.
QString utf8Text(const char* bytes, qsizetype size)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes, size));
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A key or section name: '\' separates nested names, %XX and %UXXXX are characters.
QString unescapedKey(const QByteArray& data, qsizetype from, qsizetype to)
{
    QString out;
    qsizetype run = from;  // start of the plain bytes not yet taken
    auto flush = [&](qsizetype end) {
        if (end > run) out += utf8Text(data.constData() + run, end - run);
    };
    qsizetype i = from;
    while (i < to) {
        const char ch = data[i];
        if (ch == '\\') {
            flush(i);
            out += u'/';
            run = ++i;
            continue;
        }
        if (ch != '%' || i == to - 1) {
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (data[first] == 'U') {
            ++first;
            digits = 4;
        }
        if (first + digits > to) {
            ++i;
            continue;
        }
        int code = 0;
        bool ok = true;
        for (int d = 0; d < digits && ok; ++d) {
            const int v = hexValue(data[first + d]);
            ok = v >= 0;
            code = code * 16 + v;
        }
        if (!ok) {
            ++i;
            continue;
        }
        flush(i);
        out += QChar(char16_t(code));
        i = first + digits;
        run = i;
    }
    flush(to);
    return out;
}

// "A//B/" -> "A/B": the form QSettings gives a key.
QString normalizedKey(const QString& key)
{
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

void chopTrailingBlanks(QString& s, qsizetype limit)
{
    while (s.size() > limit && (s.back() == u' ' || s.back() == u'\t')) s.chop(1);
}

// The text after '=' (bytes from..to), with QSettings' escapes and quotes. A value with commas
// outside quotes is a list for QSettings; only a hand edit writes one, and the text is then
// the value as it stands on its line (blanks at both ends removed), or its items joined by
// ',' when it begins with a quote.
QString unescapedValue(const QByteArray& data, qsizetype from, qsizetype to)
{
    static constexpr char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                           {'r', '\r'}, {'t', '\t'}, {'v', '\v'}, {'"', '"'},
                                           {'?', '?'}, {'\'', '\''}, {'\\', '\\'}};
    QString cur;
    QStringList items;
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    bool chopAtEnd = true;  // blanks at the end go, unless the text ends in an escape
    qsizetype i = from;
    auto skipBlanks = [&] {
        while (i < to && (data[i] == ' ' || data[i] == '\t')) ++i;
    };
    skipBlanks();
    qsizetype chopLimit = 0;  // blanks before this index came from escapes and stay
    while (i < to) {
        const char ch = data[i];
        if (ch == '\\') {
            ++i;
            if (i >= to) {
                chopAtEnd = false;
                break;
            }
            const char e = data[i++];
            bool done = false;
            for (const auto& pair : kEscapes)
                if (e == pair[0]) {
                    cur += QLatin1Char(pair[1]);
                    done = true;
                    break;
                }
            if (!done && e == 'x') {
                if (i >= to) {
                    chopAtEnd = false;
                    break;
                }
                if (hexValue(data[i]) >= 0) {
                    char16_t v = 0;
                    while (i < to && hexValue(data[i]) >= 0) v = char16_t(v * 16 + hexValue(data[i++]));
                    cur += QChar(v);
                    done = true;
                }
            } else if (!done && e >= '0' && e <= '7') {
                char16_t v = char16_t(e - '0');
                while (i < to && data[i] >= '0' && data[i] <= '7') v = char16_t(v * 8 + (data[i++] - '0'));
                cur += QChar(v);
                done = true;
            } else if (!done && (e == '\n' || e == '\r') && i < to) {
                const char after = data[i];
                if ((after == '\n' || after == '\r') && after != e) ++i;
            }
            chopLimit = cur.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                chopLimit = cur.size();
            }
        } else if (ch == ',' && !inQuotes) {
            if (!quoted) chopTrailingBlanks(cur, chopLimit);
            isList = true;
            items << cur;
            cur.clear();
            quoted = false;
            ++i;
            skipBlanks();
            chopLimit = 0;
        } else {
            qsizetype j = i + 1;
            while (j < to && data[j] != '\\' && data[j] != '"' && data[j] != ',') ++j;
            cur += utf8Text(data.constData() + i, j - i);
            i = j;
        }
    }
    if (chopAtEnd && !quoted) chopTrailingBlanks(cur, chopLimit);
    if (!isList) return cur;
    items << cur;
    const QString line = utf8Text(data.constData() + from, to - from).trimmed();
    if (line.startsWith(u'"')) return items.join(u',');
    return line;
}

// QSettings' reading of a text that begins with '@'; nothing for "@Invalid()" (no value).
std::optional<QString> textOfStored(const QString& s)
{
    if (!s.startsWith(u'@')) return s;
    if (s.startsWith(QLatin1String("@@"))) return s.mid(1);
    if (s == QLatin1String("@Invalid()")) return std::nullopt;
    if (s.startsWith(QLatin1String("@ByteArray(")) && s.endsWith(u')')) return s.mid(11, s.size() - 12);
    return s;
}

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

bool IniDocument::endsWithEol(const QByteArray& raw)
{
    return !raw.isEmpty() && (raw.back() == '\n' || raw.back() == '\r');
}

IniDocument::IniDocument(const QByteArray& data)
{
    const qsizetype n = data.size();
    qsizetype pos = 0;
    if (n >= 3 && data.startsWith("\xEF\xBB\xBF")) pos = 3;
    qsizetype gapStart = 0;
    QString group;
    qsizetype lineStart = 0, lineEnd = 0, eq = -1;
    // Blanks, blank lines and comments between lines (a comment takes in no line end).
    auto pushGap = [this](const QByteArray& raw) {
        Segment gap{Segment::Text, raw, {}, {}};
        gap.lineEnded = endsWithEol(raw);
        m_segments.push_back(std::move(gap));
    };
    while (readLine(data, pos, lineStart, lineEnd, eq)) {
        qsizetype end = lineEnd;
        if (end < n && data[end] == '\r') {
            ++end;
            if (end < n && data[end] == '\n') ++end;
        } else if (end < n && data[end] == '\n') {
            ++end;
        }
        if (lineStart > gapStart) pushGap(data.mid(gapStart, lineStart - gapStart));
        Segment seg{Segment::Text, data.mid(lineStart, end - lineStart), {}, {}};
        // A line at the end of the file may have no line end, or one that a '\' takes in.
        seg.lineEnded = end > lineEnd;
        seg.runsOn = lineEnd == n && !lineEndsBeforeEol(seg.raw);
        if (data[lineStart] == '[') {
            qsizetype close = data.indexOf(']', lineStart);
            if (close < 0 || close >= lineEnd) close = lineEnd;
            const QByteArray name = data.mid(lineStart + 1, close - lineStart - 1).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                group.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                group = QString::fromLatin1(name.mid(1));
            else
                group = normalizedKey(unescapedKey(name, 0, name.size()));
            seg.kind = Segment::Header;
            seg.name = group;
        } else if (eq >= 0) {
            qsizetype keyEnd = eq;
            while (keyEnd > lineStart && (data[keyEnd - 1] == ' ' || data[keyEnd - 1] == '\t')) --keyEnd;
            // A line without a key name ("=x", "\\=x") is no key.
            const QString key = normalizedKey(unescapedKey(data, lineStart, keyEnd));
            const QString full = group.isEmpty() ? key : group + u'/' + key;
            const auto text = textOfStored(unescapedValue(data, eq + 1, lineEnd));
            if (!key.isEmpty() && text) {
                seg.kind = Segment::Entry;
                seg.name = full;
                seg.value = *text;
                seg.keyPart = int(eq + 1 - lineStart);
                seg.eolSize = int(end - lineEnd);
            }
        }
        m_segments.push_back(std::move(seg));
        pos = gapStart = end;
    }
    if (gapStart < n) pushGap(data.mid(gapStart));
    reindex();
    recount();
}

void IniDocument::recount()
{
    m_size = 0;
    for (const Segment& s : m_segments) m_size += s.raw.size();
}

IniDocument::It IniDocument::put(It before, Segment seg)
{
    m_size += seg.raw.size();
    return m_segments.insert(before, std::move(seg));
}

void IniDocument::reindex()
{
    m_entries.clear();
    m_insertAfter.clear();
    QString group;
    bool inBlock = false;
    for (auto it = m_segments.begin(); it != m_segments.end(); ++it) {
        if (it->kind == Segment::Header) {
            group = it->name;
            inBlock = true;
            m_insertAfter.insert(group, it);
        } else if (it->kind == Segment::Entry) {
            m_entries[it->name].push_back(it);
            if (inBlock) m_insertAfter.insert(group, it);
        }
    }
}

QByteArray IniDocument::bytes() const
{
    qsizetype size = 0;
    for (const Segment& s : m_segments) size += s.raw.size();
    QByteArray out;
    out.reserve(size);
    for (const Segment& s : m_segments) out += s.raw;
    return out;
}

bool IniDocument::readsBackFrom(const QByteArray& bytes) const
{
    auto mine = entries();
    auto read = IniDocument(bytes).entries();
    if (mine.size() != read.size()) return false;
    std::sort(mine.begin(), mine.end());
    std::sort(read.begin(), read.end());
    return mine == read;
}

std::optional<QString> IniDocument::value(const QString& fullKey) const
{
    const auto it = m_entries.constFind(fullKey);
    if (it == m_entries.cend()) return std::nullopt;
    return it->back()->value;
}

bool IniDocument::setValue(const QString& fullKey, const QString& text)
{
    const QString full = normalizedKey(fullKey);
    if (full.isEmpty()) return false;
    const auto found = m_entries.find(full);
    if (found == m_entries.end()) {
        insertEntry(full, text);
        return true;
    }
    Segment& seg = *found->back();
    if (seg.value == text) return false;
    m_size -= seg.raw.size();
    seg.raw = seg.raw.left(seg.keyPart) + escapedValue(text) + seg.raw.right(seg.eolSize);
    m_size += seg.raw.size();
    seg.value = text;
    seg.runsOn = false;  // the new value has no open quote and ends in no escape
    return true;
}

QString IniDocument::groupAt(Segments::const_iterator it) const
{
    while (it != m_segments.begin()) {
        --it;
        if (it->kind == Segment::Header) return it->name;
    }
    return QString();
}

QByteArray IniDocument::headerLine(const QString& group)
{
    if (group.isEmpty()) return "[General]\n";
    if (group.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) return "[%" + group.toLatin1() + "]\n";
    return '[' + escapedKey(group) + "]\n";
}

bool IniDocument::lineEndsBeforeEol(const QByteArray& raw)
{
    const QByteArray probe = raw + '\n';
    qsizetype pos = 0, lineStart = 0, lineEnd = 0, eq = -1;
    readLine(probe, pos, lineStart, lineEnd, eq);
    return lineEnd == raw.size();
}

void IniDocument::insertEntry(const QString& full, const QString& text)
{
    // As QSettings places it: the section is the first name of the key, the rest its key.
    const qsizetype slash = full.indexOf(u'/');
    const QString group = slash < 0 ? QString() : full.left(slash);
    const QString key = slash < 0 ? full : full.mid(slash + 1);
    QByteArray line = escapedKey(key) + '=' + escapedValue(text) + '\n';
    auto entryOf = [&](const QByteArray& raw) {
        Segment seg{Segment::Entry, raw, full, text};
        seg.keyPart = int(raw.indexOf('=') + 1);
        seg.eolSize = 1;
        return seg;
    };

    // A last line that runs on to the end of the file stays last: new lines go before it, and
    // a new section before it is followed by the header of its own section, so that its key
    // stays where it was.
    const bool hasTail = !m_segments.empty() && m_segments.back().runsOn;
    const It tail = hasTail ? std::prev(m_segments.end()) : m_segments.end();
    const bool tailIsEntry = hasTail && tail->kind == Segment::Entry;
    const QString tailGroup = tailIsEntry ? groupAt(tail) : QString();
    if (tailIsEntry && tailGroup == group) {
        const It it = put(tail, entryOf(line));
        m_entries[full].push_back(it);
        if (auto at = m_insertAfter.find(group); at != m_insertAfter.end() && *at == tail) *at = it;
        return;
    }
    auto at = m_insertAfter.find(group);
    if (at != m_insertAfter.end() && *at == tail) {  // the header of the section runs on
        m_insertAfter.erase(at);
        at = m_insertAfter.end();
    }
    if (at == m_insertAfter.end()) {
        // A new section at the end of the file (before such a line), after a blank line.
        const Segment* last = tail == m_segments.begin() ? nullptr : &*std::prev(tail);
        QByteArray head;
        if (last && !last->lineEnded) head += '\n';
        if (last) head += '\n';
        head += headerLine(group);
        put(tail, {Segment::Header, head, group, {}});
        const It it = put(tail, entryOf(line));
        if (tailIsEntry) {
            put(tail, {Segment::Header, '\n' + headerLine(tailGroup), tailGroup, {}});
            reindex();
            return;
        }
        m_insertAfter.insert(group, it);
        m_entries[full].push_back(it);
        return;
    }
    It after = *at;
    if (!after->lineEnded) line.prepend('\n');
    const It it = put(std::next(after), entryOf(line));
    m_entries[full].push_back(it);
    *at = it;
}

bool IniDocument::remove(const QString& fullKey)
{
    const auto found = m_entries.find(normalizedKey(fullKey));
    if (found == m_entries.end()) return false;
    const std::vector<It> lines = std::move(*found);
    m_entries.erase(found);
    for (const It& it : lines) {
        for (auto a = m_insertAfter.begin(); a != m_insertAfter.end(); ++a)
            if (*a == it) *a = std::prev(it);  // an entry always follows its header
        m_size -= it->raw.size();
        m_segments.erase(it);
    }
    return true;
}

bool IniDocument::removeGroup(const QString& groupName)
{
    const QString group = normalizedKey(groupName);
    const QString prefix = group + u'/';
    auto below = [&](const QString& name) { return group.isEmpty() || name == group || name.startsWith(prefix); };
    bool any = false;
    for (auto it = m_segments.begin(); it != m_segments.end();) {
        if (it->kind == Segment::Entry && below(it->name)) {
            it = m_segments.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    // Sections of the group that no longer hold a key go with their comments.
    for (auto it = m_segments.begin(); it != m_segments.end();) {
        if (it->kind != Segment::Header || !below(it->name)) {
            ++it;
            continue;
        }
        auto end = std::next(it);
        bool holdsKeys = false;
        for (; end != m_segments.end() && end->kind != Segment::Header; ++end)
            holdsKeys = holdsKeys || end->kind == Segment::Entry;
        if (holdsKeys)
            it = end;
        else
            it = m_segments.erase(it, end);
    }
    reindex();
    recount();
    return any;
}

std::vector<std::pair<QString, QString>> IniDocument::entries(const QString& groupName) const
{
    const QString group = normalizedKey(groupName);
    const QString prefix = group + u'/';
    std::vector<std::pair<QString, QString>> out;
    for (const Segment& s : m_segments) {
        if (s.kind != Segment::Entry || (!group.isEmpty() && !s.name.startsWith(prefix))) continue;
        const auto lines = m_entries.constFind(s.name);
        if (&*lines->back() == &s) out.emplace_back(s.name, s.value);  // the last line of a key counts
    }
    return out;
}

QStringList IniDocument::keysBelow(const QString& groupName) const
{
    const QString group = normalizedKey(groupName);
    const QString prefix = group.isEmpty() ? QString() : group + u'/';
    QStringList out;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        if (it.key().startsWith(prefix)) out << it.key().mid(prefix.size());
    return out;
}

QStringList IniDocument::childGroups(const QString& group) const
{
    QStringList out;
    for (const QString& rest : keysBelow(group))
        if (const qsizetype slash = rest.indexOf(u'/'); slash > 0) out << rest.left(slash);
    out.removeDuplicates();
    out.sort();
    return out;
}

QStringList IniDocument::childKeys(const QString& group) const
{
    QStringList out = keysBelow(group);
    out.removeIf([](const QString& rest) { return rest.contains(u'/'); });
    out.sort();
    return out;
}

QByteArray IniDocument::escapedKey(const QString& key)
{
    QByteArray out;
    out.reserve(key.size() * 3 / 2);
    for (const QChar qc : key) {
        const char16_t ch = qc.unicode();
        if (ch == u'/') {
            out += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
                   ch == u'_' || ch == u'-' || ch == u'.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHex[ch / 16];
            out += kHex[ch % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(ch >> shift) & 0xF];
        }
    }
    return out;
}

QByteArray IniDocument::escapedValue(const QString& text)
{
    // A text that begins with '@' gets a second one, as QSettings marks its own types so.
    const QString s = text.startsWith(u'@') ? u'@' + text : text;
    QByteArray out;
    out.reserve(s.size() * 3 / 2);
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t ch = s[i].unicode();
        if (ch == u';' || ch == u',' || ch == u'=') needsQuotes = true;
        if (escapeNextIfDigit && ch < 0x80 && hexValue(char(ch)) >= 0) {
            out += "\\x" + QByteArray::number(int(ch), 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case u'\0':
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case u'\a': out += "\\a"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        case u'\v': out += "\\v"; break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F) {
                out += "\\x" + QByteArray::number(int(ch), 16);
                escapeNextIfDigit = true;
            } else if (QChar::isHighSurrogate(ch) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
                out += s.mid(i, 2).toUtf8();
                ++i;
            } else if (QChar::isSurrogate(ch)) {
                // A lone half of a pair has no UTF-8 form: its code, as an escape.
                out += "\\x" + QByteArray::number(int(ch), 16);
                escapeNextIfDigit = true;
            } else if (ch < 0x80) {
                out += char(ch);
            } else {
                out += QString(QChar(ch)).toUtf8();
            }
        }
    }
    if (needsQuotes || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' '))) {
        out.prepend('"');
        out += '"';
    }
    return out;
}

}  // namespace platform
