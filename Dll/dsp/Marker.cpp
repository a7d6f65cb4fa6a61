// Marker pulses and rotation speed, resampling to whole revolutions and the circular shift of
// one channel by an angle of a revolution.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "Quandrell.h"
#include "dsp/FrameAccess.h"
#include "dsp/StoreResults.h"

namespace {

using namespace dsp;


// Finds the pulses of the single marker channel, derives rotation speeds from them, and rewrites
// samples in place by resampling or by a circular shift. markerSearch reads its channel through a
// MarkerSource, so the same rules serve both plain frames and the running store. Its results other
// than MarkerFound go through a helper that clears the pulse count and the speeds, except for a
// bad frame count, which returns before any output is written. CutSignal works on pulse positions
// like those the search stores, so the search comes first; ShiftSignal needs only their number.
enum MarkerResult : int32_t {
    MarkerFound = 0,
    MarkerNoChannel = 1,
    MarkerSeveralChannels = 2,
    // Given as soon as the pulse store is filled, so exactly kMaxPulses pulses already count as
    // too many.
    MarkerTooManyPulses = 3,
    MarkerNoPulse = 4,
    // One pulse bounds no revolution, so no speed can be formed.
    MarkerOnePulse = 5,
    MarkerFirstAbove10000 = 6,
    // This and the next result mean more than ten times the nominal speed, and arise only when a
    // nominal speed above 0 is given.
    MarkerFirstAboveNominal = 7,
    MarkerLastAboveNominal = 8,
    // Arises only with automatic level setting.
    MarkerSwingTooSmall = 9,
};

// Speed of one revolution between two pulses, in rpm, computed in floating point.
double revolutionRpm(int32_t rate, int32_t fromPulse, int32_t toPulse)
{
    // Converted before subtracting, so that the difference cannot overflow a 32-bit integer.
    const double frames = static_cast<double>(toPulse) - static_cast<double>(fromPulse);
    if (rate <= 0 || frames <= 0.0) return 0.0;
    // At 10000 frames per second, pulses 200 frames apart give 10000 * 60 / 200 = 3000 rpm.
    return static_cast<double>(rate) * 60.0 / frames;
}

// The bounds within which a revolution counts for the speeds: the selection when one is set,
// else the window. The pulse positions (frame indices, from 0) are compared with these frame
// numbers (from 1) as they stand, so a revolution that starts in the record's first frame is
// left out: a record that begins inside a marker pulse would otherwise give a first revolution
// that is too short.
struct SpeedWindow {
    int64_t first;
    int64_t last;
    // Both pulses must lie inside, limits included; a revolution that crosses either edge does not
    // count.
    bool contains(int64_t fromPulse, int64_t toPulse) const { return fromPulse >= first && toPulse <= last; }
};

SpeedWindow speedWindow(int32_t windowBegin, int32_t windowEnd, int32_t selectBegin, int32_t selectEnd)
{
    // A selectBegin of 0 means that no selection is set; selectEnd is not looked at for this.
    if (selectBegin != 0) return {selectBegin, selectEnd};
    return {windowBegin, windowEnd};
}

// Finds the pulse starts of the marker samples 0..scanFrames-1. Returns the number stored;
// `full` is set when the store of kMaxPulses positions was filled.
int32_t findPulses(ChannelSamples marker, int64_t scanFrames, int32_t level, int32_t direction,
                   int64_t deadFrames, int32_t* pulses, bool& full)
{
    // Both tests are strict, so a code equal to the level neither starts nor ends a pulse. With
    // direction 1 and level 100, 101 starts one, 100 leaves it open and 99 ends it.
    auto beyond = [&](int16_t c) { return direction == 1 ? c > level : c < level; };
    auto back = [&](int16_t c) { return direction == 1 ? c < level : c > level; };
    int32_t count = 0;
    full = false;
    int64_t i = 0;
    // Each round looks for a pulse start and then waits for the signal to come back, so one long
    // pulse is stored once. With level 100, direction 1 and no dead time, the codes 50, 150, 160,
    // 90, 170 give pulses at 1 and 4.
    while (i < scanFrames) {
        while (i < scanFrames && !beyond(marker[i])) ++i;
        if (i >= scanFrames) break;
        pulses[count++] = static_cast<int32_t>(i);
        // The last place is filled before stopping, so the caller's array must hold kMaxPulses
        // entries.
        if (count == kMaxPulses) {
            full = true;
            break;
        }
        // The dead time counts from the pulse start, and a return during it goes unseen: a pulse
        // at 1 with 3 dead frames resumes the search at index 4.
        i += deadFrames;
        while (i < scanFrames && !back(marker[i])) ++i;
    }
    return count;
}

// Scratch room for one channel of `frames` frames; empty when the memory cannot be had, and the
// export then leaves the samples as they are.
std::unique_ptr<int16_t[]> channelScratch(int32_t frames)
{
    // The non-throwing form matters because the exports are noexcept, where an exception would end
    // the program. The contents start uninitialised, so callers fill the room before reading it.
    return std::unique_ptr<int16_t[]>(new (std::nothrow) int16_t[static_cast<size_t>(frames)]);
}

int32_t percentOfNominal(double rpm, double nominalRpm, bool roundHalfUp)
{
    // Written as a negation so that a NaN nominal speed also gives 0.
    if (!(nominalRpm > 0.0)) return 0;
    const double p = rpm * 100.0 / nominalRpm;
    // For 2999 rpm against 3000 the share is 99.97 %: rounding gives 100, truncation 99.
    // markerSearch rounds the first speed and truncates the last.
    return truncSaturate<int32_t>(roundHalfUp ? std::floor(p + 0.5) : p);
}

}  // namespace

namespace dsp {

// Level and direction are inputs that automatic mode overwrites. A failure clears the count and
// the speeds, but leaves the pulse positions, level and direction as they then stand.
int32_t markerSearch(MarkerSource& source, int32_t frameCount, const int32_t* channelOn, const int32_t* channelType,
                     int32_t* pulseCount, int32_t* pulses, double* turnRpm, int32_t rate, double nominalRpm,
                     double* rpmBegin, double* rpmEnd, int32_t* percentBegin, int32_t* percentEnd, int32_t autoLevel,
                     int32_t* level, int32_t* direction, int32_t windowBegin, int32_t windowEnd, int32_t selectBegin,
                     int32_t selectEnd, int32_t deadFrames, int32_t minSwing, int32_t scanFrames)
{
    if (frameCount < 1 || frameCount > kStoreFrames) return MarkerNoPulse;
    // A scan length of 0 or less, or one beyond the record, means the whole record.
    const int64_t scan = (scanFrames <= 0 || scanFrames > frameCount) ? frameCount : scanFrames;
    *rpmBegin = 0.0;
    *rpmEnd = 0.0;
    *percentBegin = 0;
    *percentEnd = 0;

    // Needed for late failures too, when the count or the speeds have already been written: a
    // single pulse sets the count to 1 and this puts it back to 0.
    auto fail = [&](int32_t result) {
        *pulseCount = 0;
        *rpmBegin = 0.0;
        *rpmEnd = 0.0;
        *percentBegin = 0;
        *percentEnd = 0;
        return result;
    };

    int slot = -1;
    for (int c = 0; c < kChannelsPerFrame; ++c) {
        if (channelOn[c] == 1 && channelType[c] == kTypeMarker) {
            if (slot >= 0) return fail(MarkerSeveralChannels);
            slot = c;
        }
    }
    if (slot < 0) return fail(MarkerNoChannel);

    if (autoLevel == 1) {
        const CodeStats stats = source.stats(slot, scan);
        const int32_t largest = stats.largest;
        const int32_t smallest = stats.smallest;
        if (largest - smallest < minSwing) return fail(MarkerSwingTooSmall);
        // The pulses are taken to point to the side farther from the mean, and the level is set
        // halfway. With codes from 0 to 1000 and a mean of 100, the distances are 900 and 100,
        // giving direction 1 and level 500. Equal distances give -1.
        const double mean = static_cast<double>(stats.sum) / static_cast<double>(scan);
        *direction = std::trunc(largest - mean) > std::trunc(mean - smallest) ? 1 : -1;
        *level = smallest + (largest - smallest) / 2;
    }
    // Any direction other than +1 searches downward pulses, as -1 does.
    const int32_t dir = *direction == 1 ? 1 : -1;
    // A negative dead time would step back onto the pulse just found and store it again.
    const int64_t dead = std::max<int32_t>(deadFrames, 0);

    bool full = false;
    const int32_t found = source.find(slot, scan, *level, dir, dead, pulses, full);
    if (full) return fail(MarkerTooManyPulses);
    *pulseCount = found;
    if (found == 0) return fail(MarkerNoPulse);
    if (found == 1) return fail(MarkerOnePulse);

    const SpeedWindow range = speedWindow(windowBegin, windowEnd, selectBegin, selectEnd);
    double begin = 0.0;
    // Takes the first revolution that lies wholly in range; the speed stays 0 if there is none.
    for (int32_t i = 0; i + 1 < found; ++i) {
        if (range.contains(pulses[i], pulses[i + 1])) {
            begin = revolutionRpm(rate, pulses[i], pulses[i + 1]);
            break;
        }
    }
    double end = 0.0;
    // The same search from the end. If only one revolution is in range, both loops find that one.
    for (int32_t i = found - 1; i >= 1; --i) {
        if (range.contains(pulses[i - 1], pulses[i])) {
            end = revolutionRpm(rate, pulses[i - 1], pulses[i]);
            break;
        }
    }
    *percentBegin = percentOfNominal(begin, nominalRpm, true);
    *percentEnd = percentOfNominal(end, nominalRpm, false);
    // Speeds that differ by less than 2 % count as one speed.
    if (end == 0.0) {
        // Here no revolution counted or the rate was not positive, so begin is 0 as well; the
        // branch keeps the division below from having a zero divisor.
        end = begin;
    } else {
        // The cut toward zero widens the band to just under 2 %: 3050 against 3000 gives 1.67, cut
        // to 1, and end becomes 3050, while 3090 gives about 3 and both speeds stay. The
        // percentages were computed before this and keep their own values.
        const double diff = std::trunc(begin / end * 100.0 - 100.0);
        if (diff >= -1.0 && diff <= 1.0) end = begin;
    }
    *rpmBegin = begin;
    *rpmEnd = end;

    if (begin > 10000.0) return fail(MarkerFirstAbove10000);
    if (nominalRpm > 0.0) {
        if (begin > 10.0 * nominalRpm) return fail(MarkerFirstAboveNominal);
        if (end > 10.0 * nominalRpm) return fail(MarkerLastAboveNominal);
    }

    // Entry i belongs to the revolution from pulse i to pulse i + 1. Entries out of range are not
    // written and keep what the caller had there.
    for (int32_t i = 0; i + 1 < found; ++i) {
        if (range.contains(pulses[i], pulses[i + 1])) turnRpm[i] = revolutionRpm(rate, pulses[i], pulses[i + 1]);
    }
    return MarkerFound;
}

}  // namespace dsp

namespace {

// The marker read straight from the frames.
class FramesMarker final : public MarkerSource {
public:
    explicit FramesMarker(const int16_t* frames) : frames_(frames) {}
    // The scan is a count, the last index is inclusive, hence the minus 1.
    CodeStats stats(int slot, int64_t scan) override { return codeStats(ChannelSamples(frames_, slot), 0, scan - 1); }
    int32_t find(int slot, int64_t scan, int32_t level, int32_t direction, int64_t dead, int32_t* pulses,
                 bool& full) override
    {
        return findPulses(ChannelSamples(frames_, slot), scan, level, direction, dead, pulses, full);
    }

private:
    // Borrowed from the caller, who must keep the frames alive during the search.
    const int16_t* frames_;
};

}  // namespace

extern "C" QUANDRELL_API int32_t Otmetchick(const int16_t* frames, int32_t frameCount,
                                            const int32_t* channelOn, const int32_t* channelType,
                                            int32_t* pulseCount, int32_t* pulses, double* turnRpm,
                                            int32_t rate, double nominalRpm, double* rpmBegin,
                                            double* rpmEnd, int32_t* percentBegin,
                                            int32_t* percentEnd, int32_t autoLevel, int32_t* level,
                                            int32_t* direction, int32_t windowBegin,
                                            int32_t windowEnd, int32_t selectBegin,
                                            int32_t selectEnd, int32_t deadFrames,
                                            int32_t minSwing, int32_t scanFrames) noexcept
{
    // Only stores the pointer; no frame is read until markerSearch has accepted the frame count.
    FramesMarker source(frames);
    return markerSearch(source, frameCount, channelOn, channelType, pulseCount, pulses, turnRpm, rate, nominalRpm,
                        rpmBegin, rpmEnd, percentBegin, percentEnd, autoLevel, level, direction, windowBegin,
                        windowEnd, selectBegin, selectEnd, deadFrames, minSwing, scanFrames);
}

extern "C" QUANDRELL_API int32_t CutSignal(int16_t* frames, int32_t frameCount,
                                           const int32_t* channelOn, int32_t pulseCount,
                                           const int32_t* pulses, int32_t* turnCount,
                                           int32_t* rate, int32_t moduleRate, double* lineStep,
                                           double* rotationFreq, double nominalRpm,
                                           double* duration) noexcept
{
    constexpr int32_t kCut = 0;
    // Also returned when there are fewer than two pulses, although the outputs are then filled
    // from the module rate.
    constexpr int32_t kNotCut = 1;
    if (frameCount < 1 || frameCount > kStoreFrames || pulseCount < 0 || pulseCount > kMaxPulses) return kNotCut;

    if (pulseCount < 2) {
        // Guards the integer division below as well. That division gives whole seconds: 2500
        // frames at 1000 per second give 2.
        if (moduleRate <= 0) return kNotCut;
        *turnCount = 0;
        *rate = moduleRate;
        *lineStep = static_cast<double>(moduleRate) / frameCount;
        *rotationFreq = nominalRpm / 60.0;
        *duration = static_cast<double>(frameCount / moduleRate);
        return kNotCut;
    }

    const int64_t first = pulses[0];
    const int64_t last = pulses[pulseCount - 1];
    // Only the outer two pulses are checked, as no others are used.
    if (*rate <= 0 || first < 0 || last >= frameCount || last <= first) return kNotCut;

    // The span from first to last pulse, both included, is spread over the whole record. Pulses at
    // 100 and 599 in 1000 frames give a step of 0.5, so a rate of 10000 becomes 20000.
    const double step = static_cast<double>(last - first + 1) / frameCount;
    const int32_t newRate = truncSaturate<int32_t>(*rate / step);
    if (newRate <= 0) return kNotCut;

    // Allocated before any sample or output changes, so a failure here leaves everything as it
    // was.
    const std::unique_ptr<int16_t[]> resampled = channelScratch(frameCount);
    if (!resampled) return kNotCut;
    for (int c = 0; c < kChannelsPerFrame; ++c) {
        if (channelOn[c] != 1) continue;
        ChannelSamplesMut channel(frames, c);
        for (int64_t j = 0; j < frameCount; ++j) {
            // Takes the sample at or before the computed place, without interpolation; the minimum
            // keeps rounding from running past the last pulse.
            const int64_t from = std::min<int64_t>(static_cast<int64_t>(first + j * step), last);
            // Written to scratch first because later frames may need samples already passed: with
            // first 0 and step 0.5, frame 2 reads sample 1, which writing in place would have
            // replaced.
            resampled[j] = channel[from];
        }
        for (int64_t j = 0; j < frameCount; ++j) channel[j] = resampled[j];
    }

    *turnCount = pulseCount - 1;
    *rate = newRate;
    *lineStep = static_cast<double>(newRate) / frameCount;
    *rotationFreq = (pulseCount - 1) * *lineStep;
    *duration = static_cast<double>(frameCount / newRate);
    // The record now holds whole turns, so the rotation frequency is exactly turnCount line steps.
    // The pulse positions are not converted and still refer to the old samples.
    return kCut;
}

extern "C" QUANDRELL_API int32_t ShiftSignal(int16_t* frames, int32_t frameCount, int32_t channel,
                                             int32_t degrees, int32_t pulseCount,
                                             const int32_t* /*unusedPulses*/) noexcept
{
    if (frameCount < 1 || frameCount > kStoreFrames || !validChannel(channel) || pulseCount < 0) return 0;
    // Widened before adding 1, so that the largest pulse count cannot overflow.
    const int64_t perRevolution = frameCount / (static_cast<int64_t>(pulseCount) + 1);
    // With 36000 frames and 9 pulses a revolution has 3600 frames, or 10 per degree, so 90 degrees
    // shift by 900. Below 360 frames per revolution the inner division gives 0 and nothing moves.
    const int64_t shift = (std::llabs(static_cast<int64_t>(degrees)) * (perRevolution / 360)) % frameCount;
    if (shift == 0) return 0;

    ChannelSamplesMut samples(frames, channel - 1);
    const std::unique_ptr<int16_t[]> copy = channelScratch(frameCount);
    if (!copy) return 0;
    for (int64_t j = 0; j < frameCount; ++j) copy[j] = samples[j];
    // A negative angle moves the samples toward the beginning, a positive one toward the end.
    const int64_t offset = degrees < 0 ? shift : frameCount - shift;
    // Samples pushed off one end come back at the other. With 10 frames and a shift of 3, a
    // positive angle has offset 7 and puts old sample 0 at 3; a negative one has offset 3 and puts
    // old sample 3 at 0.
    for (int64_t j = 0; j < frameCount; ++j) samples[j] = copy[(j + offset) % frameCount];
    return 0;
}
