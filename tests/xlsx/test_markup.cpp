// The markup check of the template fill against lxml (libxml2) as the independent reader: a
// document passes our check exactly when lxml parses it, for the names and namespaces a
// template may hold, its encoding, XML declaration and text; besides, a part of a workbook is in
// UTF-8 or UTF-16, names no other encoding, and holds no document type, which lxml takes but a
// workbook may not. Hostile shapes of one tag (many attributes, many prefixes in scope) are
// checked in processor time proportional to their size.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "xlsx/Markup.h"

namespace {

using platform::xlsx::detail::checkMarkup;
using platform::xlsx::detail::toUtf8;
using testsupport::utf16;

// A part's bytes as the fill reads them: turned from UTF-16 into UTF-8, then checked.
bool passes(const std::string& document, std::string* why = nullptr)
{
    const char* reason = "";
    size_t offset = 0;
    std::string utf8;
    const int converted = toUtf8(document, utf8, reason, offset);
    const bool ok = converted >= 0 && checkMarkup(converted ? utf8 : document, reason, offset);
    if (why) *why = std::string(reason) + " at " + std::to_string(offset);
    return ok;
}

// lxml's verdict on each document, "yes" when it parses it; our check must agree with it on each
// but those that only the rules of a workbook's parts refuse (lxmlReads), which lxml must take.
// The number of documents it accepted and refused.
std::pair<int, int> agreeWithLxml(const std::vector<std::string>& documents, const std::vector<bool>& lxmlReads = {})
{
    const std::string dir = testsupport::makeTempDir();
    std::vector<std::string> arguments = {"parses"};
    for (size_t i = 0; i < documents.size(); ++i) {
        const std::string path = dir + "/" + std::to_string(i) + ".xml";
        std::ofstream(path, std::ios::binary) << documents[i];
        arguments.push_back(path);
    }
    std::string printed;
    EXPECT_EQ(testsupport::runPython("tests/xlsx/xlsx_oracle.py", arguments, &printed), 0) << printed;
    std::istringstream lines(printed);
    std::string verdict;
    int accepted = 0, refused = 0;
    for (size_t i = 0; i < documents.size(); ++i) {
        const std::string& document = documents[i];
        if (!std::getline(lines, verdict)) {
            ADD_FAILURE() << "no verdict for " << document << "\n" << printed;
            break;
        }
        const bool lxml = verdict == "yes";
        const bool packageRule = i < lxmlReads.size() && lxmlReads[i];
        EXPECT_TRUE(!packageRule || lxml) << document << "\n  lxml: " << verdict;
        std::string why;
        EXPECT_EQ(passes(document, &why), lxml && !packageRule)
            << document << "\n  lxml: " << verdict << "\n  ours: " << why;
        ++(lxml ? accepted : refused);
    }
    return {accepted, refused};
}

}  // namespace

// Each document is written to a file and read by lxml; our check must agree with it.
TEST(Markup, NamesAndNamespacesAreTakenAsLxmlTakesThem)
{
    const std::string xmlNs = "http://www.w3.org/XML/1998/namespace";
    const std::string xmlnsNs = "http://www.w3.org/2000/xmlns/";
    std::string manyDistinct = "<a xmlns:p=\"u\" xmlns:q=\"u\"", manyClash = manyDistinct;
    for (int i = 0; i < 20; ++i) manyDistinct += " p:a" + std::to_string(i) + "=\"\" q:b" + std::to_string(i) + "=\"\"";
    for (int i = 0; i < 20; ++i) manyClash += " p:a" + std::to_string(i) + "=\"\"";
    manyDistinct += "/>";
    manyClash += " q:a19=\"\"/>";  // the same local name in the same namespace under another prefix

    const std::vector<std::string> documents = {
        // Qualified names: a prefix and a local part, each a name of its own.
        "<a/>",
        "<x:a xmlns:x=\"u\"/>",
        "<x:1b xmlns:x=\"u\"/>",
        "<x:.b xmlns:x=\"u\"/>",
        "<x:-b xmlns:x=\"u\"/>",
        "<x:\xCC\x81" "b xmlns:x=\"u\"/>",  // a combining mark first in the local part
        "<x:\xC2\xB7" "b xmlns:x=\"u\"/>",  // a middle dot first
        "<x:_b xmlns:x=\"u\"/>",
        "<x:b.c-d_9 xmlns:x=\"u\"/>",
        "<x:b\xCC\x81 xmlns:x=\"u\"/>",  // a combining mark further on
        "<x:b\xC2\xB7 xmlns:x=\"u\"/>",
        "<x:\xD9\xA0 xmlns:x=\"u\"/>",   // an Arabic-Indic digit, a letter to XML
        "<п:данные xmlns:п=\"u\"/>",
        "<数:据 xmlns:数=\"u\"/>",
        "<1a/>",
        "<:a/>",
        "<a:/>",
        "<a:b:c xmlns:a=\"u\"/>",
        "<a :b=\"1\"/>",
        "<a b:=\"1\"/>",
        "<a xmlns:x=\"u\" x:1b=\"2\"/>",
        "<a xmlns:x=\"u\" x:b:c=\"2\"/>",
        "<a:b xmlns:a=\"u\"></a:b>",
        // Declared prefixes: names too.
        "<a xmlns:1p=\"u\"/>",
        "<a xmlns:-p=\"u\"/>",
        "<a xmlns:.p=\"u\"/>",
        "<a xmlns:\xCC\x81" "p=\"u\"/>",
        "<a xmlns:\xC2\xB7" "p=\"u\"/>",
        "<a xmlns:p.q-r=\"u\"/>",
        "<a xmlns:_p=\"u\"/>",
        "<a xmlns:a:b=\"u\"/>",
        "<a xmlns:=\"u\"/>",
        // Prefixes used without a declaration in scope.
        "<p:a/>",
        "<a p:b=\"1\"/>",
        "<xmlns:a/>",
        "<xml:a/>",
        "<a xml:lang=\"ru\"/>",
        "<xmlfoo:a xmlns:xmlfoo=\"u\"/>",
        "<a><b xmlns:p=\"u\"/><p:c/></a>",
        "<a xmlns:p=\"u\"><b xmlns:p=\"v\"/><p:c/></a>",
        "<a xmlns:p=\"u\"><p:b><p:c/></p:b></a>",
        // The reserved namespaces.
        "<a xmlns:xml=\"" + xmlNs + "\"/>",
        "<a xmlns:xml=\"u\"/>",
        "<a xmlns:p=\"" + xmlNs + "\"/>",
        "<a xmlns=\"" + xmlNs + "\"/>",
        "<a xmlns:p=\"" + xmlnsNs + "\"/>",
        "<a xmlns=\"" + xmlnsNs + "\"/>",
        "<a xmlns:xmlns=\"u\"/>",
        "<a xmlns:xmlns=\"" + xmlnsNs + "\"/>",
        "<a xmlns:p=\"http://www.w3.org/2000/&#120;mlns/\"/>",  // the same after its reference
        "<a xmlns:p=\"HTTP://www.w3.org/2000/xmlns/\"/>",
        "<a xmlns:p=\"http://www.w3.org/2000/xmlns\"/>",
        "<a xmlns:p=\"" + xmlNs + "/\"/>",
        "<a xmlns:p=\"u\" p:xmlns=\"1\"/>",
        // Empty namespaces: undeclaring the default is allowed, a prefix is not.
        "<a xmlns=\"\"/>",
        "<a xmlns=\"u\"><b xmlns=\"\"/></a>",
        "<a xmlns:p=\"\"/>",
        "<a xmlns:p=\"u\"><p:b xmlns:p=\"\"/></a>",
        // Namespace names are URI references: ASCII, escapes of two hex digits, a scheme that
        // starts with a letter, no ':' in a first segment without a scheme, a port of digits.
        "<a xmlns:p=\"a b\"/>",
        "<a xmlns=\"a b\"/>",
        "<a xmlns:p=\"urn:Ñ\"/>",
        "<a xmlns:p=\"urn:&#1094;\"/>",
        "<a xmlns:p=\"http://x/%zz\"/>",
        "<a xmlns:p=\"http://x/a%20b\"/>",
        "<a xmlns:p=\"a%\"/>",
        "<a xmlns:p=\"1abc:x\"/>",
        "<a xmlns:p=\":x\"/>",
        "<a xmlns=\":x\"/>",
        "<a xmlns:p=\"a:b:c\"/>",
        "<a xmlns:p=\"x\"/>",
        "<a xmlns:p=\"#frag[1]\"/>",
        "<a xmlns:p=\"?q[1]\"/>",
        "<a xmlns:p=\"{x}\"/>",
        "<a xmlns:p=\"a|b\"/>",
        "<a xmlns:p=\"a\\b\"/>",
        "<a xmlns:p=\"a&quot;b\"/>",
        "<a xmlns:p=\"a&lt;b\"/>",
        "<a xmlns:p=\"a&#9;b\"/>",
        "<a xmlns:p=\"http://[::1]:8080/p?q#f\"/>",
        "<a xmlns:p=\"http://[v1.x]/\"/>",
        "<a xmlns:p=\"http://[::1/\"/>",
        "<a xmlns:p=\"http://user:pw@host:80/\"/>",
        "<a xmlns:p=\"http://host:/\"/>",
        "<a xmlns:p=\"//host:x/\"/>",
        "<a xmlns:p=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>",
        // Attributes the same by namespace and local name, whatever their prefixes.
        "<a xmlns:p=\"u\" xmlns:q=\"u\" p:x=\"1\" q:x=\"2\"/>",
        "<a xmlns:p=\"u\" xmlns:q=\"&#117;\" p:x=\"1\" q:x=\"2\"/>",
        "<a xmlns:p=\"u\" xmlns:q=\"v\" p:x=\"1\" q:x=\"2\"/>",
        "<a xmlns:p=\"u\" p:x=\"1\" x=\"2\"/>",
        "<a xmlns:p=\"u\" p:lang=\"1\" xml:lang=\"2\"/>",
        manyDistinct,
        manyClash,
        // Processing instructions: their targets carry no colon.
        "<?a:b x?><a/>",
        "<a><?a:b?></a>",
        "<?xml-stylesheet href=\"s\"?><a/>",
    };

    const auto [accepted, refused] = agreeWithLxml(documents);
    // Both sides of the rule are in the table.
    EXPECT_GT(accepted, 15);
    EXPECT_GT(refused, 15);
}

// The frame of a document as XML 1.0 has it, against lxml: the XML declaration first or not at
// all (a byte order mark may stand before it), its version, encoding and standalone each once, in
// that order and of their forms; no other instruction named "xml" in any case; no "]]>" in text.
// A part of a workbook besides is in UTF-8 or in UTF-16 with its byte order mark, and its
// declaration names that encoding and no other; it holds no document type, wherever it stands and
// whatever it declares. lxml takes some of these (lxmlReads): they are refused all the same. A part
// in UTF-16 is checked as the text in UTF-8 it is turned into, its places counted there. Each
// refused document is refused for its reason, at its place.
TEST(Markup, DeclarationDocumentTypeAndTextAreTakenAsLxmlTakesThem)
{
    struct Case {
        std::string document;
        const char* reason;  // nullptr: passes
        size_t offset = 0;
        bool lxmlReads = false;  // refused only by the rules of a workbook's parts
    };
    const std::string bom = "\xEF\xBB\xBF";
    const char* const late = "объявление XML не в начале документа";
    const char* const reserved = "зарезервированное имя инструкции";
    const char* const noVersion = "в начале объявления XML нет версии";
    const char* const declaration = "неверное объявление XML";
    const char* const doctype = "тип документа (DTD) в части книги не допускается";
    const char* const otherEncoding = "кодировка не UTF-8 и не UTF-16";
    const std::string utf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const size_t declared = utf8Declaration.size();  // the declaration of a part in UTF-16 as it is checked
    const Case cases[] = {
        // "]]>" ends a CDATA section and nothing else.
        {"<a>]]></a>", "«]]>» в тексте", 3},
        {"<a>x<b/>y]]>z</a>", "«]]>» в тексте", 9},
        {"<a><![CDATA[x]]>]]></a>", "«]]>» в тексте", 16},
        {"<a>&bad;]]></a>", "неверная ссылка на символ", 3},  // the first fault is named
        {"<a>]]&gt; ]] ]]]</a>", nullptr},
        {"<a b=\"]]>\"><![CDATA[]]]]><![CDATA[>]]></a>", nullptr},
        // The declaration: at the very start, after a byte order mark at most.
        {"<?xml version=\"1.0\"?>\n<a/>", nullptr},
        {bom + "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", nullptr},
        {" <?xml version=\"1.0\"?><a/>", late, 1},
        {"\n<?xml version=\"1.0\"?><a/>", late, 1},
        {bom + " <?xml version=\"1.0\"?><a/>", late, 4},
        {"<!--c--><?xml version=\"1.0\"?><a/>", late, 8},
        {"<?xml version=\"1.0\"?><?xml version=\"1.0\"?><a/>", late, 21},
        {"<a><?xml version=\"1.0\"?></a>", late, 3},
        {"<a><?xml?></a>", late, 3},
        {"<a/><?xml version=\"1.0\"?>", late, 4},
        // "xml" in another case names no instruction; longer names that start with it do.
        {"<?XML version=\"1.0\"?><a/>", reserved, 0},
        {"<?xMl version=\"1.0\"?><a/>", reserved, 0},
        {"<a><?Xml?></a>", reserved, 3},
        {"<a><?XMLfoo?><?xml-stylesheet href=\"s\"?></a>", nullptr},
        // Version "1." and digits.
        {"<?xml version='1.1'?><a/>", nullptr},
        {"<?xml\tversion = \"1.10\" ?><a/>", nullptr},
        {"<?xml version=\"2.0\"?><a/>", "неверная версия XML", 15},
        {"<?xml version=\"1.0a\"?><a/>", "неверная версия XML", 15},
        {"<?xml version=\"1.x\"?><a/>", "неверная версия XML", 15},
        {"<?xml version=\"01.0\"?><a/>", "неверная версия XML", 15},
        {"<?xml version=\"\"?><a/>", "неверная версия XML", 15},
        {"<?xml?><a/>", noVersion, 5},
        {"<?xml encoding=\"UTF-8\"?><a/>", noVersion, 6},
        {"<?xml VERSION=\"1.0\"?><a/>", noVersion, 6},
        {"<?xml version=1.0?><a/>", declaration, 14},
        {"<?xml version=\"1.0'?><a/>", declaration, 14},
        // Encoding names: a letter, then letters, digits, '.', '_' and '-'.
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", nullptr},
        {"<?xml version=\"1.0\" encoding='ISO-8859-1'?><a/>", otherEncoding, 30, true},
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?><a/>", otherEncoding, 30, true},
        {"<?xml version=\"1.0\" encoding=\"x-unknown\"?><a/>", otherEncoding, 30},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", "объявлена кодировка UTF-16, а текст в UTF-8", 30},
        {bom + "<?xml version=\"1.0\" encoding=\"utf-16\"?><a/>", "объявлена кодировка UTF-16, а текст в UTF-8", 33},
        {"<?xml version=\"1.0\" encoding=\"1UTF\"?><a/>", "неверное имя кодировки", 30},
        {"<?xml version=\"1.0\" encoding=\"\"?><a/>", "неверное имя кодировки", 30},
        {"<?xml version=\"1.0\" encoding=\"UTF 8\"?><a/>", "неверное имя кодировки", 30},
        {"<?xml version=\"1.0\" encoding=\"-UTF8\"?><a/>", "неверное имя кодировки", 30},
        {"<?xml version=\"1.0\" encoding=\"UTF-8 \"?><a/>", "неверное имя кодировки", 30},
        // Standalone: "yes" or "no".
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><a/>", nullptr},
        {"<?xml version=\"1.0\"\r\nstandalone='no'?><a/>", nullptr},
        {"<?xml version=\"1.0\" standalone=\"YES\"?><a/>", "неверное значение standalone", 32},
        {"<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", "неверное значение standalone", 32},
        {"<?xml version=\"1.0\" standalone=\"\"?><a/>", "неверное значение standalone", 32},
        // In their order, each once, each after a blank, no others.
        {"<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>", "параметры объявления XML не по порядку", 37},
        {"<?xml version=\"1.0\" version=\"1.0\"?><a/>", "параметр объявления XML повторяется", 20},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-8\"?><a/>", "параметр объявления XML повторяется", 37},
        {"<?xml version=\"1.0\" standalone=\"no\" standalone=\"no\"?><a/>", "параметр объявления XML повторяется", 36},
        {"<?xml version=\"1.0\" foo=\"bar\"?><a/>", "неизвестный параметр объявления XML", 20},
        {"<?xml version=\"1.0\" ENCODING=\"UTF-8\"?><a/>", "неизвестный параметр объявления XML", 20},
        {"<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>", declaration, 19},
        {"<?xml version=\"1.0\"\xC2\xA0?><a/>", declaration, 19},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?junk?><a/>", declaration, 37},
        // No document type, wherever it stands.
        {"<!--c--><!DOCTYPE a><!--d--><a/>", doctype, 8, true},
        {"<?xml version=\"1.0\"?><!DOCTYPE a:b><a:b xmlns:a=\"u\"/>", doctype, 21, true},
        {"<!DOCTYPE a><!DOCTYPE a><a/>", doctype, 0},
        {"<a/><!DOCTYPE a>", doctype, 4},
        {"<a/><!--c--><!DOCTYPE a>", doctype, 12},
        {"<a><!DOCTYPE a></a>", doctype, 3},
        // Nor one whose literals, comments and instructions hold ']' and '>', or that declares
        // entities.
        {"<!DOCTYPE a [<!ENTITY x \"]>\">]><a/>", doctype, 0, true},
        {"<!DOCTYPE a [<!ENTITY x ']>'> <!ENTITY y '\"'>]><a/>", doctype, 0, true},
        {"<!DOCTYPE a [<!ATTLIST a b CDATA \"]>\">]><a/>", doctype, 0, true},
        {"<!DOCTYPE a [<!-- ]> --><?pi ]> ?>]><a/>", doctype, 0, true},
        {"<!DOCTYPE a SYSTEM \"x]>\"><a/>", doctype, 0, true},
        {"<!DOCTYPE a PUBLIC \"-//A//B\" 's>'><a/>", doctype, 0, true},
        {"<!DOCTYPE\na\n[\n<!ELEMENT a ANY>\n<!ENTITY % p \"<!ENTITY y '1'>\"> %p;\n]\n><a/>", doctype, 0, true},
        // Nor one of any other form.
        {"<!DOCTYPE><a/>", doctype, 0},
        {"<!DOCTYPE 1a><a/>", doctype, 0},
        {"<!DOCTYPE a FOO><a/>", doctype, 0},
        {"<!DOCTYPE a SYSTEM><a/>", doctype, 0},
        {"<!DOCTYPE a PUBLIC \"p\"><a/>", doctype, 0},
        {"<!DOCTYPE a PUBLIC \"p{\" \"s\"><a/>", doctype, 0},
        {"<!DOCTYPE a [] x><a/>", doctype, 0},
        {"<!DOCTYPE a [ \"x\" ]><a/>", doctype, 0},
        {"<!DOCTYPE a [<!FOO>]><a/>", doctype, 0},
        {"<!DOCTYPE a [<![INCLUDE[ ]]>]><a/>", doctype, 0},
        {"<!DOCTYPE a [<!ELEMENT a ANY> junk]><a/>", doctype, 0},
        {"<!DOCTYPE a [<!ELEMENT a ANY>]]><a/>", doctype, 0},
        {"<!DOCTYPE a [<!ENTITY x \"a\"]><a/>", doctype, 0},
        {"<!DOCTYPE a [<!-- a -- b -->]><a/>", doctype, 0},
        {"<!DOCTYPE a [<?xml x?>]><a/>", doctype, 0},
        {"<!DOCTYPE a [<?XML x?>]><a/>", doctype, 0},
        {"<!DOCTYPE a [<!ENTITY x \"a>]><a/>", doctype, 0},
        {utf8Declaration + "<!DOCTYPE a [<!ENTITY e \"значение\">]><a>&e;</a>", doctype, declared, true},
        // Parts in UTF-16, with the byte order mark, either end first: checked as UTF-8.
        {utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>значение</a>"), nullptr},
        {utf16("<?xml version=\"1.0\" encoding=\"utf-16\" standalone=\"yes\"?>\r\n<a>\U0001F600</a>", false), nullptr},
        {utf16("<a/>"), nullptr},
        {utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>]]></a>"), "«]]>» в тексте", declared + 3},
        {utf16("<a><b></a>", false), "закрывающий тег не на месте", 6},
        {utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>"), "не закрыт элемент", declared + 3},
        {utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE a [<!ENTITY e \"значение\">]><a>&e;</a>"),
         doctype, declared, true},
        {utf16("<!DOCTYPE a [<!ENTITY x \"]>\">]><a/>", false), doctype, 0, true},
        // Their declaration names UTF-16 or nothing; the place is that of the bytes.
        {utf16("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"), "объявлена кодировка UTF-8, а текст в UTF-16", 62, true},
        {utf16("<?xml version=\"1.0\" encoding=\"x-unknown\"?><a/>", false), otherEncoding, 62},
        // Text in UTF-16 without its mark, broken off, or with half a surrogate pair, and in UTF-32.
        {utf16("<a/>").substr(2), "текст в UTF-16 без метки порядка байтов", 0},
        {utf16("<a/>").substr(0, 9), "обрыв текста в UTF-16", 8},
        {utf16("<a>") + std::string("\x00\xD8", 2) + utf16("</a>").substr(2), "неверная пара суррогатов UTF-16", 8},
        {std::string("\xFF\xFE\0\0<\0\0\0a\0\0\0/\0\0\0>\0\0\0", 20), "текст в UTF-32, а не в UTF-8 или UTF-16", 0, true},
    };
    std::vector<std::string> documents;
    std::vector<bool> lxmlReads;
    int passing = 0;
    for (const Case& c : cases) {
        documents.push_back(c.document);
        lxmlReads.push_back(c.lxmlReads);
        passing += !c.reason || c.lxmlReads;
    }
    const auto [accepted, refused] = agreeWithLxml(documents, lxmlReads);
    EXPECT_EQ(accepted, passing);
    for (const Case& c : cases) {
        if (!c.reason) continue;
        std::string why;
        EXPECT_FALSE(passes(c.document, &why)) << c.document;
        EXPECT_EQ(why, std::string(c.reason) + " at " + std::to_string(c.offset)) << c.document;
    }
    // lxml takes a version of "1." alone; XML wants a digit after the point.
    std::string why;
    EXPECT_FALSE(passes("<?xml version=\"1.\"?><a/>", &why));
    EXPECT_EQ(why, "неверная версия XML at 15");
}

// One tag with hundreds of thousands of prefixed attributes, and elements under a hundred
// thousand prefixes in scope: checked in one pass, not in time growing with the square of their
// count.
TEST(Markup, ManyAttributesAndPrefixesAreCheckedInOnePass)
{
    const auto attributes = [](const char* secondNamespace) {
        std::string tag = std::string("<a xmlns:p=\"urn:p\" xmlns:q=\"") + secondNamespace + "\"";
        for (int i = 0; i < 300000; ++i) tag += " p:a" + std::to_string(i) + "=\"\"";
        return tag + " q:a299999=\"\"/>";
    };
    std::string prefixes = "<a";
    for (int i = 0; i < 100000; ++i) prefixes += " xmlns:p" + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\"";
    prefixes += "><b xmlns:p1=\"urn:again\">";
    for (int i = 0; i < 200000; ++i) prefixes += "<p" + std::to_string(i * 7919 % 100000) + ":e/>";
    prefixes += "</b><p1:e/></a>";

    struct Case {
        std::string document;
        const char* reason;  // nullptr: passes
    };
    const Case cases[] = {
        {attributes("urn:q"), nullptr},
        // q names the namespace of p: its last attribute repeats p's last.
        {attributes("urn:p"), "атрибут повторяется"},
        {prefixes, nullptr},
    };
    for (const Case& c : cases) {
        // The work this thread does, whatever else the machine runs: a check in time growing
        // with the square of these counts would take hours.
        const double start = testsupport::threadSeconds();
        std::string why;
        EXPECT_EQ(passes(c.document, &why), !c.reason) << why;
        if (c.reason) {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        }
        EXPECT_LT(testsupport::threadSeconds() - start, 5.0);
    }
}
