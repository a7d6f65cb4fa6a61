// Public interface of libQuandrell.so: plain C functions, int32 results, outputs through
// pointers. Shared by the library, the program's run-time binding and the tests.
//
// Conventions shared by every export:
// - Samples cross the boundary as a frame array: int16 ADC codes, 32 slots per frame, frame
//   after frame. The sample of frame f (counted from 1) and channel c (1..32) is element
//   (f - 1) * 32 + (c - 1). Frame bounds (window, selection, from/to) are frame numbers counted
//   from 1 unless a parameter says "index"; marker pulse positions are frame indices counted
//   from 0.
// - A per-channel array has 32 elements, element c - 1 for channel c. The filter array holds
//   four floats per channel (high-pass cut, low-pass cut, band-stop centre, single pass line,
//   in Hz; -1 = not set), channel after channel. Check-frequency arrays hold 64 floats per
//   channel, channel after channel. A band-level record is four int32 values.
// - A "byte flag" is an int32 of which only the low byte is tested (non-zero = yes).
// - The caller owns and sizes every array; the library keeps no caller address after a call.
// - No export lets an exception escape; failures are results.
#pragma once

#include <stdint.h>

#if defined(QUANDRELL_BUILDING_LIBRARY)
#define QUANDRELL_API __attribute__((visibility("default")))
#else
#define QUANDRELL_API
#endif

#ifdef __cplusplus
#define QUANDRELL_NOEXCEPT noexcept
extern "C" {
#else
#define QUANDRELL_NOEXCEPT
#endif

// Status codes of the acquisition, module, digital-line and file exports: 0 = success, else
// the step that failed. The program turns them into messages.
enum QuandrellStatus {
    QuandrellStatusOk = 0,
    QuandrellStatusDllVersion = 1,           // vendor library is not version 0x30004
    QuandrellStatusCreateInstance = 2,       // no module interface for "e140"
    QuandrellStatusOpenDevice = 3,           // no module in virtual slots 0..126
    QuandrellStatusModuleHandle = 4,         // invalid device handle
    QuandrellStatusModuleName = 5,           // module name cannot be read
    QuandrellStatusNotE140 = 6,              // the module is not an E14-140
    QuandrellStatusUsbSpeed = 7,             // USB speed cannot be read
    QuandrellStatusModuleDescription = 8,    // module description cannot be read
    QuandrellStatusGetAdcPars = 9,           // ADC parameters cannot be read
    QuandrellStatusSetAdcPars = 10,          // ADC parameters cannot be set
    QuandrellStatusReadBuffer = 11,          // read buffer cannot be allocated
    QuandrellStatusReleaseInstance = 12,     // module interface cannot be released
    QuandrellStatusThreadCreate = 13,        // worker thread cannot be started
    QuandrellStatusSignalBuffer = 14,        // stream buffer cannot be allocated
    QuandrellStatusChannelOnCopy = 15,       // copy of the enabled flags cannot be allocated
    QuandrellStatusChannelGainCopy = 16,     // copy of the input ranges cannot be allocated
    QuandrellStatusRateOver100k = 18,        // rate x channels above 100 kHz on revision "A"
    QuandrellStatusStopAdcBefore = 19,       // STOP_ADC before a one-shot read
    QuandrellStatusReadData = 20,            // one-shot ReadData
    QuandrellStatusStopAdcAfter = 21,        // STOP_ADC after a one-shot read
    QuandrellStatusCancelIo = 22,            // CancelIo after a one-shot read
    QuandrellStatusStartAdc = 23,            // START_ADC for a one-shot read
    QuandrellStatusEnableTtlOut = 24,        // ENABLE_TTL_OUT
    QuandrellStatusTtlIn = 25,               // TTL_IN
    QuandrellStatusTtlOut = 26,              // TTL_OUT
    QuandrellStatusCreateRecordFile = 26,    // record file cannot be created (ReadDataToFile)
    QuandrellStatusRecordThread = 27,        // recording thread ended with code n: 27 + n
    QuandrellStatusHeaderBuffer = 29,        // header buffer cannot be allocated
    QuandrellStatusOpenHeader = 30,          // record file cannot be opened to read its header
    QuandrellStatusReadHeader = 31,          // header cannot be read
    QuandrellStatusWriteHeader = 32,         // header cannot be written back
    QuandrellStatusPreviewBuffer = 33,       // preview buffer cannot be allocated
    QuandrellStatusBlockBuffer = 34,         // block buffer cannot be allocated (ReadSolidBlock)
    QuandrellStatusOpenDataFile = 35,        // data file cannot be opened (ReadSolidBlock)
    QuandrellStatusReadDataFile = 36,        // data file cannot be read (ReadSolidBlock)
    QuandrellStatusModuleBusy = 37,          // a stream or a recording holds the module
    QuandrellStatusRateOver200k = 49,        // ADC rate above 200 kHz on another revision
    // Returned by an export that this build of the library does not provide yet. No step of
    // the module uses it, and the program's message for it is the "unknown error" text.
    QuandrellStatusNotAvailable = 50
};

// Codes n of the recording thread; StopRDTF returns QuandrellStatusRecordThread + n.
enum QuandrellRecordThreadCode {
    QuandrellRecordThreadStopAdc = 1,        // STOP_ADC failed (before starting or at the end)
    QuandrellRecordThreadReadRequest = 2,    // a ReadData request was refused
    QuandrellRecordThreadWaitRequest = 3,    // waiting for a request failed
    QuandrellRecordThreadWriteFile = 4,      // writing the record file failed
    QuandrellRecordThreadStartAdc = 6,       // START_ADC failed
    QuandrellRecordThreadCancelIo = 7        // CancelIo failed
};

// Version of the library as four decimal numbers joined by "." ("3.4.20.630"); stands in for
// the file-version resource that the program's start-up check reads. Static text, never NULL.
QUANDRELL_API const char* QuandrellFileVersion(void) QUANDRELL_NOEXCEPT;

// ---- Numerical exports ----------------------------------------------------------------------

// In-place unscaled transform of n points (a power of two; at most fftLimit of them are
// transformed, fftLimit 0 = nothing). direction +1: kernel e^(-2 pi i nk/N); -1: inverse.
// A length that is not a power of two is refused and leaves the arrays unchanged. Returns 0.
QUANDRELL_API int32_t FFT(double* re, double* im, int32_t n, int32_t direction,
                          int32_t fftLimit) QUANDRELL_NOEXCEPT;

// Amplitude spectrum in physical units: amplitude[i - 1] for line i; spectrMax = the largest
// value, truncated. blockLimit 0 writes nothing and sets spectrMax to 0. Returns 0.
QUANDRELL_API int32_t AccountSpectr(const double* re, const double* im, double* amplitude,
                                    int32_t blockLimit, float sens, int32_t type,
                                    int32_t* spectrMax, int32_t fftLength) QUANDRELL_NOEXCEPT;

// Largest |code - zero|, mean code and last code - zero of every enabled channel over frames
// fromFrame..toFrame (counted from 1). A range outside 1..1,048,576 writes nothing.
QUANDRELL_API int32_t AccountSignalMax(const int16_t* frames, int32_t fromFrame, int32_t toFrame,
                                       int32_t* maxDeviation, const int32_t* channelOn,
                                       const int32_t* channelZero, float* channelMean,
                                       int32_t* channelLast) QUANDRELL_NOEXCEPT;

// values[i - fromFrame] = code of the channel (1..32) in frame i, for i = fromFrame..toFrame.
// A bad channel or a range outside the 1,048,576-frame store writes nothing.
QUANDRELL_API int32_t CopyData(double* values, const int16_t* frames, int32_t fromFrame,
                               int32_t toFrame, int32_t channel) QUANDRELL_NOEXCEPT;

// Band levels of one channel by type, over the analysis window narrowed to whole revolutions.
// The bands come from the spectrum that AccountSpectrFull left for the same channel and are
// scaled by the length of the transform it used (its last call on the same thread); when it
// computed none, the band levels are 0.
// levelWindow, levelTurns: four int32 each.
// nominalRpm is not read. A bad channel or a window outside the record's frameCount frames
// writes nothing.
QUANDRELL_API int32_t AccountVolumeField(int32_t channel, const float* channelSens,
                                         const int32_t* channelGain, const int32_t* channelType,
                                         int32_t windowBegin, int32_t windowEnd,
                                         int32_t selectBegin, int32_t selectEnd,
                                         const int16_t* frames, int32_t* levelWindow,
                                         int32_t* levelTurns, int32_t frameCount, double* fftRe,
                                         double* fftIm, const double* spectrRe,
                                         const double* spectrIm, double lineStep,
                                         int32_t lineCount, double nominalRpm, int32_t fftLimit,
                                         int32_t pulseCount,
                                         const int32_t* pulses) QUANDRELL_NOEXCEPT;

// Filters every enabled channel that has a filter value set, by clearing spectral lines.
// filter: 32 x 4 floats. re, im: work arrays of frameCount doubles. Exactly frames
// 0..frameCount - 1 are filtered, as a block of that many frames (line spacing rate /
// frameCount), whatever the count; the frames after them are not read or written.
QUANDRELL_API int32_t AccountFilter(const int32_t* channelOn, const float* filter, double* re,
                                    double* im, int16_t* frames, int32_t frameCount, int32_t rate,
                                    int32_t fftLimit) QUANDRELL_NOEXCEPT;

// probeAmplitude, probePhase: 65 elements (0 = rotation frequency); probeFreq, probeFreqFound:
// 32 x 64.
QUANDRELL_API int32_t AccountProbe(int32_t channel, int32_t lineLimit, float* probeAmplitude,
                                   int32_t* probePhase, const float* probeFreq,
                                   float* probeFreqFound, const int32_t* channelType,
                                   const int32_t* channelGain, double rotationFreq,
                                   double lineStep, const double* spectrum,
                                   const double* spectrRe,
                                   const double* spectrIm) QUANDRELL_NOEXCEPT;

// Result code 0..7 (6: 100 revolutions or more, 7: 200 poles or more, so that revolution +
// 100 x pole stays unique). window (a window handle) is not read. turnRpm, turnMean, turnPeak: 101;
// poleRms, poleDeviation: 20,101; poleMin, poleMax: 201; harmonicAmplitude, harmonicPhase:
// 1,001 elements. markerLevel -1 = automatic.
QUANDRELL_API int32_t FormaRotorAccount(int32_t window, const int16_t* frames, int32_t frameCount,
                                        int32_t channel, const int32_t* channelOn,
                                        const int32_t* channelType, int32_t rate,
                                        int32_t* poleCount, int32_t* turnCount, double* turnRpm,
                                        double* poleRms, double* poleDeviation, double* turnMean,
                                        double* turnPeak, double* poleMin, double* poleMax,
                                        double* harmonicAmplitude, double* harmonicPhase,
                                        double* harmonicMax,
                                        int32_t markerLevel) QUANDRELL_NOEXCEPT;

// Result code 0..9. pulses: 10,000 elements, frame indices from 0; turnRpm: 9,999.
// Window and selection bounds are frame numbers from 1. scanFrames 0 = frameCount. A negative
// deadFrames counts as 0. Nominal speed 0: percentages 0 and no check against ten times it.
QUANDRELL_API int32_t Otmetchick(const int16_t* frames, int32_t frameCount,
                                 const int32_t* channelOn, const int32_t* channelType,
                                 int32_t* pulseCount, int32_t* pulses, double* turnRpm,
                                 int32_t rate, double nominalRpm, double* rpmBegin,
                                 double* rpmEnd, int32_t* percentBegin, int32_t* percentEnd,
                                 int32_t autoLevel, int32_t* level, int32_t* direction,
                                 int32_t windowBegin, int32_t windowEnd, int32_t selectBegin,
                                 int32_t selectEnd, int32_t deadFrames, int32_t minSwing,
                                 int32_t scanFrames) QUANDRELL_NOEXCEPT;

// Envelope of one channel for the signal picture: for each picture column the pixel rows of
// the largest and the smallest code that fall into it, as pairs (envelope[2k] = row of the
// largest, envelope[2k + 1] = row of the smallest); a column without frames holds the rows of
// the starting pair (-1e8, +1e8), saturated to the int32 range. channelIndex 0..31;
// windowBegin, windowEnd: frame numbers counted from 1, inclusive, clamped to 1..frameCount;
// frame j of the window (from 0) goes to column (int)(j * pixelsPerFrame). channelOffset: the
// channel's zero offset, applied as offset x 4^gain. envelope: columns x 2 int32.
QUANDRELL_API int32_t AccountDataBuildSignal(int32_t columns, int32_t baseline,
                                             double pixelsPerFrame, double pixelsPerUnit,
                                             int32_t channelIndex, const int16_t* frames,
                                             int32_t frameCount, int32_t windowBegin,
                                             int32_t windowEnd, const int32_t* channelType,
                                             const float* channelSens,
                                             const float* channelOffset,
                                             const int32_t* channelGain,
                                             const int32_t* channelZero,
                                             int32_t* envelope) QUANDRELL_NOEXCEPT;

// Spectrum curve on a piecewise-linear frequency axis of up to four segments (divisionsTotal
// 10, 19, 28 or 37): columnTop[x] = the highest row drawn in column x. Each line lies one step
// of its own segment past the previous line, so a segment starts at its boundary; lines that
// would fall past the last column are not drawn. unused1..unused4 are not read; columnTop:
// width + 1 int32.
QUANDRELL_API int32_t AccountDataBuildSpectr(int32_t unused1, int32_t width, int32_t baseline,
                                             double unitsPerPixel, int32_t unused2,
                                             const double* spectrum, int32_t lineCount,
                                             int32_t unused3, int32_t unused4, double lineStep,
                                             int32_t* columnTop, double* pixelsPerLine1,
                                             double* pixelsPerLine2, double* pixelsPerLine3,
                                             double* pixelsPerLine4, const int32_t* divisions1,
                                             const int32_t* divisions2,
                                             const int32_t* divisions3,
                                             const int32_t* divisions4,
                                             const int32_t* divisionsTotal) QUANDRELL_NOEXCEPT;

// 1 = overload found, else 0.
QUANDRELL_API int32_t ControlClearance(int32_t frameCount, const int16_t* frames,
                                       const int32_t* channelOn, const int32_t* channelType,
                                       int32_t* gapLow, int32_t* gapHigh) QUANDRELL_NOEXCEPT;

// Multiplies frames 0..frameCount-1 (all 32 slots) by data window 1..9; results saturate to
// the int16 range. Other window numbers change nothing. Returns 0.
QUANDRELL_API int32_t FillBpfWindow(int16_t* frames, int32_t frameCount,
                                    int32_t window) QUANDRELL_NOEXCEPT;

// Spectrum of the analysed channel over whole revolutions. removeMean, computeSpectrum: byte
// flags. channelZero: only element channel - 1 is written. The transform is at most fftMax / 2
// and at most frameCount points long (the arrays hold frameCount elements, spectrum half as
// many); frames outside 1..frameCount are read as the nearest end frame. Returns 0.
QUANDRELL_API int32_t AccountSpectrFull(double* fftRe, double* fftIm, double* spectrRe,
                                        double* spectrIm, double* spectrum, int32_t selectBegin,
                                        int32_t selectEnd, int32_t windowBegin,
                                        int32_t windowEnd, int32_t fftMax, int32_t frameCount,
                                        const int16_t* frames, int32_t channel,
                                        int32_t* channelZero, const int32_t* channelType,
                                        int32_t removeMean, int32_t fftLimit, double* lineStep,
                                        int32_t rate, int32_t* lineCount, int32_t* spectrMax,
                                        const float* channelSens, int32_t pulseCount,
                                        const int32_t* pulses,
                                        int32_t computeSpectrum) QUANDRELL_NOEXCEPT;

// 20 Hz low-pass of every enabled runout channel (type 0); a rate of 0 or below changes nothing.
// Returns 0.
QUANDRELL_API int32_t FilterSensorBienie(const int32_t* channelOn, const int32_t* channelType,
                                         int32_t frameCount, double* re, double* im,
                                         int16_t* frames, int32_t rate) QUANDRELL_NOEXCEPT;

// Resamples the enabled channels onto the whole revolutions between the first and the last
// marker pulse (frame indices from 0). 0 = cut, 1 = not cut (fewer than two pulses, or
// arguments that do not fit the record: then nothing is written).
QUANDRELL_API int32_t CutSignal(int16_t* frames, int32_t frameCount, const int32_t* channelOn,
                                int32_t pulseCount, const int32_t* pulses, int32_t* turnCount,
                                int32_t* rate, int32_t moduleRate, double* lineStep,
                                double* rotationFreq, double nominalRpm,
                                double* duration) QUANDRELL_NOEXCEPT;

// Rotates one channel circularly by `degrees` of a revolution of frameCount div (pulseCount + 1)
// frames. unusedPulses is not read.
QUANDRELL_API int32_t ShiftSignal(int16_t* frames, int32_t frameCount, int32_t channel,
                                  int32_t degrees, int32_t pulseCount,
                                  const int32_t* unusedPulses) QUANDRELL_NOEXCEPT;

// Largest, smallest and mean value of one channel in physical units over the window, or the
// selection when it starts after the window's begin (frame numbers from 1).
QUANDRELL_API int32_t AccountSignalValue(const int16_t* frames, int32_t channel,
                                         int32_t windowBegin, int32_t windowEnd,
                                         int32_t selectBegin, int32_t selectEnd,
                                         const float* channelSens, const float* channelOffset,
                                         const int32_t* channelGain, const int32_t* channelZero,
                                         float* valueMax, float* valueMin,
                                         float* valueMean) QUANDRELL_NOEXCEPT;

// Current-meter pulses, speed (rpm) and flow of every enabled, shown channel of type 12 over the
// selection (when selectBegin is not 0) or the window, frame numbers from 1, inclusive.
QUANDRELL_API int32_t Vertuschka(const int16_t* frames, const int32_t* channelOn,
                                 const int32_t* channelView, const int32_t* channelType,
                                 const float* meterK, const float* meterB, int32_t rate,
                                 int32_t windowBegin, int32_t windowEnd, int32_t selectBegin,
                                 int32_t selectEnd, int32_t* meterPulses, float* meterRpm,
                                 float* meterFlow, int32_t levelOn,
                                 int32_t levelOff) QUANDRELL_NOEXCEPT;

// A channel whose codes from the second frame on are all -8000 or less is not connected; a
// record of one frame counts as connected. 1 = a channel is not connected, else 0.
QUANDRELL_API int32_t AccountChannelConnect(int32_t frameCount, const int16_t* frames,
                                            const int32_t* channelOn,
                                            int32_t* disconnected) QUANDRELL_NOEXCEPT;

// Integrates (conversion -2, -1) or differentiates (1, 2) one channel in the frequency domain;
// frameCount is a power of two. Returns 0.
QUANDRELL_API int32_t ConvertSignal(int32_t channel, int32_t frameCount, int16_t* frames,
                                    double* re, double* im, int32_t rate,
                                    int32_t conversion) QUANDRELL_NOEXCEPT;

// ---- Running results of a sample store that a measurement keeps scrolling ----------------

// Tells the library how the store `frames` (frameCount frames) changed since the previous call:
// its contents moved `shift` frames toward the beginning (frame i now holds what frame i + shift
// held) and frames fromFrame..toFrame (counted from 1) were written anew. A store read through a
// ring of frameCount frames mapped twice in a row moves with its origin: `frames` then lies
// shift frames after the previous call's, or frameCount - shift frames before it, and is the
// same store. A negative shift, or a store or frame count other than the previous call's: every
// frame is new. sameFrom (counted from 1, 0 none): the frames from there to frameCount are all
// equal to that frame in all 32 slots (the store of a stream of all channels beyond its fill
// position); the library then need not read
// them. frames NULL: the library forgets the store (and readies its memory for the next). Returns 0.
QUANDRELL_API int32_t LiveFramesChanged(const int16_t* frames, int32_t frameCount, int32_t shift,
                                        int32_t fromFrame, int32_t toFrame,
                                        int32_t sameFrom) QUANDRELL_NOEXCEPT;

// ControlClearance, AccountChannelConnect, AccountSignalMax (frames fromFrame..toFrame of a store
// of frameCount frames) and Otmetchick with the same parameters and results, answered from what
// the library keeps of the store named by LiveFramesChanged in time proportional to the frames
// changed since; for any other store they make the full pass.
QUANDRELL_API int32_t LiveControlClearance(int32_t frameCount, const int16_t* frames,
                                           const int32_t* channelOn, const int32_t* channelType,
                                           int32_t* gapLow, int32_t* gapHigh) QUANDRELL_NOEXCEPT;
QUANDRELL_API int32_t LiveAccountChannelConnect(int32_t frameCount, const int16_t* frames,
                                                const int32_t* channelOn,
                                                int32_t* disconnected) QUANDRELL_NOEXCEPT;
QUANDRELL_API int32_t LiveAccountSignalMax(const int16_t* frames, int32_t frameCount,
                                           int32_t fromFrame, int32_t toFrame,
                                           int32_t* maxDeviation, const int32_t* channelOn,
                                           const int32_t* channelZero, float* channelMean,
                                           int32_t* channelLast) QUANDRELL_NOEXCEPT;
QUANDRELL_API int32_t LiveOtmetchick(const int16_t* frames, int32_t frameCount,
                                     const int32_t* channelOn, const int32_t* channelType,
                                     int32_t* pulseCount, int32_t* pulses, double* turnRpm,
                                     int32_t rate, double nominalRpm, double* rpmBegin,
                                     double* rpmEnd, int32_t* percentBegin, int32_t* percentEnd,
                                     int32_t autoLevel, int32_t* level, int32_t* direction,
                                     int32_t windowBegin, int32_t windowEnd, int32_t selectBegin,
                                     int32_t selectEnd, int32_t deadFrames, int32_t minSwing,
                                     int32_t scanFrames) QUANDRELL_NOEXCEPT;

// AccountSpectrFull with the same parameters and results; for the store named by
// LiveFramesChanged the DC level comes from the sums the library keeps, without a pass over the
// frames. With fftLimit 0 (the DC level alone) the five arrays may be NULL.
QUANDRELL_API int32_t LiveAccountSpectrFull(double* fftRe, double* fftIm, double* spectrRe,
                                            double* spectrIm, double* spectrum, int32_t selectBegin,
                                            int32_t selectEnd, int32_t windowBegin,
                                            int32_t windowEnd, int32_t fftMax, int32_t frameCount,
                                            const int16_t* frames, int32_t channel,
                                            int32_t* channelZero, const int32_t* channelType,
                                            int32_t removeMean, int32_t fftLimit, double* lineStep,
                                            int32_t rate, int32_t* lineCount, int32_t* spectrMax,
                                            const float* channelSens, int32_t pulseCount,
                                            const int32_t* pulses,
                                            int32_t computeSpectrum) QUANDRELL_NOEXCEPT;

// AccountVolumeField with the same parameters and results; for the store named by
// LiveFramesChanged the codes' peak-to-peak over the window and its revolutions comes from what
// the library keeps, reading only the frames at the ends of each stretch.
QUANDRELL_API int32_t LiveAccountVolumeField(int32_t channel, const float* channelSens,
                                             const int32_t* channelGain, const int32_t* channelType,
                                             int32_t windowBegin, int32_t windowEnd,
                                             int32_t selectBegin, int32_t selectEnd,
                                             const int16_t* frames, int32_t* levelWindow,
                                             int32_t* levelTurns, int32_t frameCount,
                                             double* fftRe, double* fftIm, const double* spectrRe,
                                             const double* spectrIm, double lineStep,
                                             int32_t lineCount, double nominalRpm,
                                             int32_t fftLimit, int32_t pulseCount,
                                             const int32_t* pulses) QUANDRELL_NOEXCEPT;

// ---- Acquisition, module and file exports: 0 or a QuandrellStatus code -------------------

// rate: frames per second per channel, in-out. serial: 16 characters, no terminator.
// channelType is not read.
QUANDRELL_API int32_t StartPotok(int32_t channelCount, const int32_t* channelOn,
                                 const int32_t* channelType, const int32_t* channelGain,
                                 int32_t bufferFrames, int32_t* rate, int32_t blockFrames,
                                 int32_t inputMode, int32_t synchroAdType, int32_t synchroAdMode,
                                 int32_t synchroAdChannel, int32_t synchroAdPorog, char* serial,
                                 int32_t differential) QUANDRELL_NOEXCEPT;

QUANDRELL_API int32_t StopPotok(int32_t* scrolledFrames) QUANDRELL_NOEXCEPT;

// Code of the streaming thread, which StopPotok does not report: 0 while it runs (and before
// the first stream), 5 once it ended on a stop request, else the step that ended it: 1 STOP_ADC,
// 2 a read request refused, 3 a read failed or timed out, 6 START_ADC, 7 CancelIo. The program
// polls it to warn that the live picture has stopped.
QUANDRELL_API int32_t PotokThreadCode(void) QUANDRELL_NOEXCEPT;

// Returns 0.
QUANDRELL_API int32_t CopySignalData(int16_t* frames, int32_t* filledFrames,
                                     int32_t* scrolledFrames) QUANDRELL_NOEXCEPT;

// The stream's buffer into the caller's ring of ringFrames frames (the stream's buffer frames),
// 32 slots a frame like the frame array: stream frame n (from 0) stands at ring frame
// n mod ringFrames, calibrated as CopySignalData gives it, so that the ring read from frame
// originFrame on, wrapped around, is what CopySignalData writes. Only the frames that arrived
// since the previous call are written; the first call of a stream, the first after its first
// block (whose means fill the frames not yet written), the first into another ring and a call
// with `whole` non-zero (the caller changed its ring meanwhile) write every frame. Slots of
// channels that are off are not touched. filledFrames and scrolledFrames as CopySignalData
// gives them; originFrame: the ring frame of the oldest frame (0 until the buffer has filled).
// With ring NULL only the counts. Returns 0, or QuandrellStatusSignalBuffer, touching nothing,
// when ringFrames is not the stream's buffer frames.
QUANDRELL_API int32_t CopySignalRing(int16_t* ring, int32_t ringFrames, int32_t whole,
                                     int32_t* filledFrames, int32_t* scrolledFrames,
                                     int32_t* originFrame) QUANDRELL_NOEXCEPT;

// channelMean: 32 doubles; frameCount 1..65,535. This read and ReadDataVibro return
// QuandrellStatusModuleBusy, touching nothing, while a stream or a recording holds the module.
QUANDRELL_API int32_t ReadDataChannels(double* channelMean, int32_t frameCount) QUANDRELL_NOEXCEPT;

// Eight NUL-terminated texts of 1000 bytes each.
QUANDRELL_API int32_t MainInfoE140(char* text1, char* text2, char* text3, char* text4,
                                   char* text5, char* text6, char* text7,
                                   char* text8) QUANDRELL_NOEXCEPT;

// enable: byte flag.
QUANDRELL_API int32_t DigitalLinesEnableTtlOut(int32_t enable) QUANDRELL_NOEXCEPT;
// lines: the 16 input lines in bits 0..15.
QUANDRELL_API int32_t DigitalLinesTtlIn(int32_t* lines) QUANDRELL_NOEXCEPT;
// lines: bits 0..15 set the 16 output lines.
QUANDRELL_API int32_t DigitalLinesTtlOut(int32_t lines) QUANDRELL_NOEXCEPT;

// path: NUL-terminated ANSI; adcRate in kHz for all channels together; serial: 16
// characters, no terminator; channelType is not read; clearOnWrap 1 = clear the preview at
// each wrap. blockWords is rounded down to whole frames of channelCount codes (less than one
// frame is refused with QuandrellStatusReadBuffer); a failed write (a full disk) cuts the file
// back to the last whole block.
QUANDRELL_API int32_t ReadDataToFile(const char* path, int32_t headerBytes, int32_t blockWords,
                                     int32_t maxBlocks, double adcRate, int32_t channelCount,
                                     const int32_t* channelOn, const int32_t* channelType,
                                     const int32_t* channelGain, int32_t inputMode,
                                     int32_t synchroAdType, int32_t synchroAdMode,
                                     int32_t synchroAdChannel, int32_t synchroAdPorog,
                                     char* serial, int32_t differential, int32_t previewFrames,
                                     int32_t clearOnWrap) QUANDRELL_NOEXCEPT;

// 0 or QuandrellStatusRecordThread + the thread's code, or 12.
QUANDRELL_API int32_t StopRDTF(void) QUANDRELL_NOEXCEPT;
// 1 = the recording ended by itself and was cleaned up, else 0.
QUANDRELL_API int32_t EndRDTF(void) QUANDRELL_NOEXCEPT;
// Bytes in the record file (0 before any recording).
QUANDRELL_API double InformationFileData(void) QUANDRELL_NOEXCEPT;

// firstBlock counted from 1; path NUL-terminated ANSI; differential 1 = 16 channel slots;
// decimation 1 or more.
QUANDRELL_API int32_t ReadSolidBlock(int32_t frameCount, int32_t channelCount,
                                     int32_t headerBytes, int32_t firstBlock, const char* path,
                                     int32_t differential, const int32_t* channelOn,
                                     int16_t* frames, int32_t decimation) QUANDRELL_NOEXCEPT;

// Returns 0.
QUANDRELL_API int32_t CopySignalDataDllRDTF(int16_t* frames, int32_t frameCount,
                                            int32_t* wrapCountA, int32_t* wrapCountB,
                                            const int32_t* channelOn,
                                            int32_t* filledFrames) QUANDRELL_NOEXCEPT;

// revision: one byte; serial: 16 characters, no terminator.
QUANDRELL_API int32_t ReadRevisionADC(char* revision, char* serial) QUANDRELL_NOEXCEPT;

// channelIndex 0..31; sampleCount 8..65,535.
QUANDRELL_API int32_t ReadDataVibro(int32_t channelIndex, double* peakToPeak,
                                    int32_t sampleCount) QUANDRELL_NOEXCEPT;

#ifdef __cplusplus
}
#endif
