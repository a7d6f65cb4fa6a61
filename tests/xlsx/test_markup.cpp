// The markup check of the template fill against lxml (libxml2) as the independent reader: a
// document passes our check exactly when lxml parses it, for the names and namespaces a
// template may hold. Hostile shapes of one tag (many attributes, many prefixes in scope) are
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

bool passes(const std::string& document, std::string* why = nullptr)
{
    const char* reason = "";
    size_t offset = 0;
    const bool ok = checkMarkup(document, reason, offset);
    if (why) *why = std::string(reason) + " at " + std::to_string(offset);
    return ok;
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

    const std::string dir = testsupport::makeTempDir();
    std::vector<std::string> arguments = {"parses"};
    for (size_t i = 0; i < documents.size(); ++i) {
        const std::string path = dir + "/" + std::to_string(i) + ".xml";
        std::ofstream(path, std::ios::binary) << documents[i];
        arguments.push_back(path);
    }
    std::string printed;
    ASSERT_EQ(testsupport::runPython("tests/xlsx/xlsx_oracle.py", arguments, &printed), 0) << printed;
    std::istringstream lines(printed);
    std::string verdict;
    int accepted = 0, refused = 0;
    for (const std::string& document : documents) {
        ASSERT_TRUE(std::getline(lines, verdict)) << printed;
        const bool lxml = verdict == "yes";
        std::string why;
        EXPECT_EQ(passes(document, &why), lxml) << document << "\n  lxml: " << verdict << "\n  ours: " << why;
        ++(lxml ? accepted : refused);
    }
    // Both sides of the rule are in the table.
    EXPECT_GT(accepted, 15);
    EXPECT_GT(refused, 15);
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
