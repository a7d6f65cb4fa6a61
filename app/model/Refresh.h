// The recompute-and-redraw: the one procedure every command calls after the data or the
// configuration changed (RefreshAll), its lighter form for a change of the active channel, and
// the shared computations it and other modules ask for (spectrum of a channel, band levels and
// check lines, the cut to whole revolutions, line spacing, refresh buffer).
#pragma once

#include <cstdint>
#include <vector>

#include "model/AnalysisLibrary.h"
#include "model/AppContext.h"

namespace modMain {

// Recomputes through the library what the open windows need and calls each open window's step
// in the fixed order (nothing while a report runs: it refreshes the windows when it ends). mode 1: shows the waiting notice (not while measuring or scanning) and
// lets the signal view spread its zero lines; any other mode (the program passes -1 and 0)
// does neither.
void RefreshAll(AppContext& c, int32_t mode);

// The same for a change of the active channel alone (no marker detection, maxima or rotor shape).
void RefreshActiveChannel(AppContext& c);

// Closes the open views (and the console and the module information), in a fixed order.
void UnloadViews(AppContext& c);

// Spectrum of one channel into the shared spectrum arrays (without the spectrum view or the
// signal parameter line only the channel's DC level and the line spacing are refreshed).
void AccountSpectrChannel(AppContext& c, int32_t channel);
// Spectra of the orbit pair: the partner (the next channel) first, the active channel last, so
// that the shared arrays are left on the active channel.
void AccountSpectrPair(AppContext& c);
// Band levels and check-frequency lines of one channel.
void AccountVolumeAndProbe(AppContext& c, int32_t channel);
// AccountVolumeAndProbe of each of `channels` (all of one type), leaving the state as the runs one
// after the other in the listed order leave it; the result holds, per listed channel, the first
// harmonic its run left. The channels are analysed at once on several threads where they can be.
std::vector<FirstHarmonicValue> AccountVolumeAndProbeChannels(AppContext& c, const std::vector<int32_t>& channels);
// The same from the channel's full spectrum, whatever windows are open: the band levels and the
// lines are read from the spectrum, so without one they would be 0 or another channel's. The
// reports take their values from it.
void AccountVolumeAndProbeFull(AppContext& c, int32_t channel);
// The parameter values of one channel by its type, whatever windows are open: the current-meter
// results for a current meter, else the channel's full spectrum, band levels and check-frequency
// lines (nothing for marker, temperature, derived and AP2035 channels). The stationary mode
// publishes every switched-on channel's values from them.
void AccountChannelParameters(AppContext& c, int32_t channel);
// Marker detection, then the switched-on channels resampled to whole revolutions, then marker
// detection on the cut samples.
void AccountCutSignal(AppContext& c);

// Line spacing of spectra for n frames with the FFT block in use (StepDesc, SpectrLineN).
// n below 1 changes nothing.
void AccountStepDesc(GlobalState& g, int32_t n);
// BufferRefreshN: the largest power of two not above the frames arriving in one refresh period
// (TimeRefresh x FreqDescR); 1 when that is below 2 (no period or no rate).
void AccountBufferRefresh(GlobalState& g);
// The same rule on the two values (the recording set-up sizes its copy with it).
int32_t BufferRefreshFrames(float timeRefresh, int32_t freqDescR);

// The line count the check-frequency search is given: half the frames the record holds in memory,
// halves to even.
int32_t ProbeLineLimit(const GlobalState& g);

// The waiting notice's first line.
inline constexpr const char16_t* WaitNoticeText = u"Подождите, идет обработка данных ...";

// The waiting notice over the main window, for long work on the window thread that ends in a
// RefreshAll, which takes it down again: shown unless one is up already, a measurement runs
// (whose refreshes neither show nor take down a notice; its warnings use the same bubble) or a
// report runs (which refreshes nothing until it ends).
void ShowWaitNotice(AppContext& c);

}  // namespace modMain
