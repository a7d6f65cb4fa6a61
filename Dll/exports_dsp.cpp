// Exported transforms, spectra, data windows and filters: thin C wrappers around dsp/.
#include "Quandrell.h"
#include "dsp/Fft.h"
#include "dsp/Filters.h"
#include "dsp/Numeric.h"
#include "dsp/Spectrum.h"
#include "dsp/Windows.h"

using dsp::byteFlag;

extern "C" {

QUANDRELL_API int32_t FFT(double* re, double* im, int32_t n, int32_t direction,
                          int32_t fftLimit) noexcept
{
    // A refused call returns 0 just like a completed one, so the caller cannot tell them apart by
    // the result.
    if (fftLimit == 0 || (direction != 1 && direction != -1))
        return 0;
    // With n 4096, a limit of 1024 transforms the first 1024 points, but a limit of 1000
    // transforms nothing, as 1000 is not a power of two. A negative n or limit fails the length
    // test before the conversion to an unsigned size.
    const int32_t length = n < fftLimit ? n : fftLimit;
    if (length >= 1 && dsp::isPowerOfTwo(length))
        dsp::fft(re, im, static_cast<std::size_t>(length), direction);
    return 0;
}

QUANDRELL_API int32_t AccountSpectr(const double* re, const double* im, double* amplitude,
                                    int32_t blockLimit, float sens, int32_t type,
                                    int32_t* spectrMax, int32_t fftLength) noexcept
{
    dsp::accountSpectr(re, im, amplitude, blockLimit, sens, type, spectrMax, fftLength);
    return 0;
}

QUANDRELL_API int32_t CopyData(double* values, const int16_t* frames, int32_t fromFrame,
                               int32_t toFrame, int32_t channel) noexcept
{
    // For a bad channel or range `values` keeps its old contents and 0 is still returned, so check
    // the arguments or prefill the array.
    dsp::copyData(values, frames, fromFrame, toFrame, channel);
    return 0;
}

QUANDRELL_API int32_t AccountFilter(const int32_t* channelOn, const float* filter, double* re,
                                    double* im, int16_t* frames, int32_t frameCount, int32_t rate,
                                    int32_t fftLimit) noexcept
{
    // `re` and `im` are only scratch space; the filtered codes go back into `frames`, over the
    // originals.
    dsp::accountFilter(channelOn, filter, re, im, frames, frameCount, rate, fftLimit);
    return 0;
}

QUANDRELL_API int32_t FillBpfWindow(int16_t* frames, int32_t frameCount, int32_t window) noexcept
{
    dsp::fillBpfWindow(frames, frameCount, window);
    return 0;
}

QUANDRELL_API int32_t AccountSpectrFull(double* fftRe, double* fftIm, double* spectrRe,
                                        double* spectrIm, double* spectrum, int32_t selectBegin,
                                        int32_t selectEnd, int32_t windowBegin,
                                        int32_t windowEnd, int32_t fftMax, int32_t frameCount,
                                        const int16_t* frames, int32_t channel,
                                        int32_t* channelZero, const int32_t* channelType,
                                        int32_t removeMean, int32_t fftLimit, double* lineStep,
                                        int32_t rate, int32_t* lineCount, int32_t* spectrMax,
                                        const float* channelSens, int32_t pulseCount,
                                        const int32_t* pulses, int32_t computeSpectrum) noexcept
{
    // byteFlag looks at the low byte alone, so a flag of 256 counts as off. The trailing
    // channelSum is left at its null default, which means the mean is summed over all frames on
    // each call that needs it. The transform's length is kept for the calling thread, so band
    // levels must be computed on this same thread afterwards.
    dsp::accountSpectrFull(fftRe, fftIm, spectrRe, spectrIm, spectrum, selectBegin, selectEnd,
                           windowBegin, windowEnd, fftMax, frameCount, frames, channel,
                           channelZero, channelType, byteFlag(removeMean), fftLimit, lineStep,
                           rate, lineCount, spectrMax, channelSens, pulseCount, pulses,
                           byteFlag(computeSpectrum));
    return 0;
}

QUANDRELL_API int32_t FilterSensorBienie(const int32_t* channelOn, const int32_t* channelType,
                                         int32_t frameCount, double* re, double* im,
                                         int16_t* frames, int32_t rate) noexcept
{
    // A rate of 0 or below changes nothing, yet 0 is returned all the same.
    dsp::filterSensorBienie(channelOn, channelType, frameCount, re, im, frames, rate);
    return 0;
}

QUANDRELL_API int32_t ConvertSignal(int32_t channel, int32_t frameCount, int16_t* frames,
                                    double* re, double* im, int32_t rate,
                                    int32_t conversion) noexcept
{
    // Passes the arguments on unchecked; frameCount has to be a power of two, and the result
    // replaces the channel's codes in `frames`.
    dsp::convertSignal(channel, frameCount, frames, re, im, rate, conversion);
    return 0;
}

}  // extern "C"
