#include <gtest/gtest.h>

#include <cmath>

#include "QtPrinters.h"
#include "script/Formula.h"

using script::EvaluateFormula;
using script::FormulaError;

namespace {

struct ValueCase {
    const char* expression;
    double x;
    double expected;
};

}  // namespace

TEST(Formula, EvaluatesWithTheLanguagesPrecedenceAndIntegerRules)
{
    const double third = 1.0 / 3.0;
    const ValueCase cases[] = {
        // x is bound as a value, in any letter case, also where text replacement would break.
        {"x*2", -1234, -2468},
        {"x/3", 1, third},
        {"-x/3", 1, -third},
        {"x^2", -3, 9},
        {"X + 1", 4, 5},
        {"exp(x)", 0, 1},
        {"fix(x)", -2.5, -2},
        // ^ above the sign, left-associative, its right operand may be signed.
        {"-2^2", 0, -4},
        {"2^-1", 0, 0.5},
        {"2^3^2", 0, 64},
        {"1 + 2 * 3 - 4 / 8", 0, 6.5},
        {"(1 + 2) * 3", 0, 9},
        {"2*-3", 0, -6},
        // \ rounds both operands half to even, then truncates; * / bind tighter, Mod looser.
        {"7 \\ 2", 0, 3},
        {"-7 \\ 2", 0, -3},
        {"7.5 \\ 2", 0, 4},
        {"6.5 \\ 2", 0, 3},
        {"8 / 2 \\ 3", 0, 1},
        {"7 \\ 2 Mod 2", 0, 1},
        // Mod takes the dividend's sign and binds tighter than + -.
        {"-7 Mod 3", 0, -1},
        {"7 mod -3", 0, 1},
        {"7.5 Mod 2", 0, 0},
        {"2 + 3 Mod 2", 0, 3},
        // Comparisons give True = -1; Not And Or Xor work bitwise on 32-bit integers.
        {"x = 5", 5, -1},
        {"1 <> 1", 0, 0},
        {"x >= 2 And x <= 3", 2.5, -1},
        {"Not 1 = 2", 0, -1},
        {"Not 5", 0, -6},
        {"5 And 3 Or 8 Xor 1", 0, 8},
        // The functions, names in any letter case.
        {"Int(x) + Abs(-2) + Sgn(-7)", -2.5, -2},
        {"ROUND(x) + Round(0.25, 1)", 2.5, 2.2},
        {"CInt(x) + CLng(-2.5) + CDbl(0.25)", 3.5, 2.25},
        {"Sqr(16) + Log(Exp(2)) + Cos(0) + Sin(0) + Tan(0)", 0, 7},
        {"Atn(1) * 4", 0, std::acos(-1.0)},
        {"1.5E-3 * 1e3 + .5", 0, 2},
    };
    for (const ValueCase& c : cases) {
        const script::FormulaResult r = EvaluateFormula(QString::fromLatin1(c.expression), c.x);
        ASSERT_TRUE(r.ok()) << c.expression << ": " << r.message.toStdString();
        EXPECT_DOUBLE_EQ(r.value, c.expected) << c.expression << " at " << c.x;
    }
}

TEST(Formula, ReportsEveryErrorKindInsteadOfANumber)
{
    const struct {
        QString expression;
        FormulaError error;
    } cases[] = {
        {QStringLiteral("x / 0"), FormulaError::DivisionByZero},
        {QStringLiteral("7 \\ 0.4"), FormulaError::DivisionByZero},  // 0.4 rounds to 0
        {QStringLiteral("7 Mod 0"), FormulaError::DivisionByZero},
        {QStringLiteral("0 ^ -1"), FormulaError::DivisionByZero},
        {QStringLiteral("0 / 0"), FormulaError::Overflow},
        {QStringLiteral("1E308 * 10"), FormulaError::Overflow},
        {QStringLiteral("Exp(1000)"), FormulaError::Overflow},
        {QStringLiteral("1E400"), FormulaError::Overflow},
        {QStringLiteral("CInt(32767.5)"), FormulaError::Overflow},
        {QStringLiteral("2147483648 And 1"), FormulaError::Overflow},
        {QStringLiteral("-2147483648 \\ -1"), FormulaError::Overflow},
        {QStringLiteral("Log(0)"), FormulaError::InvalidArgument},
        {QStringLiteral("Sqr(-1)"), FormulaError::InvalidArgument},
        {QStringLiteral("(-8) ^ (1 / 3)"), FormulaError::InvalidArgument},
        {QStringLiteral("Round(1, -1)"), FormulaError::InvalidArgument},
        {QStringLiteral("y + 1"), FormulaError::UnknownName},
        {QStringLiteral("MsgBox(1)"), FormulaError::UnknownName},
        {QStringLiteral("Abs(1, 2)"), FormulaError::ArgumentCount},
        {QStringLiteral("Sin()"), FormulaError::ArgumentCount},
        {QStringLiteral("Sin"), FormulaError::ArgumentCount},
        {QStringLiteral(""), FormulaError::Syntax},
        {QStringLiteral("1 +"), FormulaError::Syntax},
        {QStringLiteral("(1"), FormulaError::Syntax},
        {QStringLiteral("2x"), FormulaError::Syntax},
        {QStringLiteral("x & \"a\""), FormulaError::Syntax},   // no strings
        {QStringLiteral("1,5 * x"), FormulaError::Syntax},     // the decimal point is '.'
        {QStringLiteral("\u0445 * 2"), FormulaError::Syntax},  // a Cyrillic letter that looks like x
        {QStringLiteral("Mod 2"), FormulaError::Syntax},
        {QStringLiteral("1 / 0 +"), FormulaError::Syntax},     // a syntax error wins over a run-time one
        {QStringLiteral("Log(-1) + 1 / 0"), FormulaError::InvalidArgument},  // the first run-time error
        {QString(5000, QLatin1Char('(')) + QStringLiteral("1") + QString(5000, QLatin1Char(')')), FormulaError::TooDeep},
        {QString(5000, QLatin1Char('-')) + QStringLiteral("1"), FormulaError::TooDeep},
    };
    for (const auto& c : cases) {
        const script::FormulaResult r = EvaluateFormula(c.expression, 3);
        EXPECT_EQ(r.error, c.error) << c.expression.left(40).toStdString() << " gave " << r.message.toStdString();
        EXPECT_FALSE(r.message.isEmpty()) << c.expression.left(40).toStdString();
    }
}
