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

PartBuffer bufferOf(const std::string& text)
{
    PartBuffer buffer(text.size());
    std::memcpy(buffer.data(), text.data(), text.size());
    return buffer;
}

std::string joined(const std::vector<std::string_view>& pieces)
{
    std::string out;
    for (const std::string_view p : pieces) out += p;
    return out;
}

}  // namespace

TEST(SheetText, WritesCellsAndKeepsTheRestAsItWas)
{
    struct Case {
        const char* name;
        std::string sheet;
        std::vector<std::pair<CellRef, CellValue>> writes;
        std::string expected;
    };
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
        {"nothing written",
         R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)",
         {},
         R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)"},
    };
    for (const Case& c : cases) {
        SheetText sheet;
        std::string reason;
        ASSERT_TRUE(sheet.load(bufferOf(c.sheet), reason)) << c.name << ": " << reason;
        for (const auto& [cell, value] : c.writes) sheet.setValue(cell, value);
        EXPECT_EQ(joined(sheet.pieces()), c.expected) << c.name;
    }
}

TEST(SheetText, RefusesBrokenMarkup)
{
    const char* const broken[] = {
        R"(<worksheet><sheetData><row r="1"></sheetData></worksheet>)",
        R"(<worksheet><sheetData>)",
        R"(<worksheet><sheetData><row r="1" spans="1></row></sheetData></worksheet>)",
        R"(<worksheet><sheetData><row r="1"><c r="A1")",
        R"(<worksheet><sheetData><row r="x"/></sheetData></worksheet>)",
        R"(<workbook/>)",
        R"(<worksheet/><worksheet/>)",
        "",
    };
    for (const char* text : broken) {
        SheetText sheet;
        std::string reason;
        EXPECT_FALSE(sheet.load(bufferOf(text), reason)) << text;
        EXPECT_FALSE(reason.empty()) << text;
    }
}
