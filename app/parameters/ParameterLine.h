// The signal window's parameter line computed without widgets: a snapshot of what the line reads
// (the active channel's type, level records, first harmonic, marker and current-meter results,
// signal values, first and last codes of the analysis range, channel constants, unit and the
// two options) goes in; the five panels with their visibility, texts, tooltips and width, the
// channel's copy text and the values to publish come out.
//
// Values that cannot be computed (a sensitivity of 0, NaN or an infinity from the library, an
// analysis range outside the sample store) are shown and published as "?"; nothing throws. With
// no record in the store (holdsRecord) there is no measured value at all: each panel reads its
// label and "?".
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "model/GlobalState.h"

namespace parameters {

inline constexpr int kLinePanels = 5;
inline constexpr int kMaxPublished = 10;

// The frames an analysis looks at: the selection when it begins after the visible window's
// first frame (cut at the window's end), otherwise the visible window.
struct FrameRange {
    int32_t first = 0, last = 0;
};
FrameRange AnalysisRange(int32_t windowBegin, int32_t windowEnd, int32_t selectBegin, int32_t selectEnd);

// Everything one run of the line reads, copied from the state.
struct ParameterLineInput {
    int32_t type = -1;
    modMain::TypeParameterBand max{}, mean{};
    float probeAmplitude = 0;
    int32_t probePhase = 0;
    float vertuschkaFreq = 0, vertuschkaFlow = 0;
    QString freqRotorText;
    double freqRotorBegin = 0, freqRotorEnd = 0;
    int32_t freqRotorPercent1 = 0, freqRotorPercent2 = 0;
    int32_t otmetchickN = 0, numberRotorRecord = 0;
    double freqHarmonic1 = 0;
    float signalValueMax = 0, signalValueMin = 0, signalValueMean = 0;
    bool record = true;       // the store holds a record (holdsRecord): without, no measured value is shown
    bool codesValid = false;  // the analysis range lies within the sample store
    int32_t firstCode = 0, lastCode = 0;
    int32_t zero = 0, gain = 0;
    float sens = 0, offset = 0, beginPoint = 0;
    QString unit;
    int32_t divisor = 1;  // the unit divisor; 0 counts as 1
    bool signalParameterMax = false;
    bool accountOffset = false;
    int32_t lineWidth = 0;  // the line's current width
};

struct LinePanel {
    QString text, toolTip;
};

struct PublishedValue {
    int32_t key = 0;  // k of "Ch<n>Parameter<k>"
    QString value;
};

struct ParameterLine {
    int shown = 0;       // panels 1..shown are visible, the others hidden
    bool sized = false;  // the shown panels take `width` each (false: widths stay as they are)
    int32_t width = 0;
    std::array<LinePanel, kLinePanels> panels{};
    QString copyText;  // the channel's entry of ParameterLineText ("" for sets without one)
    std::array<PublishedValue, kMaxPublished> published{};
    int publishedN = 0;
};

// The snapshot of channel ch (1..32) as the line reads it after the library calls of its run.
ParameterLineInput ParameterLineSnapshot(const modMain::GlobalState& g, int32_t ch, int32_t lineWidth);

// One run of the line over a snapshot. `out` is reused from run to run.
void ComputeParameterLine(const ParameterLineInput& in, ParameterLine& out);

// The shaft offset shown for a runout channel (NaN when it cannot be computed): with
// accountOffset Int((z / 4^g - b) x 1.25 / s), otherwise Int(z x 1.25 / s) / 4^g.
double ShaftOffset(int32_t zero, int32_t gain, float sens, float beginPoint, bool accountOffset);

// The first-harmonic amplitude rounded to a whole number (halves to even), as its text; "?" for
// NaN and infinities. 64-bit, so large amplitudes do not wrap.
QString RoundedAmplitudeText(float amplitude);

// x in a named format or digit pattern, or "?" when it is NaN or infinite.
QString FormatNumber(double x, const QString& pattern);

// The number's default text, or "?" when it is NaN or infinite.
QString NumberText(double x);
QString NumberText(float x);

}  // namespace parameters
