// What the checks, the channel maxima, the marker search and the band levels make of the
// samples, given the statistics they read: the full-pass exports take them from a pass over the
// store, the running exports from the blocks kept between ticks, and both end in the same code.
#pragma once

#include <cstdint>

#include "dsp/FrameAccess.h"

namespace dsp {

// Frames fromFrame..toFrame (numbers from 1) lie in the store.
inline bool isFrameRange(int32_t fromFrame, int32_t toFrame)
{
    return fromFrame >= 1 && toFrame <= kStoreFrames && fromFrame <= toFrame;
}

// ControlClearance from the smallest and largest codes of frames 0..frameCount-1.
int32_t clearanceFrom(const SlotStats& all, const int32_t* channelOn, const int32_t* channelType, int32_t* gapLow,
                      int32_t* gapHigh);

// AccountChannelConnect from the largest codes of frames 1..frameCount-1 (none for one frame).
int32_t connectionFrom(const SlotStats* later, const int32_t* channelOn, int32_t* disconnected);

// AccountSignalMax from the statistics of frames first..last (indices) and the frame `last`.
void signalMaxFrom(const SlotStats& all, const int16_t* frames, int64_t first, int64_t last, int32_t* maxDeviation,
                   const int32_t* channelOn, const int32_t* channelZero, float* channelMean, int32_t* channelLast);

// Where the marker search reads the samples.
class MarkerSource {
public:
    virtual ~MarkerSource() = default;
    // Sum, smallest and largest code of the slot over frames 0..scan-1.
    virtual CodeStats stats(int slot, int64_t scan) = 0;
    // The pulse starts over frames 0..scan-1 (at most kMaxPulses; `full` when reached).
    virtual int32_t find(int slot, int64_t scan, int32_t level, int32_t direction, int64_t dead, int32_t* pulses,
                         bool& full) = 0;
};

// Otmetchick over a marker source (the export's parameters, the frames read through `source`).
int32_t markerSearch(MarkerSource& source, int32_t frameCount, const int32_t* channelOn, const int32_t* channelType,
                     int32_t* pulseCount, int32_t* pulses, double* turnRpm, int32_t rate, double nominalRpm,
                     double* rpmBegin, double* rpmEnd, int32_t* percentBegin, int32_t* percentEnd, int32_t autoLevel,
                     int32_t* level, int32_t* direction, int32_t windowBegin, int32_t windowEnd, int32_t selectBegin,
                     int32_t selectEnd, int32_t deadFrames, int32_t minSwing, int32_t scanFrames);

// Where the band levels read the codes.
class CodeSource {
public:
    virtual ~CodeSource() = default;
    // Smallest and largest code of the slot over frames first..last (indices, inclusive,
    // 0 <= first <= last < the record's frames).
    virtual CodeRange range(int slot, int64_t first, int64_t last) = 0;
    // Every code the levels need has been read: what follows reads only the spectrum.
    virtual void done() {}
};

// AccountVolumeField with the codes read through `source` (the export's parameters; `frames`
// only through `source`).
int32_t volumeField(CodeSource& source, int32_t channel, const float* channelSens, const int32_t* channelGain,
                    const int32_t* channelType, int32_t windowBegin, int32_t windowEnd, int32_t selectBegin,
                    int32_t selectEnd, int32_t* levelWindow, int32_t* levelTurns, int32_t frameCount, double* fftRe,
                    double* fftIm, const double* spectrRe, const double* spectrIm, double lineStep, int32_t lineCount,
                    int32_t fftLimit, int32_t pulseCount, const int32_t* pulses);

}  // namespace dsp
