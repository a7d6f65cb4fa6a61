#include "xlsx/Markup.h"

#include <cstring>

namespace platform::xlsx::detail {

int Lexer::next(Tag& tag)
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

}  // namespace platform::xlsx::detail
