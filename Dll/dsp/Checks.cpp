// Live checks of the channels (overload, runout sensor gap, connection) and the counting of
// current-meter pulses.
#include <algorithm>

#include "Quandrell.h"
#include "dsp/FrameAccess.h"
#include "dsp/StoreResults.h"

namespace {

using namespace dsp;

// Judges channels by their raw sample codes. Two of the exports check the frame count, reduce the
// frames to the smallest and largest code per channel and hand these to clearanceFrom or
// connectionFrom, which see only the ranges. Vertuschka instead walks the samples itself to time
// pulses. Nothing is kept between calls, and entries of channels that do not qualify are left as
// the caller set them.
constexpr int32_t kOverloadCode = 8000;
// One code is 1.25 mV, as the conversion in clearanceFrom shows, so the two limits stand for
// +10000 mV and -10000 mV.
constexpr int32_t kDisconnectedCode = -8000;

}  // namespace

namespace dsp {

int32_t clearanceFrom(const SlotStats& all, const int32_t* channelOn, const int32_t* channelType, int32_t* gapLow,
                      int32_t* gapHigh)
{
    int32_t overload = 0;
    for (int c = 0; c < kChannelsPerFrame; ++c) {
        if (channelOn[c] != 1) continue;
        const CodeStats e{0, all.smallest[static_cast<size_t>(c)], all.largest[static_cast<size_t>(c)]};
        if (channelType[c] == kTypeRunout) {
            // The runout sensor's working gap is 500..4500 mV; outside it the probe touches the
            // shaft (below) or is too far from it (above), unless the reading is no reading at
            // all (0 mV or less, 10 V or more).
            const int32_t hi = static_cast<int32_t>(e.largest * 1.25);
            // The cast drops the fraction: code 399 gives 498.75, hence 498, which is below 500,
            // while code 400 gives exactly 500 and passes.
            const int32_t lo = static_cast<int32_t>(e.smallest * 1.25);
            // Within the limit the flag is not written, so the caller must clear it beforehand.
            // Code 3601 becomes 4501 and sets 1; code 8000 becomes 10000 and writes 0.
            if (hi > 4500) gapHigh[c] = hi < 10000 ? 1 : 0;
            if (lo < 500) gapLow[c] = lo > 0 ? 1 : 0;
        }
        // Runout channels are tested here too, so a code of 8000 leaves gapHigh at 0 but still
        // reports overload. Only the positive side counts.
        if (channelType[c] != kTypeMarker && e.largest >= kOverloadCode) overload = 1;
    }
    return overload;
}

int32_t connectionFrom(const SlotStats* later, const int32_t* channelOn, int32_t* disconnected)
{
    // The first frame is not looked at. A record of one frame has nothing to judge by and counts
    // as connected.
    int32_t any = 0;
    for (int c = 0; c < kChannelsPerFrame; ++c) {
        if (channelOn[c] != 1) continue;
        int32_t flag = 0;
        // The largest code is compared, so all later frames must be at or below -8000; a single
        // sample of -7999 makes the channel connected.
        if (later) flag = later->largest[static_cast<size_t>(c)] <= kDisconnectedCode;
        disconnected[c] = flag;
        any |= flag;
    }
    return any;
}

}  // namespace dsp

extern "C" QUANDRELL_API int32_t ControlClearance(int32_t frameCount, const int16_t* frames,
                                                  const int32_t* channelOn,
                                                  const int32_t* channelType, int32_t* gapLow,
                                                  int32_t* gapHigh) noexcept
{
    // A refused count returns 0 with the flags untouched, the same value as no overload.
    if (frameCount < 1 || frameCount > kStoreFrames) return 0;
    return clearanceFrom(slotRanges(frames, 0, frameCount - 1), channelOn, channelType, gapLow, gapHigh);
}

extern "C" QUANDRELL_API int32_t AccountChannelConnect(int32_t frameCount, const int16_t* frames,
                                                       const int32_t* channelOn,
                                                       int32_t* disconnected) noexcept
{
    if (frameCount < 1 || frameCount > kStoreFrames) return 0;
    // The null pointer still makes connectionFrom write 0 for each enabled channel, so old flags
    // do not survive.
    if (frameCount == 1) return connectionFrom(nullptr, channelOn, disconnected);
    const SlotStats later = slotRanges(frames, 1, frameCount - 1);
    return connectionFrom(&later, channelOn, disconnected);
}

extern "C" QUANDRELL_API int32_t Vertuschka(const int16_t* frames, const int32_t* channelOn,
                                            const int32_t* channelView, const int32_t* channelType,
                                            const float* meterK, const float* meterB, int32_t rate,
                                            int32_t windowBegin, int32_t windowEnd,
                                            int32_t selectBegin, int32_t selectEnd,
                                            int32_t* meterPulses, float* meterRpm,
                                            float* meterFlow, int32_t levelOn,
                                            int32_t levelOff) noexcept
{
    // A nonzero selectBegin replaces both window bounds; otherwise selectEnd is ignored.
    const int32_t begin = selectBegin != 0 ? selectBegin : windowBegin;
    const int32_t end = selectBegin != 0 ? selectEnd : windowEnd;
    if (rate <= 0 || begin < 1 || end > kStoreFrames || begin > end) return 0;
    const int64_t first = frameIndexOf(begin);
    const int64_t last = frameIndexOf(end);

    for (int c = 0; c < kChannelsPerFrame; ++c) {
        if (channelOn[c] != 1 || channelView[c] != 1 || channelType[c] != kTypeCurrentMeter) continue;
        const ChannelSamples samples(frames, c);
        int64_t i = first;
        // The meter may start inside a pulse: skip it.
        while (i <= last && samples[i] >= levelOff) ++i;
        int32_t pulses = 0;
        int64_t firstStart = -1;
        int64_t lastStart = -1;
        // Each round finds one pulse: it starts at the first sample above levelOn and lasts while
        // samples stay at or above levelOff. With levelOff lower than levelOn, ripple between the
        // two does not start a second pulse.
        while (i <= last) {
            while (i <= last && samples[i] <= levelOn) ++i;
            if (i > last) break;
            if (firstStart < 0) {
                // The first start only opens the measurement, so pulses counts the intervals
                // between starts, not the starts themselves.
                firstStart = i;
            } else {
                ++pulses;
                lastStart = i;
            }
            while (i <= last && samples[i] >= levelOff) ++i;
        }
        meterPulses[c] = pulses;
        if (pulses > 0) {
            // Starts at 100, 300 and 500 give 2 pulses over 400 frames; at a rate of 1000 that is
            // 60 * 1000 * 2 / 400 = 300 rpm. Beginning with 60.0 keeps the product in floating
            // point, clear of integer overflow.
            const double rpm = 60.0 * rate * pulses / static_cast<double>(lastStart - firstStart);
            meterRpm[c] = static_cast<float>(rpm);
            // The line is applied to turns per second: 300 rpm gives 5 * meterK + meterB.
            meterFlow[c] = static_cast<float>(rpm / 60.0 * meterK[c] + meterB[c]);
        } else {
            // Fewer than two starts leave no interval to time. The flow is then plain zero,
            // without meterB.
            meterRpm[c] = 0.0f;
            meterFlow[c] = 0.0f;
        }
    }
    return 0;
}
