// The evaluator of channel formulas: arithmetic expressions in the VBScript expression language,
// with the same operator precedence, integer rounding and error kinds, and nothing else of the
// language (no statements, no strings, no objects, no calls beyond the numeric functions below).
// Formulas come from data files, so they are evaluated, never executed.
//
// Grammar, loosest binding first:
//   Xor; Or; And; Not (unary); comparisons = <> < > <= >= (True = -1, False = 0); + -; Mod; \ ;
//   * /; unary - +; ^ (left-associative; its right operand may carry a sign: 2^-1 = 0.5,
//   while -2^2 = -4).
// Operands: numbers with '.' as the decimal point and an optional exponent ("1.5E-3"), the
// variable x (any letter case), parentheses, and the functions Abs Atn Cos Sin Tan Exp Log Sqr
// Sgn Int Fix Round CInt CLng CDbl (names in any letter case; Round takes an optional number of
// decimals).
// Integer operators: \ and Mod round both operands half-to-even to 32-bit integers and truncate
// (Mod takes the dividend's sign); Not And Or Xor work bitwise on the operands rounded the same way.
#pragma once

#include <QString>

namespace script {

enum class FormulaError {
    None,
    Syntax,          // not an expression of the grammar above (also an unknown character)
    DivisionByZero,  // x / 0, x \ 0, x Mod 0, 0 ^ negative
    Overflow,        // a result beyond the double range, 0 / 0, an integer conversion out of range
    InvalidArgument, // Log of 0 or less, Sqr of a negative, a negative to a fractional power
    UnknownName,     // a name that is neither x nor a known function
    ArgumentCount,   // a function called with the wrong number of arguments
    TooDeep,         // nesting deeper than the evaluator allows
};

struct FormulaResult {
    double value = 0;  // valid only when error is None
    FormulaError error = FormulaError::None;
    QString message;  // the error's text, empty when there is none

    bool ok() const { return error == FormulaError::None; }
};

// Evaluates the expression with x bound to the given value.
FormulaResult EvaluateFormula(const QString& expression, double x);

}  // namespace script
