#include "xlsx/Markup.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::xlsx::detail {

namespace {

// Names: ASCII letters, '_' and ':' first, then also digits, '-' and '.'; every byte of a
// multi-byte character counts as a letter (such characters are checked by firstBadCharacter).
bool isNameStart(unsigned char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_' || ch == ':' || ch >= 0x80;
}

bool isNameChar(unsigned char ch)
{
    return isNameStart(ch) || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.';
}

// The end of a name starting at i (i itself when none starts there).
size_t nameEnd(std::string_view text, size_t i)
{
    if (i >= text.size() || !isNameStart(static_cast<unsigned char>(text[i]))) return i;
    ++i;
    while (i < text.size() && isNameChar(static_cast<unsigned char>(text[i]))) ++i;
    return i;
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

}  // namespace

int Lexer::broken(const char* why, size_t at)
{
    reason = why;
    offset = at;
    return -1;
}

// Every '&' between begin and end starts a reference a reader can resolve.
bool Lexer::referencesFit(size_t begin, size_t end)
{
    const char* const s = text_.data();
    for (size_t i = begin; i < end;) {
        const void* amp = std::memchr(s + i, '&', end - i);
        if (!amp) return true;
        const size_t a = size_t(static_cast<const char*>(amp) - s);
        const size_t limit = std::min(end, a + 12);
        const void* semi = std::memchr(s + a + 1, ';', limit - a - 1);
        if (!semi || !knownReference(text_.substr(a + 1, size_t(static_cast<const char*>(semi) - s) - a - 1))) {
            broken("неверная ссылка на символ", a);
            return false;
        }
        i = size_t(static_cast<const char*>(semi) - s) + 1;
    }
    return true;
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
    names_.clear();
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
        if (i == nameAt || spaceAt == nameAt) return refuse("неверный атрибут", nameAt);
        names_.push_back(text_.substr(nameAt, i - nameAt));
        while (i < size && isSpace(s[i])) ++i;
        if (i >= size || s[i] != '=') return refuse("у атрибута нет значения", nameAt);
        ++i;
        while (i < size && isSpace(s[i])) ++i;
        if (i >= size || (s[i] != '"' && s[i] != '\'')) return refuse("значение атрибута без кавычек", i);
        const void* q = std::memchr(s + i + 1, s[i], size - i - 1);
        if (!q) return refuse("не закрыты кавычки", i);
        const size_t close = size_t(static_cast<const char*>(q) - s);
        if (std::memchr(s + i + 1, '<', close - i - 1)) return refuse("знак < в значении атрибута", i);
        if (!referencesFit(i + 1, close)) return false;
        i = close + 1;
    }
    // Each attribute once.
    const size_t n = names_.size();
    bool repeated = false;
    if (n <= 16) {
        for (size_t a = 1; a < n && !repeated; ++a)
            for (size_t b = 0; b < a && !repeated; ++b) repeated = names_[a] == names_[b];
    } else {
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
    if (pos_ >= size) return 0;
    const void* lt = std::memchr(s + pos_, '<', size - pos_);
    const size_t b = lt ? size_t(static_cast<const char*>(lt) - s) : size;
    if (!referencesFit(pos_, b)) return -1;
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
        if (nameEnd(text_, b + 2) == b + 2) return broken("неверная инструкция", b);
        e = past("?>", b + 2);
    } else if (s[b + 1] == '!') {
        if (text_.substr(b, 4) == "<!--") {
            const size_t dashes = text_.find("--", b + 4);
            if (dashes != std::string_view::npos && (dashes + 2 >= size || s[dashes + 2] != '>'))
                return broken("«--» внутри комментария", dashes);
            e = dashes == std::string_view::npos ? dashes : dashes + 3;
        } else if (text_.substr(b, 9) == "<![CDATA[") {
            e = past("]]>", b + 9);
        } else if (text_.substr(b, 9) == "<!DOCTYPE") {
            int brackets = 0;
            for (size_t i = b + 2; i < size; ++i) {
                if (s[i] == '[') ++brackets;
                if (s[i] == ']') --brackets;
                if (s[i] == '>' && brackets <= 0) {
                    e = i + 1;
                    break;
                }
            }
        } else {
            return broken("неверный тег", b);
        }
    } else if (s[b + 1] == '/') {
        size_t i = nameEnd(text_, b + 2);
        tag.name = text_.substr(b + 2, i - b - 2);
        while (i < size && isSpace(s[i])) ++i;
        if (i >= size || s[i] != '>' || tag.name.empty()) return broken("неверный закрывающий тег", b);
        tag.kind = Tag::End;
        e = i + 1;
    } else {
        size_t i = nameEnd(text_, b + 1);
        tag.name = text_.substr(b + 1, i - b - 1);
        if (tag.name.empty()) return broken("неверный тег", b);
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

}  // namespace platform::xlsx::detail
