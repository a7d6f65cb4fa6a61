// Live checks of the channels and current-meter counting.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "DspTestSupport.h"
#include "Quandrell.h"

using dsptest::Channels;
using dsptest::Record;

namespace {

// Output arrays are filled with this before a call. The checks write 0 or 1 and the meter counts
// start at 0, so an element still at -1 was not written.
constexpr int32_t kUntouched = -1;

// A channel whose codes run from `smallest` to `largest` and back.
Record sweep(int channel, int16_t smallest, int16_t largest)
{
    // Odd frames hold the smallest code and even frames the largest, so both extremes recur
    // throughout the record.
    Record r(200);
    for (int64_t i = 0; i < 200; ++i) r.at(i, channel) = i % 2 ? smallest : largest;
    return r;
}

}  // namespace

TEST(ControlClearance, RunoutGapAndOverloadTable)
{
    struct Case {
        int type;
        int16_t smallest, largest;
        int32_t gapLow, gapHigh, overload;
    };
    // The gap limits follow from 1.25 mV per code: 400 is 500 mV and 3600 is 4500 mV, both still
    // accepted, while 399 (498.75 mV) and 3601 (4501.25 mV) each set a flag. In the gap columns
    // kUntouched means that side was not written, which differs from a written 0.
    const std::vector<Case> cases = {
        {0, 400, 3600, kUntouched, kUntouched, 0},  // 500..4500 mV: inside the working gap
        {0, 399, 3600, 1, kUntouched, 0},           // touching the shaft
        {0, 1, 3600, 1, kUntouched, 0},
        {0, 0, 3600, 0, kUntouched, 0},             // 0 mV: no reading, not touching
        {0, -8000, 3600, 0, kUntouched, 0},
        {0, 400, 3601, kUntouched, 1, 0},           // too far from the shaft
        {0, 400, 7999, kUntouched, 1, 0},
        {0, 400, 8000, kUntouched, 0, 1},           // overload, not a gap reading
        {3, 400, 8000, kUntouched, kUntouched, 0},  // a marker may reach 8000
        {1, 0, 8000, kUntouched, kUntouched, 1},    // any other channel may not
        {1, 0, 7999, kUntouched, kUntouched, 0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << "type " << tc.type << " codes " << tc.smallest << ".." << tc.largest);
        Record r = sweep(7, tc.smallest, tc.largest);
        Channels ch;
        ch.use(7, tc.type);
        std::array<int32_t, 32> low, high;
        low.fill(kUntouched);
        high.fill(kUntouched);
        EXPECT_EQ(ControlClearance(r.count(), r.ptr(), ch.on.data(), ch.type(), low.data(), high.data()),
                  tc.overload);
        EXPECT_EQ(low[6], tc.gapLow);
        EXPECT_EQ(high[6], tc.gapHigh);
    }
}

TEST(ControlClearance, SwitchedOffChannelsAndEmptyRecordsAreNotChecked)
{
    // With type 0 these codes would write 0 to both arrays and report an overload, so a result of
    // 0 with untouched elements shows that the check was skipped.
    Record r = sweep(7, 0, 9000);
    Channels ch;
    ch.use(7, 0);
    std::array<int32_t, 32> low, high;
    low.fill(kUntouched);
    high.fill(kUntouched);
    EXPECT_EQ(ControlClearance(0, r.ptr(), ch.on.data(), ch.type(), low.data(), high.data()), 0);
    // The arrays are not refilled after the empty-record call, so the two checks at the end cover
    // both calls.
    ch.on[6] = 0;
    EXPECT_EQ(ControlClearance(r.count(), r.ptr(), ch.on.data(), ch.type(), low.data(), high.data()), 0);
    EXPECT_EQ(low[6], kUntouched);
    EXPECT_EQ(high[6], kUntouched);
}

TEST(AccountChannelConnect, CodesAtMinus8000FromTheSecondFrameOnMeanNotConnected)
{
    struct Case {
        const char* name;
        int32_t frameCount;
        int16_t firstFrame, rest, oneOther;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"all at -8000 after a normal first frame", 100, 500, -8000, -8000, 1},
        {"below -8000", 100, 0, -8192, -8192, 1},
        {"one code above -8000", 100, -8000, -8000, -7999, 0},
        {"normal signal", 100, 0, 120, 300, 0},
        {"a single frame has nothing to judge by", 1, -8000, -8000, -8000, 0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Record r(100);
        // The order matters: the fill covers all 100 frames, then frame 0 and frame 50 are
        // overwritten with their own codes.
        r.fill(3, tc.rest);
        r.at(0, 3) = tc.firstFrame;
        r.at(50, 3) = tc.oneOther;
        Channels ch;
        ch.use(3, 1);
        ch.use(4, 1);  // a connected neighbour, all codes 0
        std::array<int32_t, 32> flags;
        flags.fill(kUntouched);
        // The result is 1 as soon as channel 3 is unconnected, although channel 4 is connected;
        // the flags tell the two apart. A single frame still writes a 0 flag, whereas zero frames
        // write none.
        EXPECT_EQ(AccountChannelConnect(tc.frameCount, r.ptr(), ch.on.data(), flags.data()), tc.expected);
        EXPECT_EQ(flags[2], tc.expected);
        EXPECT_EQ(flags[3], 0);
        EXPECT_EQ(flags[0], kUntouched);  // switched off
    }
}

TEST(AccountChannelConnect, NoFramesWritesNothing)
{
    Record r(10);
    Channels ch;
    ch.use(3, 1);
    std::array<int32_t, 32> flags;
    flags.fill(kUntouched);
    EXPECT_EQ(AccountChannelConnect(0, r.ptr(), ch.on.data(), flags.data()), 0);
    EXPECT_EQ(flags[2], kUntouched);
}

// ---- Vertuschka ---------------------------------------------------------------------------

namespace {

// Channel number, stored at element 11. The 12 passed as the type to use() is a separate value
// that happens to be equal.
constexpr int kMeter = 12;

// Holds a valid set of arguments that a test may alter between construction and run(). It keeps a
// reference to the record, which must outlive it.
struct MeterCall {
    MeterCall(Record& r) : record(r)
    {
        ch.use(kMeter, 12);
        ch.sens[kMeter - 1] = 2.0f;    // k
        ch.offset[kMeter - 1] = 0.5f;  // b
        pulses.fill(kUntouched);
        rpm.fill(-1.0f);
        flow.fill(-1.0f);
        // Window bounds count frames from 1 and include the end, so 1..count() is the whole
        // record. A selection of 0, 0 leaves that window as it is.
        windowEnd = r.count();
    }
    void run()
    {
        Vertuschka(record.ptr(), ch.on.data(), ch.view.data(), ch.type(), ch.sens.data(), ch.offset.data(), rate,
                   windowBegin, windowEnd, selectBegin, selectEnd, pulses.data(), rpm.data(), flow.data(), 2000,
                   1000);
    }
    int32_t count() const { return pulses[kMeter - 1]; }

    Record& record;
    Channels ch;
    int32_t rate = 1000;
    int32_t windowBegin = 1, windowEnd = 0, selectBegin = 0, selectEnd = 0;
    std::array<int32_t, 32> pulses;
    std::array<float, 32> rpm, flow;
};

// Meter pulses of half a period (at most 50 frames) at `hz` pulses per second (rate 1000), the first at frame index
// `first`; optionally the record begins inside a pulse.
Record meterRecord(double hz, int64_t first, int64_t frames, bool startsInPulse = false)
{
    Record r(frames);
    const int64_t period = static_cast<int64_t>(1000.0 / hz);
    // At 20 Hz the period is 50 frames, so a fixed width of 50 would merge the pulses into one.
    // Half the period, 25, keeps a gap between them.
    const int64_t width = std::min<int64_t>(50, period / 2);
    for (int64_t s = first; s < frames; s += period)
        for (int64_t i = s; i < s + width && i < frames; ++i) r.at(i, kMeter) = 3000;
    // These 30 frames stay a separate pulse only if `first` is greater than 30.
    if (startsInPulse)
        for (int64_t i = 0; i < 30; ++i) r.at(i, kMeter) = 3000;
    return r;
}

}  // namespace

TEST(Vertuschka, PulsesAtFHzGive60FRpm)
{
    for (double hz : {1.0, 5.0, 8.0, 20.0}) {
        SCOPED_TRACE(hz);
        Record r = meterRecord(hz, 100, 10000);
        MeterCall call(r);
        call.run();
        // Counts the starts that fit in the record: at 5 Hz, 9899 / 200 gives 49, plus 1 is 50, at
        // indices 100 to 9900. The meter reports the 49 intervals between them.
        const int starts = static_cast<int>((10000 - 100 - 1) / (1000.0 / hz)) + 1;
        EXPECT_EQ(call.count(), starts - 1);
        EXPECT_FLOAT_EQ(call.rpm[kMeter - 1], static_cast<float>(60.0 * hz));
        // The flow is k times the pulse frequency plus b: 5 Hz gives 5 * 2.0 + 0.5 = 10.5.
        EXPECT_FLOAT_EQ(call.flow[kMeter - 1], static_cast<float>(hz * 2.0 + 0.5));
    }
}

TEST(Vertuschka, APulseCutByTheStartOfTheRangeIsNotAStart)
{
    Record r = meterRecord(5.0, 100, 10000, true);
    MeterCall call(r);
    call.run();
    // Were the cut pulse taken as a start at frame 0, there would be 50 intervals over 9900
    // frames, about 303 rpm instead of 300.
    EXPECT_EQ(call.count(), 49);
    EXPECT_FLOAT_EQ(call.rpm[kMeter - 1], 300.0f);
}

TEST(Vertuschka, OnePulseGivesZero)
{
    // The period is 2000 frames, so the 1500-frame record holds just the start at 100 and no
    // interval. The flow is then 0, not the offset b of 0.5.
    Record r = meterRecord(0.5, 100, 1500);
    MeterCall call(r);
    call.run();
    EXPECT_EQ(call.count(), 0);
    EXPECT_EQ(call.rpm[kMeter - 1], 0.0f);
    EXPECT_EQ(call.flow[kMeter - 1], 0.0f);
}

TEST(Vertuschka, SelectionNarrowsTheRange)
{
    // Starts at 100, 300, ..., 9900; frames 1001..2000 hold the starts at indices 1100..1900.
    Record r = meterRecord(5.0, 100, 10000);
    MeterCall call(r);
    call.selectBegin = 1001;
    call.selectEnd = 2000;
    call.run();
    // Five starts enclose four intervals, 800 frames at rate 1000, which again makes 5 per second
    // or 300 rpm.
    EXPECT_EQ(call.count(), 4);
    EXPECT_FLOAT_EQ(call.rpm[kMeter - 1], 300.0f);
}

TEST(Vertuschka, BadArgumentsAndOtherChannelsWriteNothing)
{
    struct Case {
        const char* name;
        std::function<void(MeterCall&)> tweak;
    };
    // Each tweak spoils one thing in a call that would otherwise count 49 intervals. 1048577 is
    // one frame beyond the store of 1,048,576.
    const std::vector<Case> cases = {
        {"rate 0", [](MeterCall& c) { c.rate = 0; }},
        {"window past the store", [](MeterCall& c) { c.windowEnd = 1048577; }},
        {"window from frame 0", [](MeterCall& c) { c.windowBegin = 0; }},
        {"reversed selection", [](MeterCall& c) { c.selectBegin = 500, c.selectEnd = 100; }},
        {"channel not shown", [](MeterCall& c) { c.ch.view[kMeter - 1] = 0; }},
        {"channel of another type", [](MeterCall& c) { c.ch.type_[kMeter - 1] = 5; }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Record r = meterRecord(5.0, 100, 10000);
        MeterCall call(r);
        tc.tweak(call);
        call.run();
        // Untouched -1 separates a refused call from a valid one that found no interval, which
        // writes 0.
        EXPECT_EQ(call.count(), kUntouched);
        EXPECT_EQ(call.rpm[kMeter - 1], -1.0f);
    }
}
