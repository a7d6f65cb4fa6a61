// Small presentation helpers shared by the windows: the key filter of numeric boxes, the texts
// of times, durations and byte counts, display units, grid steps, the caption, colour levels,
// vector angles, window transparency and twips. The functions here take every input as an
// argument; the forms that read the global state are in modDisplayState.h.
#pragma once

#include <QString>
#include <QValidator>
#include <cstdint>
#include <optional>

class QLineEdit;
class QWidget;

namespace modMain {

// ---- Twips ------------------------------------------------------------------------------

// Window places and sizes are stored and laid out in twips: 1440 per logical inch.
constexpr int TwipsPerInch = 1440;

// Logical dots per inch of the widget's screen (of the primary screen without a widget).
double logicalDpi(const QWidget* widget = nullptr);

// Twips to pixels and back at the given logical resolution, to the nearest whole pixel/twip.
int twipsToPixels(double twips, double dpi);
int pixelsToTwips(double pixels, double dpi);

// ---- Numeric boxes ----------------------------------------------------------------------

// Key filter of numeric text boxes: control codes 0..26 pass unchanged; any other code passes
// only when its character is one of "0123456789,-+"; else 0 (the key is dropped).
int KeyPressNumber(int keyAscii);

// True when every character of the text would pass KeyPressNumber.
bool IsNumberText(const QString& text);

// The validator numeric boxes install: typed keys and pasted text alike are refused as soon as
// they hold a character that the key filter drops.
class NumberValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Installs a NumberValidator on the box (owned by the box).
void InstallNumberValidator(QLineEdit* box);

// Value of a numeric box's text: only texts the key filter accepts that are one whole number
// ("12,5", "-3"); anything else (a pasted "1.5", "12 мм", an empty box) gives nothing.
std::optional<double> NumberBoxValue(const QString& text);

// ---- Times and durations ----------------------------------------------------------------

// Time of day value (days, as a date value) of whole seconds n: n / 86400.
double ConvertSecToTime(int32_t n);

// "hh:mm:ss" with hours not limited to 23, and ".mmm" when the milliseconds (nearest) are not
// 0; empty for a time that rounds to 0 ms. 3723.25 -> "01:02:03.250".
QString OutTimeText(double seconds);

// "dd сут hh час mm мин ss сек", leading zero parts left out; empty below one second.
QString OutDurationText(double seconds);

// "d сут h час m мин s сек ms мс" with plain integers, leading zero parts left out; the
// milliseconds are cut. 61.5 -> "1 мин 1 сек 500 мс".
QString OutDurationTextMs(double seconds);

// What the time texts need to know of the record.
struct TimeAxis {
    bool ViewRealTime = false;   // add the record start (clock time)
    double DateTimeRecord = 0;   // record start, date value
    int32_t ModeRec = 1;         // 0: a continuous record read block by block
    int32_t SolidBlock = 1;      // current block of a continuous record (1-based)
    int32_t SolidBlockScale = 1; // elementary blocks per shown block
    int32_t FreqADC = 0;         // total ADC rate
    int32_t ChannelOnN = 0;      // channels of a frame of the continuous record
    int32_t FreqDesc = 0;        // frames per second of a record held in memory
};

// Where the samples in memory stand in the record: sample n (1-based) is at
// (origin + n - 1) / framesPerSecond seconds from the record's first frame. A record in memory
// starts at its first sample at FreqDesc; a block of a continuous record starts at the block's
// first frame in the file, (SolidBlockScale x (SolidBlock - 1)) elementary blocks of 1048576
// frames, and keeps every SolidBlockScale-th frame at FreqADC / ChannelOnN frames a second.
// The same rate held exactly, as one shown sample lasting sampleSeconds / sampleDivisor
// seconds, gives every text of a sample's time its milliseconds.
struct SampleClock {
    double origin = 0;           // shown samples before sample 1
    double framesPerSecond = 0;  // shown samples per second; 0 when the rate is unknown
    int64_t sampleSeconds = 0, sampleDivisor = 0;
    bool known() const { return framesPerSecond > 0; }
    double secondsOf(double n) const { return (origin + n - 1) / framesPerSecond; }
    double sampleAt(double seconds) const { return seconds * framesPerSecond - origin + 1; }
};
SampleClock SampleClockOf(const TimeAxis& axis);

// Moment of sample n (1-based) in whole milliseconds, the nearest with halves to even, worked
// out exactly from the rate; a clock that does not know its rate gives 0.
long long SampleMillis(const SampleClock& clock, int64_t n);

// Time text of a moment `seconds` after the record's first frame: "H:mm:ss" (hours beyond 24
// written out for elapsed times, the clock time of day with ViewRealTime) and ".mmm" when the
// milliseconds are not 0.
QString OutTimeSignal(double seconds, const TimeAxis& axis);

// Time of sample n (1-based) in the record, to the millisecond; the record start is added only
// when absolute is set and ViewRealTime is on. A number below 1 (no centre or cursor placed
// yet) reads as the first sample. "?" without a sampling rate.
QString OutTimeSample(int32_t n, bool absolute, const TimeAxis& axis);

// Length of `frames` shown samples as an elapsed time ("0:00:01.500"), whatever block is on view;
// "?" without a sampling rate.
QString OutTimeLength(int32_t frames, const TimeAxis& axis);

// ---- Units, scales and steps -------------------------------------------------------------

struct Dimension {
    QString name;         // NameValScaleY
    int32_t divisor = 1;  // DimensionDivisor
};

// Display unit of a channel of the given type for the Y scale value v. Type 13 (derived
// parameters) takes the channel's own unit and divisor (a divisor below 1 counts as 1); an
// unknown type gives "" and 1.
Dimension DimensionFor(int32_t channelType, int32_t v, const QString& parameterDimension,
                       int32_t parameterDivisor);

// Grid step in seconds of a visible time span; 0 (no grid) above 36000 s.
double AccountGridStep(double span);

// Frequency-range text of the spectrum scale 0..3; sets divisions for a known scale and leaves
// it unchanged (empty text) for any other.
QString OutScaleSpectr(int32_t scaleSpectr, int32_t& divisions);

// Base unit of a channel type.
QString OutDimensionBase(int16_t channelType);

// Byte count as "n байт", "n Кб", "n Мб" or "n Гб" with n rounded half to even.
QString OutSizeText(double bytes);

// ---- Caption, colours, vectors ----------------------------------------------------------

// The main window caption: "Quandrell v1.20.630 (Жикварон ЖКВ-9)". A second copy of the
// program finds the running one by this exact text.
QString OutCaption();

// Three-level colour (0x00BBGGRR) of two pole deviations in percent: green within ±3, yellow
// below 8, red otherwise.
uint32_t ColorLevel(double a, double b);

// Magnitude and angle in degrees, clockwise from the positive y axis, of the vector (x, y).
// The zero vector leaves the angle unchanged.
void AccountVector(double x, double y, double& magnitude, double& angle);

// ---- Windows ----------------------------------------------------------------------------

// Whole-window opacity, 0 transparent .. 255 opaque.
void SetTransparency(QWidget* window, int alpha);

// Gives the topmost owner of the main window the main window's icon; nothing without owner.
void SetTaskIcon(QWidget* mainWindow);

}  // namespace modMain
