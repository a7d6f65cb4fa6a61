// The in-place edits of the samples in memory, without any window: the Signal menu's cut,
// straight line, zero, remember and paste, the Setup menu's 3-point smoothing and noise
// reduction, the derived parameter channels of a marker or current-meter channel, and the
// displacement/velocity/acceleration conversion. Each works on the one state and changes
// `DataSignal` (the conversion also its working copy); the commands around them ask, report
// and refresh (SignalEditCommands).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/GlobalState.h"

namespace mainwin {

// A frame range 1 <= begin <= end <= FramesHeld (the record's frames in the store).
struct FrameRange {
    int32_t begin = 0;
    int32_t end = 0;
    int32_t count() const { return end - begin + 1; }
};

// The signal view's selection put in order and inside the record; nothing when there is none
// (SelectBegin < 1) or it lies wholly beyond the record.
std::optional<FrameRange> NormalisedSelection(const modMain::GlobalState& g);

// "Вырезать": the selected frames go from every switched-on channel, the kept K frames are
// stretched back over all N frames (nearest kept frame, halves to even), the sampling rate
// becomes nearest(FreqDesc x N / K) and StepDesc = FreqDesc / N; the selection is cleared.
// Refused (false, nothing changed) when nothing would be kept.
bool CutFrames(modMain::GlobalState& g, FrameRange r);

// "Сгладить": the range of the channel becomes the straight line from its first code, in steps
// of (last - first) / count, so that it ends one step short of the old last code.
void StraightLine(modMain::GlobalState& g, int32_t channel, FrameRange r);

// "Обнулить": code 0 over the range.
void ZeroFrames(modMain::GlobalState& g, int32_t channel, FrameRange r);

// "Запомнить": the codes of the range.
std::vector<int16_t> RememberFrames(const modMain::GlobalState& g, int32_t channel, FrameRange r);

// "Вставить": the remembered codes written from frame `begin` on, cut at the record's end.
void PasteFrames(modMain::GlobalState& g, int32_t channel, int32_t begin, const std::vector<int16_t>& memory);

// "Сглаживание": a forward pass of 3-frame means over frames 1..N-1, then a backward pass over
// N..1, each mean written to all three frames.
void SmoothChannel(modMain::GlobalState& g, int32_t channel);

// "Шумоподавление": over each 10-frame window i..i+9 (i = 1..N-10) a sample that differs from
// the window's mean by more than 1 % of the mean is replaced by it (a mean of 0 zeroes the
// window); windows overlap and see the samples already changed.
void NoiseDownChannel(modMain::GlobalState& g, int32_t channel);

// The configuration of a derived channel t built from channel a: t switched on, shown and
// active, type 13, place, direction, range and begin point of a, sensitivity 1.25, its name,
// unit and divisor; a no longer shown.
void SetUpDerivedChannel(modMain::GlobalState& g, int32_t a, int32_t t, const QString& unit, int32_t divisor);

// Speed of rotation x 10 from the marker results into channel t (the speed ramps linearly
// between revolutions). False, and nothing written, with fewer than two marker pulses.
bool DeriveMarkerSpeed(modMain::GlobalState& g, int32_t t);

// Flow velocity x 100 of current meter a (from its pulse frequency with the calibration
// k = ChannelSens, b = ChannelOffset) into channel t; zeros when fewer than two pulses start.
void DeriveMeterVelocity(modMain::GlobalState& g, int32_t a, int32_t t);

// The derived value of a code: nearest, saturated at +-32767.
int16_t SaturatedCode(double v);

// The working copy `DataSignalFloat` of a channel, reloaded from its codes unless it still
// stands for them (every frame rounds, as the conversion stores it, to its code): whatever
// wrote the codes since (an edit, a block read, an import, a generator), the copy follows.
void EnsureWorkingCopy(modMain::GlobalState& g, int32_t channel);

// The library's in-place FFT (re, im, n, direction +1 forward / -1 inverse, limit).
using FftFunction = std::function<int32_t(double* re, double* im, int32_t n, int32_t direction, int32_t limit)>;
// The library's FFT, bound by name at its first call.
FftFunction LibraryFft();

enum class ConversionResult {
    NotApplicable,  // the key does not convert the active channel's type: nothing happens
    Converted,
    Clipped,        // converted; some samples were clipped at +-32767
    NotPowerOfTwo,  // refused: the record's frame count is not a power of two
    RateTooLow,     // refused: the 200 Hz band would reach the middle of the spectrum
};

// The displacement/velocity/acceleration conversion of the active channel ("S", "V", "A"):
// through the spectrum up to 200 Hz (integration or differentiation per line), everything
// above cleared; the channel takes the target type.
ConversionResult ConvertSVA(modMain::GlobalState& g, const QString& key, const FftFunction& fft);

}  // namespace mainwin
