/*
 * Computes the value of a Basic-style formula in one variable, x, straight from its text, without
 * building a tree. The lexer hands out one token at a time, and the parser keeps the first unread
 * token as its only lookahead while one function per precedence level calls the next tighter one,
 * from Xor down to single operands. Values are doubles throughout; the integer and bitwise
 * operators convert their operands first. Functions that hit an error record it and return 0 as a
 * placeholder, so a number coming back means something only while no error is recorded. The final
 * step turns that state into either a value or an error with its message.
 */
#include "script/Formula.h"

#include <charconv>
#include <functional>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "text/Numbers.h"

namespace script {

namespace {

// Deeper nesting than any real formula has; keeps hostile input from exhausting the stack.
constexpr int kMaxDepth = 200;

// End has a second use: the parser puts it in place of the current token after a syntax error, so
// that every operator loop finds nothing to consume and the recursion unwinds.
enum class Tok {
    End,
    Number,
    Name,
    Plus,
    Minus,
    Star,
    Slash,
    Backslash,
    Caret,
    Open,
    Close,
    Comma,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Bad,  // a character the language does not have
};

// text is filled only for names, number and numberOverflow only for numbers; pos is set for all,
// because error messages quote it.
struct Token {
    Tok kind = Tok::End;
    int pos = 0;     // 1-based column of its first character
    QString text;    // a name as written
    double number = 0;
    bool numberOverflow = false;
};

// ASCII only, so a Cyrillic letter that looks like a Latin one becomes Bad and not part of a name.
bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
// ASCII only as well, which is what lets number() narrow each digit to char without loss.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

class Lexer {
public:
    explicit Lexer(const QString& s) : s_(s) {}

    // Consumes at least one character per call until the text ends, then returns End on every
    // further call.
    Token next()
    {
        while (i_ < s_.size() && (s_[i_] == QLatin1Char(' ') || s_[i_] == QLatin1Char('\t'))) ++i_;
        Token t;
        t.pos = static_cast<int>(i_) + 1;
        // End gets the column just after the text: "1+" reports position 3.
        if (i_ >= s_.size()) return t;
        const QChar c = s_[i_];
        // A point starts a number only when a digit follows, so ".5" is a number and a lone "." is
        // Bad.
        if (isDigit(c) || (c == QLatin1Char('.') && i_ + 1 < s_.size() && isDigit(s_[i_ + 1]))) return number(t);
        if (isLetter(c)) {
            // Digits belong to the name once a letter has started it: "x2" is one unknown name,
            // not x times 2.
            const qsizetype b = i_;
            while (i_ < s_.size() && (isLetter(s_[i_]) || isDigit(s_[i_]) || s_[i_] == QLatin1Char('_'))) ++i_;
            t.kind = Tok::Name;
            t.text = s_.mid(b, i_ - b);
            return t;
        }
        ++i_;
        // At the end of the text n is a null character, which matches neither '>' nor '=' below.
        const QChar n = i_ < s_.size() ? s_[i_] : QChar();
        switch (c.unicode()) {
        case '+': t.kind = Tok::Plus; break;
        case '-': t.kind = Tok::Minus; break;
        case '*': t.kind = Tok::Star; break;
        case '/': t.kind = Tok::Slash; break;
        case '\\': t.kind = Tok::Backslash; break;
        case '^': t.kind = Tok::Caret; break;
        case '(': t.kind = Tok::Open; break;
        case ')': t.kind = Tok::Close; break;
        case ',': t.kind = Tok::Comma; break;
        case '=': t.kind = Tok::Eq; break;
        case '<':
            // Two-character operators must be written without a gap and in this order; "< =" and
            // "=<" give two tokens, which the parser rejects.
            t.kind = Tok::Lt;
            if (n == QLatin1Char('>')) t.kind = Tok::Ne, ++i_;
            else if (n == QLatin1Char('=')) t.kind = Tok::Le, ++i_;
            break;
        case '>':
            t.kind = Tok::Gt;
            if (n == QLatin1Char('=')) t.kind = Tok::Ge, ++i_;
            break;
        default: t.kind = Tok::Bad; break;
        }
        return t;
    }

private:
    // Copies the literal into plain ASCII for from_chars, which ignores the locale, so the decimal
    // separator is a point everywhere. "5." is accepted and reads as 5.
    Token number(Token& t)
    {
        std::string digits;
        auto take = [&] {
            while (i_ < s_.size() && isDigit(s_[i_])) digits.push_back(static_cast<char>(s_[i_++].unicode()));
        };
        take();
        if (i_ < s_.size() && s_[i_] == QLatin1Char('.')) {
            digits.push_back('.');
            ++i_;
            take();
        }
        // An exponent only when digits follow it, so that "2E" stays a number and a name.
        if (i_ < s_.size() && (s_[i_] == QLatin1Char('e') || s_[i_] == QLatin1Char('E'))) {
            // j looks ahead while i_ stays put; if no digit is found, the E is still unread and
            // starts the next token.
            qsizetype j = i_ + 1;
            if (j < s_.size() && (s_[j] == QLatin1Char('+') || s_[j] == QLatin1Char('-'))) ++j;
            if (j < s_.size() && isDigit(s_[j])) {
                digits.push_back('e');
                if (s_[i_ + 1] == QLatin1Char('-')) digits.push_back('-');
                i_ = j;
                take();
            }
        }
        t.kind = Tok::Number;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), t.number);
        if (r.ec == std::errc::result_out_of_range) {
            // Too small to represent reads as 0; too large is an overflow.
            const bool tiny = digits.find("e-") != std::string::npos;
            t.number = 0;
            // Only a flag here: primary() raises the error when it uses the token, so a syntax
            // error further on can still take precedence.
            t.numberOverflow = !tiny;
        }
        return t;
    }

    // A reference, not a copy: the string must outlive the lexer and the parser that holds it.
    const QString& s_;
    qsizetype i_ = 0;
};

enum class Fn { Abs, Atn, Cos, Sin, Tan, Exp, Log, Sqr, Sgn, Int, Fix, Round, CInt, CLng, CDbl };

// Returns nothing for an unknown name. x is not in the table, so primary() has to test for it
// before coming here.
std::optional<Fn> function(const QString& name)
{
    static const struct {
        const char* name;
        Fn fn;
    } table[] = {
        {"abs", Fn::Abs}, {"atn", Fn::Atn}, {"cos", Fn::Cos}, {"sin", Fn::Sin},     {"tan", Fn::Tan},
        {"exp", Fn::Exp}, {"log", Fn::Log}, {"sqr", Fn::Sqr}, {"sgn", Fn::Sgn},     {"int", Fn::Int},
        {"fix", Fn::Fix}, {"round", Fn::Round}, {"cint", Fn::CInt}, {"clng", Fn::CLng}, {"cdbl", Fn::CDbl},
    };
    for (const auto& e : table)
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) return e.fn;
    return std::nullopt;
}

// Operator words arrive from the lexer as ordinary names; they become operators only where a level
// asks for them, in any letter case.
bool isWord(const Token& t, const char* word)
{
    return t.kind == Tok::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Recursive descent that evaluates as it parses. The first run-time error stops the
// arithmetic but not the parse: a syntax error anywhere in the text wins over it, as a
// compiled expression would never have run.
class Parser {
public:
    // Reads the first token at once, since every level expects tok_ to hold the next unread token
    // on entry.
    Parser(const QString& s, double x) : lex_(s), x_(x) { tok_ = lex_.next(); }

    FormulaResult run()
    {
        const double v = xorLevel();
        // A complete expression may still leave text behind: "1 2" evaluates to 1 and is then
        // rejected at position 3.
        if (!syntax_ && tok_.kind != Tok::End) syntaxError();
        FormulaResult r;
        if (syntax_) {
            r.error = syntax_->first;
            r.message = syntax_->second;
        } else if (fault_) {
            r.error = fault_->first;
            r.message = fault_->second;
        } else {
            r.value = v;
        }
        return r;
    }

private:
    using Fault = std::pair<FormulaError, QString>;

    bool failed() const { return syntax_ || fault_; }
    // After a syntax error the rest of the text is not read: the parse unwinds at once.
    void advance() { tok_ = syntax_ ? Token{Tok::End, tok_.pos, {}, 0, false} : lex_.next(); }

    // Returns 0 so that callers can return the call itself. Only the first error is kept: in "(1+"
    // the missing operand is reported at position 4, and the bracket level's complaint about the
    // missing ')' during the unwinding changes nothing.
    double syntaxError()
    {
        if (!syntax_) {
            QString what;
            switch (tok_.kind) {
            case Tok::End: what = QStringLiteral("неожиданный конец выражения"); break;
            case Tok::Bad: what = QStringLiteral("недопустимый символ"); break;
            default: what = QStringLiteral("неожиданный элемент"); break;
            }
            syntax_ = Fault{FormulaError::Syntax,
                            QStringLiteral("Синтаксическая ошибка: %1 в позиции %2").arg(what).arg(tok_.pos)};
            tok_ = Token{Tok::End, tok_.pos, {}, 0, false};
        }
        return 0;
    }
    // Uses the syntax slot, not the run-time one, so that it ends the parse at once and outranks
    // any arithmetic error.
    double tooDeep()
    {
        if (!syntax_) syntax_ = Fault{FormulaError::TooDeep, QStringLiteral("Выражение слишком сложное")};
        tok_ = Token{Tok::End, tok_.pos, {}, 0, false};
        return 0;
    }
    // Keeps the first error and ignores later ones, so follow-on failures from placeholder zeros
    // never hide the cause. The name appears only in the two messages that quote it.
    double fail(FormulaError e, const QString& name = QString())
    {
        if (failed()) return 0;
        QString m;
        switch (e) {
        case FormulaError::DivisionByZero: m = QStringLiteral("Деление на ноль"); break;
        case FormulaError::Overflow: m = QStringLiteral("Переполнение"); break;
        case FormulaError::InvalidArgument: m = QStringLiteral("Недопустимый вызов или аргумент процедуры"); break;
        case FormulaError::UnknownName: m = QStringLiteral("Переменная не определена: '%1'").arg(name); break;
        case FormulaError::ArgumentCount: m = QStringLiteral("Неверное число аргументов: '%1'").arg(name); break;
        default: m = QStringLiteral("Ошибка"); break;
        }
        fault_ = Fault{e, m};
        return 0;
    }
    // A finite result, or an overflow.
    double checked(double v) { return std::isfinite(v) ? v : fail(FormulaError::Overflow); }
    // A 32-bit integer operand of \, Mod and the bitwise operators.
    std::optional<int32_t> integer(double v)
    {
        // After an error v may be a mere placeholder, so it is not converted.
        if (failed()) return std::nullopt;
        const std::optional<int32_t> n = vb::clng(v);
        if (!n) fail(FormulaError::Overflow);
        return n;
    }

    // Counts one nesting level for as long as it lives, so every return path gives the level back.
    // The functions that recurse share one counter: 199 brackets around a number reach depth 200
    // and pass, one more is refused.
    struct Depth {
        explicit Depth(int& d) : d_(d) { ++d_; }
        ~Depth() { --d_; }
        int& d_;
    };

    // A left-associative level of word operators (Xor, Or, And, Mod) over the next level.
    template <typename F>
    double wordLevel(const char* word, double (Parser::*next)(), F op)
    {
        // Folding each result into a makes the level left-associative: 17 mod 10 mod 4 is 7 mod 4
        // = 3. The loop goes on after a run-time error, to check the remaining syntax. Both
        // operands are evaluated every time; there is no short circuit.
        double a = (this->*next)();
        while (isWord(tok_, word)) {
            advance();
            const double b = (this->*next)();
            a = op(a, b);
        }
        return a;
    }
    // The loosest level, and therefore the entry point for a whole expression, a bracketed one and
    // each function argument.
    double xorLevel()
    {
        return wordLevel("xor", &Parser::orLevel, [this](double a, double b) { return bitwise(a, b, std::bit_xor<>()); });
    }
    double orLevel()
    {
        return wordLevel("or", &Parser::andLevel, [this](double a, double b) { return bitwise(a, b, std::bit_or<>()); });
    }
    double andLevel()
    {
        return wordLevel("and", &Parser::notLevel, [this](double a, double b) { return bitwise(a, b, std::bit_and<>()); });
    }
    // Works on 32-bit integers: 6 and 3 gives 2. Because comparisons yield -1 or 0, the same
    // operators serve as logical ones: x > 1 and x < 5 at x = 3 is -1 and -1 = -1.
    template <typename F>
    double bitwise(double a, double b, F f)
    {
        const std::optional<int32_t> p = integer(a);
        const std::optional<int32_t> q = integer(b);
        return p && q ? f(*p, *q) : 0;
    }
    // Not binds looser than a comparison, so "not x = 1" negates the whole comparison. It inverts
    // all bits: not 0 is -1, but not 5 is -6, which still counts as non-zero.
    double notLevel()
    {
        if (!isWord(tok_, "not")) return comparison();
        Depth d(depth_);
        if (depth_ > kMaxDepth) return tooDeep();
        advance();
        const double v = notLevel();
        const std::optional<int32_t> n = integer(v);
        return n ? ~*n : 0;
    }
    double comparison()
    {
        double a = additive();
        // Comparisons chain from the left on their numeric results: 3 > 2 > 1 becomes -1 > 1,
        // which is 0.
        for (;;) {
            const Tok k = tok_.kind;
            if (k != Tok::Eq && k != Tok::Ne && k != Tok::Lt && k != Tok::Gt && k != Tok::Le && k != Tok::Ge) return a;
            advance();
            const double b = additive();
            bool r = false;
            switch (k) {
            case Tok::Eq: r = a == b; break;
            case Tok::Ne: r = a != b; break;
            case Tok::Lt: r = a < b; break;
            case Tok::Gt: r = a > b; break;
            case Tok::Le: r = a <= b; break;
            default: r = a >= b; break;
            }
            // True is -1, all bits set, so that the bitwise Not turns it into exactly 0.
            a = r ? -1 : 0;
        }
    }
    double additive()
    {
        double a = modLevel();
        while (tok_.kind == Tok::Plus || tok_.kind == Tok::Minus) {
            // The operator has to be remembered before advance() replaces the token.
            const bool plus = tok_.kind == Tok::Plus;
            advance();
            const double b = modLevel();
            a = failed() ? 0 : checked(plus ? a + b : a - b);
        }
        return a;
    }
    // Mod binds tighter than + and looser than * and \: 2 * 7 mod 4 is 14 mod 4 = 2. The remainder
    // takes the sign of the left operand, so -7 mod 4 is -3.
    double modLevel()
    {
        return wordLevel("mod", &Parser::intDivision,
                         [this](double a, double b) { return integerOp(a, b, [](int64_t p, int64_t q) { return p % q; }); });
    }
    double intDivision()
    {
        double a = multiplicative();
        while (tok_.kind == Tok::Backslash) {
            advance();
            const double b = multiplicative();
            // -2147483648 \ -1 leaves the 32-bit range.
            a = integerOp(a, b, [](int64_t p, int64_t q) { return p / q; });
            // The division runs in 64 bits, so the one quotient that is too large, 2147483648, is
            // computed without trouble and caught here.
            if (!failed() && !vb::clng(a)) a = fail(FormulaError::Overflow);
        }
        return a;
    }
    template <typename F>
    double integerOp(double a, double b, F f)
    {
        const std::optional<int32_t> p = integer(a);
        const std::optional<int32_t> q = integer(b);
        if (!p || !q) return 0;
        // Tests the converted divisor, since that is what f divides by; a divisor that is non-zero
        // as a double can still convert to 0.
        if (*q == 0) return fail(FormulaError::DivisionByZero);
        return static_cast<double>(f(*p, *q));
    }
    double multiplicative()
    {
        double a = unary();
        while (tok_.kind == Tok::Star || tok_.kind == Tok::Slash) {
            const bool times = tok_.kind == Tok::Star;
            advance();
            const double b = unary();
            // Skips only the arithmetic; the loop keeps reading operands so that later syntax
            // errors are found.
            if (failed()) continue;
            if (times) {
                a = checked(a * b);
            } else if (b == 0) {
                // 0 / 0 is reported as an overflow, any other value over 0 as a division by zero.
                a = fail(a == 0 ? FormulaError::Overflow : FormulaError::DivisionByZero);
            } else {
                a = checked(a / b);
            }
        }
        return a;
    }
    // A sign binds looser than ^ (-2^2 = -4) and tighter than * and /.
    double unary() { return signedOperand(&Parser::power); }
    // Left-associative: 2^3^2 is 8^2 = 64. The exponent is a single operand, not another power, so
    // 2^-1^2 is (2^-1)^2 = 0.25.
    double power()
    {
        double a = primary();
        while (tok_.kind == Tok::Caret) {
            advance();
            // The right operand of ^: an operand, possibly signed (2^-1).
            const double b = signedOperand(&Parser::primary);
            a = failed() ? 0 : raise(a, b);
        }
        return a;
    }
    // Any number of signs before an operand.
    double signedOperand(double (Parser::*operand)())
    {
        // The operand function decides how far a sign reaches: through power() it covers a whole
        // power, through primary() just one operand.
        if (tok_.kind != Tok::Minus && tok_.kind != Tok::Plus) return (this->*operand)();
        // Each sign recurses once, so a long row of signs counts against the depth limit too.
        Depth d(depth_);
        if (depth_ > kMaxDepth) return tooDeep();
        const bool minus = tok_.kind == Tok::Minus;
        advance();
        const double v = signedOperand(operand);
        return minus ? -v : v;
    }
    double raise(double a, double b)
    {
        // Without this test pow would return infinity and the error would read as an overflow.
        if (a == 0 && b < 0) return fail(FormulaError::DivisionByZero);
        // A negative base needs a whole exponent: (-8)^3 is -512, while (-8)^0.5 has no real
        // result.
        if (a < 0 && b != std::trunc(b)) return fail(FormulaError::InvalidArgument);
        return checked(std::pow(a, b));
    }
    double primary()
    {
        Depth d(depth_);
        if (depth_ > kMaxDepth) return tooDeep();
        // A copy, because advance() overwrites tok_ while the name and number are still needed.
        const Token t = tok_;
        switch (t.kind) {
        case Tok::Number:
            advance();
            if (t.numberOverflow) return fail(FormulaError::Overflow);
            return t.number;
        case Tok::Open: {
            advance();
            const double v = xorLevel();
            // After an error inside the brackets tok_ is End, so this call is reached again and
            // leaves the first message alone.
            if (tok_.kind != Tok::Close) return syntaxError();
            advance();
            return v;
        }
        case Tok::Name: break;
        default: return syntaxError();
        }
        // Operator words cannot start an operand.
        for (const char* w : {"mod", "and", "or", "xor", "not"})
            if (isWord(t, w)) return syntaxError();
        advance();
        // x takes no argument list: in "x(2)" the bracket stays unread and a caller rejects it as
        // a syntax error.
        if (t.text.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0) return x_;
        const std::optional<Fn> fn = function(t.text);
        if (!fn) {
            // Parse the rest anyway, so that a syntax error further on is what gets reported.
            if (tok_.kind == Tok::Open) arguments();
            return fail(FormulaError::UnknownName, t.text);
        }
        // A function name without brackets is a run-time error, not a syntax one, so parsing
        // continues with the token after it.
        if (tok_.kind != Tok::Open) return fail(FormulaError::ArgumentCount, t.text);
        const Args args = arguments();
        if (syntax_) return 0;
        // Round alone accepts a second argument, and it is optional.
        const int wanted = *fn == Fn::Round ? 2 : 1;
        if (args.n < 1 || args.n > wanted) return fail(FormulaError::ArgumentCount, t.text);
        if (failed()) return 0;
        return call(*fn, args);
    }

    // n counts every argument, also those beyond the two that are stored, so that primary() can
    // tell when there are too many.
    struct Args {
        int n = 0;
        double v[2] = {0, 0};
    };
    // Expects tok_ at '(' and leaves it after the matching ')'. An empty list is valid here and
    // returns n = 0; the caller judges the count.
    Args arguments()
    {
        Args a;
        advance();  // '('
        if (tok_.kind == Tok::Close) {
            advance();
            return a;
        }
        for (;;) {
            const double v = xorLevel();
            if (a.n < 2) a.v[a.n] = v;
            ++a.n;
            if (tok_.kind == Tok::Comma) {
                advance();
                continue;
            }
            if (tok_.kind != Tok::Close) {
                syntaxError();
                return a;
            }
            advance();
            return a;
        }
    }

    // Relies on primary() having checked the argument count and that no error is pending. Angles
    // are in radians.
    double call(Fn fn, const Args& args)
    {
        const double v = args.v[0];
        switch (fn) {
        case Fn::Abs: return std::fabs(v);
        case Fn::Atn: return std::atan(v);
        case Fn::Cos: return std::cos(v);
        case Fn::Sin: return std::sin(v);
        case Fn::Tan: return checked(std::tan(v));
        case Fn::Exp: return checked(std::exp(v));
        // Zero is refused too, since log would return minus infinity for it.
        case Fn::Log: return v > 0 ? std::log(v) : fail(FormulaError::InvalidArgument);
        case Fn::Sqr: return v >= 0 ? std::sqrt(v) : fail(FormulaError::InvalidArgument);
        case Fn::Sgn: return v > 0 ? 1 : v < 0 ? -1 : 0;
        // Int goes down and Fix towards zero: for -2.5 they give -3 and -2.
        case Fn::Int: return std::floor(v);
        case Fn::Fix: return std::trunc(v);
        case Fn::CDbl: return v;
        case Fn::CInt: {
            // CInt is limited to 16 bits and CLng to 32; a value outside the range is an overflow,
            // not a wrapped number.
            const std::optional<int16_t> n = vb::cint(v);
            return n ? *n : fail(FormulaError::Overflow);
        }
        case Fn::CLng: {
            const std::optional<int32_t> n = vb::clng(v);
            return n ? *n : fail(FormulaError::Overflow);
        }
        case Fn::Round: return round(v, args.n > 1 ? args.v[1] : 0);
        }
        return 0;
    }
    // Round(v, places): half to even at the given number of decimals.
    double round(double v, double placesValue)
    {
        // The number of places is itself converted to an integer, so it can fail with an overflow
        // of its own.
        const std::optional<int32_t> places = integer(placesValue);
        if (!places) return 0;
        if (*places < 0) return fail(FormulaError::InvalidArgument);
        if (*places == 0) return vb::roundHalfEven(v);
        // Capped because 10^309 no longer fits a double and would make the scale infinite.
        const double scale = std::pow(10.0, std::min(*places, 308));
        const double scaled = v * scale;
        // A value with no digits at that place is already rounded.
        if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return v;
        // Round(0.125, 2) scales to 12.5, goes to the even 12 and returns 0.12.
        return vb::roundHalfEven(scaled) / scale;
    }

    Lexer lex_;
    Token tok_;
    double x_;
    int depth_ = 0;
    std::optional<Fault> syntax_;
    std::optional<Fault> fault_;
};

}  // namespace

// Builds a new parser for each call, so no state carries over and the text is parsed again for
// every x. Errors in the formula come back in the result; an empty expression is a syntax error at
// position 1.
FormulaResult EvaluateFormula(const QString& expression, double x)
{
    return Parser(expression, x).run();
}

}  // namespace script
