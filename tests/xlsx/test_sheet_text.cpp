// The sheet of a template changed as text: written cells, new cells and rows put in their
// places, everything else kept byte for byte (comments, CDATA, rows and cells without their
// numbers, namespace prefixes), and broken markup refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "xlsx/SheetText.h"

using platform::xlsx::CellRef;
using platform::xlsx::CellValue;
using platform::xlsx::detail::PartBuffer;
using platform::xlsx::detail::SheetText;

namespace {

// Copies the text into a buffer of exactly its length, with no terminator added, so load has to
// find the end of the markup by the buffer's size. An empty text gives a buffer of no bytes, which
// the refusal test uses as a case of its own.
PartBuffer bufferOf(const std::string& text)
{
    PartBuffer buffer(text.size());
    std::memcpy(buffer.data(), text.data(), text.size());
    return buffer;
}

// Puts the changed sheet together as one string, since pieces() hands it out as a sequence of
// views. The order of the views is the order of the text. The views are copied here while the
// caller's sheet is still alive.
std::string joined(const std::vector<std::string_view>& pieces)
{
    std::string out;
    for (const std::string_view p : pieces) out += p;
    return out;
}

}  // namespace

// Each case loads a sheet, applies its writes and compares the whole text that comes out, so an
// unwanted change anywhere in the markup fails the case just as a wrong cell does.
TEST(SheetText, WritesCellsAndKeepsTheRestAsItWas)
{
    struct Case {
        const char* name;
        std::string sheet;
        // Applied in the order listed, which need not be the order of the sheet: rows 6, 3, 1, 5
        // come out as 1, 3, 5, 6 among the rows already there. Of two writes to one cell the later
        // wins, as with B2 in the first case, where the text replaces the 1.
        std::vector<std::pair<CellRef, CellValue>> writes;
        // The full text, not an equivalent one: attribute order, quote style, blanks inside tags
        // and a leading byte order mark all count in the comparison.
        std::string expected;
    };
    // In the first case the row without a number follows row 2, so it is row 3, and its second
    // cell is B3. Writing B3 gives that row and cell their numbers and drops t="s", which would
    // make the 6 an index of a shared string; the untouched first cell stays unnumbered. The new
    // D2 takes style 7 from its column, and B9 takes style 5 from its row. Row 2 loses
    // spans="2:3", which A2 and D2 would contradict, and the dimension grows to A2:E9. C2 loses
    // its formula but keeps its style.
    const Case cases[] = {
        {"prefixed elements, rows and cells without numbers, a comment, CDATA",
         R"(<?xml version="1.0"?>)"
         "\n"
         R"(<x:worksheet xmlns:x="urn:s"><x:dimension ref="B2:C3"/><x:cols><x:col min="4" max="4" style="7"/></x:cols>)"
         R"(<x:sheetData><!-- <row r="1"/> --><x:row r="2" spans="2:3"><x:c r="B2"><x:v>1</x:v></x:c>)"
         R"(<x:c r="C2" s="2"><x:f>B2*2</x:f><x:v>2</x:v></x:c></x:row>)"
         R"(<x:row><x:c><x:v><![CDATA[3]]></x:v></x:c><x:c t="s"><x:v>0</x:v></x:c></x:row>)"
         R"(<x:row r="9" s="5" customFormat="1"/></x:sheetData><x:legacyDrawing note="a>b"/></x:worksheet>)",
         {{{2, 2}, std::int32_t(1)},
          {{2, 2}, QStringLiteral("текст")},
          {{2, 3}, 2.5},
          {{2, 1}, std::int16_t(1)},
          {{2, 4}, std::int32_t(4)},
          {{3, 2}, std::int32_t(6)},
          {{5, 5}, QStringLiteral("a")},
          {{9, 2}, 1.0}},
         R"(<?xml version="1.0"?>)"
         "\n"
         R"(<x:worksheet xmlns:x="urn:s"><x:dimension ref="A2:E9"/><x:cols><x:col min="4" max="4" style="7"/></x:cols>)"
         R"(<x:sheetData><!-- <row r="1"/> --><x:row r="2"><x:c r="A2"><x:v>1</x:v></x:c>)"
         R"(<x:c r="B2" t="inlineStr"><x:is><x:t>текст</x:t></x:is></x:c><x:c r="C2" s="2"><x:v>2.5</x:v></x:c>)"
         R"(<x:c r="D2" s="7"><x:v>4</x:v></x:c></x:row>)"
         R"(<x:row r="3"><x:c><x:v><![CDATA[3]]></x:v></x:c><x:c r="B3"><x:v>6</x:v></x:c></x:row>)"
         R"(<x:row r="5"><x:c r="E5" t="inlineStr"><x:is><x:t>a</x:t></x:is></x:c></x:row>)"
         R"(<x:row r="9" s="5" customFormat="1"><x:c r="B9" s="5"><x:v>1</x:v></x:c></x:row></x:sheetData>)"
         R"(<x:legacyDrawing note="a>b"/></x:worksheet>)"},
        {"an empty sheetData",
         R"(<worksheet><sheetData/></worksheet>)",
         {{{3, 1}, std::int32_t(3)}, {{1, 1}, std::int32_t(1)}},
         R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row><row r="3"><c r="A3"><v>3</v></c></row>)"
         R"(</sheetData></worksheet>)"},
        {"no sheetData at all",
         R"(<worksheet><dimension ref="A1"/><sheetViews/><pageMargins left="1"/></worksheet>)",
         {{{2, 2}, std::int32_t(1)}},
         R"(<worksheet><dimension ref="A1:B2"/><sheetViews/><sheetData><row r="2"><c r="B2"><v>1</v></c></row>)"
         R"(</sheetData><pageMargins left="1"/></worksheet>)"},
        {"a cell's own extensions, its metadata, and texts that need escapes",
         R"(<worksheet><sheetData><row r="1"><c r="A1" s="3" t="str" cm="1"><f>1&amp;2</f><!-- n --><v>x</v>)"
         R"(<extLst><ext uri="u"/></extLst></c></row></sheetData></worksheet>)",
         {{{1, 1}, QStringLiteral(" a<b&c> ")}},
         R"(<worksheet><sheetData><row r="1"><c r="A1" s="3" t="inlineStr"><!-- n -->)"
         R"(<is><t xml:space="preserve"> a&lt;b&amp;c&gt; </t></is><extLst><ext uri="u"/></extLst></c></row></sheetData></worksheet>)"},
        {"cells out of column order",
         R"(<worksheet><sheetData><row r="1"><c r="C1"/><c r="A1"><v>1</v></c></row></sheetData></worksheet>)",
         {{{1, 2}, std::int32_t(2)}, {{1, 1}, std::int32_t(3)}},
         R"(<worksheet><sheetData><row r="1"><c r="B1"><v>2</v></c><c r="C1"/><c r="A1"><v>3</v></c></row>)"
         R"(</sheetData></worksheet>)"},
        {"new rows around and between the sheet's rows",
         R"(<worksheet><sheetData><row r="2"/><row r="4"/></sheetData></worksheet>)",
         {{{6, 1}, std::int32_t(6)},
          {{3, 1}, std::int32_t(3)},
          {{1, 1}, std::int32_t(1)},
          {{5, 1}, std::int32_t(5)}},
         R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row><row r="2"/>)"
         R"(<row r="3"><c r="A3"><v>3</v></c></row><row r="4"/><row r="5"><c r="A5"><v>5</v></c></row>)"
         R"(<row r="6"><c r="A6"><v>6</v></c></row></sheetData></worksheet>)"},
        {"a root that closes itself opens for the sheetData",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<x:worksheet xmlns:x=\"urn:s\" a = 'b'  />\n<!-- end -->\n",
         {{{2, 2}, std::int32_t(1)}},
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<x:worksheet xmlns:x=\"urn:s\" a = 'b'  ><x:sheetData><x:row r=\"2\">"
         "<x:c r=\"B2\"><x:v>1</x:v></x:c></x:row></x:sheetData></x:worksheet>\n<!-- end -->\n"},
        {"references, quotes and blanks a reader takes, kept as they are",
         "<worksheet><sheetData><row r=\"1\" x='&quot;&#x41;&#65;&lt;&gt;&amp;&apos;' y\t=\n\"'\">"
         "<c r=\"A1\"><is><t>\xD0\x96 &#x1F600; \xF0\x9F\x98\x80</t></is></c></row></sheetData></worksheet>",
         {{{1, 2}, std::int32_t(2)}},
         "<worksheet><sheetData><row r=\"1\" x='&quot;&#x41;&#65;&lt;&gt;&amp;&apos;' y\t=\n\"'\">"
         "<c r=\"A1\"><is><t>\xD0\x96 &#x1F600; \xF0\x9F\x98\x80</t></is></c><c r=\"B1\"><v>2</v></c></row>"
         "</sheetData></worksheet>"},
        {"names beyond ASCII, prefixes declared where they are used, cells out of column order",
         R"(<worksheet xmlns:п="urn:q"><sheetData><row r="1"><c r="C1" п:вид="1"><v>3</v></c><c r="A1"><v>1</v></c>)"
         R"(</row></sheetData><п:данные xmlns:x="urn:x" x:а="1"/></worksheet>)",
         {{{1, 1}, std::int32_t(5)}},
         R"(<worksheet xmlns:п="urn:q"><sheetData><row r="1"><c r="C1" п:вид="1"><v>3</v></c><c r="A1"><v>5</v></c>)"
         R"(</row></sheetData><п:данные xmlns:x="urn:x" x:а="1"/></worksheet>)"},
        {"nothing written",
         R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)",
         {},
         R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)"},
    };
    // The later cases settle where new markup goes. A missing sheetData is put after sheetViews
    // and before pageMargins, and a written text goes before the cell's extLst. With C1 standing
    // before A1, a new B1 goes in front of C1, the first cell to its right, and A1 is rewritten
    // where it stands. New elements take the prefix of the root, as in x:sheetData.
    for (const Case& c : cases) {
        SheetText sheet;
        std::string reason;
        // Stops the test on a refusal, because the writes and the comparison below mean nothing
        // for a sheet that was not loaded. The case's name and the reason are printed with it.
        ASSERT_TRUE(sheet.load(bufferOf(c.sheet), reason)) << c.name << ": " << reason;
        for (const auto& [cell, value] : c.writes) sheet.setValue(cell, value);
        // Also run for the case without writes, which must give back its input unchanged.
        EXPECT_EQ(joined(sheet.pieces()), c.expected) << c.name;
    }
}

// The counterpart of the test above: what is refused here must fail at load, before any cell is
// written. Unusual but well-formed markup, such as cells out of column order or names in Cyrillic,
// is accepted there, so a stricter check has to pass both tests.
TEST(SheetText, RefusesBrokenMarkup)
{
    // Some entries are broken only by counting or by scope. A row without a number after row 2 is
    // row 3 and collides with the r="3" that follows; a cell without an address after XFD1 would
    // be column 16385, and one after A1 is B1, which then appears twice. In the bytes, C3 28 is a
    // lead byte without its continuation, and ED A0 80 encodes a surrogate, which UTF-8 forbids.
    // Prefixes x and y bound to the same namespace make x:a and y:a one attribute given twice, and
    // a prefix declared on sheetData is no longer known after it closes.
    const char* const broken[] = {
        R"(<worksheet><sheetData><row r="1"></sheetData></worksheet>)",
        R"(<worksheet><sheetData>)",
        R"(<worksheet><sheetData><row r="1" spans="1></row></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r="1"><c r="A1")",
        R"(<worksheet><sheetData><row r="x"/></sheetData></worksheet>)",
        R"(<workbook/>)",
        R"(<worksheet/><worksheet/>)",
        "",
        // Tags a reader of the format refuses: each would be copied or rewritten as it stands.
        R"(<worksheet <sheetViews/>)",
        R"(<worksheet><sheetData><row "="""c></row></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r="1"s="2"/></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r="1" r="1"/></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r=1/></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r="1" spans="<"/></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r="1" spans="&nbsp;"/></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1 & 2</v></c></row></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r="1"><c r="A1"><v>&#0;</v></c></row></sheetData></worksheet>)",
        R"(<worksheet><sheetData></sheetData ></worksheet x>)",
        R"(<worksheet><1c/></worksheet>)",
        R"(<worksheet><!-- a -- b --></worksheet>)",
        R"(<worksheet><!ELEMENT x></worksheet>)",
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>\x01</v></c></row></sheetData></worksheet>",
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>\xC3\x28</v></c></row></sheetData></worksheet>",
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>\xED\xA0\x80</v></c></row></sheetData></worksheet>",
        // Outside the root.
        R"(text<worksheet/>)",
        R"(<worksheet/>text)",
        R"(<worksheet/><![CDATA[x]]>)",
        // Rows out of order, or a cell right of the last column.
        R"(<worksheet><sheetData><row r="2"/><row r="1"/></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r="2"/><row r="2"/></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r="2"/><row/><row r="3"/></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r="1"><c r="XFD1"/><c/></row></sheetData></worksheet>)",
        // Cells that other readers place elsewhere than their row and column say: an address of
        // another row, one that is none, two cells of one address.
        R"(<worksheet><sheetData><row r="4"><c r="B2"><v>1</v></c></row></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r="2"/><row><c r="A2"/></row></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r="1"><c r="1A"/></row></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r="1"><c r="B1"/><c r="A1"/><c r="B1"/></row></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r="1"><c r="A1"/><c/><c r="B1"/></row></sheetData></worksheet>)",
        // Names XML does not take (a combining mark first, a sign inside, in a tag, an attribute,
        // an end tag, an instruction's target), names of two colons, prefixes nothing declares.
        "<worksheet><sheetData/><\xCC\x80x/></worksheet>",
        "<worksheet><sheetData/><x\xC3\x97/></worksheet>",
        "<worksheet><sheetData a\xC3\x97=\"1\"/></worksheet>",
        "<worksheet><sheetData></sheetData\xC3\x97></worksheet>",
        "<worksheet><?p\xC3\x97 x?></worksheet>",
        R"(<worksheet xmlns:a="urn:a"><a:b:c/></worksheet>)",
        R"(<worksheet><x:sheetData/></worksheet>)",
        R"(<worksheet><sheetData x:a="1"/></worksheet>)",
        R"(<worksheet xmlns:x=""><x:sheetData/></worksheet>)",
        R"(<worksheet xmlns:x="urn:a" xmlns:y="urn:a"><sheetData x:a="1" y:a="2"/></worksheet>)",
        R"(<worksheet><sheetData xmlns:x="urn:a"/><x:b/></worksheet>)",
    };
    for (const char* text : broken) {
        // A new sheet and an empty reason for each text, so that nothing left from an earlier
        // refusal can decide this one or pass for its reason.
        SheetText sheet;
        std::string reason;
        // Not fatal, so one text wrongly accepted does not hide the results of those after it. The
        // text itself is printed, as the entries have no names.
        EXPECT_FALSE(sheet.load(bufferOf(text), reason)) << text;
        // A refusal must also say why. The wording is left open here; only an empty reason fails.
        EXPECT_FALSE(reason.empty()) << text;
    }
}
