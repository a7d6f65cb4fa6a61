// The calibration basin's arithmetic, without widgets: the fields the dialog applies (read from
// and written to the section "Plugin\Bassein"), the ordered checks of Apply, and the
// calculation over the record in memory: the marks of the marker channel, the interval speeds,
// the linear section (the longest run of intervals with a steady speed), the carriage speed over
// it and the coefficient A of each current meter (metres travelled per revolution).
//
// Levels are typed in volts and compared with raw ADC codes at 1.25 mV per code.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/GlobalState.h"

namespace platform {
class SettingsStore;
}

namespace basin {

inline constexpr int kMeters = 5;
// The mark list holds at most this many marks; a record with more is cut there (with a warning).
inline constexpr int kMostMarks = 1001;
inline constexpr int kChannelListSize = 32;

// The two current-meter types of the type lists.
inline const QString kTypeGR21 = QStringLiteral("ГР-21");
inline const QString kTypeGR99 = QStringLiteral("ГР-99");

// Volts to ADC codes at 1.25 mV per code, in single precision.
float CodesOfVolts(float volts);

// What the calculation works with (the applied values; Init loads them from the store).
struct BaseinFields {
    int32_t MarkerChannel = 1;
    float LevelOn = 4.3f, LevelOff = 4.6f;  // V
    float VertLevelOnCode = 800, VertLevelOffCode = 3200;  // codes, not rounded
    std::array<bool, kMeters> MeterOn{true, true, true, true, true};
    std::array<int32_t, kMeters> MeterChannel{2, 3, 4, 5, 6};
    std::array<QString, kMeters> MeterType{kTypeGR99, kTypeGR99, kTypeGR99, kTypeGR99, kTypeGR99};
    int32_t LenM = 500;  // mm between marks
    int32_t BaseR = 5;   // ± % allowed spread of the carriage speed

    bool operator==(const BaseinFields&) const = default;
};

// The stored fields, each falling back to its default when missing or unusable: list indices
// are held within 0..31, an unknown type text reads as "ГР-99", a level that is not a number
// reads as its default, and LenM / BaseR that are not whole numbers (or BaseR not above 0,
// LenM of 0) read as their defaults.
BaseinFields LoadBaseinFields(const platform::SettingsStore& store);
// Writes every key of the section in the order Apply takes them over.
void SaveBaseinFields(platform::SettingsStore& store, const BaseinFields& f);

// What the dialog's controls hold when Apply runs.
struct BaseinEntry {
    int32_t markerChannel = 1;
    std::array<bool, kMeters> on{};
    std::array<int32_t, kMeters> channel{};
    std::array<QString, kMeters> type{};
    QString levelOn, levelOff, vertLevelOn, vertLevelOff, lenM, baseR;
};

// The box that gets the focus after a refusal.
enum class EntryBox { None, LevelOn, LevelOff, VertLevelOn, VertLevelOff, LenM, BaseR };

struct Refusal {
    QString text;
    EntryBox focus = EntryBox::None;
};

// Apply's checks in their order; the first that fails is returned. On success `fields` gets the
// values taken over; on a refusal it is left as it was.
std::optional<Refusal> StageBasein(const BaseinEntry& entry, BaseinFields& fields);

// ---- The calculation -----------------------------------------------------------------------

// Frames of one channel of the record in memory.
struct ChannelSamples {
    const modMain::GlobalState& g;
    int32_t channel;  // 1..32
    int32_t frames;   // usable frames (DataN within the store's size)
    int16_t operator()(int32_t frame) const { return g.DataSignal[modMain::FrameSlot(frame, channel)]; }
};
ChannelSamples SamplesOf(const modMain::GlobalState& g, int32_t channel);

struct MarkSearch {
    std::vector<int32_t> marks;  // frame numbers, in order
    bool capped = false;         // more marks followed the last one kept
};

// The marks: a fall below the switch-on level, once the signal has been above the switch-off
// level (at the start and again after each mark). Levels in volts.
MarkSearch FindMarks(const ChannelSamples& s, float levelOnVolts, float levelOffVolts);

// Revolutions of a current meter over frames first..last: a fall below the switch-on code,
// re-armed by a rise above the switch-off code.
int32_t CountRevolutions(const ChannelSamples& s, int32_t first, int32_t last, float onCode, float offCode);

// Interval j (1 .. IntervalN - 1) runs from mark j - 1 to mark j; the interval that ends at the
// last mark takes no part. Entry 0 of each vector is unused.
struct Intervals {
    int32_t IntervalN = 0;        // marks - 1
    std::vector<double> ms;       // IntervalMs(j)
    std::vector<double> speed;    // v(j) = LenM / IntervalMs(j), m/s
    int32_t usable() const { return IntervalN > 1 ? IntervalN - 1 : 0; }
};
Intervals IntervalsOf(const std::vector<int32_t>& marks, int32_t freqDesc, int32_t lenM);

// The reference interval k and its run F..L (first and last interval of the first block of
// consecutive intervals within ± baseR % of v(k)); the longest run wins, the smallest k on ties.
// F = L = 0 when there is no usable interval.
struct LinearSection {
    int32_t k = 1;
    int32_t F = 0, L = 0;
    int32_t count = 0;
};
LinearSection FindLinearSection(const Intervals& iv, int32_t baseR);

// Deviation of v(x) from v(k) in percent.
double Deviation(const Intervals& iv, int32_t k, int32_t x);

// The whole calculation with the applied fields.
struct MeterResult {
    bool counted = false;  // the meter was switched on (a switched-off row keeps what it showed)
    int32_t revs = 0;
    std::optional<double> A;  // metres per revolution; none below 2 revolutions or without a section
};

enum class BaseinStatus {
    Done,
    NoData,       // no record in memory (DataN or FreqDesc 0)
    NoSection,    // the linear section lasts no time: fewer than 4 marks or a one-interval run
};

struct BaseinResult {
    BaseinStatus status = BaseinStatus::NoData;
    MarkSearch marks;
    Intervals intervals;
    LinearSection section;
    double T = 0;  // s
    double V = 0;  // m/s
    std::array<MeterResult, kMeters> meters{};
};

BaseinResult CalculateBasein(const modMain::GlobalState& g, const BaseinFields& f);

// The texts the results are shown in.
QString DurationText(double seconds);  // "0.0"
QString SpeedText(double v);           // "0.000"
QString CoefficientText(double a);     // "0.000"

}  // namespace basin
