// The running versions of the live checks, the channel maxima, the marker search, the DC level
// of the spectrum and the band levels: the program tells the library after each copy what
// changed in its sample store, and these answer from the results kept between copies, equal to
// what the full-pass exports give over the same store. A store the library was not told about
// is passed over in full.
#include <mutex>

#include "Quandrell.h"
#include "dsp/RunningStore.h"
#include "dsp/Spectrum.h"
#include "dsp/StoreResults.h"

namespace {

using namespace dsp;

// Keeps one running store for the whole library behind one mutex and answers the live exports from
// it. LiveFramesChanged feeds the store; the other exports first ask, under the lock, whether the
// store tracks the very frames and length they were given. If it does, they take statistics or
// codes from the store and pass them to the shared result functions, otherwise they call the
// matching full-pass code. A change has to be reported before the next query, because the answers
// rest on what was reported. The spectrum export drops the lock before its long work, and the band
// level export lets its code source drop it.
struct Live {
    std::mutex mutex;
    RunningStore store;
};

Live& live()
{
    // Built on the first call; C++ makes that first construction thread-safe, so no export needs a
    // separate start-up step.
    static Live l;
    return l;
}

// Lets markerSearch run over the running store exactly as it runs over plain frames. It takes no
// lock itself, so the caller must hold the mutex for as long as the search lasts.
class RunningMarker final : public MarkerSource {
public:
    explicit RunningMarker(RunningStore& store) : store_(store) {}
    CodeStats stats(int slot, int64_t scan) override
    {
        // The scan length is a count while the store takes an inclusive last index: a scan of 1000
        // frames covers 0 to 999. The result holds all slots, of which one is picked out below.
        const SlotStats s = store_.stats(0, scan - 1);
        const auto k = static_cast<size_t>(slot);
        return {s.sum[k], s.smallest[k], s.largest[k]};
    }
    // markerSearch has already reduced the direction to 1 or -1 and raised a negative dead time to
    // 0 before it calls this.
    int32_t find(int slot, int64_t scan, int32_t level, int32_t direction, int64_t dead, int32_t* pulses,
                 bool& full) override
    {
        return store_.findPulses(slot, scan, level, direction, dead, pulses, full);
    }

private:
    RunningStore& store_;
};

// The codes of the tracked store from its blocks, read under the lock; the lock is let go once
// they are read, so that the band levels of channels analysed on several threads at once run
// side by side.
class RunningCodes final : public CodeSource {
public:
    // Both arguments are kept by reference, so the store and the caller's lock object must outlive
    // this one.
    RunningCodes(const RunningStore& store, std::unique_lock<std::mutex>& lock) : store_(store), lock_(lock) {}
    CodeRange range(int slot, int64_t first, int64_t last) override { return store_.range(slot, first, last); }
    // No range may be read after this call, as the store is then unguarded. Call it at most once:
    // unlocking a unique_lock that no longer owns its mutex throws, and the exports are noexcept.
    // If it is never called, the caller's lock is released by its own destructor.
    void done() override { lock_.unlock(); }

private:
    const RunningStore& store_;
    std::unique_lock<std::mutex>& lock_;
};

}  // namespace

extern "C" {

QUANDRELL_API int32_t LiveFramesChanged(const int16_t* frames, int32_t frameCount, int32_t shift,
                                        int32_t fromFrame, int32_t toFrame, int32_t sameFrom) noexcept
{
    Live& l = live();
    const std::lock_guard<std::mutex> lock(l.mutex);
    // Without a usable array the store is reset instead of updated. The return value is 0 either
    // way, so the caller cannot tell the two cases apart.
    if (!frames || frameCount < 1 || frameCount > kStoreFrames) {
        l.store.reset();
        return 0;
    }
    // A sameFrom below 1 is handed on as -1, which can never be a frame index.
    l.store.update(frames, frameCount, shift, frameIndexOf(fromFrame), frameIndexOf(toFrame),
                   sameFrom >= 1 ? frameIndexOf(sameFrom) : -1);
    return 0;
}

QUANDRELL_API int32_t LiveControlClearance(int32_t frameCount, const int16_t* frames, const int32_t* channelOn,
                                           const int32_t* channelType, int32_t* gapLow,
                                           int32_t* gapHigh) noexcept
{
    Live& l = live();
    const std::lock_guard<std::mutex> lock(l.mutex);
    // The full pass runs with the mutex still held. A std::mutex is not recursive, so the fallback
    // must never call back into a live export.
    if (!l.store.tracks(frames, frameCount))
        return ControlClearance(frameCount, frames, channelOn, channelType, gapLow, gapHigh);
    return clearanceFrom(l.store.stats(0, frameCount - 1), channelOn, channelType, gapLow, gapHigh);
}

QUANDRELL_API int32_t LiveAccountChannelConnect(int32_t frameCount, const int16_t* frames,
                                                const int32_t* channelOn, int32_t* disconnected) noexcept
{
    Live& l = live();
    const std::lock_guard<std::mutex> lock(l.mutex);
    // With a single frame the range 1 to frameCount - 1 used below would be empty, so that case
    // goes to the full pass.
    if (!l.store.tracks(frames, frameCount) || frameCount == 1)
        return AccountChannelConnect(frameCount, frames, channelOn, disconnected);
    // The statistics leave out frame 0: for five frames they cover indices 1 to 4.
    const SlotStats later = l.store.stats(1, frameCount - 1);
    return connectionFrom(&later, channelOn, disconnected);
}

QUANDRELL_API int32_t LiveAccountSignalMax(const int16_t* frames, int32_t frameCount, int32_t fromFrame,
                                           int32_t toFrame, int32_t* maxDeviation, const int32_t* channelOn,
                                           const int32_t* channelZero, float* channelMean,
                                           int32_t* channelLast) noexcept
{
    Live& l = live();
    const std::lock_guard<std::mutex> lock(l.mutex);
    // A range that is not valid, or that ends past frameCount, is left to the plain export, which
    // receives the frame numbers unconverted.
    if (!l.store.tracks(frames, frameCount) || !isFrameRange(fromFrame, toFrame) || toFrame > frameCount)
        return AccountSignalMax(frames, fromFrame, toFrame, maxDeviation, channelOn, channelZero, channelMean,
                                channelLast);
    const int64_t first = frameIndexOf(fromFrame);
    const int64_t last = frameIndexOf(toFrame);
    signalMaxFrom(l.store.stats(first, last), frames, first, last, maxDeviation, channelOn, channelZero, channelMean,
                  channelLast);
    return 0;
}

QUANDRELL_API int32_t LiveOtmetchick(const int16_t* frames, int32_t frameCount, const int32_t* channelOn,
                                     const int32_t* channelType, int32_t* pulseCount, int32_t* pulses,
                                     double* turnRpm, int32_t rate, double nominalRpm, double* rpmBegin,
                                     double* rpmEnd, int32_t* percentBegin, int32_t* percentEnd,
                                     int32_t autoLevel, int32_t* level, int32_t* direction,
                                     int32_t windowBegin, int32_t windowEnd, int32_t selectBegin,
                                     int32_t selectEnd, int32_t deadFrames, int32_t minSwing,
                                     int32_t scanFrames) noexcept
{
    Live& l = live();
    const std::lock_guard<std::mutex> lock(l.mutex);
    if (!l.store.tracks(frames, frameCount))
        return Otmetchick(frames, frameCount, channelOn, channelType, pulseCount, pulses, turnRpm, rate, nominalRpm,
                          rpmBegin, rpmEnd, percentBegin, percentEnd, autoLevel, level, direction, windowBegin,
                          windowEnd, selectBegin, selectEnd, deadFrames, minSwing, scanFrames);
    // The source reads the store throughout the search, so here the lock is held until the export
    // returns.
    RunningMarker source(l.store);
    return markerSearch(source, frameCount, channelOn, channelType, pulseCount, pulses, turnRpm, rate, nominalRpm,
                        rpmBegin, rpmEnd, percentBegin, percentEnd, autoLevel, level, direction, windowBegin,
                        windowEnd, selectBegin, selectEnd, deadFrames, minSwing, scanFrames);
}

QUANDRELL_API int32_t LiveAccountSpectrFull(double* fftRe, double* fftIm, double* spectrRe, double* spectrIm,
                                            double* spectrum, int32_t selectBegin, int32_t selectEnd,
                                            int32_t windowBegin, int32_t windowEnd, int32_t fftMax,
                                            int32_t frameCount, const int16_t* frames, int32_t channel,
                                            int32_t* channelZero, const int32_t* channelType, int32_t removeMean,
                                            int32_t fftLimit, double* lineStep, int32_t rate, int32_t* lineCount,
                                            int32_t* spectrMax, const float* channelSens, int32_t pulseCount,
                                            const int32_t* pulses, int32_t computeSpectrum) noexcept
{
    // The channel's sum over the store from the blocks; the transform itself runs unlocked.
    int64_t sum = 0;
    // Tells a true sum of 0 from no sum at all; without a known sum a null pointer is passed on
    // below.
    bool known = false;
    {
        // This inner block exists to end the lock before the transform starts.
        Live& l = live();
        const std::lock_guard<std::mutex> lock(l.mutex);
        // The channel is checked first because channel - 1 becomes an array index below: channel 1
        // reads slot 0.
        if (validChannel(channel) && l.store.tracks(frames, frameCount)) {
            sum = l.store.stats(0, frameCount - 1).sum[static_cast<size_t>(channel - 1)];
            known = true;
        }
    }
    accountSpectrFull(fftRe, fftIm, spectrRe, spectrIm, spectrum, selectBegin, selectEnd, windowBegin, windowEnd,
                      fftMax, frameCount, frames, channel, channelZero, channelType, byteFlag(removeMean), fftLimit,
                      lineStep, rate, lineCount, spectrMax, channelSens, pulseCount, pulses, byteFlag(computeSpectrum),
                      known ? &sum : nullptr);
    return 0;
}

QUANDRELL_API int32_t LiveAccountVolumeField(int32_t channel, const float* channelSens, const int32_t* channelGain,
                                             const int32_t* channelType, int32_t windowBegin, int32_t windowEnd,
                                             int32_t selectBegin, int32_t selectEnd, const int16_t* frames,
                                             int32_t* levelWindow, int32_t* levelTurns, int32_t frameCount,
                                             double* fftRe, double* fftIm, const double* spectrRe,
                                             const double* spectrIm, double lineStep, int32_t lineCount,
                                             double nominalRpm, int32_t fftLimit, int32_t pulseCount,
                                             const int32_t* pulses) noexcept
{
    Live& l = live();
    // A unique_lock is needed here, as a lock_guard could not be released before the end of the
    // scope.
    std::unique_lock<std::mutex> lock(l.mutex);
    if (!l.store.tracks(frames, frameCount)) {
        // The full pass does not use the running store, so it need not hold up other threads.
        lock.unlock();
        return AccountVolumeField(channel, channelSens, channelGain, channelType, windowBegin, windowEnd, selectBegin,
                                  selectEnd, frames, levelWindow, levelTurns, frameCount, fftRe, fftIm, spectrRe,
                                  spectrIm, lineStep, lineCount, nominalRpm, fftLimit, pulseCount, pulses);
    }
    // Declared after the lock it refers to, and therefore destroyed before it.
    RunningCodes codes(l.store, lock);
    // The nominal speed goes only to the fallback above; this path does not take it.
    return volumeField(codes, channel, channelSens, channelGain, channelType, windowBegin, windowEnd, selectBegin,
                       selectEnd, levelWindow, levelTurns, frameCount, fftRe, fftIm, spectrRe, spectrIm, lineStep,
                       lineCount, fftLimit, pulseCount, pulses);
}

}  // extern "C"
