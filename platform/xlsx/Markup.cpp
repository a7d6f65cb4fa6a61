#include "xlsx/Markup.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace platform::xlsx::detail {

namespace {

// The character at i of UTF-8 text (already checked by firstBadCharacter) and its length in
// bytes; length 0 past the end.
std::uint32_t characterAt(std::string_view text, size_t i, size_t& length)
{
    if (i >= text.size()) {
        length = 0;
        return 0;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (length == 1) return c;
    if (i + length > text.size()) {
        length = 1;
        return 0xFFFD;  // broken off: no name character
    }
    std::uint32_t code = c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return code;
}

// The characters a name starts with and those it goes on with, as XML 1.0 (fifth edition)
// defines them.
bool isNameStart(std::uint32_t c)
{
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(std::uint32_t c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The end of a name starting at i (i itself when none starts there).
size_t nameEnd(std::string_view text, size_t i)
{
    size_t length = 0;
    if (!isNameStart(characterAt(text, i, length))) return i;
    i += length;
    for (;;) {
        // Names are nearly always ASCII: those bytes are taken without decoding.
        while (i < text.size()) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x80 || !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '_' || c == ':' || c == '-' || c == '.'))
                break;
            ++i;
        }
        if (!isNameChar(characterAt(text, i, length))) return i;
        i += length;
    }
}

// A name of an element or attribute as namespaces read it: at most one colon, between a
// prefix and a local part that are each a name of their own (so neither starts with a digit,
// '.', '-' or a combining mark).
bool qualified(std::string_view name)
{
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos) return true;
    size_t length = 0;
    return colon > 0 && name.find(':', colon + 1) == std::string_view::npos &&
           isNameStart(characterAt(name, colon + 1, length));
}

bool isCharacter(std::uint32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Whether a reference body (between '&' and ';') is one a reader resolves without a document
// type: a predefined entity or the number of a character.
bool knownReference(std::string_view body)
{
    if (body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos") return true;
    if (body.size() < 2 || body[0] != '#') return false;
    const bool hex = body[1] == 'x';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t code = 0;
    for (const char ch : digits) {
        int d;
        if (ch >= '0' && ch <= '9') d = ch - '0';
        else if (hex && ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
        else if (hex && ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        else return false;
        code = code * (hex ? 16 : 10) + std::uint32_t(d);
        if (code > 0x10FFFF) return false;
    }
    return isCharacter(code);
}

// Whether two ASCII texts are the same but for the case of their letters.
bool sameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? char(x | 0x20) : x) == (y >= 'A' && y <= 'Z' ? char(y | 0x20) : y);
           });
}

}  // namespace

int Lexer::broken(const char* why, size_t at)
{
    reason = why;
    offset = at;
    return -1;
}

// The reference that starts with the '&' at i, no further than end: i moves past its ';'.
// False with the reason set when a reader cannot resolve it.
bool Lexer::referenceAt(size_t& i, size_t end)
{
    const size_t limit = std::min(end, i + 12);
    size_t semi = i + 1;
    while (semi < limit && text_[semi] != ';') ++semi;
    if (semi >= limit || !knownReference(text_.substr(i + 1, semi - i - 1))) {
        broken("неверная ссылка на символ", i);
        return false;
    }
    i = semi + 1;
    return true;
}

// Every '&' between begin and end starts a reference a reader can resolve.
bool Lexer::referencesFit(size_t begin, size_t end)
{
    const char* const s = text_.data();
    for (size_t i = begin; i < end;) {
        const void* amp = std::memchr(s + i, '&', end - i);
        if (!amp) return true;
        i = size_t(static_cast<const char*>(amp) - s);
        if (!referenceAt(i, end)) return false;
    }
    return true;
}

// The text between tags from begin to end: each '&' a reference a reader resolves, and no "]]>",
// which only ends a CDATA section. The first fault in the text is the one named.
bool Lexer::textFits(size_t begin, size_t end)
{
    const size_t close = text_.substr(begin, end - begin).find("]]>");
    if (!referencesFit(begin, close == std::string_view::npos ? end : begin + close)) return false;
    if (close == std::string_view::npos) return true;
    broken("«]]>» в тексте", begin + close);
    return false;
}

// The comment at b ("<!--"), without "--" inside it; e past its "-->".
bool Lexer::commentAt(size_t b, size_t& e)
{
    const size_t dashes = text_.find("--", b + 4);
    if (dashes == std::string_view::npos) {
        broken("обрыв разметки", b);
        return false;
    }
    if (dashes + 2 >= text_.size() || text_[dashes + 2] != '>') {
        broken("«--» внутри комментария", dashes);
        return false;
    }
    e = dashes + 3;
    return true;
}

// The processing instruction at b ("<?"): its target a name without a colon, and "xml" in any
// case only as the XML declaration, in those letters, at the very start of the document (after a
// byte order mark at most); e past its "?>".
bool Lexer::instructionAt(size_t b, size_t& e)
{
    const char* const s = text_.data();
    const size_t size = text_.size();
    const size_t target = nameEnd(text_, b + 2);
    const std::string_view name = text_.substr(b + 2, target - b - 2);
    if (name.empty() || (target < size && !isSpace(s[target]) && text_.substr(target, 2) != "?>") ||
        name.find(':') != std::string_view::npos) {
        broken("неверная инструкция", b);
        return false;
    }
    const size_t close = text_.find("?>", target);
    if (close == std::string_view::npos) {
        broken("обрыв разметки", b);
        return false;
    }
    e = close + 2;
    // 0x20 is the bit of an ASCII letter's lower case: only "xml" in some case gives "xml" with it set.
    if (name.size() != 3 || (name[0] | 0x20) != 'x' || (name[1] | 0x20) != 'm' || (name[2] | 0x20) != 'l') return true;
    if (name != "xml") {
        broken("зарезервированное имя инструкции", b);
        return false;
    }
    if (b != (text_.starts_with("\xEF\xBB\xBF") ? 3u : 0u)) {
        broken("объявление XML не в начале документа", b);
        return false;
    }
    return declarationFits(target, close);
}

// The XML declaration's pseudo-attributes from i (past "<?xml") to close (its "?>"): the version,
// "1." and digits, then an encoding name and standalone "yes" or "no", each optional, in that
// order and each once, every one after a blank and with its value quoted.
bool Lexer::declarationFits(size_t i, size_t close)
{
    static constexpr std::string_view names[] = {"version", "encoding", "standalone"};
    const char* const s = text_.data();
    const auto refuse = [&](const char* why, size_t at) {
        broken(why, at);
        return false;
    };
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t taken = 0;  // how many of names lie behind the last one read
    for (;;) {
        const size_t blankAt = i;
        while (i < close && isSpace(s[i])) ++i;
        if (i == close) return taken > 0 || refuse("в начале объявления XML нет версии", i);
        if (i == blankAt) return refuse("неверное объявление XML", i);
        const size_t nameAt = i;
        i = std::min(nameEnd(text_, i), close);
        const std::string_view name = text_.substr(nameAt, i - nameAt);
        if (name.empty()) return refuse("неверное объявление XML", nameAt);
        const size_t k = size_t(std::find(std::begin(names), std::end(names), name) - std::begin(names));
        if (taken == 0 && k != 0) return refuse("в начале объявления XML нет версии", nameAt);
        if (k == std::size(names)) return refuse("неизвестный параметр объявления XML", nameAt);
        if (k + 1 == taken) return refuse("параметр объявления XML повторяется", nameAt);
        if (k + 1 < taken) return refuse("параметры объявления XML не по порядку", nameAt);
        taken = k + 1;
        while (i < close && isSpace(s[i])) ++i;
        if (i == close || s[i] != '=') return refuse("неверное объявление XML", i);
        ++i;
        while (i < close && isSpace(s[i])) ++i;
        if (i == close || (s[i] != '"' && s[i] != '\'')) return refuse("неверное объявление XML", i);
        const size_t valueAt = i + 1;
        const size_t quote = text_.substr(0, close).find(s[i], valueAt);
        if (quote == std::string_view::npos) return refuse("неверное объявление XML", i);
        const std::string_view value = text_.substr(valueAt, quote - valueAt);
        i = quote + 1;
        if (k == 0 && !(value.size() > 2 && value.starts_with("1.") && std::all_of(value.begin() + 2, value.end(), isDigit)))
            return refuse("неверная версия XML", valueAt);
        if (k == 1 && !(!value.empty() && isLetter(value[0]) && std::all_of(value.begin(), value.end(), [&](char c) {
                            return isLetter(c) || isDigit(c) || c == '.' || c == '_' || c == '-';
                        })))
            return refuse("неверное имя кодировки", valueAt);
        // The text is read in UTF-8 (a part in UTF-16 has been turned into it, its declaration
        // with it): a part names no other encoding.
        if (k == 1 && !sameLetters(value, "UTF-8"))
            return refuse(sameLetters(value, "UTF-16") ? "объявлена кодировка UTF-16, а текст в UTF-8"
                                                       : "кодировка не UTF-8 и не UTF-16",
                          valueAt);
        if (k == 2 && value != "yes" && value != "no") return refuse("неверное значение standalone", valueAt);
    }
}

// The attributes of a start or empty-element tag from i, its name read; i ends on the closing
// '>'. False with the reason set when they are not well formed.
bool Lexer::attributesFit(size_t& i, bool& empty)
{
    const char* const s = text_.data();
    const size_t size = text_.size();
    const auto refuse = [&](const char* why, size_t at) {
        broken(why, at);
        return false;
    };
    for (;;) {
        const size_t spaceAt = i;
        while (i < size && isSpace(s[i])) ++i;
        if (i >= size) return refuse("обрыв тега", i);
        if (s[i] == '>') break;
        if (s[i] == '/') {
            if (i + 1 >= size || s[i + 1] != '>') return refuse("неверный тег", i);
            empty = true;
            ++i;
            break;
        }
        const size_t nameAt = i;
        i = nameEnd(text_, i);
        const std::string_view name = text_.substr(nameAt, i - nameAt);
        if (name.empty() || spaceAt == nameAt || !qualified(name)) return refuse("неверный атрибут", nameAt);
        namespaced_ = namespaced_ || name.starts_with("xmlns") || name.find(':') != std::string_view::npos;
        while (i < size && isSpace(s[i])) ++i;
        if (i >= size || s[i] != '=') return refuse("у атрибута нет значения", nameAt);
        ++i;
        while (i < size && isSpace(s[i])) ++i;
        if (i >= size || (s[i] != '"' && s[i] != '\'')) return refuse("значение атрибута без кавычек", i);
        // The value in one pass: to its closing quote, without '<', each '&' a reference.
        const char quote = s[i];
        const size_t valueAt = i + 1;
        size_t k = valueAt;
        while (k < size && s[k] != quote) {
            if (s[k] == '<') return refuse("знак < в значении атрибута", i);
            if (s[k] != '&') ++k;
            else if (!referenceAt(k, size)) return false;
        }
        if (k >= size) return refuse("не закрыты кавычки", i);
        attributes_.push_back({name, text_.substr(valueAt, k - valueAt)});
        i = k + 1;
    }
    // Each attribute once.
    const size_t n = attributes_.size();
    bool repeated = false;
    if (n <= 16) {
        for (size_t a = 1; a < n && !repeated; ++a)
            for (size_t b = 0; b < a && !repeated; ++b) repeated = attributes_[a].name == attributes_[b].name;
    } else {
        names_.clear();
        for (const Attribute& a : attributes_) names_.push_back(a.name);
        std::sort(names_.begin(), names_.end());
        repeated = std::adjacent_find(names_.begin(), names_.end()) != names_.end();
    }
    if (repeated) return refuse("атрибут повторяется", i);
    return true;
}

int Lexer::next(Tag& tag)
{
    const char* const s = text_.data();
    const size_t size = text_.size();
    textBefore_ = {};
    attributes_.clear();
    namespaced_ = false;
    if (pos_ >= size) return 0;
    const void* lt = std::memchr(s + pos_, '<', size - pos_);
    const size_t b = lt ? size_t(static_cast<const char*>(lt) - s) : size;
    if (b > pos_ && !textFits(pos_, b)) return -1;
    textBefore_ = text_.substr(pos_, b - pos_);
    if (!lt) {
        pos_ = size;
        return 0;
    }
    tag.begin = b;
    const auto past = [&](std::string_view close, size_t from) {
        const size_t e = text_.find(close, from);
        return e == std::string_view::npos ? e : e + close.size();
    };
    if (b + 1 >= size) return broken("обрыв разметки", b);
    size_t e = std::string_view::npos;
    tag.kind = Tag::Other;
    tag.name = tag.attributes = {};
    if (s[b + 1] == '?') {
        if (!instructionAt(b, e)) return -1;
    } else if (s[b + 1] == '!') {
        if (text_.substr(b, 4) == "<!--") {
            if (!commentAt(b, e)) return -1;
        } else if (text_.substr(b, 9) == "<![CDATA[") {
            e = past("]]>", b + 9);
        } else if (text_.substr(b, 9) == "<!DOCTYPE") {
            // A workbook's parts carry no document type: its entities would change what the
            // text says for one reader and not for another.
            return broken("тип документа (DTD) в части книги не допускается", b);
        } else {
            return broken("неверный тег", b);
        }
    } else if (s[b + 1] == '/') {
        size_t i = nameEnd(text_, b + 2);
        tag.name = text_.substr(b + 2, i - b - 2);
        while (i < size && isSpace(s[i])) ++i;
        if (i >= size || s[i] != '>' || tag.name.empty() || !qualified(tag.name))
            return broken("неверный закрывающий тег", b);
        tag.kind = Tag::End;
        e = i + 1;
    } else {
        size_t i = nameEnd(text_, b + 1);
        tag.name = text_.substr(b + 1, i - b - 1);
        if (tag.name.empty() || !qualified(tag.name)) return broken("неверное имя тега", b);
        const size_t attributesAt = i;
        bool empty = false;
        if (!attributesFit(i, empty)) return -1;
        tag.kind = empty ? Tag::Empty : Tag::Start;
        tag.attributes = text_.substr(attributesAt, i - attributesAt - (empty ? 1 : 0));
        e = i + 1;
    }
    if (e == std::string_view::npos) return broken("обрыв разметки", b);
    tag.end = pos_ = e;
    return 1;
}

// ---- Nesting ------------------------------------------------------------------------------

namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

std::string_view prefixOf(std::string_view name)
{
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// ---- Namespace names ----------------------------------------------------------------------
//
// A namespace is named by a URI reference (RFC 3986), as the readers of the format check it: a
// scheme and its hier-part, or a relative reference, then a query and a fragment; only ASCII,
// every '%' followed by two hex digits. Readers take anything between the brackets of a host
// written "[...]", and '[' and ']' in a fragment.

bool isAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

class UriReader {
public:
    explicit UriReader(std::string_view text) : text_(text) {}

    // A reference as a whole: an absolute URI, else a relative one.
    bool reference()
    {
        return absolute() || (pos_ = 0, relative());
    }

private:
    char at(size_t k = 0) const { return pos_ + k < text_.size() ? text_[pos_ + k] : '\0'; }

    // One unreserved character, sub-delimiter, %-escape or one of extra.
    bool take(std::string_view extra)
    {
        const char c = at();
        if (c == '%') {
            if (!isHexDigit(at(1)) || !isHexDigit(at(2))) return false;
            pos_ += 3;
            return true;
        }
        const bool unreserved = isAsciiAlpha(c) || isAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
        const bool subDelimiter = c != '\0' && std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
        if (!unreserved && !subDelimiter && (c == '\0' || extra.find(c) == std::string_view::npos)) return false;
        ++pos_;
        return true;
    }

    size_t run(std::string_view extra)
    {
        size_t n = 0;
        while (take(extra)) ++n;
        return n;
    }

    // [ userinfo "@" ] host [ ":" port ], after "//".
    bool authority()
    {
        const size_t start = pos_;
        run(":");
        if (at() == '@')
            ++pos_;
        else
            pos_ = start;
        if (at() == '[') {
            const size_t close = text_.find(']', pos_);
            if (close == std::string_view::npos) return false;
            pos_ = close + 1;
        } else {
            run("");
        }
        if (at() == ':') {
            ++pos_;
            if (!isAsciiDigit(at())) return false;
            while (isAsciiDigit(at())) ++pos_;
        }
        return true;
    }

    void segments()
    {
        while (at() == '/') {
            ++pos_;
            run(":@");
        }
    }

    // The path after the scheme or at the start of a relative reference; firstSegment holds
    // what its first segment may hold besides the common characters (no ':' without a scheme).
    bool path(std::string_view firstSegment)
    {
        if (at() == '/' && at(1) == '/') {
            pos_ += 2;
            if (!authority()) return false;
            segments();
        } else if (at() == '/') {
            segments();
        } else if (run(firstSegment) > 0) {
            segments();
        }
        if (at() == '?') {
            ++pos_;
            run(":@/?");
        }
        if (at() == '#') {
            ++pos_;
            run(":@/?[]");
        }
        return pos_ == text_.size();
    }

    bool absolute()
    {
        if (!isAsciiAlpha(at())) return false;
        while (isAsciiAlpha(at()) || isAsciiDigit(at()) || at() == '+' || at() == '-' || at() == '.') ++pos_;
        if (at() != ':') return false;
        ++pos_;
        return path(":@");
    }

    bool relative() { return path("@"); }

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

std::string attributeValue(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const char ch = raw[i];
        if (isSpace(ch)) {
            out += ' ';
            continue;
        }
        const size_t semi = ch == '&' ? raw.find(';', i) : std::string_view::npos;
        if (semi == std::string_view::npos) {
            out += ch;
            continue;
        }
        const std::string_view body = raw.substr(i + 1, semi - i - 1);
        i = semi;
        if (body == "amp") out += '&';
        else if (body == "lt") out += '<';
        else if (body == "gt") out += '>';
        else if (body == "quot") out += '"';
        else if (body == "apos") out += '\'';
        else if (body.size() > 1 && body[0] == '#') {
            const bool hex = body[1] == 'x';
            std::uint32_t code = 0;
            for (const char d : body.substr(hex ? 2 : 1))
                code = code * (hex ? 16 : 10) +
                       std::uint32_t(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
            appendUtf8(out, code);
        }
    }
    return out;
}

bool Nesting::broken(const char* why, size_t at)
{
    reason = why;
    offset = at;
    return false;
}

const std::string* Nesting::namespaceOf(std::string_view prefix) const
{
    const auto found = lastDeclaration_.find(prefix);
    return found == lastDeclaration_.end() ? nullptr : &declarations_[found->second].uri;
}

// Ends the scope of the declarations made deeper than level.
void Nesting::undeclare(size_t level)
{
    while (!declarations_.empty() && declarations_.back().level > level) {
        const Declaration& d = declarations_.back();
        if (d.shadowed == size_t(-1)) lastDeclaration_.erase(d.prefix);
        else lastDeclaration_[d.prefix] = d.shadowed;
        declarations_.pop_back();
    }
}

bool Nesting::declare(const Lexer& lexer, const Tag& tag)
{
    const size_t level = open_.size() + 1;
    // Most tags declare nothing and name no prefix: then there is nothing to resolve.
    if (!lexer.namespaced() && tag.name.find(':') == std::string_view::npos) return true;
    for (const Attribute& a : lexer.attributes()) {
        const std::string_view name = a.name;
        if (!name.starts_with("xmlns") || (name.size() > 5 && name[5] != ':')) continue;
        std::string uri = attributeValue(a.value);
        if (!uri.empty() && !UriReader(uri).reference())
            return broken("неверный адрес пространства имён", tag.begin);
        if (name.size() == 5) {
            // The default namespace: any but the reserved ones, or none.
            if (uri == kXmlNamespace || uri == kXmlnsNamespace)
                return broken("неверное объявление пространства имён", tag.begin);
            continue;
        }
        const std::string_view prefix = name.substr(6);
        if (uri.empty()) return broken("пустое пространство имён префикса", tag.begin);
        if (prefix == "xmlns" || uri == kXmlnsNamespace || (prefix == "xml") != (uri == kXmlNamespace))
            return broken("неверное объявление префикса", tag.begin);
        if (prefix == "xml") continue;  // bound from the start
        const auto [at, fresh] = lastDeclaration_.try_emplace(prefix, declarations_.size());
        declarations_.push_back({level, prefix, std::move(uri), fresh ? size_t(-1) : at->second});
        at->second = declarations_.size() - 1;
    }
    const auto uriOf = [&](std::string_view prefix) -> std::optional<std::string_view> {
        if (prefix == "xml") return kXmlNamespace;
        const std::string* uri = namespaceOf(prefix);
        return uri ? std::optional<std::string_view>(*uri) : std::nullopt;
    };
    if (const std::string_view prefix = prefixOf(tag.name); !prefix.empty() && !uriOf(prefix))
        return broken("префикс имени не объявлен", tag.begin);
    // Attributes with a prefix: each declared, and no two of the same local name in one namespace.
    expanded_.clear();
    for (const Attribute& a : lexer.attributes()) {
        const std::string_view prefix = prefixOf(a.name);
        if (prefix.empty() || prefix == "xmlns") continue;
        const auto uri = uriOf(prefix);
        if (!uri) return broken("префикс атрибута не объявлен", tag.begin);
        expanded_.emplace_back(*uri, a.name.substr(prefix.size() + 1));
    }
    bool repeated = false;
    const size_t n = expanded_.size();
    if (n <= 16) {
        for (size_t a = 1; a < n && !repeated; ++a)
            for (size_t b = 0; b < a && !repeated; ++b) repeated = expanded_[a] == expanded_[b];
    } else {
        std::sort(expanded_.begin(), expanded_.end());
        repeated = std::adjacent_find(expanded_.begin(), expanded_.end()) != expanded_.end();
    }
    if (repeated) return broken("атрибут повторяется", tag.begin);
    return true;
}

bool Nesting::step(const Lexer& lexer, const Tag& tag)
{
    const std::string_view markup = text_.substr(tag.begin, tag.end - tag.begin);
    if (open_.empty()) {
        if (lexer.textBefore().find_first_not_of(" \t\r\n") != std::string_view::npos)
            return broken("текст вне корневого элемента", tag.begin);
        if (tag.kind == Tag::Other && !markup.starts_with("<?") && !markup.starts_with("<!--"))
            return broken("разметка вне корневого элемента", tag.begin);
    }
    switch (tag.kind) {
    case Tag::Other: return true;
    case Tag::End:
        if (open_.empty() || open_.back() != tag.name) return broken("закрывающий тег не на месте", tag.begin);
        open_.pop_back();
        undeclare(open_.size());
        return true;
    case Tag::Start:
    case Tag::Empty:
        if (open_.empty()) {
            if (rootSeen_) return broken("второй корневой элемент", tag.begin);
            rootSeen_ = true;
        }
        if (!declare(lexer, tag)) return false;
        if (tag.kind == Tag::Start) open_.push_back(tag.name);
        else undeclare(open_.size());
        return true;
    }
    return true;
}

bool Nesting::finish(const Lexer& lexer)
{
    if (!rootSeen_) return broken("нет корневого элемента", text_.size());
    if (!open_.empty()) return broken("не закрыт элемент", text_.size());
    if (lexer.textBefore().find_first_not_of(" \t\r\n") != std::string_view::npos)
        return broken("текст вне корневого элемента", text_.size());
    return true;
}

bool checkMarkup(std::string_view text, const char*& reason, size_t& offset, bool htmlBreaks)
{
    if (const size_t bad = firstBadCharacter(text); bad != size_t(-1)) {
        reason = "недопустимый символ";
        offset = bad;
        return false;
    }
    const size_t bom = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    Lexer lexer(text, bom, text.size());
    Nesting nesting(text);
    Tag tag;
    int step;
    while ((step = lexer.next(tag)) > 0) {
        if (htmlBreaks && tag.name == "br") {
            if (tag.kind == Tag::End) continue;
            if (tag.kind == Tag::Start) tag.kind = Tag::Empty;
        }
        if (!nesting.step(lexer, tag)) {
            reason = nesting.reason;
            offset = nesting.offset;
            return false;
        }
    }
    if (step < 0) {
        reason = lexer.reason;
        offset = lexer.offset;
        return false;
    }
    if (!nesting.finish(lexer)) {
        reason = nesting.reason;
        offset = nesting.offset;
        return false;
    }
    return true;
}

size_t firstBadCharacter(std::string_view text)
{
    const auto* const s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        // Eight plain characters at a time: no byte with the high bit and none below 0x20.
        if (i + 8 <= size) {
            std::uint64_t w;
            std::memcpy(&w, s + i, 8);
            constexpr std::uint64_t high = 0x8080808080808080ull;
            // Below 0x80, a byte plus 0x60 reaches the high bit from 0x20 on, without a carry.
            if (!(w & high) && ((w + 0x6060606060606060ull) & high) == high) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return i;
            ++i;
            continue;
        }
        const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > size) return i;
        std::uint32_t code = c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return i;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < least || !isCharacter(code)) return i;
        i += length;
    }
    return size_t(-1);
}

namespace {

// Where the value of the encoding an XML declaration at the very start names lies, if any.
std::optional<std::pair<size_t, size_t>> declaredEncoding(std::string_view text)
{
    if (!text.starts_with("<?xml") || text.size() < 6 || !isSpace(text[5])) return std::nullopt;
    const size_t close = text.find("?>");
    if (close == std::string_view::npos) return std::nullopt;
    std::optional<std::pair<size_t, size_t>> found;
    forEachAttribute(text.substr(5, close - 5), [&](std::string_view name, std::string_view value, size_t, size_t) {
        if (!found && name == "encoding") {
            const size_t at = size_t(value.data() - text.data());
            found = std::pair{at, at + value.size()};
        }
    });
    return found;
}

// How many UTF-16 code units the UTF-8 text takes.
size_t utf16Units(std::string_view text)
{
    size_t units = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

int toUtf8(std::string_view bytes, std::string& out, const char*& reason, size_t& offset)
{
    const auto refuse = [&](const char* why, size_t at) {
        reason = why;
        offset = at;
        return -1;
    };
    if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        return refuse("текст в UTF-32, а не в UTF-8 или UTF-16", 0);
    const bool little = bytes.starts_with("\xFF\xFE");
    if (!little && !bytes.starts_with("\xFE\xFF")) {
        // Without a byte order mark a text in UTF-16 is read differently by different readers.
        if (bytes.size() >= 2 && ((bytes[0] == '<' && bytes[1] == '\0') || (bytes[0] == '\0' && bytes[1] == '<')))
            return refuse("текст в UTF-16 без метки порядка байтов", 0);
        return 0;
    }
    if (bytes.size() % 2) return refuse("обрыв текста в UTF-16", bytes.size() - 1);
    const auto unit = [&](size_t at) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[at]), b = static_cast<unsigned char>(bytes[at + 1]);
        return little ? a | (b << 8) : (a << 8) | b;
    };
    out.clear();
    out.reserve(bytes.size() + bytes.size() / 2);
    for (size_t i = 2; i < bytes.size(); i += 2) {
        std::uint32_t code = unit(i);
        if (code >= 0xDC00 && code <= 0xDFFF) return refuse("неверная пара суррогатов UTF-16", i);
        if (code >= 0xD800 && code <= 0xDBFF) {
            const std::uint32_t low = i + 2 < bytes.size() ? unit(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF) return refuse("неверная пара суррогатов UTF-16", i);
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        appendUtf8(out, code);
    }
    // The declaration says what the text now is; it may name UTF-16, which the bytes were, and
    // nothing else.
    if (const auto encoding = declaredEncoding(out)) {
        const std::string_view value = std::string_view(out).substr(encoding->first, encoding->second - encoding->first);
        if (!sameLetters(value, "UTF-16")) {
            const size_t at = 2 + 2 * utf16Units(std::string_view(out).substr(0, encoding->first));
            return refuse(sameLetters(value, "UTF-8") ? "объявлена кодировка UTF-8, а текст в UTF-16"
                                                      : "кодировка не UTF-8 и не UTF-16",
                          at);
        }
        out.replace(encoding->first, value.size(), "UTF-8");
    }
    return 1;
}

}  // namespace platform::xlsx::detail
