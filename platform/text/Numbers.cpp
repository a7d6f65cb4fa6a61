/*
 * Rounds numbers to integers, writes them as decimal-comma texts and reads such texts back.
 * Default texts mostly start as a scientific text, which is split into digits and an exponent and
 * then laid out; cstrInto instead has the library write straight into the caller's buffer. Pattern
 * formatting starts from the same split, so its rounding works on decimal digits and not on the
 * binary value. Parsing reduces its input to an ASCII number with a point and hands it to
 * fromAscii. No result is kept between calls, so the functions can be called in any order.
 */
#include "text/Numbers.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace vb {

// ---- Rounding ---------------------------------------------------------------------------

double roundHalfEven(double x)
{
    return std::nearbyint(x);  // the default rounding mode: to nearest, ties to even
}

namespace {
template <typename T>
std::optional<T> roundChecked(double x)
{
    // NaN compares false with both limits, so it would slip past the range check into a cast that
    // is undefined for it.
    if (std::isnan(x)) return std::nullopt;
    const double r = std::nearbyint(x);
    // Both limits of the 16- and 32-bit types are exact as doubles. A 64-bit maximum would round
    // up here and let one value too many through. Infinities are turned away here too.
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(r);
}
}  // namespace

std::optional<int16_t> cint(double x)
{
    return roundChecked<int16_t>(x);
}
std::optional<int32_t> clng(double x)
{
    return roundChecked<int32_t>(x);
}
// NaN takes the fallback as well, since cint gives nothing for it.
int16_t cintOr(double x, int16_t fallback)
{
    return cint(x).value_or(fallback);
}
int32_t clngOr(double x, int32_t fallback)
{
    return clng(x).value_or(fallback);
}

// ---- Default number texts ---------------------------------------------------------------

namespace {

// A finite non-zero magnitude as significant digits (no leading or trailing zeros) and the
// decimal exponent of the first digit: 83.3 -> {"833", 1}.
struct Digits {
    std::string digits;
    int exponent = 0;
};

// From a scientific text "d.ddde+XX" (with or without the fraction).
Digits digitsOfScientific(const char* text)
{
    Digits d;
    const char* p = text;
    // Whatever is not a digit is skipped, so the separator snprintf takes from the C locale does
    // not matter.
    for (; *p && *p != 'e' && *p != 'E'; ++p)
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    // atoi takes the sign and the leading zeros: "e-05" gives -5. The loop below drops trailing
    // zeros but leaves one digit, which layout needs for digits[0].
    d.exponent = *p ? std::atoi(p + 1) : 0;
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Lays the digits out the way the classic conversion does: fixed notation when the exponent
// lies in [-5, precision), else "d,dddE+XX" with a signed exponent of at least two digits.
QString layout(bool negative, const Digits& d, int precision)
{
    std::string out;
    if (negative) out.push_back('-');
    const int n = static_cast<int>(d.digits.size());
    const int e = d.exponent;
    // -4 is the last exponent written out: 0.0001 gives "0,0001", 0.00001 gives "1E-05". With
    // precision 15, 1e14 is still written in full and 1e15 becomes "1E+15".
    if (e < -4 || e >= precision) {
        out.push_back(d.digits[0]);
        if (n > 1) {
            out.push_back(',');
            out.append(d.digits, 1);
        }
        char exp[16];
        // Two digits are a minimum, not a limit: 1e100 gives "E+100", which still fits the buffer.
        std::snprintf(exp, sizeof exp, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
        out.append(exp);
    } else if (e < 0) {
        // 0.05 is {"5", -2}: "0,", then one zero, then "5".
        out.append("0,");
        out.append(static_cast<size_t>(-e - 1), '0');
        out.append(d.digits);
    } else {
        // With no digits left for a fraction, zeros fill up to the units: 1200 is {"12", 3} and
        // gets two. Otherwise e + 1 digits stand before the comma: {"833", 1} gives "83,3".
        if (n <= e + 1) {
            out.append(d.digits);
            out.append(static_cast<size_t>(e + 1 - n), '0');
        } else {
            out.append(d.digits, 0, static_cast<size_t>(e + 1));
            out.push_back(',');
            out.append(d.digits, static_cast<size_t>(e + 1));
        }
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

// NaN, infinities and zero; false for an ordinary value.
bool specialText(double x, QString& out)
{
    // Negative zero equals 0 and so gets "0" without a sign.
    if (std::isnan(x))
        out = QStringLiteral("NaN");
    else if (std::isinf(x))
        out = x < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    else if (x == 0)
        out = QStringLiteral("0");
    else
        return false;
    return true;
}

QString significantText(double x, int precision)
{
    QString special;
    if (specialText(x, special)) return special;
    char buf[64];
    // One digit stands before the point, hence precision - 1. Rounding happens here, before the
    // layout is chosen, so a carry such as 999999999999999.9 to 1e+15 already counts in the
    // exponent.
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(x));
    return layout(x < 0, digitsOfScientific(buf), precision);
}

// T must stay float up to to_chars: 83.3f gives "83,3", but widened to double it would show the
// digits of its binary error. The precision only picks the layout; a double may still show up to
// 17 digits.
template <typename T>
QString shortestText(T x, int precision)
{
    QString special;
    if (specialText(static_cast<double>(x), special)) return special;
    char buf[64];
    // to_chars writes no terminator, so one byte is held back for the '\0' that digitsOfScientific
    // stops at.
    auto res = std::to_chars(buf, buf + sizeof buf - 1, x < 0 ? -x : x, std::chars_format::scientific);
    *res.ptr = '\0';
    return layout(x < 0, digitsOfScientific(buf), precision);
}

}  // namespace

QString cstr(double x)
{
    return significantText(x, 15);
}
// No terminator is written; the returned pointer is the only mark of the end.
char* cstrInto(char* out, double x)
{
    auto put = [&out](const char* text) {
        while (*text) *out++ = *text++;
        return out;
    };
    if (std::isnan(x)) return put("NaN");
    if (std::isinf(x)) return put(x < 0 ? "-Inf" : "Inf");
    if (x == 0) return put("0");
    // %.15g lays the digits out as the classic conversion does (exponent form below 1E-4 and
    // from 1E+15 on, trailing zeros dropped, at least two exponent digits).
    char* end = std::to_chars(out, out + kCstrMax, x, std::chars_format::general, 15).ptr;
    // Each replacement is one character for one, so the end stays valid.
    for (char* p = out; p != end; ++p) {
        if (*p == '.') *p = ',';
        else if (*p == 'e') *p = 'E';
    }
    return end;
}
QString cstr(float x)
{
    return significantText(static_cast<double>(x), 7);
}
QString shortest(double x)
{
    return shortestText(x, 15);
}
QString shortest(float x)
{
    return shortestText(x, 7);
}
QString intText(long long v)
{
    return QString::number(v);
}

// ---- Pattern formatting -----------------------------------------------------------------

namespace {

// |x| rounded to `decimals` places, halves away from zero, on its 15-significant-digit decimal
// text: integer digits without leading zeros ("" for zero) and exactly `decimals` fraction
// digits.
struct Fixed {
    std::string intDigits;
    std::string fracDigits;
    // Also true for a value that rounded away, such as 0.004 at two places; callers use this to
    // leave out the minus.
    bool isZero() const
    {
        return intDigits.empty() && fracDigits.find_first_not_of('0') == std::string::npos;
    }
};

// Expects a finite magnitude without a sign; callers strip the sign and format turns NaN and
// infinities away first.
Fixed fixedDigits(double ax, int decimals)
{
    Fixed f;
    char buf[64];
    // Fifteen digits hide the binary error: 1.005 is stored slightly low but reads
    // 1.00500000000000 here, so two places give 1.01.
    std::snprintf(buf, sizeof buf, "%.14e", ax);
    const Digits d = digitsOfScientific(buf);
    const int e = d.exponent;
    // The digit at a power of ten; powers beyond the known digits read as 0. For 83.3 (e = 1),
    // power 1 is 8 and power 0 is 3.
    auto digitAt = [&](int power) {
        const int i = e - power;
        return (ax != 0 && i >= 0 && i < static_cast<int>(d.digits.size())) ? d.digits[i] - '0' : 0;
    };
    // Starting at the units or higher keeps an integer slot even for 0.05.
    const int hi = std::max(e, 0);
    const int lo = -decimals;
    std::vector<int> ds;  // powers hi..lo
    for (int p = hi; p >= lo; --p) ds.push_back(digitAt(p));
    // The first dropped digit alone decides, which sends halves away from zero: 0.25 at one place
    // gives 0.3.
    if (digitAt(lo - 1) >= 5) {
        int i = static_cast<int>(ds.size()) - 1;
        for (; i >= 0; --i) {
            if (++ds[i] < 10) break;
            ds[i] = 0;
        }
        // The carry ran through every digit: 9.99 at one place goes from 9,9 to 0,0 and needs a
        // new leading 1 for 10.0.
        if (i < 0) ds.insert(ds.begin(), 1);
    }
    // Counted from the back after the carry, so an inserted digit falls to the integer part.
    const size_t nInt = ds.size() - static_cast<size_t>(decimals);
    size_t first = 0;
    while (first < nInt && ds[first] == 0) ++first;
    for (size_t i = first; i < nInt; ++i) f.intDigits.push_back(static_cast<char>('0' + ds[i]));
    for (size_t i = nInt; i < ds.size(); ++i) f.fracDigits.push_back(static_cast<char>('0' + ds[i]));
    return f;
}

// One item of a digit pattern: a digit place ('0' or '#') or a literal character.
struct Item {
    QChar ch;
    bool place;
};

// Items before the first point go to intItems, later ones to fracItems, literals included. The
// place counts leave literals out; fracPlaces is also the number of decimals the value is rounded
// to.
struct Pattern {
    std::vector<Item> intItems;
    std::vector<Item> fracItems;
    bool hasPoint = false;
    int intPlaces = 0;
    int fracPlaces = 0;
};

Pattern parsePattern(const QString& text)
{
    Pattern p;
    bool inQuote = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        bool place = false;
        if (inQuote) {
            // Inside quotes everything is literal, '0', '#' and '.' too; the quotes themselves are
            // not shown.
            if (c == u'"') {
                inQuote = false;
                continue;
            }
        } else if (c == u'"') {
            inQuote = true;
            continue;
        } else if (c == u'\\' && i + 1 < text.size()) {
            // The escaped character skips the tests below, so "\0" is a literal zero and not a
            // digit place.
            c = text[++i];
        } else if (c == u'.' && !p.hasPoint) {
            // Only the first point separates; a later one falls through and is kept as a literal.
            p.hasPoint = true;
            continue;
        } else if (c == u'0' || c == u'#') {
            place = true;
        }
        auto& items = p.hasPoint ? p.fracItems : p.intItems;
        items.push_back({c, place});
        if (place) ++(p.hasPoint ? p.fracPlaces : p.intPlaces);
    }
    return p;
}

// The pattern's text for a magnitude; `nonZero` tells whether a non-zero digit was shown.
QString applyPattern(const Pattern& p, double ax, bool& nonZero)
{
    const Fixed f = fixedDigits(ax, p.fracPlaces);
    nonZero = !f.isZero();

    // Fraction: trailing '#' places holding a zero are dropped.
    std::vector<QChar> fracPlaces;
    // Literals are left out so that index k means the same decimal here, in keepFrac and in
    // fracDigits.
    for (const Item& it : p.fracItems)
        if (it.place) fracPlaces.push_back(it.ch);
    std::vector<bool> keepFrac(fracPlaces.size(), true);
    // Goes from the right and stops at a '0' place or a non-zero digit: "0.0##" with 2.5 has
    // decimals 500 and keeps only the 5.
    for (size_t k = fracPlaces.size(); k-- > 0;) {
        if (fracPlaces[k] != u'#' || f.fracDigits[k] != '0') break;
        keepFrac[k] = false;
    }

    QString out;
    // Integer part: digits fill the places from the right; extra digits go to the first place.
    const int nDigits = static_cast<int>(f.intDigits.size());
    // "#0#" with 5 gives "05": the place after the '0' counts too, the one before it stays empty.
    int firstZeroPlace = p.intPlaces;  // from the first '0' place on, every place shows a digit
    {
        int place = 0;
        for (const Item& it : p.intItems) {
            if (!it.place) continue;
            if (it.ch == u'0') {
                firstZeroPlace = place;
                break;
            }
            ++place;
        }
    }
    int place = 0;
    for (const Item& it : p.intItems) {
        if (!it.place) {
            out += it.ch;
            continue;
        }
        const int fromRight = p.intPlaces - 1 - place;  // 0 = units place
        // "### ##0" has six places, so 1234567 writes its extra "1" here and then its "2" below,
        // giving "1234 567".
        if (place == 0 && nDigits > p.intPlaces)
            out += QString::fromLatin1(f.intDigits.data(), nDigits - p.intPlaces);
        if (fromRight < nDigits)
            out += QChar(f.intDigits[static_cast<size_t>(nDigits - 1 - fromRight)]);
        else if (place >= firstZeroPlace)
            out += u'0';
        ++place;
    }
    // A pattern such as ".00" has no integer place, yet 12.5 must not lose its 12.
    if (p.intPlaces == 0 && nDigits > 0) out += QString::fromLatin1(f.intDigits.data(), nDigits);

    // The comma stays even when all '#' decimals were dropped: "0.##" with 2 gives "2,".
    if (p.hasPoint) out += u',';
    int k = 0;
    for (const Item& it : p.fracItems) {
        if (!it.place) {
            out += it.ch;
            continue;
        }
        if (keepFrac[static_cast<size_t>(k)]) out += QChar(f.fracDigits[static_cast<size_t>(k)]);
        ++k;
    }
    return out;
}

QString groupedFixed(double x, int decimals, bool group)
{
    const Fixed f = fixedDigits(std::fabs(x), decimals);
    std::string ints = f.intDigits.empty() ? std::string("0") : f.intDigits;
    QString out;
    if (x < 0 && !f.isZero()) out += u'-';
    for (size_t i = 0; i < ints.size(); ++i) {
        // A blank goes where a multiple of three digits remains: in 1234567 before the 2 and the
        // 5.
        if (group && i > 0 && (ints.size() - i) % 3 == 0) out += u' ';
        out += QChar(ints[i]);
    }
    if (decimals > 0)
        out += u',' + QString::fromLatin1(f.fracDigits.data(), static_cast<qsizetype>(f.fracDigits.size()));
    return out;
}

}  // namespace

QString format(double x, const QString& pattern)
{
    if (std::isnan(x) || std::isinf(x)) return cstr(x);
    // The trimmed copy serves only to recognise names; blanks in the pattern itself are literals
    // and must survive.
    const QString named = pattern.trimmed().toLower();
    if (named.isEmpty() || named == u"general number") return cstr(x);
    if (named == u"standard") return groupedFixed(x, 2, true);
    if (named == u"fixed") return groupedFixed(x, 2, false);

    const QStringList sections = pattern.split(u';');
    bool nonZero = false;
    if (sections.size() >= 2 && x < 0 && !sections[1].isEmpty()) {
        const QString text = applyPattern(parsePattern(sections[1]), -x, nonZero);
        // A negative that rounds to zero goes on to the first section when there is a zero
        // section: "0;(0);-" with -0.2 ends as "-", not "(0)".
        if (nonZero || sections.size() < 3 || sections[2].isEmpty()) return text;
    }
    const QString text = applyPattern(parsePattern(sections[0]), std::fabs(x), nonZero);
    if (!nonZero && sections.size() >= 3 && !sections[2].isEmpty())
        return applyPattern(parsePattern(sections[2]), 0.0, nonZero);
    // The minus goes before the literals as well: "### ##0" with -5 gives "- 5". A filled second
    // section is expected to mark negatives itself.
    if (x < 0 && nonZero && !(sections.size() >= 2 && !sections[1].isEmpty())) return u'-' + text;
    return text;
}

QString formatTrimmed(double x, const QString& pattern)
{
    return format(x, pattern).trimmed();
}

// ---- Parsing ----------------------------------------------------------------------------

namespace {
// A number text with '.' as separator into a double; nothing when out of range.
std::optional<double> fromAscii(const std::string& s)
{
    double v = 0;
    const char* b = s.data();
    // from_chars takes a leading '-' but not a '+'.
    if (!s.empty() && s[0] == '+') ++b;
    auto res = std::from_chars(b, s.data() + s.size(), v);
    // The whole text must be used up, and "1e400" gives nothing instead of infinity.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || std::isinf(v)) return std::nullopt;
    return v;
}
}  // namespace

std::optional<double> parseDouble(const QString& text)
{
    // Digits may be missing on one side of the separator ("5," or ",5") but not on both.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch()) return std::nullopt;
    std::string s = t.toStdString();
    for (char& c : s)
        if (c == ',') c = '.';
    return fromAscii(s);
}

double val(const QString& text)
{
    // Blanks, tabs and line feeds are skipped anywhere, as the classic Val does.
    std::string s;
    // Characters outside ASCII become a byte that ends the number. A plain cast would keep the low
    // byte and turn the Cyrillic "а" (U+0430) into '0'. A no-break space ends the number too.
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            s.push_back(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x01');
    size_t i = 0;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
    size_t mantissa = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) num.push_back(s[i++]), ++mantissa;
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        num.push_back('.');
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            num.push_back(s[i++]), ++mantissa;
    }
    // A sign or separator without any digit is no number.
    if (mantissa == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        // The exponent is gathered apart and joined only if it has digits, so "2em" and "2e+" both
        // read as 2.
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
        const size_t digitsStart = exp.size();
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) exp.push_back(s[j++]);
        if (exp.size() > digitsStart) num += exp;
    }
    if (num.back() == '.') num.pop_back();
    // A number too large for a double reads as 0, the same as no number.
    return fromAscii(num).value_or(0);
}

std::optional<bool> parseBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(u"True", Qt::CaseInsensitive) == 0) return true;
    if (t.compare(u"False", Qt::CaseInsensitive) == 0) return false;
    // The outer test asks whether there is a number, the inner whether it is non-zero: "0,0" is
    // false, "-1" is true.
    if (auto v = parseDouble(t)) return *v != 0;
    return std::nullopt;
}

QString boolText(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

QString formatMeasured(double x, bool wholeUnits)
{
    // The digits of the magnitude; the sign goes right before them, not before the pattern's
    // literal blanks.
    const double v = wholeUnits ? std::floor(x) : x;
    // Rounding down precedes taking the magnitude: -2.4 becomes -3, then "3", and gets its sign
    // back last.
    const QString digits = formatTrimmed(std::abs(v), wholeUnits ? QStringLiteral("### ### ##0") : QStringLiteral("### ### ##0.0##"));
    // Looks at the shown digits, not the value: -0.0004 shows as "0,0" and must not get a minus.
    const bool shownNonZero = std::any_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); });
    return v < 0 && shownNonZero ? QLatin1Char('-') + digits : digits;
}

}  // namespace vb
