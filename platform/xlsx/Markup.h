// Reading workbook markup without building a tree: a tag-by-tag reader for large parts, and
// the helpers for names that may carry a namespace prefix ("x:c" is a cell as well as "c").
#pragma once

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::xlsx::detail {

inline bool isSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// Whether an element's name is the local name under any namespace prefix.
inline bool named(std::string_view name, std::string_view local)
{
    return name.size() >= local.size() && name.substr(name.size() - local.size()) == local &&
           (name.size() == local.size() || name[name.size() - local.size() - 1] == ':');
}

inline bool named(pugi::xml_node node, std::string_view local)
{
    return node.type() == pugi::node_element && named(std::string_view(node.name()), local);
}

// The first child element of that local name.
inline pugi::xml_node child(pugi::xml_node node, std::string_view local)
{
    for (pugi::xml_node c : node.children())
        if (named(c, local)) return c;
    return {};
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// One piece of markup: a start tag, an end tag, an empty-element tag, or anything else that
// starts with '<' (a comment, CDATA, a processing instruction, a document type).
struct Tag {
    enum Kind { Start, End, Empty, Other } kind = Other;
    std::string_view name;
    std::string_view attributes;  // between the name and the closing '>' or "/>"
    size_t begin = 0, end = 0;
};

// An attribute of a tag: its name and its value as written, between the quotes.
struct Attribute {
    std::string_view name, value;
};

// Reads markup tag by tag and checks what it reads: the names, the attributes (each once, with
// a quoted value without '<'), the entity and character references in values and in the text
// between tags (which is otherwise passed over, but may not hold "]]>"), comments without "--",
// instructions (none named "xml" in any case but the XML declaration at the very start, whose
// version, encoding and standalone come in that order and each in its form, the encoding UTF-8
// in any case). A document type is refused wherever it stands: the parts of a workbook carry
// none. Quoted attribute values may hold '>' and '/', CDATA sections anything. What a reader of
// the format would refuse breaks the markup off, so that a tag that passes can be taken apart
// with forEachAttribute.
class Lexer {
public:
    Lexer(std::string_view text, size_t from, size_t to) : text_(text.substr(0, to)), pos_(from) {}

    // 1 with the next tag, 0 at the end, -1 when the markup breaks off (reason and offset set).
    int next(Tag& tag);

    // The text before the tag last read (from the end of the one before it).
    std::string_view textBefore() const { return textBefore_; }

    // The attributes of the tag last read, in order (none unless it is a start or empty tag).
    const std::vector<Attribute>& attributes() const { return attributes_; }
    // Whether one of them declares a namespace or has a prefix.
    bool namespaced() const { return namespaced_; }

    const char* reason = "";
    size_t offset = 0;

private:
    int broken(const char* why, size_t at);
    bool referenceAt(size_t& i, size_t end);
    bool referencesFit(size_t begin, size_t end);
    bool textFits(size_t begin, size_t end);
    bool commentAt(size_t b, size_t& e);
    bool instructionAt(size_t b, size_t& e);
    bool declarationFits(size_t i, size_t close);
    bool attributesFit(size_t& i, bool& empty);

    std::string_view text_;
    size_t pos_;
    std::string_view textBefore_;
    std::vector<Attribute> attributes_;
    bool namespaced_ = false;
    std::vector<std::string_view> names_;  // sorted, for the check that each attribute comes once
};

// Follows a document's elements tag by tag and checks what a reader that knows namespaces checks
// beyond each single tag: every end tag closes the element opened last; one root element, with only
// blanks, comments and processing instructions outside it; every prefix of an element's or
// attribute's name declared for it, to a namespace that is not empty; no two attributes of one
// element with the same local name in the same namespace; the reserved namespaces left as XML has
// them (the prefix "xml" bound to its namespace only, and that namespace to no other prefix nor as
// the default; the prefix "xmlns" and its namespace never declared). Each tag costs about the same
// however many prefixes are declared around it and however many attributes it has.
class Nesting {
public:
    explicit Nesting(std::string_view text) : text_(text) {}

    // Takes the tag the lexer has just read (every tag, in order); false with the reason set
    // when it breaks the document.
    bool step(const Lexer& lexer, const Tag& tag);
    // After the last tag: false when no root was read, an element is left open, or text
    // follows the root.
    bool finish(const Lexer& lexer);

    // The elements open after the last step, the root first.
    size_t depth() const { return open_.size(); }
    std::string_view open(size_t level) const { return open_[level]; }

    const char* reason = "";
    size_t offset = 0;

private:
    struct Declaration {
        size_t level;  // the depth of the element that declares it
        std::string_view prefix;
        std::string uri;    // with its references resolved
        size_t shadowed;    // the declaration of the same prefix it hides, or npos
    };
    bool broken(const char* why, size_t at);
    bool declare(const Lexer& lexer, const Tag& tag);
    void undeclare(size_t level);
    const std::string* namespaceOf(std::string_view prefix) const;

    std::string_view text_;
    std::vector<std::string_view> open_;
    std::vector<Declaration> declarations_;                        // in scope, in document order
    std::unordered_map<std::string_view, size_t> lastDeclaration_;  // prefix -> its declaration in scope
    std::vector<std::pair<std::string_view, std::string_view>> expanded_;  // of the tag's attributes
    bool rootSeen_ = false;
};

// An attribute value as a reader passes it on: references resolved, blanks as spaces. The
// references are those the lexer has checked.
std::string attributeValue(std::string_view raw);

// Whether a whole part is a well-formed document (see Lexer and Nesting; a byte order mark may
// come first); else the reason and where it was found. With htmlBreaks (the legacy drawings,
// .vml, whose text boxes the spreadsheet program writes with the line breaks of HTML) an element
// "br" without a prefix needs no end tag, and an end tag "</br>" closes nothing; everything else
// is checked as in any other part.
bool checkMarkup(std::string_view text, const char*& reason, size_t& offset, bool htmlBreaks = false);

// A part's bytes as the text that is checked, filled and written: a part in UTF-16 (with its byte
// order mark, little or big end first) is put into out in UTF-8, without the mark, and the
// encoding its XML declaration names, which must be UTF-16, becomes UTF-8: 1. Other bytes are
// taken as UTF-8 as they stand (out untouched): 0. Refused, with the reason and the place in the
// bytes: text in UTF-32, in UTF-16 without the mark, broken off in the middle of a character or
// with a surrogate out of its pair, or declared in another encoding: -1.
int toUtf8(std::string_view bytes, std::string& out, const char*& reason, size_t& offset);

// Where the first byte lies that is no character of a document: a control character other than
// tab, line feed and carriage return, or a byte that is not part of a UTF-8 sequence of a
// character (surrogates and the non-characters U+FFFE and U+FFFF included); npos when none.
size_t firstBadCharacter(std::string_view text);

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

inline std::optional<std::string_view> attribute(std::string_view attributes, std::string_view wanted)
{
    std::optional<std::string_view> found;
    forEachAttribute(attributes, [&](std::string_view name, std::string_view value, size_t, size_t) {
        if (!found && name == wanted) found = value;
    });
    return found;
}

}  // namespace platform::xlsx::detail
