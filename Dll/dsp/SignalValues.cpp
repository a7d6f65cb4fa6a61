// Maxima, means and last samples of all channels, and the extremes and mean of one channel in
// physical units.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "Quandrell.h"
#include "dsp/FrameAccess.h"
#include "dsp/StoreResults.h"

namespace {

using namespace dsp;

}  // namespace

namespace dsp {

// Works from sums and extremes gathered beforehand, so the only sample it reads is the one at
// `last`; `first` serves only as part of the divisor of the mean. The range must already be
// checked and not empty. A channel whose flag is anything but 1 keeps its old values in all three
// outputs.
void signalMaxFrom(const SlotStats& all, const int16_t* frames, int64_t first, int64_t last, int32_t* maxDeviation,
                   const int32_t* channelOn, const int32_t* channelZero, float* channelMean, int32_t* channelLast)
{
    for (int c = 0; c < kChannelsPerFrame; ++c) {
        if (channelOn[c] != 1) continue;
        const auto k = static_cast<size_t>(c);
        const ChannelSamples samples(frames, c);
        // Held in 64 bits so that a code minus an extreme zero level cannot overflow.
        const int64_t zero = channelZero[c];
        // The largest distance from the zero line is at the smallest or the largest code.
        const int64_t deviation = std::max(std::llabs(all.largest[k] - zero), std::llabs(all.smallest[k] - zero));
        // With zero at INT32_MIN and a code of 100 the distance is 2147483748, which is cut to
        // INT32_MAX.
        maxDeviation[c] = static_cast<int32_t>(std::min<int64_t>(deviation, INT32_MAX));
        // The mean is of the raw codes, zero level not subtracted, unlike channelLast. Both ends
        // count: indices 0 to 9 divide by 10.
        channelMean[c] = static_cast<float>(static_cast<double>(all.sum[k]) / static_cast<double>(last - first + 1));
        channelLast[c] = static_cast<int32_t>(std::clamp<int64_t>(samples[last] - zero, INT32_MIN, INT32_MAX));
    }
}

}  // namespace dsp

extern "C" QUANDRELL_API int32_t AccountSignalMax(const int16_t* frames, int32_t fromFrame,
                                                  int32_t toFrame, int32_t* maxDeviation,
                                                  const int32_t* channelOn,
                                                  const int32_t* channelZero, float* channelMean,
                                                  int32_t* channelLast) noexcept
{
    // A refused range also returns 0 and leaves the outputs as they were. The test comes before
    // slotStats, which reads the frames.
    if (!isFrameRange(fromFrame, toFrame)) return 0;
    const int64_t first = frameIndexOf(fromFrame);
    const int64_t last = frameIndexOf(toFrame);
    signalMaxFrom(slotStats(frames, first, last), frames, first, last, maxDeviation, channelOn, channelZero,
                  channelMean, channelLast);
    return 0;
}

extern "C" QUANDRELL_API int32_t AccountSignalValue(const int16_t* frames, int32_t channel,
                                                    int32_t windowBegin, int32_t windowEnd,
                                                    int32_t selectBegin, int32_t selectEnd,
                                                    const float* channelSens,
                                                    const float* channelOffset,
                                                    const int32_t* channelGain,
                                                    const int32_t* channelZero, float* valueMax,
                                                    float* valueMin, float* valueMean) noexcept
{
    if (!validChannel(channel)) return 0;
    int32_t begin = windowBegin;
    int32_t end = windowEnd;
    // Window 1..1000 with selection 200..1500 gives 200..1000. A selection that starts at or
    // before the window's begin is ignored, its end included.
    if (selectBegin > windowBegin) {
        begin = selectBegin;
        end = std::min(selectEnd, windowEnd);
    }
    const int c = channel - 1;
    const double sens = channelSens[c];
    // Catches a selection that ends before it begins, and a zero sensitivity, by which `physical`
    // would divide.
    if (!isFrameRange(begin, end) || sens == 0.0) return 0;

    const ChannelSamples samples(frames, c);
    const double zero = channelZero[c];
    // Seeded from the first frame, not from 0, so that a signal lying wholly above or below zero
    // gets its true extremes.
    double largest = samples[frameIndexOf(begin)] - zero;
    double smallest = largest;
    double sum = 0.0;
    for (int64_t i = frameIndexOf(begin); i <= frameIndexOf(end); ++i) {
        const double v = samples[i] - zero;
        largest = std::max(largest, v);
        smallest = std::min(smallest, v);
        sum += v;
    }
    const double mean = sum / (static_cast<double>(end) - begin + 1);
    const double range = rangeFactor(channelGain[c]);
    const double offset = channelOffset[c];
    // With range 1, offset 50 and sens 2, a value of 1000 gives (1250 - 50) / 2 = 600. The mapping
    // is linear, so converting the mean once equals averaging converted values, apart from
    // rounding.
    auto physical = [&](double v) { return static_cast<float>((v * 1.25 / range - offset) / sens); };
    float hi = physical(largest);
    float lo = physical(smallest);
    // A negative sensitivity turns the order around.
    if (lo > hi) std::swap(lo, hi);
    *valueMax = hi;
    *valueMin = lo;
    *valueMean = physical(mean);
    return 0;
}
