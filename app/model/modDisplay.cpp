/*
 * Turns raw numbers into what the windows show: time texts, units, grid steps, colours and angles.
 * Time texts pass through a whole count of milliseconds that splitMillis breaks into parts, so
 * rounding happens once and cannot carry wrongly between seconds and minutes. Times given in
 * seconds reach that count through millisOf, while sample numbers go through SampleClockOf and
 * SampleMillis, which divide integers instead of rounding a double. The code keeps no changing
 * state of its own; its tables are constant.
 */
#include "model/modDisplay.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "model/GlobalState.h"
#include "text/Text.h"

namespace modMain {

namespace {

// Longest time the texts split: far beyond any record, and small enough that every part
// stays exact in a double and fits a 64-bit integer.
constexpr double MaxSeconds = 1e12;

// Parts of a time in seconds as the texts write them: days (when asked for), hours, minutes,
// whole seconds and milliseconds.
struct TimeParts {
    long long d = 0, h = 0, m = 0, s = 0, ms = 0;
};

// Cut serves the duration texts, so 59.9996 s stays 59 s 999 ms; Nearest would make it 60000 ms, a
// full minute.
enum class Millis { Nearest, Cut };

// Must run before the casts to long long, which are undefined for NaN or values out of range.
// Infinity becomes 0 like NaN, not MaxSeconds.
double sanitize(double t)
{
    if (!std::isfinite(t) || t < 0) return 0;
    return std::min(t, MaxSeconds);
}

// Splits a time of `ms` whole milliseconds into its parts.
TimeParts splitMillis(long long ms, bool withDays)
{
    TimeParts p;
    if (ms < 0) ms = 0;
    p.ms = ms % 1000;
    long long rest = ms / 1000;
    // Without days the hours simply run on: 90061 s is 1 day 1:01:01 with them and 25:01:01
    // without.
    if (withDays) {
        p.d = rest / 86400;
        rest %= 86400;
    }
    p.h = rest / 3600;
    p.m = rest / 60 % 60;
    p.s = rest % 60;
    return p;
}

// Whole milliseconds of t seconds: the nearest (halves to even), or cut down.
long long millisOf(double t, Millis mode)
{
    t = sanitize(t);
    const double ms = t * 1000;
    if (mode == Millis::Nearest) return static_cast<long long>(vb::roundHalfEven(ms));
    // A cut of 0.024 s computed as 23.999999999 ms would lose a whole millisecond to the binary
    // representation of the seconds; allow for a few units in the last place.
    return static_cast<long long>(std::floor(ms + 1e-6 + t * 1e-12));
}

// Splits t into its parts. The milliseconds are taken from the whole time at once, so a time
// just short of a second never shows ".1000" and every text of one moment agrees.
TimeParts splitTime(double t, bool withDays, Millis mode)
{
    return splitMillis(millisOf(t, mode), withDays);
}

QString two(long long v)
{
    return vb::format(static_cast<double>(v), QStringLiteral("00"));
}
QString three(long long v)
{
    return vb::format(static_cast<double>(v), QStringLiteral("000"));
}
QString num(long long v)
{
    return vb::intText(v);
}

// "H:mm:ss" of an elapsed time: the hours are written out in full past a day.
QString elapsedText(long long h, long long m, long long s)
{
    return num(h) + QLatin1Char(':') + two(m) + QLatin1Char(':') + two(s);
}

// Long-time text of a date value: the clock time of its day.
QString clockText(double ole)
{
    const auto moment = vb::fromOleDate(ole);
    if (!moment) return QStringLiteral("?");
    return vb::timeText(moment->time());
}

}  // namespace

// ---- Twips ------------------------------------------------------------------------------

double logicalDpi(const QWidget* widget)
{
    // The widget's own resolution comes first, then the primary screen's; 96 is the last resort
    // when there is no screen to ask.
    if (widget) return widget->logicalDpiX();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->logicalDotsPerInchX();
    return 96;
}

// At 96 dpi a pixel is 15 twips. Halves go to the even pixel, so 22.5 twips (1.5) and 37.5 twips
// (2.5) both give 2.
int twipsToPixels(double twips, double dpi)
{
    return static_cast<int>(vb::roundHalfEven(twips * dpi / TwipsPerInch));
}

int pixelsToTwips(double pixels, double dpi)
{
    // A zero resolution would divide by zero and a negative one would flip the sign.
    if (dpi <= 0) dpi = 96;
    return static_cast<int>(vb::roundHalfEven(pixels * TwipsPerInch / dpi));
}

// ---- Numeric boxes ----------------------------------------------------------------------

int KeyPressNumber(int keyAscii)
{
    // These codes include Backspace (8) and Ctrl+C (3), so editing keys keep working in a filtered
    // box.
    if (keyAscii >= 0 && keyAscii <= 26) return keyAscii;
    // The range test comes first, so a code that does not fit the 16 bits of a QChar is never
    // converted to one.
    if (keyAscii > 26 && keyAscii < 128 && QStringLiteral("0123456789,-+").contains(QChar(keyAscii)))
        return keyAscii;
    return 0;
}

bool IsNumberText(const QString& text)
{
    for (const QChar c : text)
        if (KeyPressNumber(c.unicode()) == 0 || c.unicode() <= 26) return false;
    return true;
}

QValidator::State NumberValidator::validate(QString& input, int& /*pos*/) const
{
    // Only the characters are judged, so an unfinished "-" is acceptable while typing; whether the
    // text forms a number is left to NumberBoxValue.
    return IsNumberText(input) ? Acceptable : Invalid;
}

void InstallNumberValidator(QLineEdit* box)
{
    if (box) box->setValidator(new NumberValidator(box));
}

std::optional<double> NumberBoxValue(const QString& text)
{
    if (!IsNumberText(text)) return std::nullopt;
    return vb::parseDouble(text);
}

// ---- Times and durations ----------------------------------------------------------------

double ConvertSecToTime(int32_t n)
{
    return n / 86400.0;
}

QString OutTimeText(double seconds)
{
    const TimeParts p = splitTime(seconds, false, Millis::Nearest);
    if (p.h == 0 && p.m == 0 && p.s == 0 && p.ms == 0) return {};
    QString text = two(p.h) + QLatin1Char(':') + two(p.m) + QLatin1Char(':') + two(p.s);
    if (p.ms != 0) text += QLatin1Char('.') + three(p.ms);
    return text;
}

QString OutDurationText(double seconds)
{
    TimeParts p = splitTime(seconds, true, Millis::Cut);
    const QString sec = two(p.s) + QStringLiteral(" сек");
    // Once a larger part is present, the smaller ones are written even when zero: 3600 s gives "01
    // час 00 мин 00 сек".
    if (p.d > 0)
        return two(p.d) + QStringLiteral(" сут ") + two(p.h) + QStringLiteral(" час ") + two(p.m) +
               QStringLiteral(" мин ") + sec;
    if (p.h > 0) return two(p.h) + QStringLiteral(" час ") + two(p.m) + QStringLiteral(" мин ") + sec;
    if (p.m > 0) return two(p.m) + QStringLiteral(" мин ") + sec;
    if (p.s > 0) return sec;
    return {};
}

QString OutDurationTextMs(double seconds)
{
    const TimeParts p = splitTime(seconds, true, Millis::Cut);
    const QString tail = num(p.s) + QStringLiteral(" сек ") + num(p.ms) + QStringLiteral(" мс");
    if (p.d > 0)
        return num(p.d) + QStringLiteral(" сут ") + num(p.h) + QStringLiteral(" час ") + num(p.m) +
               QStringLiteral(" мин ") + tail;
    if (p.h > 0) return num(p.h) + QStringLiteral(" час ") + num(p.m) + QStringLiteral(" мин ") + tail;
    if (p.m > 0) return num(p.m) + QStringLiteral(" мин ") + tail;
    if (p.s > 0) return tail;
    // Reached only below one second: 0.25 s gives "250 мс".
    if (p.ms > 0) return num(p.ms) + QStringLiteral(" мс");
    return {};
}

namespace {

// The text of a moment `ms` milliseconds after the record's first frame, the record start added
// when asked. Every time text of the record is written here.
QString axisText(long long ms, bool addRecordStart, const TimeAxis& axis)
{
    const TimeParts p = splitMillis(ms, false);
    // Only whole seconds are added to the date value. The milliseconds are appended as text
    // afterwards, so the fraction shown comes from the integer count and not from a fraction of a
    // day.
    const long long whole = p.h * 3600 + p.m * 60 + p.s;
    QString text;
    if (addRecordStart) {
        text = clockText(axis.DateTimeRecord + static_cast<double>(whole) / 86400.0);
    } else {
        text = elapsedText(whole / 3600, whole / 60 % 60, whole % 60);
    }
    if (p.ms != 0) text += QLatin1Char('.') + three(p.ms);
    return text;
}

// a / b to the nearest whole number, halves to even (a >= 0, b > 0).
long long divideNearest(unsigned __int128 a, unsigned __int128 b)
{
    // Doubling the remainder compares it with half of b without leaving integers. For 5 / 2 the
    // remainder is exactly half and q = 2 is even, so it stays 2; for 7 / 2, q = 3 is odd and
    // becomes 4.
    unsigned __int128 q = a / b;
    const unsigned __int128 r2 = 2 * (a % b);
    if (r2 > b || (r2 == b && (q & 1) != 0)) ++q;
    return static_cast<long long>(q);
}

}  // namespace

SampleClock SampleClockOf(const TimeAxis& axis)
{
    SampleClock clock;
    if (axis.ModeRec != 0) {
        if (axis.FreqDesc > 0) {
            clock.framesPerSecond = axis.FreqDesc;
            clock.sampleSeconds = 1;
            clock.sampleDivisor = axis.FreqDesc;
        }
        return clock;
    }
    // Returning the default clock avoids a division by zero and leaves known() false, which
    // callers show as "?".
    if (axis.FreqADC <= 0 || axis.ChannelOnN <= 0) return clock;
    const int32_t scale = std::max(axis.SolidBlockScale, 1);
    // This rate and the fraction sampleSeconds / sampleDivisor must stay reciprocal. With FreqADC
    // 32000, 16 channels and scale 2, the rate is 1000 frames per second and one sample lasts 32 /
    // 32000 s.
    clock.framesPerSecond = static_cast<double>(axis.FreqADC) / axis.ChannelOnN / scale;
    clock.sampleSeconds = static_cast<int64_t>(axis.ChannelOnN) * scale;
    clock.sampleDivisor = axis.FreqADC;
    // The block's first frame in the file, counted in kept samples.
    clock.origin = (std::max(axis.SolidBlock, 1) - 1.0) * DataNGlobal;
    return clock;
}

long long SampleMillis(const SampleClock& clock, int64_t n)
{
    if (clock.sampleSeconds <= 0 || clock.sampleDivisor <= 0) return 0;
    const double before = clock.origin + static_cast<double>(n) - 1;
    // Written as a negation so that NaN also gives 0, along with the very first sample.
    if (!(before > 0)) return 0;
    // 9e15 lies just below 2^53, up to which a double holds whole numbers exactly. The 128-bit
    // type gives the product below room that 64 bits would not.
    const auto samples = static_cast<unsigned __int128>(std::min(before, 9e15));
    // With 32 / 32000 s per sample and origin 0, sample 1501 has 1500 before it: 1500 * 32 * 1000
    // / 32000 = 1500 ms.
    return std::min(divideNearest(samples * static_cast<uint64_t>(clock.sampleSeconds) * 1000u,
                                  static_cast<uint64_t>(clock.sampleDivisor)),
                    static_cast<long long>(MaxSeconds * 1000));
}

QString OutTimeSignal(double seconds, const TimeAxis& axis)
{
    return axisText(millisOf(seconds, Millis::Nearest), axis.ViewRealTime, axis);
}

QString OutTimeSample(int32_t n, bool absolute, const TimeAxis& axis)
{
    const SampleClock clock = SampleClockOf(axis);
    if (!clock.known()) return QStringLiteral("?");
    return axisText(SampleMillis(clock, std::max(n, 1)), absolute && axis.ViewRealTime, axis);
}

QString OutTimeLength(int32_t frames, const TimeAxis& axis)
{
    SampleClock clock = SampleClockOf(axis);
    if (!clock.known()) return QStringLiteral("?");
    // A length is the moment of sample frames + 1 counted from the first.
    clock.origin = 0;
    // Widened before adding 1, so the largest int32_t does not overflow.
    return axisText(SampleMillis(clock, static_cast<int64_t>(frames) + 1), false, axis);
}

// ---- Units, scales and steps -------------------------------------------------------------

Dimension DimensionFor(int32_t channelType, int32_t v, const QString& parameterDimension,
                       int32_t parameterDivisor)
{
    // Answered before the table lookup, because this unit belongs to the individual channel and v
    // plays no part in it.
    if (channelType == 13) return {parameterDimension, std::max(parameterDivisor, 1)};

    // A name and the divisor in the same column belong together and must be edited as a pair: the
    // runout row pairs "мм" with 1000 because its base unit is "мкм".
    struct Row {
        const char* names[4];
        int32_t divisors[4];
    };
    static const Row runout = {{"мкм", "мм", "см", "м"}, {1, 1000, 10000, 1000000}};
    static const Row displacement = {{"мм", "мм", "мм", "мм"}, {1000, 1000, 1000, 1000}};
    static const Row strain = {{"г", "кг", "кг", "т"}, {1, 1000, 1000, 1000000}};
    static const Row volts = {{"мВ", "В", "В", "кВ"}, {1, 1000, 1000, 1000000}};
    static const Row pressure = {{"гс/см2", "кгс/см2", "кгс/см2", "мгс/см2"}, {1, 1000, 1000, 1000000}};
    static const Row temperature = {{"°C E-03", "°C", "°C", "°C E+03"}, {1, 1000, 1000, 1000000}};
    static const Row power = {{"кВт", "МВт", "МВт", "ГВт"}, {1, 1000, 1000, 1000000}};
    static const Row current = {{"мА", "А", "А", "кА"}, {1, 1000, 1000, 1000000}};
    static const Row resistance = {{"Ом", "кОм", "кОм", "МОм"}, {1, 1000, 1000, 1000000}};
    static const Row velocity = {{"мм/с", "?", "?", "?"}, {1, 1000, 10000, 1000000}};
    static const Row acceleration = {{"м/с2", "?", "?", "?"}, {1, 1000, 10000, 1000000}};

    const Row* row = nullptr;
    switch (channelType) {
        case 0:
        case 1:
            row = &runout;
            break;
        case 8:
            row = &displacement;
            break;
        case 2:
            row = &strain;
            break;
        case 3:
        case 4:
        case 5:
        case 12:
            row = &volts;
            break;
        case 6:
            row = &pressure;
            break;
        case 7:
            row = &temperature;
            break;
        case 9:
            row = &power;
            break;
        case 10:
            row = &current;
            break;
        case 11:
            row = &resistance;
            break;
        case 14:
            row = &velocity;
            break;
        case 15:
        case 16:
            row = &acceleration;
            break;
        default:
            return {QString(), 1};
    }
    // Each limit belongs to the next column: 4999 takes column 0 and 5000 column 1. A negative v
    // also falls in column 0. For volts, v = 20000 picks column 1, giving "В" and 1000.
    const int column = v < 5000 ? 0 : v < 50000 ? 1 : v < 5000000 ? 2 : 3;
    // The names are narrow string literals, so this decoding relies on them being compiled as
    // UTF-8.
    return {QString::fromUtf8(row->names[column]), row->divisors[column]};
}

double AccountGridStep(double span)
{
    // Bounds must stay ascending, because the first one not below the span wins. Each step is a
    // tenth of its bound, which keeps the grid to about ten divisions or fewer: a span of 7 s
    // meets bound 10 and gets step 1. A zero or negative span takes the finest step, and NaN fails
    // every comparison and ends at 0.
    static const double bounds[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5,  1,    2,    5,     10,    20,
                                    50,   100,  200,  300, 600, 1200, 3000, 6000, 12000, 18000, 36000};
    static const double steps[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5,  1,    2,
                                   5,     10,    20,    30,   60,   120,  300, 600, 1200, 1800, 3600};
    // Both tables share one index, so an entry added to just one of them stops the build.
    static_assert(std::size(bounds) == std::size(steps));
    for (size_t i = 0; i < std::size(bounds); ++i)
        if (span <= bounds[i]) return steps[i];
    return 0;
}

QString OutScaleSpectr(int32_t scaleSpectr, int32_t& divisions)
{
    // Each tenfold wider range adds nine divisions, from 10 up to 37. Callers should set divisions
    // beforehand, since the default case does not touch it.
    switch (scaleSpectr) {
        case 0:
            divisions = 10;
            return QStringLiteral("0-10Гц");
        case 1:
            divisions = 19;
            return QStringLiteral("0-100Гц");
        case 2:
            divisions = 28;
            return QStringLiteral("0-1кГц");
        case 3:
            divisions = 37;
            return QStringLiteral("0-10кГц");
        default:
            return {};
    }
}

// Kept apart from DimensionFor, whose units depend on the scale: type 6 is "кгс/см2" here but
// "гс/см2" there for small values. Merging the two would change texts.
QString OutDimensionBase(int16_t channelType)
{
    switch (channelType) {
        case 0:
        case 1:
        case 8:
            return QStringLiteral("мкм");
        case 2:
            return QStringLiteral("к");
        case 3:
        case 4:
        case 5:
        case 12:
            return QStringLiteral("мВ");
        case 6:
            return QStringLiteral("кгс/см2");
        case 7:
            return QStringLiteral("°C");
        case 9:
            return QStringLiteral("Вт");
        case 10:
            return QStringLiteral("А");
        case 11:
            return QStringLiteral("Ом");
        case 14:
            return QStringLiteral("мм/с");
        case 15:
            return QStringLiteral("м/с2");
        default:
            return QStringLiteral("?");
    }
}

QString OutSizeText(double bytes)
{
    if (!std::isfinite(bytes)) bytes = 0;
    constexpr double Kb = 1024, Mb = 1048576, Gb = 1073741824;
    double value = bytes;
    QString unit = QStringLiteral("байт");
    // The comparisons are strict, so exactly 1024 bytes reads "1024 байт". 1536 bytes is 1.5 and
    // shows as "2 Кб", and 2560 is 2.5 and also shows as "2 Кб".
    if (bytes > Gb) {
        value = bytes / Gb;
        unit = QStringLiteral("Гб");
    } else if (bytes > Mb) {
        value = bytes / Mb;
        unit = QStringLiteral("Мб");
    } else if (bytes > Kb) {
        value = bytes / Kb;
        unit = QStringLiteral("Кб");
    }
    // Bounded because casting a double beyond the range of long long is undefined.
    value = std::clamp(vb::roundHalfEven(value), -1e15, 1e15);
    return num(static_cast<long long>(value)) + QLatin1Char(' ') + unit;
}

// ---- Caption, colours, vectors ----------------------------------------------------------

QString OutCaption()
{
    // These numbers are part of the text a second copy looks for, so copies with different numbers
    // do not recognise each other.
    constexpr int major = 1, minor = 20, revision = 630;
    return QStringLiteral("Quandrell v") + num(major) + QLatin1Char('.') + num(minor) + QLatin1Char('.') +
           num(revision) + QStringLiteral(" (Жикварон ЖКВ-9)");
}

uint32_t ColorLevel(double a, double b)
{
    constexpr uint32_t green = 0x00FF00, yellow = 0x00FFFF, red = 0x0000FF;
    // The worse of the two values decides: (2, -5) is yellow and (2, 8) is red, since 3 is
    // inclusive and 8 is not. NaN fails both tests and gives red.
    if (std::abs(a) <= 3 && std::abs(b) <= 3) return green;
    if (std::abs(a) < 8 && std::abs(b) < 8) return yellow;
    return red;
}

void AccountVector(double x, double y, double& magnitude, double& angle)
{
    magnitude = std::sqrt(x * x + y * y);
    const double deg = 180 / Pi;
    // In each quadrant the ratio is arranged to be positive, so atan gives 0 to 90 degrees, and
    // the quadrant's starting angle is added: (1, 1) gives 45, (1, -1) 135, (-1, -1) 225 and (-1,
    // 1) 315. The strict comparisons leave the axes to the later branches, so no division by zero
    // occurs.
    if (x > 0 && y > 0)
        angle = std::atan(x / y) * deg;
    else if (x > 0 && y < 0)
        angle = std::atan(-y / x) * deg + 90;
    else if (x < 0 && y < 0)
        angle = std::atan(x / y) * deg + 180;
    else if (x < 0 && y > 0)
        angle = std::atan(-y / x) * deg + 270;
    else if (x == 0 && y > 0)
        angle = 0;
    else if (y == 0 && x > 0)
        angle = 90;
    else if (x == 0 && y < 0)
        angle = 180;
    else if (y == 0 && x < 0)
        angle = 270;
}

// ---- Windows ----------------------------------------------------------------------------

void SetTransparency(QWidget* window, int alpha)
{
    if (!window) return;
    // Qt expects opacity from 0.0 to 1.0; dividing by 255.0 rather than 255 keeps the fraction.
    window->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

void SetTaskIcon(QWidget* mainWindow)
{
    if (!mainWindow) return;
    // Climbs parentWidget() instead of calling window(), which would stop at the main window
    // itself because that is already a window.
    QWidget* top = mainWindow;
    while (top->parentWidget()) top = top->parentWidget();
    if (top != mainWindow) top->setWindowIcon(mainWindow->windowIcon());
}

}  // namespace modMain
