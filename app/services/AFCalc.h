// The amplitude-phase response between two shown channels, without widgets: the analysed range
// is cut into segments of 20 ms (FreqDesc / 50 frames, not rounded); per segment the largest
// positive sample of each channel and where it lies give the phase shift of the measuring
// channel against the reference channel (−180..180°) and the amplitude ratio in percent.
// Samples are the raw codes of the record, without any zero level taken off.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "model/GlobalState.h"

namespace af {

inline const QString kTooFew = QStringLiteral("Число анализируемых каналов меньше двух!");
inline const QString kTooMany = QStringLiteral("Число анализируемых каналов больше двух!");
inline const QString kNoData = QStringLiteral("Нет данных!");

// One computation's results.
struct AFState {
    int32_t reference = 0;  // the lowest shown channel
    int32_t measuring = 0;  // the next shown channel above it
    int32_t n = 0;          // segments
    double L = 0;           // frames per segment
    // Per segment: the largest sample of each channel (0 when none was above 0) and its frame
    // (0 then too), the ratio in percent and the phase in degrees.
    std::vector<int32_t> refLevel, measLevel, refPos, measPos, ratio, phase;
    // False where the phase means nothing: a channel never rose above 0 in the segment.
    std::vector<bool> phaseShown;
};

// The frames analysed: the selection when there is one, else the visible window.
struct FrameRange {
    int32_t b = 0, e = 0;
};
FrameRange AnalysedRange(const modMain::GlobalState& g);

// Phase of one segment: (measuring − reference position) × 360 / L, to the nearest degree, then
// brought into −180..180 by one turn either way.
int32_t SegmentPhase(int32_t measPos, int32_t refPos, double L);
// Ratio in percent of the measuring maximum to the reference maximum; 0 without a reference.
int32_t SegmentRatio(int32_t measLevel, int32_t refLevel);

// Rows of the two curves on a picture H pixels high: +180° and 200 % at row 8, −180° and 0 %
// at row H − 8. A ratio far above 200 % is held one row above the picture, so that its line
// leaves the chart upwards (the height times the ratio is taken in 64 bits).
int32_t PhaseY(int32_t H, int32_t phase);
int32_t RatioY(int32_t H, int32_t ratio);

// Computes into `out`; returns the message to show in place of the chart, or an empty text.
// A refused computation leaves `out` as it was.
QString AccountAF(const modMain::GlobalState& g, AFState& out);

}  // namespace af
