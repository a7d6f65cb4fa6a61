/*
 * Pins down how numbers are rounded, turned into text and read back, mostly through tables of
 * input and expected output. Integer conversions send halves to the even neighbour, whereas digit
 * patterns round them away from zero, so the two rules must stay apart. Two tests add seeded
 * random values: cstrInto is compared with cstr, and the text from shortest goes back through
 * parseDouble. Texts are written with a decimal comma, while parseDouble and val also take a
 * point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "QtPrinters.h"
#include "text/Numbers.h"

using namespace vb;

// Only exact halves are special: 2.5 goes to 2 and 3.5 to 4, but 2.5000001 is past the half and
// goes to 3.
TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    const struct {
        double x;
        double r;
    } cases[] = {
        {0.5, 0},   {1.5, 2},   {2.5, 2},       {3.5, 4},       {-0.5, -0},
        {-1.5, -2}, {-2.5, -2}, {2.4999999, 2}, {2.5000001, 3}, {1e300, 1e300},
    };
    for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.x), c.r) << c.x;
    // NaN is unequal even to itself, so it cannot stand in the table above.
    EXPECT_TRUE(std::isnan(roundHalfEven(std::nan(""))));
}

TEST(Rounding, IntegerConversionsCheckTheRangeAfterRounding)
{
    EXPECT_EQ(cint(32767.4), int16_t(32767));
    EXPECT_EQ(cint(32767.5), std::nullopt);      // rounds to 32768
    EXPECT_EQ(cint(-32768.5), int16_t(-32768));  // ties to even: -32768
    EXPECT_EQ(cint(-32769), std::nullopt);
    EXPECT_EQ(cint(std::nan("")), std::nullopt);
    EXPECT_EQ(clng(2147483647.49), int32_t(2147483647));
    // The half goes to the even neighbour 2147483648, one more than an int32_t holds, so there is
    // no result.
    EXPECT_EQ(clng(2147483647.5), std::nullopt);
    EXPECT_EQ(clng(-2147483648.0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(clng(std::numeric_limits<double>::infinity()), std::nullopt);
    // The second argument is returned only when there is no result; 6.5 in the next line has one
    // and rounds to the even 6.
    EXPECT_EQ(clngOr(1e12, 7), 7);
    EXPECT_EQ(cintOr(6.5, 0), 6);
}

TEST(NumberText, DefaultConversionUsesFifteenOrSevenDigitsAndDecimalComma)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 is 0.30000000000000004 and comes out
    // as 0,3. The exponent form takes over where the whole part would need a sixteenth digit
    // (1E+15) and for small values such as 1E-05, while 0,0001 is still written plainly. Negative
    // zero loses its sign.
    const struct {
        double x;
        const char* text;
    } doubles[] = {
        {83.3, "83,3"},        {-0.5, "-0,5"},
        {0.1 + 0.2, "0,3"},    {1.0 / 3, "0,333333333333333"},
        {100, "100"},          {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},       {1e20, "1E+20"},
        {0.0001, "0,0001"},    {0.00001, "1E-05"},
        {1.5e-7, "1,5E-07"},   {-0.0, "0"},
        {2.5e100, "2,5E+100"},
    };
    for (const auto& c : doubles) EXPECT_EQ(cstr(c.x), QString::fromUtf8(c.text)) << c.x;

    // The float overload stops at seven digits: 12345678 has eight, so it is rounded to 1,234568
    // and takes an exponent.
    const struct {
        float x;
        const char* text;
    } singles[] = {
        {83.3f, "83,3"}, {0.1f, "0,1"}, {7.5f, "7,5"}, {1234567.0f, "1234567"}, {12345678.0f, "1,234568E+07"},
        {-1.0f, "-1"},
    };
    for (const auto& c : singles) EXPECT_EQ(cstr(c.x), QString::fromUtf8(c.text)) << c.x;
}

TEST(NumberText, BufferTextIsTheDefaultConversion)
{
    std::mt19937_64 random(7);
    // Besides ordinary values the list holds borders: 999999999999999.5 rounds up at fifteen
    // digits and so crosses into the exponent form, and NaN and infinity have no digits at all.
    std::vector<double> values = {83.3, -0.5, 1.0 / 3, 100, 123456789012345.0, 1e15, 1e20, 0.0001, 0.00001,
                                  1.5e-7, -0.0, 2.5e100, 999999999999999.5, 0.30000000000000004,
                                  std::nan(""), -std::numeric_limits<double>::infinity()};
    std::uniform_int_distribution<int> code(-32768, 32767);
    std::uniform_real_distribution<double> sens(0.001, 1000);
    for (int i = 0; i < 2000; ++i) values.push_back(code(random) * 1.25 / sens(random));
    for (double x : values) {
        char buffer[kCstrMax];
        const char* end = cstrInto(buffer, x);
        // The length comes from the returned end pointer, so the test does not depend on a
        // terminator in the buffer.
        EXPECT_EQ(QString::fromLatin1(buffer, end - buffer), cstr(x)) << x;
    }
}

TEST(NumberText, ShortestTextReadsBackToTheSameValue)
{
    EXPECT_EQ(shortest(83.3), QStringLiteral("83,3"));
    EXPECT_EQ(shortest(0.1 + 0.2), QStringLiteral("0,30000000000000004"));
    // The float overload needs only enough digits to tell one float from its neighbours. Widened
    // to double first, this value would show as 83,30000305 and so on.
    EXPECT_EQ(shortest(83.3f), QStringLiteral("83,3"));
    EXPECT_EQ(shortest(0.082f), QStringLiteral("0,082"));
    EXPECT_EQ(shortest(-1e-10), QStringLiteral("-1E-10"));

    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 2000; ++i) {
        // The powers of ten from -30 to 30 take the text through both the plain and the exponent
        // form.
        const double x = mantissa(rng) * std::pow(10.0, exponent(rng));
        const auto back = parseDouble(shortest(x));
        ASSERT_TRUE(back.has_value()) << shortest(x).toStdString();
        // Compared exactly, without a tolerance: a single lost digit would give a neighbouring
        // double and fail here.
        EXPECT_EQ(*back, x) << shortest(x).toStdString();
        const float f = static_cast<float>(x / 1e20 * 1e20);
        if (std::isfinite(f)) {
            const auto fb = parseDouble(shortest(f));
            ASSERT_TRUE(fb.has_value());
            // The parsed double need not equal f, it only has to narrow to it: 0,082 read as a
            // double differs from 0.082f but becomes the same float.
            EXPECT_EQ(static_cast<float>(*fb), f) << shortest(f).toStdString();
        }
    }
}

// A '#' without a digit prints nothing, a '0' prints a zero, and a blank between them is printed
// either way. For 5 in "### ##0" the first three places vanish, the blank stays, two more vanish
// and the last prints 5, which gives " 5". The minus sign stands before the whole pattern, blanks
// included, hence "-  12,25".
TEST(NumberText, DigitPatternsAndNamedFormats)
{
    // Rounding works on the decimal text, not on the binary value: 2.675 is stored slightly below
    // that number, yet its 15-digit text ends in 5 and gives 2,68. A value that rounds to zero
    // drops its minus sign, as -0.001 does in "0.00".
    const struct {
        double x;
        const char* pattern;
        const char* text;
    } cases[] = {
        // Digit groups: the literal blank stays even left of the first digit.
        {200000, "### ###", "200 000"},
        {0, "### ###", " "},
        {5, "### ##0", " 5"},
        {1234, "### ##0", "1 234"},
        {1234567, "### ##0", "1234 567"},  // digits beyond the places go to the first one
        {1048576, "### ### ###", "1 048 576"},
        {2677, "### ### ##0", " 2 677"},
        {1234.5678, "### ### ##0.0##", " 1 234,568"},
        {2, "### ### ##0.0##", "  2,0"},
        {-12.25, "### ### ##0.0##", "-  12,25"},
        // Decimals, rounded half away from zero on the 15-digit text.
        {1.5, "0.000", "1,500"},
        {2.675, "0.00", "2,68"},
        {0.125, "0.00", "0,13"},
        {-0.125, "0.00", "-0,13"},
        {-0.001, "0.00", "0,00"},
        {0.25, "#.0", ",3"},
        {12.34, "#.0", "12,3"},
        {7, "00", "07"},
        {123, "00", "123"},
        {7, "000", "007"},
        {9.999, "00.00", "10,00"},
        {2.5, "0.##0", "2,500"},
        {3.14159, "0.0000", "3,1416"},
        {2.5, "0", "3"},
        {99.96, "0.0", "100,0"},
        {0, "0.0", "0,0"},
        {0, "#", ""},
        {5.5, "#", "6"},
        {0.5, "#.0", ",5"},
        // Named formats.
        {1234.5, "Standard", "1 234,50"},
        {0.5, "Standard", "0,50"},
        {-1234567.891, "Standard", "-1 234 567,89"},
        {-0.004, "Standard", "0,00"},
        {12.5, "standard", "12,50"},
        {83.3, "General Number", "83,3"},
        {1234.5, "Fixed", "1234,50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format(c.x, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.text))
            << c.x << " as " << c.pattern;
    // Four groups for seven digits would leave the blank of the empty first group in front;
    // formatTrimmed takes it off.
    EXPECT_EQ(formatTrimmed(1048576, QStringLiteral("### ### ### ###")), QStringLiteral("1 048 576"));
}

TEST(NumberText, PatternSectionsForNegativeAndZero)
{
    // The section after the first semicolon serves negative numbers and gets the magnitude without
    // a sign, so the brackets replace the minus. A third section serves zero and may be plain
    // quoted text.
    EXPECT_EQ(format(-5, QStringLiteral("0;(0)")), QStringLiteral("(5)"));
    EXPECT_EQ(format(5, QStringLiteral("0;(0)")), QStringLiteral("5"));
    EXPECT_EQ(format(0, QStringLiteral("0.0;-0.0;\"нет\"")), QStringLiteral("нет"));
}

TEST(NumberParse, WholeTextConversionIsTolerantOfSeparatorAndBlanks)
{
    // Blanks are allowed around the number but not inside it, and anything left over rejects the
    // whole text. An overflow such as 1e999 gives no value instead of infinity.
    const struct {
        const char* text;
        std::optional<double> v;
    } cases[] = {
        {"83,3", 83.3},
        {"83.3", 83.3},
        {"  -1,38 ", -1.38},
        {"+5", 5.0},
        {",5", 0.5},
        {"5,", 5.0},
        {"1,5E-3", 0.0015},
        {"1e3", 1000.0},
        {"0", 0.0},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"1 234", std::nullopt},
        {"12abc", std::nullopt},
        {"1,2,3", std::nullopt},
        {"True", std::nullopt},
        {"1e999", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseDouble(QString::fromUtf8(c.text)), c.v) << c.text;
}

TEST(NumberParse, LeadingNumberLikeVal)
{
    // Reading stops at the first character that cannot continue the number, and a text without
    // digits gives 0. Unlike parseDouble, a blank between digits is skipped, so "1 234" is 1234.
    // An exponent mark without digits is ignored: "7e" is 7.
    const struct {
        const char* text;
        double v;
    } cases[] = {
        {"12,5 мм", 12.5},      {"  -3x", -3},   {"abc", 0}, {"", 0},       {"1 234", 1234},
        {"16777215", 16777215}, {"2.5e2z", 250}, {"7e", 7},  {"-.5", -0.5}, {"+", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(val(QString::fromUtf8(c.text)), c.v) << c.text;
}

TEST(NumberParse, FlagsReadFromWordsInAnyCaseOrNumbers)
{
    // A number counts as true when it is not zero, so -1 is true. An unknown word or an empty text
    // gives no value, which a caller can tell from false.
    const struct {
        const char* text;
        std::optional<bool> v;
    } cases[] = {
        {"True", true}, {"FALSE", false}, {" true ", true},      {"1", true},        {"0", false},
        {"-1", true},   {"0,0", false},   {"yes", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseBool(QString::fromUtf8(c.text)), c.v) << c.text;
    EXPECT_EQ(boolText(true), QStringLiteral("True"));
    EXPECT_EQ(boolText(false), QStringLiteral("False"));
}

TEST(NumberText, MeasuredValuesInWholeUnitsOrUpToThreeDecimals)
{
    struct Case {
        double x;
        bool whole;
        const char* text;
    };
    // Whole units go down to the next lower integer, not to the nearest: -2.4 gives -3 and 12.7
    // gives 12. Otherwise at least one decimal is shown and at most three, so 2 becomes 2,0 and
    // -0.0004 becomes 0,0 without a sign.
    const Case cases[] = {
        {-2.4, true, "-3"},          {12.7, true, "12"},          {1234567, true, "1 234 567"},
        {0, true, "0"},              {1234.567, false, "1 234,567"}, {1.5, false, "1,5"},
        {2, false, "2,0"},           {-0.0004, false, "0,0"},     {-1234567.8915, false, "-1 234 567,892"},
    };
    for (const Case& c : cases) EXPECT_EQ(vb::formatMeasured(c.x, c.whole), QString::fromUtf8(c.text)) << c.x;
}
