// The text escapes of the file format, cell addresses and the moving of shared formulas.
#include <gtest/gtest.h>

#include "xlsx/FormulaShift.h"
#include "xlsx/Ooxml.h"

namespace detail = platform::xlsx::detail;
using platform::xlsx::CellRef;

TEST(Ooxml, TextEscapes)
{
    struct Case {
        QString text;
        std::string stored;
    };
    // An underscore is escaped, as _x005F_, only where it would start a complete escape: "_x0041_"
    // would otherwise read back as "A", while "_x12" is too short to be one. A carriage return
    // needs its escape because an XML reader turns a raw one into a line feed.
    const Case cases[] = {
        {QStringLiteral("Подшипник"), "Подшипник"},
        {QStringLiteral("таб\tи\nперевод"), "таб\tи\nперевод"},
        {QStringLiteral("возврат\r\nкаретки"), "возврат_x000D_\nкаретки"},
        {QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(0x1F), "a_x0001_b_x001F_"},
        {QStringLiteral("_x0041_ и _x12"), "_x005F_x0041_ и _x12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::escapeText(c.text), c.stored) << c.stored;
        EXPECT_EQ(detail::unescapeText(c.stored), c.text) << c.stored;
    }
    // Checked in this direction only: escapeText leaves Cyrillic letters plain, so the loop above
    // never reads an escaped one. 0x0414 is Д.
    EXPECT_EQ(detail::unescapeText("_x0414_а"), QStringLiteral("Да"));
}

TEST(Ooxml, Addresses)
{
    EXPECT_EQ(detail::cellAddress({1, 1}), "A1");
    // Column letters count in base 26 without a zero: K is 11 and Q is 17, so KQ is 11 * 26 + 17 =
    // 303.
    EXPECT_EQ(detail::cellAddress({2210, 303}), "KQ2210");
    EXPECT_EQ(detail::cellAddress({1048576, 16384}), "XFD1048576");
    EXPECT_EQ(detail::parseCellAddress("$KQ$2210"), (CellRef{2210, 303}));
    EXPECT_EQ(detail::parseCellAddress("b3"), (CellRef{3, 2}));
    for (const char* bad : {"", "A", "7", "A0", "XFE1", "A1048577", "A1B", "A 1", "$$A1"})
        EXPECT_FALSE(detail::parseCellAddress(bad)) << bad;
    EXPECT_EQ(detail::numberText(-0.0), "0");
    EXPECT_EQ(detail::numberText(0.1), "0.1");
    EXPECT_EQ(detail::numberText(-32768), "-32768");
}

TEST(Ooxml, SharedFormulaMovesToItsCell)
{
    struct Case {
        const char* formula;
        int rows, columns;
        const char* moved;
    };
    // A $ holds only the row or column it stands before. LOG10 could be a cell address, but the
    // bracket after it makes it a function. Moving A1 up one row gives row 0, hence #REF!, while
    // B2 beside it still becomes B1.
    const Case cases[] = {
        {"A1*2", 1, 0, "A2*2"},
        {"$A$1+A$1+$A1", 2, 1, "$A$1+B$1+$A3"},
        {"SUM(A1:B2)", 1, 1, "SUM(B2:C3)"},
        {"Лист2!A1+'Мой лист'!B2", 1, 0, "Лист2!A2+'Мой лист'!B3"},
        {"\"A1\"&A1&'It''s'!C3", 1, 0, "\"A1\"&A2&'It''s'!C4"},
        {"LOG10(A1)+ATAN2(B1,C1)", 1, 0, "LOG10(A2)+ATAN2(B2,C2)"},
        {"SUM(A:A)+SUM($1:1)", 1, 1, "SUM(B:B)+SUM($1:2)"},
        {"Таблица1[Столбец1]+A1", 1, 0, "Таблица1[Столбец1]+A2"},
        {"1.5E+3*A1+TRUE", 1, 0, "1.5E+3*A2+TRUE"},
        {"A1+B2", -1, 0, "#REF!+B1"},
        {"XFD1", 0, 1, "#REF!"},
    };
    for (const Case& c : cases) EXPECT_EQ(detail::shiftFormula(c.formula, c.rows, c.columns), c.moved) << c.formula;
}
