// Marker pulses and speeds, resampling to whole revolutions, circular shift.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "DspTestSupport.h"
#include "Quandrell.h"

using dsptest::Channels;
using dsptest::Record;

namespace {

constexpr int kMarker = 5;  // channel carrying the marker
// Negative start value that none of the speeds expected here can equal, so an element still
// holding it was not written.
constexpr double kUntouched = -777.0;

// A marker channel with rectangular pulses of `width` frames at the given frame indices.
Record markerRecord(int64_t frames, const std::vector<int64_t>& starts, int width = 20, int16_t high = 5000)
{
    // Only the far end of a pulse is clipped to the record, so the starts must not be negative.
    // The level of 2500 expected for pulses of 5000 rests on the frames between them being 0.
    Record r(frames);
    for (int64_t s : starts)
        for (int64_t i = s; i < s + width && i < frames; ++i) r.at(i, kMarker) = high;
    return r;
}

std::vector<int64_t> everyN(int64_t first, int64_t step, int count)
{
    // everyN(100, 1920, 3) gives 100, 2020, 3940.
    std::vector<int64_t> v;
    for (int k = 0; k < count; ++k) v.push_back(first + k * step);
    return v;
}

// One call of Otmetchick with the program's usual arguments, each changeable.
struct MarkerCall {
    // The record is held by reference and must outlive the call object. The constructor only sets
    // defaults; a test changes fields between construction and run().
    explicit MarkerCall(Record& r) : record(r)
    {
        channels.use(kMarker, 3);
        // The window counts frames from 1, so 1..count() is the whole record, while pulse
        // positions are 0-based frame indices.
        windowEnd = r.count();
        // Revolutions lie between neighbouring pulses, so 10,000 pulse positions need room for at
        // most 9,999 speeds.
        turnRpm.assign(9999, kUntouched);
        pulses.assign(10000, -1);
    }
    int32_t run()
    {
        // level and direction go in by address: with autoLevel 1 the tests read back what the call
        // found, with autoLevel 0 the caller's own values are used.
        return Otmetchick(record.ptr(), record.count(), channels.on.data(), channels.type(), &pulseCount,
                          pulses.data(), turnRpm.data(), rate, nominalRpm, &rpmBegin, &rpmEnd, &percentBegin,
                          &percentEnd, autoLevel, &level, &direction, windowBegin, windowEnd, selectBegin,
                          selectEnd, deadFrames, minSwing, scanFrames);
    }

    Record& record;
    Channels channels;
    int32_t rate = 4800;
    // At 4800 frames per second 150 rpm is 4800 * 60 / 150 = 1920 frames per revolution, the pulse
    // spacing most tests use.
    double nominalRpm = 150.0;
    int32_t autoLevel = 1;
    int32_t level = 0;
    // 1 for pulses that rise from the base, -1 for pulses that drop from it.
    int32_t direction = 0;
    int32_t windowBegin = 1;
    int32_t windowEnd = 0;
    // 0..0 means no selection, and the window decides which revolutions count. A selection such as
    // 1500..5000 narrows that down.
    int32_t selectBegin = 0;
    int32_t selectEnd = 0;
    int32_t deadFrames = 50;
    // Smallest difference between the marker's highest and lowest code that is accepted; a swing
    // equal to it still passes.
    int32_t minSwing = 100;
    // 0 scans the whole record, as do a negative value and one beyond the record's end.
    int32_t scanFrames = 0;
    // The results start at -1 because 0 is what a failed search writes: -1 afterwards means the
    // call did not touch them.
    int32_t pulseCount = -1;
    std::vector<int32_t> pulses;
    std::vector<double> turnRpm;
    double rpmBegin = -1, rpmEnd = -1;
    int32_t percentBegin = -1, percentEnd = -1;
};

}  // namespace

TEST(Otmetchick, PulsesEvery1920FramesAt4800HzAre150Rpm)
{
    // The last pulse starts at 100 + 10 * 1920 = 19300 and ends well before frame 19700, so all
    // eleven are complete.
    Record r = markerRecord(10 * 1920 + 500, everyN(100, 1920, 11));
    MarkerCall call(r);
    ASSERT_EQ(call.run(), 0);
    // Halfway between the base of 0 and the pulse height of 5000.
    EXPECT_EQ(call.level, 2500);
    EXPECT_EQ(call.direction, 1);
    ASSERT_EQ(call.pulseCount, 11);
    for (int k = 0; k < 11; ++k) EXPECT_EQ(call.pulses[k], 100 + k * 1920);
    EXPECT_DOUBLE_EQ(call.rpmBegin, 150.0);
    EXPECT_DOUBLE_EQ(call.rpmEnd, 150.0);
    EXPECT_EQ(call.percentBegin, 100);
    EXPECT_EQ(call.percentEnd, 100);
    // Each of the ten whole revolutions gets its speed; nothing past them is written.
    for (int k = 0; k < 10; ++k) EXPECT_DOUBLE_EQ(call.turnRpm[k], 150.0) << k;
    // Eleven pulses bound ten revolutions, elements 0..9, so element 10 is the first that must
    // stay as it was.
    EXPECT_EQ(call.turnRpm[10], kUntouched);
}

TEST(Otmetchick, SpeedRampGivesDifferentFirstAndLastSpeed)
{
    // Intervals shrink from 1920 to 1560 frames: 150 rpm rising to 4800 * 60 / 1560 rpm.
    std::vector<int64_t> starts{100};
    // The interval is 1920 - 40 * k: 1920 for k = 0, 1760 for k = 4 and 1560 for k = 9, which
    // makes eleven pulses and ten revolutions.
    for (int k = 0; k < 10; ++k) starts.push_back(starts.back() + 1920 - 40 * k);
    Record r = markerRecord(starts.back() + 400, starts);
    MarkerCall call(r);
    ASSERT_EQ(call.run(), 0);
    EXPECT_DOUBLE_EQ(call.rpmBegin, 150.0);
    // 288000 / 1560 is 184.6 rpm, or 1.2308 times the nominal 150, which gives the 123 percent
    // below.
    EXPECT_NEAR(call.rpmEnd, 4800.0 * 60.0 / 1560.0, 1e-9);
    EXPECT_EQ(call.percentBegin, 100);
    EXPECT_EQ(call.percentEnd, 123);  // 184.6 % of nominal, truncated
    EXPECT_NEAR(call.turnRpm[4], 4800.0 * 60.0 / 1760.0, 1e-9);
}

TEST(Otmetchick, ReachesEveryResultCode)
{
    struct Case {
        const char* name;
        int expected;
        std::function<void(MarkerCall&)> tweak;
        // Used by the cases that give no starts of their own: pulses at 100, 2020, 3940, 5860 and
        // 7780, four revolutions of 150 rpm.
        std::vector<int64_t> starts = everyN(100, 1920, 5);
        int64_t frames = 5 * 1920 + 300;
    };
    // Each case must trip its own check and none of the others. With nominal 10, 150 rpm exceeds
    // the limit of 100 at once (code 7). With nominal 100 the first revolution passes at 150 rpm,
    // but the last, 160 frames long, is 1800 rpm against a limit of 1000 (code 8). The 10,001
    // pulses stand two frames apart, so the dead time has to be 0 or most of them would be
    // skipped.
    const std::vector<Case> cases = {
        {"found", 0, [](MarkerCall&) {}},
        {"marker channel off", 1, [](MarkerCall& c) { c.channels.on[kMarker - 1] = 0; }},
        {"two marker channels", 2, [](MarkerCall& c) { c.channels.use(9, 3); }},
        {"10,000 pulses", 3, [](MarkerCall& c) { c.deadFrames = 0; }, everyN(0, 2, 10001), 20010},
        {"level above every code", 4,
         [](MarkerCall& c) {
             // Automatic mode would work out a level of its own, so it has to be off for 6000,
             // above the pulse height of 5000, to take effect.
             c.autoLevel = 0;
             c.level = 6000;
             c.direction = 1;
         }},
        {"one pulse", 5, [](MarkerCall&) {}, {300}},
        {"above 10,000 rpm", 6,
         [](MarkerCall& c) {
             // 500 frames at this rate are 100000 * 60 / 500 = 12000 rpm. The nominal speed of
             // 5000 keeps that below ten times nominal, so code 6 is reached and not code 7.
             c.rate = 100000;
             c.nominalRpm = 5000;
         },
         everyN(100, 500, 5), 3000},
        {"first revolution above ten times nominal", 7, [](MarkerCall& c) { c.nominalRpm = 10; }},
        {"last revolution above ten times nominal", 8, [](MarkerCall& c) { c.nominalRpm = 100; },
         {100, 2020, 3940, 4100}, 5000},
        {"swing below the minimum", 9, [](MarkerCall& c) { c.minSwing = 5001; }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Pulses two frames apart need a width of 1: at 20 frames they would run together into one
        // long pulse. Only the 10,001-pulse case has that many starts.
        Record r = markerRecord(tc.frames, tc.starts, tc.starts.size() > 6000 ? 1 : 20);
        MarkerCall call(r);
        tc.tweak(call);
        EXPECT_EQ(call.run(), tc.expected);
        // A search that fails clears the count, speeds and percentages to 0 but leaves the
        // per-revolution speeds alone, so callers must go by the result code before reading those.
        if (tc.expected != 0) {
            EXPECT_EQ(call.pulseCount, 0);
            EXPECT_EQ(call.rpmBegin, 0.0);
            EXPECT_EQ(call.rpmEnd, 0.0);
            EXPECT_EQ(call.percentBegin, 0);
            EXPECT_EQ(call.percentEnd, 0);
            EXPECT_EQ(call.turnRpm[0], kUntouched);
        }
    }
}

TEST(Otmetchick, ScanCoversTheFirstScanFramesOnly)
{
    Record r = markerRecord(10 * 1920 + 500, everyN(100, 1920, 11));
    // Of the pulses at 100, 2020, 3940 and 5860 the first three start within 4000 frames. The
    // other three values stand for the whole record.
    for (auto [scan, pulses] : std::vector<std::pair<int32_t, int32_t>>{{0, 11}, {4000, 3}, {-5, 11}, {1 << 30, 11}}) {
        MarkerCall call(r);
        call.scanFrames = scan;
        ASSERT_EQ(call.run(), 0) << scan;
        EXPECT_EQ(call.pulseCount, pulses) << scan;
    }
}

TEST(Otmetchick, SwingOfExactlyTheMinimumIsAccepted)
{
    // The pulse height equals the minimum swing. With a single pulse the two outcomes differ: 5
    // when the swing is accepted, 9 when it is refused.
    Record r = markerRecord(4000, {1000}, 20, 100);
    MarkerCall call(r);
    call.minSwing = 100;
    EXPECT_EQ(call.run(), 5);  // one pulse, not "swing too small"
}

TEST(Otmetchick, DegenerateArgumentsAreGuarded)
{
    struct Case {
        const char* name;
        std::function<void(MarkerCall&)> tweak;
        double rpm;
        int32_t percent;
    };
    // All three calls succeed with eleven pulses, since finding pulses needs neither rate nor
    // nominal speed. Rate 0 yields speed 0, while nominal 0 still yields 150 rpm and only the
    // percentage becomes 0.
    const std::vector<Case> cases = {
        // A negative dead time must not find the same pulse again and again.
        {"negative dead time", [](MarkerCall& c) { c.deadFrames = -50; }, 150.0, 100},
        // No nominal speed: no share of it and no range check.
        {"nominal speed 0", [](MarkerCall& c) { c.nominalRpm = 0.0; }, 150.0, 0},
        {"rate 0", [](MarkerCall& c) { c.rate = 0; }, 0.0, 0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Record r = markerRecord(10 * 1920 + 500, everyN(100, 1920, 11));
        MarkerCall call(r);
        tc.tweak(call);
        ASSERT_EQ(call.run(), 0);
        EXPECT_EQ(call.pulseCount, 11);
        EXPECT_DOUBLE_EQ(call.rpmBegin, tc.rpm);
        EXPECT_DOUBLE_EQ(call.rpmEnd, tc.rpm);
        EXPECT_EQ(call.percentBegin, tc.percent);
        EXPECT_EQ(call.percentEnd, tc.percent);
    }
}

TEST(Otmetchick, SpeedsWithinTwoPercentCountAsOne)
{
    // 1015 frames per second: 609 frames are 100 rpm, 600 frames 101.5 rpm.
    Record r = markerRecord(2000, {50, 659, 1259});
    MarkerCall call(r);
    call.rate = 1015;
    call.nominalRpm = 100.0;
    ASSERT_EQ(call.run(), 0);
    // The speeds are 1.5 percent apart, so the first one is reported for both ends. The
    // percentages are not evened out: the last stays at 101.5, truncated to 101.
    EXPECT_DOUBLE_EQ(call.rpmBegin, 100.0);
    EXPECT_DOUBLE_EQ(call.rpmEnd, 100.0);
    EXPECT_EQ(call.percentBegin, 100);
    EXPECT_EQ(call.percentEnd, 101);
}

TEST(Otmetchick, OnlyRevolutionsInsideTheWindowOrSelectionCount)
{
    // Rate 1000, nominal 60 rpm: each 1000-frame revolution is 60 rpm, 100 %. The pulse
    // positions (frame indices) are compared with the window's frame numbers as they stand.
    struct Case {
        const char* name;
        std::vector<int64_t> starts;
        int width;
        int32_t windowEnd, selectBegin, selectEnd;
        // Expected for the last speed too, as the counted revolutions all run at 60 rpm; 0 when
        // none counts.
        double rpmBegin;
        std::vector<double> turnRpm;  // elements 0..3; kUntouched where nothing is written
    };
    const double u = kUntouched;
    const std::vector<Case> cases = {
        {"whole window", {1000, 2000, 3000}, 20, 5000, 0, 0, 60.0, {60, 60, u, u}},
        {"selection from frame 1500 holds the second revolution", {1000, 2000, 3000}, 20, 5000, 1500, 5000, 60.0,
         {u, 60, u, u}},
        {"revolution ending on the window's end counts", {1000, 2000, 3000}, 20, 3000, 0, 0, 60.0, {60, 60, u, u}},
        {"window ending at frame 2000", {1000, 2000, 3000}, 20, 2000, 0, 0, 60.0, {60, u, u, u}},
        {"window ending before the first revolution does", {1000, 2000, 3000}, 20, 1999, 0, 0, 0.0, {u, u, u, u}},
        // A pulse at frame index 0 starts before frame 1: its revolution is left out.
        {"pulse in the first frame", {0, 1000, 2000}, 20, 5000, 0, 0, 60.0, {u, 60, u, u}},
        // The record begins 60 frames into a 100-frame pulse: the first, short revolution
        // (940 frames) is left out and the speed does not seem to change.
        {"record starting inside a pulse", {-60, 940, 1940, 2940, 3940}, 100, 5000, 0, 0, 60.0, {u, 60, 60, 60}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Record r(5000);
        // A pulse starting at -60 is drawn from index 0, leaving its last 40 frames in the record.
        // The far end is not clipped here, so each pulse must end before frame 5000.
        for (int64_t s : tc.starts)
            for (int64_t i = std::max<int64_t>(s, 0); i < s + tc.width; ++i) r.at(i, kMarker) = 5000;
        MarkerCall call(r);
        call.rate = 1000;
        call.nominalRpm = 60.0;
        call.windowEnd = tc.windowEnd;
        call.selectBegin = tc.selectBegin;
        call.selectEnd = tc.selectEnd;
        // The result is 0 even where no revolution lies inside the window: the pulses were found,
        // and only the speeds stay 0.
        ASSERT_EQ(call.run(), 0);
        EXPECT_DOUBLE_EQ(call.rpmBegin, tc.rpmBegin);
        EXPECT_DOUBLE_EQ(call.rpmEnd, tc.rpmBegin);
        EXPECT_EQ(call.percentBegin, tc.rpmBegin > 0 ? 100 : 0);
        EXPECT_EQ(call.percentEnd, tc.rpmBegin > 0 ? 100 : 0);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(call.turnRpm[k], tc.turnRpm[k]) << k;
    }
}

TEST(Otmetchick, DownwardPulsesInAutomaticMode)
{
    Record r(8000);
    // The base is 3000 and the pulses drop to 0, so the level lies at 1500 and a pulse starts at
    // its first low frame.
    r.fill(kMarker, 3000);
    for (int64_t s : {500, 2500, 4500, 6500})
        for (int64_t i = s; i < s + 20; ++i) r.at(i, kMarker) = 0;
    MarkerCall call(r);
    call.rate = 2000;
    call.nominalRpm = 60.0;
    ASSERT_EQ(call.run(), 0);
    EXPECT_EQ(call.direction, -1);
    EXPECT_EQ(call.level, 1500);
    EXPECT_EQ(call.pulses[0], 500);
    EXPECT_DOUBLE_EQ(call.rpmBegin, 60.0);
}

TEST(Otmetchick, BadFrameCountWritesNothing)
{
    Record r = markerRecord(4000, {100, 2000});
    MarkerCall call(r);
    // Called directly because run() passes the record's own frame count, and this test needs 0.
    const int32_t result = Otmetchick(r.ptr(), 0, call.channels.on.data(), call.channels.type(), &call.pulseCount,
                                      call.pulses.data(), call.turnRpm.data(), 4800, 150, &call.rpmBegin,
                                      &call.rpmEnd, &call.percentBegin, &call.percentEnd, 1, &call.level,
                                      &call.direction, 1, 4000, 0, 0, 50, 100, 0);
    EXPECT_NE(result, 0);
    // Unlike the failures with codes 1 to 9, a refused frame count leaves even the pulse count and
    // speeds at their start values.
    EXPECT_EQ(call.pulseCount, -1);
    EXPECT_EQ(call.rpmBegin, -1);
}

// ---- CutSignal ----------------------------------------------------------------------------

namespace {

// turnCount and the doubles start at values no successful call here gives, which shows whether
// they were written. rate is both input and output: the record's rate goes in, the rate after
// resampling comes out.
struct CutOutputs {
    int32_t turnCount = -5;
    int32_t rate = 1000;
    double lineStep = -1, rotationFreq = -1, duration = -1;
};

Record rampRecord(int64_t frames, int channel)
{
    // Each sample holds its own frame index, so after a call its value tells which frame it came
    // from. The codes are 16-bit, so this works up to 32768 frames.
    Record r(frames);
    for (int64_t i = 0; i < frames; ++i) r.at(i, channel) = static_cast<int16_t>(i);
    return r;
}

}  // namespace

TEST(CutSignal, ResamplesTheEnabledChannelsOntoTheRevolutionsBetweenFirstAndLastPulse)
{
    Record r = rampRecord(1000, 2);
    for (int64_t i = 0; i < 1000; ++i) r.at(i, 3) = static_cast<int16_t>(i);
    Channels ch;
    ch.use(2, 1);  // channel 3 stays off
    // Both end pulses are included: 100..599 is 500 frames, spread over the record's 1000, hence
    // half a frame per sample.
    const std::vector<int32_t> pulses{100, 350, 599};  // 500 frames, two revolutions
    CutOutputs out;
    ASSERT_EQ(CutSignal(r.ptr(), 1000, ch.on.data(), 3, pulses.data(), &out.turnCount, &out.rate, 4800,
                        &out.lineStep, &out.rotationFreq, 150.0, &out.duration),
              0);
    // Step 0.5 frame: sample j comes from frame index trunc(100 + j / 2).
    for (int64_t j : {0, 1, 2, 3, 500, 999}) EXPECT_EQ(r.at(j, 2), 100 + j / 2) << j;
    // Channel 3 held the same ramp but is off, so it keeps 999 where channel 2 now has 599.
    EXPECT_EQ(r.at(999, 3), 999);
    EXPECT_EQ(out.turnCount, 2);
    // Twice as many samples cover the same time, so the rate doubles to 2000. The line step is
    // 2000 / 1000 frames = 2, and two revolutions of 500 samples each make 4 per second.
    EXPECT_EQ(out.rate, 2000);
    EXPECT_DOUBLE_EQ(out.lineStep, 2.0);
    EXPECT_DOUBLE_EQ(out.rotationFreq, 4.0);
    EXPECT_DOUBLE_EQ(out.duration, 0.0);
}

TEST(CutSignal, WithoutTwoPulsesKeepsTheSamplesAndTakesTheModuleRate)
{
    // A single pulse bounds no revolution, so it is treated like none.
    for (int32_t pulseCount : {0, 1}) {
        SCOPED_TRACE(pulseCount);
        Record r = rampRecord(9600, 2);
        const Record before = r;
        Channels ch;
        ch.use(2, 1);
        const std::vector<int32_t> pulses{500};
        CutOutputs out;
        EXPECT_EQ(CutSignal(r.ptr(), 9600, ch.on.data(), pulseCount, pulses.data(), &out.turnCount, &out.rate,
                            4800, &out.lineStep, &out.rotationFreq, 150.0, &out.duration),
                  1);
        EXPECT_EQ(r.data, before.data);
        EXPECT_EQ(out.turnCount, 0);
        EXPECT_EQ(out.rate, 4800);
        // With no revolutions to measure, the values follow from the module rate and nominal
        // speed: 4800 / 9600 = 0.5 per line, 150 / 60 = 2.5 revolutions per second, 9600 / 4800 =
        // 2 seconds.
        EXPECT_DOUBLE_EQ(out.lineStep, 0.5);
        EXPECT_DOUBLE_EQ(out.rotationFreq, 2.5);
        EXPECT_DOUBLE_EQ(out.duration, 2.0);
    }
}

TEST(CutSignal, BadArgumentsChangeNothing)
{
    struct Case {
        const char* name;
        int32_t frameCount;
        std::vector<int32_t> pulses;
        int32_t rate;
        int32_t moduleRate;
    };
    // Pulse 1000 is one past the last index, 999. The module rate matters only without pulses, so
    // its zero case passes an empty list.
    const std::vector<Case> cases = {
        {"pulse past the record", 1000, {100, 1000}, 1000, 4800},
        {"negative pulse", 1000, {-1, 500}, 1000, 4800},
        {"pulses out of order", 1000, {600, 100}, 1000, 4800},
        {"rate zero", 1000, {100, 600}, 0, 4800},
        {"module rate zero without pulses", 1000, {}, 1000, 0},
        {"no frames", 0, {100, 600}, 1000, 4800},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Record r = rampRecord(1000, 2);
        const Record before = r;
        Channels ch;
        ch.use(2, 1);
        CutOutputs out;
        out.rate = tc.rate;
        EXPECT_EQ(CutSignal(r.ptr(), tc.frameCount, ch.on.data(), static_cast<int32_t>(tc.pulses.size()),
                            tc.pulses.data(), &out.turnCount, &out.rate, tc.moduleRate, &out.lineStep,
                            &out.rotationFreq, 150.0, &out.duration),
                  1);
        EXPECT_EQ(r.data, before.data);
        // The result is 1 both here and for a record without two pulses; the outputs tell them
        // apart, as only that other case writes them.
        EXPECT_EQ(out.turnCount, -5);
        EXPECT_EQ(out.lineStep, -1);
    }
}

// ---- ShiftSignal --------------------------------------------------------------------------

TEST(ShiftSignal, RotatesOneChannelByAnAngleOfARevolution)
{
    // 7200 frames, pulseCount 1: 3600 frames per revolution, 10 frames per degree.
    struct Case {
        int32_t degrees;
        int32_t pulseCount;
        int64_t shift;  // new sample j = old sample j - shift (wrapping)
    };
    // A revolution is the frame count divided by pulseCount + 1: 7200 / 20 = 360 frames for 19,
    // but 7200 / 21, about 343, for 20. A count of -1 would divide by 0. Turning by 720 degrees
    // shifts by the full record and so gives back the same samples.
    const std::vector<Case> cases = {
        {90, 1, 900}, {-90, 1, -900}, {0, 1, 0}, {720, 1, 7200}, {-405, 1, -4050},
        {90, 19, 0},   // 360 frames per revolution: one frame per degree
        {90, 20, 0},   // fewer than 360 frames per revolution: nothing moves
        {90, -1, 0},   // no revolution count at all
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.degrees);
        SCOPED_TRACE(tc.pulseCount);
        Record r = rampRecord(7200, 4);
        r.fill(5, 7);
        ShiftSignal(r.ptr(), 7200, 4, tc.degrees, tc.pulseCount, nullptr);
        // For 19 pulses the expected shift is 90 degrees at one frame each, which replaces the 0
        // in the table.
        const int64_t shift = tc.pulseCount == 19 ? 90 : tc.shift;
        // Indices 899 and 900 lie on either side of the wrap for a shift of 900: the old samples
        // 7199 and 0. The second modulo is needed because % keeps the sign: for j = 0, -900
        // becomes 6300.
        for (int64_t j : {0, 1, 899, 900, 3600, 7199})
            EXPECT_EQ(r.at(j, 4), ((j - shift) % 7200 + 7200) % 7200) << j;
        // The neighbouring channel shares the frames and must not move or change.
        EXPECT_EQ(r.at(0, 5), 7);
    }
}

TEST(ShiftSignal, BadChannelChangesNothing)
{
    // Channels count from 1 to 32, so these lie just outside at both ends. The whole record is
    // compared, as a wrong offset would land in another channel's samples.
    for (int32_t channel : {0, 33, -1}) {
        Record r = rampRecord(7200, 4);
        const Record before = r;
        ShiftSignal(r.ptr(), 7200, channel, 90, 1, nullptr);
        EXPECT_EQ(r.data, before.data);
    }
}
