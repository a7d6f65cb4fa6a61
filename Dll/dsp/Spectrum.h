// Spectra and the whole-revolution analysis window, for C++ callers inside the library.
// The exported functions of the same names are thin wrappers around these.
#pragma once

#include <cstdint>

namespace dsp {

// The analysis window narrowed to whole revolutions.
struct TurnWindow {
    int32_t begin = 0;       // first frame of the window
    int32_t end = 0;         // last frame of the window
    int32_t turns = 1;       // whole revolutions in it, at least 1
    int32_t firstPulse = 0;  // index (from 0) of the marker pulse at begin, when turns come
    int32_t lastPulse = 0;   // from pulses; both 0 when the plain window is used
};

// Length of the transform behind the spectrum that accountSpectrFull computed last on the
// calling thread (the window resampled to a power of two, or the block taken under a limit); 0
// when that call computed no spectrum. The band levels scale the spectrum's lines back by it.
// Kept per thread, so that channels analysed on several threads at once, each into arrays of
// its own, pair each spectrum with its own length.
int64_t lastSpectrumLength() noexcept;

// The frames behind that spectrum: the index (from 0) of the first one and how many follow it
// (the window's frames resampled, or those taken under a limit); count 0 when no spectrum was
// computed. Its lines are harmonics of that stretch: a signal built from them over any number of
// points spans exactly these frames.
struct SpectrumFrames {
    int64_t first = 0;
    int64_t count = 0;
};
SpectrumFrames lastSpectrumFrames() noexcept;

// Starts from the window windowBegin..windowEnd, narrowed by the selection (a selection bound
// above 0 that lies inside the window replaces the window's bound). Then the first pulse in
// [begin, end) and the last pulse in (begin, end] after it bound the window and give
// turns = last - first. Without such a pair the narrowed window is kept with one turn.
// Pulse positions are frame indices counted from 0 and become begin and end as they are.
TurnWindow accountTurnWindow(int32_t windowBegin, int32_t windowEnd, int32_t selectBegin,
                             int32_t selectEnd, int32_t pulseCount,
                             const int32_t* pulses) noexcept;

// Amplitude spectrum in physical units from a transform of fftLength points in re/im:
// N = blockLimit / 2 if blockLimit < fftLength, else fftLength / 2; for lines i = 1..N-1,
// amplitude[i - 1] = k |X_i| with k = (fftLength div N) * 1.25 / fftLength / sens, doubled for
// types 0 and 1 (peak-to-peak) and times 0.707 for type 14 (RMS). *spectrMax receives the
// largest amplitude, truncated. With N <= 0 (block limit 0 = none) nothing is written to
// amplitude and *spectrMax becomes 0.
void accountSpectr(const double* re, const double* im, double* amplitude, int32_t blockLimit,
                   float sens, int32_t type, int32_t* spectrMax, int32_t fftLength) noexcept;

// Spectrum of one channel over the analysis window in whole revolutions; same parameters and
// behaviour as the export AccountSpectrFull (see Quandrell.h):
// - clears fftRe, fftIm, spectrRe, spectrIm (frameCount elements) and spectrum (frameCount / 2);
// - sets channelZero[channel - 1] to the channel's mean code (0 for types 3, 6, 8, 13, 16 or
//   when removeMean is off): the sum of its codes over frames 0..frameCount-1 divided by
//   frameCount, truncated; the sum is channelSum when the caller keeps it, else a pass over the
//   frames;
// - with fftLimit > 0 and a window of A > 16 frames: w = the power of two >= A (at most
//   fftMax / 2 and at most frameCount). When fftLimit >= A the window is resampled onto w points, lineStep =
//   rate / A, lineCount = min(A, w) / 2. When fftLimit < A the first fftLimit frames of the
//   window are taken as they are, lineStep = rate / fftLimit, lineCount = fftLimit / 2;
// - with computeSpectrum on: transforms min(w, fftLimit) points in fftRe/fftIm, copies
//   lineCount lines to spectrRe/spectrIm and writes the amplitude spectrum with
//   accountSpectr(fftRe, fftIm, spectrum, fftLimit, sens, type, spectrMax, w).
// An invalid channel number changes nothing.
void accountSpectrFull(double* fftRe, double* fftIm, double* spectrRe, double* spectrIm,
                       double* spectrum, int32_t selectBegin, int32_t selectEnd,
                       int32_t windowBegin, int32_t windowEnd, int32_t fftMax,
                       int32_t frameCount, const int16_t* frames, int32_t channel,
                       int32_t* channelZero, const int32_t* channelType, bool removeMean,
                       int32_t fftLimit, double* lineStep, int32_t rate, int32_t* lineCount,
                       int32_t* spectrMax, const float* channelSens, int32_t pulseCount,
                       const int32_t* pulses, bool computeSpectrum,
                       const int64_t* channelSum = nullptr) noexcept;

// values[i - fromFrame] = the channel's code in frame i, for frames fromFrame..toFrame
// (counted from 1). Nothing is written for an invalid channel or a first frame below 1.
void copyData(double* values, const int16_t* frames, int32_t fromFrame, int32_t toFrame,
              int32_t channel) noexcept;

}  // namespace dsp
