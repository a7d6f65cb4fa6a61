// While a measurement runs, the checks, the channel maxima and the marker search answer from the
// library's running results: after every tick they equal the full pass over the store as it then
// stands, on the simulated module's ramp and hydro signals, through scrolls of the store and
// runs with other channels and rates. The store, a ring while streaming that takes only the new
// frames, reads after every tick as the library's whole copy of the same moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "model/AnalysisLibrary.h"
#include "model/DllBinding.h"
#include "model/RunState.h"
#include "model/StateProcedures.h"

using namespace runtest;

namespace {

using Phase = modMain::RunState::Phase;

dll::DllExport<decltype(::CopySignalData)> copySignalData{"CopySignalData"};

// The slots of the given channels in frames 1..frames of the store as it reads now differ from
// the library's whole copy of this moment (oldest frame first): the first difference, or "".
std::string differenceFromWholeCopy(const modMain::GlobalState& g, const std::vector<int>& channels)
{
    std::vector<int16_t> whole(static_cast<size_t>(g.DataN) * modMain::ChannelsPerFrame, 0);
    int32_t filled = 0;
    int32_t scrolled = 0;
    copySignalData(whole.data(), &filled, &scrolled);
    if (filled != g.RecordPosition || scrolled != g.RecordFrames)
        return "counts " + std::to_string(filled) + "/" + std::to_string(scrolled) + ", the store's " +
               std::to_string(g.RecordPosition) + "/" + std::to_string(g.RecordFrames);
    for (int32_t f = 1; f <= g.DataN; ++f)
        for (int n : channels) {
            const size_t i = modMain::FrameSlot(f, n);
            if (g.DataSignal[i] != whole[i])
                return "frame " + std::to_string(f) + " channel " + std::to_string(n) + ": " +
                       std::to_string(g.DataSignal[i]) + ", the whole copy " + std::to_string(whole[i]);
        }
    return {};
}

struct Results {
    int32_t overload = 0, disconnected = 0, marker = 0, pulseCount = 0, level = 0, direction = 0;
    std::vector<int32_t> touch, range, disconnect, pulses, maxima, last;
    std::vector<float> means;
    std::vector<double> turnRpm;
    double rpmBegin = 0, rpmEnd = 0;

    bool operator==(const Results&) const = default;
};

Results resultsOf(modMain::AnalysisLibrary& lib, modMain::GlobalState& g)
{
    Results r;
    modMain::PerChannel<int32_t> touch{}, range{};
    r.overload = lib.ControlClearance(g, touch.data(), range.data());
    r.touch.assign(touch.begin(), touch.end());
    r.range.assign(range.begin(), range.end());
    g.ChannelDisconnect.fill(0);
    r.disconnected = lib.AccountChannelConnect(g);
    r.disconnect.assign(g.ChannelDisconnect.begin(), g.ChannelDisconnect.end());
    g.ChannelMax.fill(0);
    g.ChannelMean.fill(0);
    g.ChannelLast.fill(0);
    lib.AccountSignalMax(g);
    r.maxima.assign(g.ChannelMax.begin(), g.ChannelMax.end());
    r.means.assign(g.ChannelMean.begin(), g.ChannelMean.end());
    r.last.assign(g.ChannelLast.begin(), g.ChannelLast.end());
    std::fill(g.OtmetchickPos.begin(), g.OtmetchickPos.end(), -1);
    std::fill(g.OtmetchickFreq.begin(), g.OtmetchickFreq.end(), -1.0);
    r.marker = lib.Otmetchick(g);
    r.pulseCount = g.OtmetchickN;
    r.pulses.assign(g.OtmetchickPos.begin(), g.OtmetchickPos.end());
    r.turnRpm.assign(g.OtmetchickFreq.begin(), g.OtmetchickFreq.end());
    r.rpmBegin = g.FreqRotorBegin;
    r.rpmEnd = g.FreqRotorEnd;
    r.level = g.OtmetchickLevel;
    r.direction = g.OtmetchickDirect;
    return r;
}

struct LiveCase {
    const char* name;
    const char* scenario;
    std::vector<int> channels;
    int32_t rate;
    int32_t frames;
    int32_t block;
    int blocks;  // blocks fed, one a tick
};

class RunLiveResults : public RunTest, public ::testing::WithParamInterface<std::vector<LiveCase>> {};

TEST_P(RunLiveResults, EqualTheFullPassAfterEveryTick)
{
    modMain::AnalysisLibrary full;  // never live: the full pass
    for (const LiveCase& c : GetParam()) {
        SCOPED_TRACE(c.name);
        module(std::string(c.scenario) + "\nclock = virtual");
        streaming({1}, c.frames, c.block);
        for (int n : c.channels) g->ChannelOn[modMain::ChannelSlot(n)] = 1;
        g->ChannelView = g->ChannelOn;
        g->ChannelType[modMain::ChannelSlot(1)] = 3;  // the marker
        g->ChannelType[modMain::ChannelSlot(2)] = 0;  // a runout pair
        g->ChannelType[modMain::ChannelSlot(3)] = 0;
        modMain::AccountChannelOnN(*g);
        g->FreqDescR = c.rate;
        g->WindowBegin = 1;
        g->WindowEnd = c.frames;
        g->OtmetchickAuto = 1;
        pressRecord();
        ASSERT_EQ(w->run().phase(), Phase::Measuring);
        ASSERT_TRUE(w->context().lib.live());
        const auto onChannels = static_cast<uint64_t>(g->ChannelOnN);
        int32_t mostPulses = 0;
        for (int b = 0; b < c.blocks; ++b) {
            feed(static_cast<uint64_t>(c.block) * onChannels);
            tick();
            // A store of whole pages is a ring; another is copied whole, tick after tick.
            ASSERT_EQ(g->DataSignal.ring(), c.frames % 64 == 0);
            ASSERT_EQ(differenceFromWholeCopy(*g, c.channels), "") << "block " << b;
            const Results running = resultsOf(w->context().lib, *g);
            const Results whole = resultsOf(full, *g);
            ASSERT_TRUE(running == whole) << "block " << b << ", pulses " << running.pulseCount << " / "
                                          << whole.pulseCount;
            if (whole.marker == 0) mostPulses = std::max(mostPulses, whole.pulseCount);
        }
        // The hydro unit's marker turns at 150 rpm: its pulses must be there to compare.
        if (std::string(c.scenario) == "signal = hydro") {
            EXPECT_GT(mostPulses, 2) << "no marker pulses found";
        }
        instantClock();
        pressRecord();
        tick();
        ASSERT_EQ(w->run().phase(), Phase::Idle);
        EXPECT_FALSE(w->context().lib.live());
        EXPECT_FALSE(g->DataSignal.ring());  // ordinary memory again once the stream stopped
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunLiveResults,
    ::testing::Values(
        std::vector<LiveCase>{{"ramp", "signal = ramp", {1, 2, 3, 4}, 1000, 4096, 512, 20}},
        std::vector<LiveCase>{{"hydro", "signal = hydro", {1, 2, 3, 4, 5, 6}, 2000, 8192, 1024, 24}},
        // Channels switched on and off between runs, and another rate.
        std::vector<LiveCase>{{"hydro, six channels", "signal = hydro", {1, 2, 3, 4, 5, 6}, 2000, 8192, 1024, 12},
                              {"hydro, three channels", "signal = hydro", {1, 2, 3}, 5000, 8192, 2048, 10},
                              {"ramp, eight channels", "signal = ramp", {1, 2, 3, 5, 8, 13, 21, 32}, 1000, 4096, 1024, 9}},
        // A store of part pages (5000 frames of 64 bytes) between two rings.
        std::vector<LiveCase>{{"ramp, ring", "signal = ramp", {1, 2, 3, 4}, 1000, 4096, 512, 10},
                              {"ramp, part pages", "signal = ramp", {1, 2, 3, 4}, 1000, 5000, 500, 14},
                              {"hydro, ring again", "signal = hydro", {1, 2, 3}, 2000, 8192, 1024, 10}}),
    [](const auto& i) { return "case" + std::to_string(i.index); });

}  // namespace
