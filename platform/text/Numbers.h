// Numbers as the program shows, stores and reads them: half-to-even rounding with the range
// checks of the classic integer conversions, the number texts of a Russian-locale desktop
// (decimal comma, blanks between digit groups) and tolerant parsing of stored or typed texts.
// This is the one place that formats and rounds numbers; nothing else hand-rolls them.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace vb {

// ---- Rounding ---------------------------------------------------------------------------

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// NaN and infinities come back unchanged.
double roundHalfEven(double x);

// Integer conversions with half-to-even rounding and a range check: the value rounded to a
// whole number, or nothing when it is NaN or falls outside the target's range
// (cint: -32768..32767, clng: -2147483648..2147483647).
std::optional<int16_t> cint(double x);
std::optional<int32_t> clng(double x);

// Same, with a fallback for callers that treat an out-of-range value as "use the default".
int16_t cintOr(double x, int16_t fallback);
int32_t clngOr(double x, int32_t fallback);

// ---- Default number texts ---------------------------------------------------------------

// Plain text of a number with a decimal comma, the way the classic string conversion of a
// Russian-locale desktop writes it: up to 15 significant digits for a double, 7 for a single,
// trailing zeros dropped, no digit grouping; exponent form "1,5E-05" / "1E+15" when the decimal
// exponent is below -4 or not below the digit count (15 / 7). 83.3 -> "83,3", -0.5 -> "-0,5",
// 1e20 -> "1E+20". Negative zero gives "0". NaN/infinity give "NaN", "Inf", "-Inf".
QString cstr(double x);
QString cstr(float x);

// The text of cstr(double), ASCII, written at `out` (room for kCstrMax characters); returns the
// end. For texts of millions of values (the value copy), without a QString per value.
inline constexpr int kCstrMax = 32;
char* cstrInto(char* out, double x);

// Shortest text that reads back to exactly the same value (round trip), decimal comma, same
// layout rules as cstr (exponent form outside the fixed range). Used for values written to the
// settings store: what a user typed ("83,3") comes back as typed, computed values keep every bit.
QString shortest(double x);
QString shortest(float x);

// Integer text: decimal digits, leading "-" for negatives, no grouping.
QString intText(long long v);

// ---- Pattern formatting -----------------------------------------------------------------

// Formats x with a named format or a digit pattern, the way the classic Format function does
// in a Russian locale (decimal comma, plain blank as the thousands separator):
//  - "Standard": digit groups of three separated by a blank, two decimals, at least one integer
//    digit: 1234.5 -> "1 234,50", -0.004 -> "0,00", 0.5 -> "0,50".
//  - "General Number" (or an empty pattern): cstr(x).
//  - Digit patterns built of '0' (a digit always shown), '#' (a digit shown only when the number
//    has one there), '.' (the decimal separator, written as ',') and literal characters (a blank
//    and anything else stays where it stands, also when no digit stands left of it).
//    Integer digits beyond the pattern's places are all written at the first place. The number
//    is rounded to the pattern's decimal places (halves away from zero, on its 15-digit decimal
//    text); trailing zeros in '#' decimal places are dropped. A negative value gets a leading
//    "-" unless every shown digit is 0.
//    Examples: "### ##0": 200000 -> "200 000", 5 -> " 5" (the literal blank stays; callers
//    trim where they want no surrounding blanks); "### ###": 0 -> " "; "0.000": 1.5 -> "1,500";
//    "#.0": 0.25 -> ",3"; "00": 7 -> "07"; "0.##0": 2.5 -> "2,500";
//    "### ### ##0.0##": 1234.5678 -> " 1 234,568", 2 -> "  2,0".
// A pattern with several sections (';') uses the first for positives and zero, the second for
// negatives (without a sign), the third for zero when present.
QString format(double x, const QString& pattern);

// format(x, pattern) with surrounding blanks removed ("### ### ### ###" of a file size).
QString formatTrimmed(double x, const QString& pattern);

// ---- Parsing ----------------------------------------------------------------------------

// Whole-text conversion of a stored or typed number: surrounding blanks are ignored, the decimal
// separator may be ',' or '.', an optional sign and exponent ("1,5E-3") are accepted. Digit
// grouping is not. Empty text, stray characters, or an out-of-range value give nothing.
std::optional<double> parseDouble(const QString& text);

// Leading number of a text, like the classic Val: blanks, tabs and line feeds are skipped
// anywhere ("1 234" reads 1234), then the longest number prefix (sign, digits, ',' or '.',
// exponent) is read and the rest ignored; 0 when there is none.
// "12,5 мм" -> 12.5, "  -3x" -> -3, "abc" -> 0.
double val(const QString& text);

// A flag from a stored text: "True"/"False" in any letter case, or a number (non-zero = true),
// surrounding blanks ignored. Anything else gives nothing.
std::optional<bool> parseBool(const QString& text);

// The flag texts written to the store and shown in tables: "True" / "False".
QString boolText(bool v);

// ---- Measured values ----------------------------------------------------------------------

// A measured value as the signal window's read-outs show it, without surrounding blanks:
// whole units (wholeUnits: the value rounded down, "### ### ##0": -2.4 -> "-3", 1234567 ->
// "1 234 567") or one to three decimals ("### ### ##0.0##": 1234.567 -> "1 234,567",
// 2 -> "2,0").
QString formatMeasured(double x, bool wholeUnits);

}  // namespace vb
