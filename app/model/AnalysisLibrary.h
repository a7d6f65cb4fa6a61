// The library's analysis exports as the program calls them on its one state: each call passes
// the state's arrays and values in the export's order, so that a procedure reads like the
// recompute it performs ("marker detection", "spectrum of channel c") rather than a list of
// twenty arguments. The recompute procedures reach the library only through this interface;
// tests hand them a recording fake.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/GlobalState.h"

namespace modMain {

// The first harmonic that one channel's check-line search leaves: ProbeAmplitude(0) and
// ProbePhase(0).
struct FirstHarmonicValue {
    float amplitude = 0;
    int32_t phase = 0;
};

class AnalysisLibrary {
public:
    AnalysisLibrary();
    virtual ~AnalysisLibrary();
    AnalysisLibrary(const AnalysisLibrary&) = delete;
    AnalysisLibrary& operator=(const AnalysisLibrary&) = delete;

    // Marker pulses and rotation speed over the record (pulses, the four speed results and, in
    // automatic mode, the level and edge are written back). Returns the export's result code.
    virtual int32_t Otmetchick(GlobalState& g);
    // The same over the first scanFrames frames only (all of them for DataN): the signal
    // picture searches only the filled part of the buffer while a measurement fills it.
    virtual int32_t OtmetchickScan(GlobalState& g, int32_t scanFrames);
    // Spectrum of channel c (with computeSpectrum false only the DC level ChannelZero of c,
    // StepDesc and SpectrLineN are refreshed).
    virtual int32_t AccountSpectrFull(GlobalState& g, int32_t channel, bool computeSpectrum);
    // Check-frequency lines of a channel from the spectrum in the shared arrays.
    virtual int32_t AccountProbe(GlobalState& g, int32_t channel, int32_t lineLimit);
    // Current-meter pulse counts, levels in codes.
    virtual int32_t Vertuschka(GlobalState& g, int32_t levelOnCodes, int32_t levelOffCodes);
    // Channel maxima, means and last values over the visible window.
    virtual int32_t AccountSignalMax(GlobalState& g);
    // The rotor shape of the active channel; returns the export's result code (0 = computed).
    virtual int32_t FormaRotorAccount(GlobalState& g);
    // Band levels of a channel.
    virtual int32_t AccountVolumeField(GlobalState& g, int32_t channel);
    // Spectrum, band levels and check-frequency lines of each of `channels` (channel numbers,
    // all of one type), leaving the state as AccountSpectrFull, AccountVolumeField and
    // AccountProbe of one channel after the other in the listed order leave it; harmonics[i]
    // becomes the first harmonic that the run of channels[i] left. The channels' analyses are
    // independent: they run on several threads, each into work arrays of its own, the last
    // listed channel on the calling thread into the shared arrays.
    virtual void AccountChannels(GlobalState& g, const std::vector<int32_t>& channels, bool computeSpectrum,
                                 int32_t lineLimit, std::vector<FirstHarmonicValue>& harmonics);
    // Largest, smallest and mean value of a channel in its physical unit over the analysis range
    // (SignalValueMax, SignalValueMin, SignalValueMean).
    virtual int32_t AccountSignalValue(GlobalState& g, int32_t channel);
    // Resampling of the switched-on channels to whole revolutions.
    virtual int32_t CutSignal(GlobalState& g);
    // Overload, touch and range flags of the newest samples; 1 = overload.
    virtual int32_t ControlClearance(GlobalState& g, int32_t* touch, int32_t* range);
    // Connection flags into ChannelDisconnect; 1 = some channel is not connected.
    virtual int32_t AccountChannelConnect(GlobalState& g);

    // While a measurement runs the library keeps running results of the sample store: after
    // each copy the run says what changed (the store's contents moved `shift` frames toward
    // the beginning and frames fromFrame..toFrame are new; a negative shift: all of them; frames
    // sameFrom..DataN, when not 0, are all equal), and the marker search, the channel maxima,
    // the two checks, the DC level of the spectra and the codes' peak-to-peak behind the band
    // levels answer from those results. Off again, the library forgets the store and every call
    // makes the full pass.
    virtual void FramesChanged(GlobalState& g, int32_t shift, int32_t fromFrame, int32_t toFrame,
                               int32_t sameFrom = 0);
    // The store was rewritten in place while measuring (a filter, a data window): the running
    // results start again from every frame (the run's next copy, which puts the stream's frames
    // back into every frame, says so again).
    void SamplesRewritten(GlobalState& g);
    // On or off, the library forgets the store it followed; off again, a spectrum still being
    // computed from the store is waited for and dropped.
    void setLive(bool on);
    bool live() const { return live_; }

    // The spectrum step of a recompute: AccountSpectrFull of each of `channels` in the listed
    // order, the shown channel last (the shared spectrum arrays end on it). While a measurement
    // runs (live) the DC levels are computed at once and the rest on a thread of its own from the
    // store as it now stands; the shared spectrum arrays, the line spacing, the line count and
    // the largest line then hold the spectrum of the shown channel computed last, from this store
    // or an earlier one: the latest one computed for the same channel and settings. A spectrum
    // computed for other settings or another channel is never shown in its place. The first
    // recompute of a run shows no spectrum (no lines) and starts the run's first; when none was
    // computed for these later on (another channel, other settings), it is computed here, now. Spectra computed meanwhile for other channels (the table's
    // rows, the orbit's pair) may leave their results in the shared arrays; the next call puts
    // the shown channel's back. A spectrum of type 1 (its band levels need the transform of the
    // calling thread), or no live run: the calls one after the other, now.
    virtual void AccountSpectrChannels(GlobalState& g, const std::vector<int32_t>& channels, bool computeSpectrum);
    // A spectrum is being computed from the sample store on the other thread: the store must not
    // be written until it has ended.
    bool readingStore();
    // Waits until the spectrum being computed from the store (if any) has ended.
    void finishReading();

protected:
    // AccountChannels one channel after the other through the single-channel calls above.
    void accountChannelsInTurn(GlobalState& g, const std::vector<int32_t>& channels, bool computeSpectrum,
                               int32_t lineLimit, std::vector<FirstHarmonicValue>& harmonics);

private:
    struct ChannelWorks;
    struct Background;
    // The shared spectrum arrays are about to be written by a computation of their own: the
    // spectrum shown from them moves to arrays of the library's until the next recompute.
    void keepShownSpectrum(GlobalState& g);
    bool live_ = false;
    uint64_t storeChanges_ = 0;   // counts the changes of the store while live
    std::unique_ptr<ChannelWorks> works_;  // the threads' work arrays, kept from call to call
    std::unique_ptr<Background> background_;  // the spectrum computed while measuring
};

// The last frame of the window a channel's spectrum is computed over. A block that holds fewer
// frames than the store (the last of a continuous record) has its spectrum, unless a selection
// is in force, from the largest power of two of frames it holds from the window's first frame:
// every line then comes from frames of the record as they are, neither stretched onto a longer
// transform nor padded. Otherwise the visible window's last frame.
int32_t SpectrumWindowEnd(const GlobalState& g);

// The library itself, through the run-time binding.
AnalysisLibrary& Library();

}  // namespace modMain
