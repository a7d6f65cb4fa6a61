// The rules of the recording set-up, free of widgets: the ADC rate scale, the cycle limits and
// buffer sizing of the cyclic mode, the revolution-bound calculation, the information text of
// the continuous mode, the file-name checks and the dialog's working copy of the settings.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "model/GlobalState.h"

namespace setup {

// ---- ADC rate scale ------------------------------------------------------------------------

inline constexpr int RatePositionCount = 32;
inline constexpr int32_t LowestAdcRate = 122;  // the rate of the largest divisor, 65535

// Divisor of the module's 8 MHz clock at slider position p (0..31).
int32_t RateDivisor(int position);
// FreqADC at position p: 8,000,000 / divisor, rounded half to even.
int32_t RateOfPosition(int position);
// The position of a rate of the table; 1 for a rate that is not in it.
int PositionOfRate(int32_t rate);
// The sliders' lower end: 0 for a module of 200 kHz or a stored rate of 200000, else 1 for a
// module of 100 kHz, else 0.
int SliderLowerEnd(int32_t freqMaxADC, int32_t freqADC);

// A rate as the read-outs show it: "### ###" and " Гц" ("200 000 Гц").
QString RateText(int32_t hz);

// ---- Cyclic mode ---------------------------------------------------------------------------

// Frames of the continuous mode's buffer and the highest frame count of a cycle.
inline constexpr int32_t SolidBufferFrames = 1048576;

struct Hms {
    int32_t h = 0, m = 0, s = 0;
    int32_t seconds() const { return 3600 * h + 60 * m + s; }
    bool operator==(const Hms&) const = default;
};

// The longest cycle at a total ADC rate, L = Int(1,048,576 / rate) seconds, and the ends of the
// three lists: hours up to H, minutes up to 59 when there are hours (else up to M), seconds up
// to 59 when there are hours or minutes (else up to S).
struct CycleLimit {
    int32_t seconds = 0;
    Hms last;
};
CycleLimit CycleLimitFor(int32_t freqADC);
// The choice after the lists were refilled: the same h, m, s while shorter than L, else the
// last entry of each list.
Hms ClampCycle(const Hms& chosen, const CycleLimit& limit);

// The cycle buffer: the first power of two 2^9..2^20 strictly above seconds x rate frames.
struct CycleBuffer {
    int32_t frames = 0;  // 0 when refused
    QString error;       // the refusal's text
};
CycleBuffer CycleBufferFor(int32_t seconds, int32_t freqDescR);

// The per-channel rate of a total ADC rate: Int(rate / channels); nothing without a channel.
std::optional<int32_t> ChannelRate(int32_t freqADC, int32_t channelOnN);

// ---- Revolution-bound mode -----------------------------------------------------------------

struct BoundInput {
    std::optional<double> poles, mains, turns;  // the three editable boxes (nothing: no number)
    int32_t samples = 0;                        // samples per cycle
    float timeRefresh = 0;
    int32_t channelOnN = 0;
    int32_t freqMaxADC = 0;
};

struct BoundResult {
    bool valid = false;  // every input a positive number and a channel switched on
    int32_t Polus = 0, FreqSety = 0, NumberRotorRecord = 0, DataN = 0;
    double FreqNominal = 0;   // rpm
    double cycleSeconds = 0;  // NumberRotorRecord x 60 / FreqNominal
    int32_t FreqDescR = 0;
    int32_t BufferRefreshN = 0;
    int32_t adcRate = 0;  // ChannelOnN x FreqDescR
    bool adcInRange = false;  // 122 <= adcRate <= FreqMaxADC
};
BoundResult AccountBound(const BoundInput& in);

// The read-outs of the bound mode; every one "—" for an invalid result.
struct BoundTexts {
    QString FR, OneRotor, FG, StepDesc, TimeRec, TimeRecTip, FreqDesc, FreqDescADC, Buffer;
};
BoundTexts BoundTextsOf(const BoundResult& r);

// The placeholder of a read-out that cannot be computed.
inline const QString NoValue = QStringLiteral("—");

// ---- Continuous mode -----------------------------------------------------------------------

struct DiskSpace {
    double capacity = 0;
    double free = 0;
};
// The volume of a folder (zeros when it cannot be asked).
DiskSpace DiskSpaceOf(const QString& folder);

// The information text of the continuous tab; the file-size line only with record seconds.
QString InfoRecord2Text(const DiskSpace& disk, int32_t freqADC, std::optional<int32_t> recordSeconds);

// Why a data file name (surrounding blanks already removed) cannot be used; empty when it can.
QString FileNameError(const QString& name);

// ---- The dialog's working copy -------------------------------------------------------------

// The settings the dialog edits. The dialog changes only this copy; Apply commits it.
struct RecStage {
    int32_t ModeRec = 0;
    int32_t FreqADC = 0, FreqMaxADC = 0, FreqDescR = 0, DataN = 0, BufferRefreshN = 0;
    QString InitDirOpen, SolidFileName;
    Hms RecTime, RecTimeCycle;
    int32_t Polus = 0, FreqSety = 0, NumberRotorRecord = 0;
    double FreqNominal = 0;
    float TimeRefresh = 0;
    double DiskFreeSpace = 0;
    int32_t ChannelOnN = 0;  // the channels the rates are worked out for (not written back)
    bool operator==(const RecStage&) const = default;
};
// The copy of the next measurement's set-up (SetupOf: the one held while a record is open).
RecStage CaptureRec(const modMain::GlobalState& g);
// Writes every field of the copy into the state (cannot fail).
void CommitRec(const RecStage& s, modMain::GlobalState& g);

// What Apply checks, from the copy and the dialog's entries; on success the copy holds the
// mode's rate and frame count.
enum class RecField { None, Name, Folder, Cycle, Bound };
struct RecRefusal {
    QString text;
    RecField focus = RecField::None;
};
struct RecApplyInput {
    int32_t mode = 0;
    QString folder;    // continuous mode
    QString fileName;  // continuous mode, as typed
    Hms record;        // continuous mode
    Hms cycle;         // cyclic mode
    BoundResult bound; // bound mode
    int32_t channelOnN = 0;
};
std::optional<RecRefusal> PrepareRecApply(RecStage& s, const RecApplyInput& in);

}  // namespace setup
