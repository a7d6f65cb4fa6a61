// The recompute-and-redraw's order: which library calls and which windows' steps, in which
// order, for which windows open, measuring state, mode and active channel type.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "model/Refresh.h"

using namespace modMain;
using apptest::RecordingView;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Three records are compared: t.lib.calls holds the library calls with their arguments,
// t.host.calls what the host was asked to do, and log the steps of the opened windows. A log line
// is the window's name, then "all" with the mode or "active", and for rotor windows the result
// after "rc".
class RefreshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.lib.passThrough = false;
        // Channel 1 is the active one, channel 2 its partner in the orbit, and channel 3 has the
        // marker type 3.
        channel(1, 1);
        channel(2, 0);
        channel(3, 3);
        g.ActiveChannel = 1;
        g.DataN = 32769;  // half is 16384.5: halves go to even
    }

    void channel(int n, int type)
    {
        g.ChannelOn[ChannelSlot(n)] = 1;
        g.ChannelType[ChannelSlot(n)] = type;
    }

    // Opens a recording window of that kind with the flag a real one sets.
    void open(ViewKind kind, bool WindowOpenFlags::*flag, const char* name)
    {
        // Each view is a heap object of its own, so the pointer handed to the scope stays valid
        // when the vector grows.
        views.push_back(std::make_unique<RecordingView>(S(name), log));
        scopes.push_back(std::make_unique<OpenWindowScope>(g, flag, &t.views, kind, views.back().get()));
    }

    // The library's calls and the windows' steps, as one sequence would tell too little: both.
    apptest::AppTestContext t;
    GlobalState& g = t.g;
    QStringList log;
    std::vector<std::unique_ptr<RecordingView>> views;
    // Declared last, so the scopes are destroyed first, while the views they were given and the
    // flags and registry in t still exist.
    std::vector<std::unique_ptr<OpenWindowScope>> scopes;
};

// The checked parameter line alone brings the AccountProbe call, with no markers or spectrum
// before it. In mode 1 the notice is shown and, as nothing is being measured, unloaded again.
TEST_F(RefreshTest, WithNoWindowOpenOnlyParametersAndTheNoticeRun)
{
    t.host.checked << S("mnuSignalStatusBarParameter");
    RefreshAll(t.ctx, 1);
    EXPECT_EQ(t.lib.calls, QStringList{S("AccountProbe 1 16384")});
    EXPECT_EQ(t.host.calls, (QStringList{S("showWarning"), S("unloadWarning")}));
    EXPECT_EQ(t.host.warning, QStringList{});
    EXPECT_TRUE(log.isEmpty());

    // Without a parameter line nothing is computed at all.
    t.host.checked.clear();
    t.lib.calls.clear();
    RefreshAll(t.ctx, -1);
    EXPECT_TRUE(t.lib.calls.isEmpty());
}

// The notice needs mode 1, no measurement, no scan and no warning already open; each case after
// the first breaks one of these conditions.
TEST_F(RefreshTest, TheWaitingNoticeNeedsModeOneAndAnIdleProgram)
{
    struct Case {
        int mode;
        bool measuring, scanning, warningShown, notice;
    } cases[] = {
        {1, false, false, false, true},  {0, false, false, false, false}, {-1, false, false, false, false},
        {1, true, false, false, false},  {1, false, true, false, false},  {1, false, false, true, false},
    };
    for (const Case& c : cases) {
        t.host.calls.clear();
        t.run.setPhase(c.measuring ? RunState::Phase::Measuring : RunState::Phase::Idle);
        t.host.scanning = c.scanning;
        // Set anew for each case because the refresh changes it. The last case starts with a
        // warning open: no notice is shown, yet the warning is closed by the end.
        g.WarningOpen = c.warningShown;
        RefreshAll(t.ctx, c.mode);
        EXPECT_EQ(t.host.calls.contains(S("showWarning")), c.notice) << c.mode << c.measuring << c.scanning;
        // The notice (or a warning left over) is gone at the end unless a measurement runs.
        EXPECT_EQ(g.WarningOpen, c.measuring && c.warningShown);
    }
}

TEST_F(RefreshTest, MarkersAndSpectrumOnlyForTheSignalSpectrumOrOrbit)
{
    // Windows that need no markers.
    open(ViewKind::Spectrum, &WindowOpenFlags::ViewSpectrumOpen, "Spectrum");
    open(ViewKind::Table, &WindowOpenFlags::ViewTableOpen, "Table");
    RefreshAll(t.ctx, 0);
    EXPECT_FALSE(t.lib.calls.contains(S("Otmetchick")));
    EXPECT_EQ(log, (QStringList{S("Spectrum all 0"), S("Table all 0")}));

    for (auto [kind, flag, name] : {std::tuple{ViewKind::Signal, &WindowOpenFlags::ViewSignalOpen, "Signal"},
                                    std::tuple{ViewKind::Spectr, &WindowOpenFlags::ViewSpectrOpen, "Spectr"}}) {
        open(kind, flag, name);
        t.lib.calls.clear();
        RefreshAll(t.ctx, 0);
        // Taking front() of an empty list is undefined, so the test stops here if nothing was
        // called.
        ASSERT_FALSE(t.lib.calls.isEmpty());
        EXPECT_EQ(t.lib.calls.front(), S("Otmetchick")) << name;
    }
}

// The order has to come from RefreshAll, not from the order of opening. Comparing whole lists also
// catches a window reached twice or left out.
TEST_F(RefreshTest, EveryOpenWindowIsReachedInTheFixedOrder)
{
    // Opened in another order than they are refreshed.
    open(ViewKind::PluginAF, &WindowOpenFlags::PluginAFOpen, "AF");
    open(ViewKind::Marker, &WindowOpenFlags::ViewMarkerOpen, "Marker");
    open(ViewKind::Table, &WindowOpenFlags::ViewTableOpen, "Table");
    open(ViewKind::Parameters, &WindowOpenFlags::ViewParametersOpen, "Parameters");
    open(ViewKind::ColorProperty, &WindowOpenFlags::ViewColorPropertyOpen, "ColorProperty");
    open(ViewKind::SetupFilter, &WindowOpenFlags::SetupFilterOpen, "Filter");
    open(ViewKind::SetupProbe, &WindowOpenFlags::SetupProbeOpen, "Probe");
    open(ViewKind::PlayerSound, &WindowOpenFlags::PlayerSoundOpen, "Player");
    open(ViewKind::FileProperty, &WindowOpenFlags::ViewFilePropertyOpen, "Property");
    open(ViewKind::FormaRotorSpectr, &WindowOpenFlags::ViewFormaRotorSpectrOpen, "FormaRotorSpectr");
    open(ViewKind::FormaRotor, &WindowOpenFlags::ViewFormaRotorOpen, "FormaRotor");
    open(ViewKind::Traectoria, &WindowOpenFlags::ViewTraectoriaOpen, "Traectoria");
    open(ViewKind::Signal, &WindowOpenFlags::ViewSignalOpen, "Signal");
    open(ViewKind::Spectrum, &WindowOpenFlags::ViewSpectrumOpen, "Spectrum");
    open(ViewKind::Spectr, &WindowOpenFlags::ViewSpectrOpen, "Spectr");
    open(ViewKind::PluginVodovod, &WindowOpenFlags::PluginVodovodOpen, "Vodovod");
    // A recognisable result: "rc 4" in the log shows that both rotor windows get the value of the
    // one shared computation.
    t.lib.results[S("FormaRotorAccount")] = 4;

    RefreshAll(t.ctx, 1);
    const QStringList expected{S("Spectr all 1"),      S("Spectrum all 1"),
                               S("Signal all 1"),      S("Traectoria all 1"),
                               S("FormaRotor all 1 rc 4"), S("FormaRotorSpectr all 1 rc 4"),
                               S("Property all 1"),    S("Player all 1"),
                               S("Probe all 1"),       S("Filter all 1"),
                               S("ColorProperty all 1"), S("Parameters all 1"),
                               S("Table all 1"),       S("Marker all 1"),
                               S("Vodovod all 1"),     S("AF all 1")};
    EXPECT_EQ(log, expected);
    // The rotor shape is computed once for its windows.
    EXPECT_EQ(t.lib.calls.count(S("FormaRotorAccount")), 1);

    // While measuring the check-frequency and filter dialogs keep their tables.
    log.clear();
    // The windows stay open, so only the phase differs from the first run. Marker comes after
    // Probe and Filter in the order and still runs, so skipping those two does not end the
    // sequence.
    t.run.setPhase(RunState::Phase::Measuring);
    RefreshAll(t.ctx, 1);
    EXPECT_FALSE(log.contains(S("Probe all 1")));
    EXPECT_FALSE(log.contains(S("Filter all 1")));
    EXPECT_TRUE(log.contains(S("Marker all 1")));
}

// With the orbit open, the channel after the active one is computed too. In the recorded spectrum
// calls the first number is the channel; the second is 1 for the full spectrum and 0 for the DC
// level only.
TEST_F(RefreshTest, TheOrbitPartnerIsComputedBeforeTheActiveChannel)
{
    t.host.checked << S("mnuSignalStatusBarParameter");
    open(ViewKind::Traectoria, &WindowOpenFlags::ViewTraectoriaOpen, "Traectoria");
    open(ViewKind::Signal, &WindowOpenFlags::ViewSignalOpen, "Signal");
    RefreshAll(t.ctx, 0);
    // Markers, the partner, the active channel last (so the shared spectrum and the probe lines
    // are the active channel's), parameters, maxima.
    EXPECT_EQ(t.lib.calls, (QStringList{S("Otmetchick"), S("AccountSpectrFull 2 1"), S("AccountSpectrFull 1 1"),
                                        S("AccountProbe 1 16384"), S("AccountSignalMax")}));

    // The partner is channel active + 1: 16 gives 17, while 32 gives none, as 33 lies past the
    // last channel. With ChannelDifferential 1 the limit is lower: 16 has no partner, 15 still has
    // 16.
    struct Case {
        int active, differential;
        bool partner;
    } cases[] = {{16, 0, true}, {32, 0, false}, {16, 1, false}, {15, 1, true}};
    for (const Case& c : cases) {
        channel(c.active, 1);
        g.ActiveChannel = c.active;
        g.ChannelDifferential = c.differential;
        t.lib.calls.clear();
        RefreshAll(t.ctx, 0);
        EXPECT_EQ(t.lib.calls.contains(S("AccountSpectrFull %1 1").arg(c.active + 1)), c.partner) << c.active;
        EXPECT_TRUE(t.lib.calls.contains(S("AccountSpectrFull %1 1").arg(c.active)));
    }
}

// An open signal window alone needs no spectrum lines, so the call carries 0; checking the
// parameter line turns it into 1 for the same window.
TEST_F(RefreshTest, TheSpectrumIsComputedInFullOnlyForItsViewOrTheParameterLine)
{
    open(ViewKind::Signal, &WindowOpenFlags::ViewSignalOpen, "Signal");
    RefreshAll(t.ctx, 0);
    EXPECT_TRUE(t.lib.calls.contains(S("AccountSpectrFull 1 0")));  // only the DC level
    t.lib.calls.clear();
    t.host.checked << S("mnuSignalStatusBarParameter");
    RefreshAll(t.ctx, 0);
    EXPECT_TRUE(t.lib.calls.contains(S("AccountSpectrFull 1 1")));
}

// No window is open, so the parameter computation is the only library call to expect. Types 3, 7,
// 13 and 16 bring none, type 12 gets the two impulse levels, and the other types listed get the
// probe. The spectrum view's parameter line is enough to ask for it.
TEST_F(RefreshTest, ParameterValuesByTheActiveChannelsType)
{
    t.host.checked << S("mnuSpectrStatusBarParameter");
    // One unit of ImpulseOn or ImpulseOff is 0.8 of a code: 3125 x 0.8 = 2500, and 3128 x 0.8 =
    // 2502.4, passed as 2502.
    g.ImpulseOn = 3125;   // 2500 codes
    g.ImpulseOff = 3128;  // 2502.4 codes -> 2502
    struct Case {
        int type;
        const char* call;
    } cases[] = {
        {3, nullptr},  {7, nullptr},  {13, nullptr}, {16, nullptr}, {12, "Vertuschka 2500 2502"},
        {0, "AccountProbe 4 16384"}, {1, "AccountProbe 4 16384"}, {14, "AccountProbe 4 16384"},
    };
    for (const Case& c : cases) {
        channel(4, c.type);
        g.ActiveChannel = 4;
        t.lib.calls.clear();
        RefreshAll(t.ctx, 0);
        EXPECT_EQ(t.lib.calls, c.call ? QStringList{S(c.call)} : QStringList{}) << c.type;
    }
    // Levels at exactly half a code go to even.
    channel(4, 12);
    g.ImpulseOn = 3;   // 2.4 -> 2
    g.ImpulseOff = 5;  // 4.0
    t.lib.calls.clear();
    RefreshAll(t.ctx, 0);
    EXPECT_EQ(t.lib.calls, QStringList{S("Vertuschka 2 4")});
}

// Result 3 does not end the refresh: both windows are still called and receive it. Neither needs
// markers or a spectrum, so the single computation is the whole list of calls.
TEST_F(RefreshTest, RotorShapeFailureReachesEveryOpenRotorWindow)
{
    open(ViewKind::FormaRotorDiagram, &WindowOpenFlags::ViewFormaRotorDiagramOpen, "FormaRotorDiagram");
    open(ViewKind::FormaRotorSpectr, &WindowOpenFlags::ViewFormaRotorSpectrOpen, "FormaRotorSpectr");
    t.lib.results[S("FormaRotorAccount")] = 3;
    RefreshAll(t.ctx, 0);
    EXPECT_EQ(log, (QStringList{S("FormaRotorDiagram all 0 rc 3"), S("FormaRotorSpectr all 0 rc 3")}));
    EXPECT_EQ(t.lib.calls, QStringList{S("FormaRotorAccount")});
}

// This lighter refresh computes the active channel alone: no markers, no orbit partner although
// Traectoria is open, and no maxima. The open FormaRotor window is not reached, and the order
// differs from RefreshAll: Parameters and Table come before Spectrum.
TEST_F(RefreshTest, ActiveChannelRefreshTouchesOnlyItsWindows)
{
    t.host.checked << S("mnuSignalStatusBarParameter");
    open(ViewKind::PluginAF, &WindowOpenFlags::PluginAFOpen, "AF");
    open(ViewKind::Traectoria, &WindowOpenFlags::ViewTraectoriaOpen, "Traectoria");
    open(ViewKind::Spectrum, &WindowOpenFlags::ViewSpectrumOpen, "Spectrum");
    open(ViewKind::Table, &WindowOpenFlags::ViewTableOpen, "Table");
    open(ViewKind::Parameters, &WindowOpenFlags::ViewParametersOpen, "Parameters");
    open(ViewKind::Signal, &WindowOpenFlags::ViewSignalOpen, "Signal");
    open(ViewKind::Spectr, &WindowOpenFlags::ViewSpectrOpen, "Spectr");
    open(ViewKind::FormaRotor, &WindowOpenFlags::ViewFormaRotorOpen, "FormaRotor");
    RefreshActiveChannel(t.ctx);
    EXPECT_EQ(t.lib.calls, (QStringList{S("AccountSpectrFull 1 1"), S("AccountProbe 1 16384")}));
    EXPECT_EQ(log, (QStringList{S("Spectr active"), S("Signal active"), S("Parameters active"), S("Table active"),
                                S("Spectrum active"), S("Traectoria active"), S("AF active")}));

    // Without the parameter line the signal view is left alone.
    t.host.checked.clear();
    log.clear();
    RefreshActiveChannel(t.ctx);
    EXPECT_FALSE(log.contains(S("Signal active")));

    // A marker channel, and no active channel, change nothing.
    for (int active : {3, 0}) {
        g.ActiveChannel = active;
        log.clear();
        t.lib.calls.clear();
        RefreshActiveChannel(t.ctx);
        EXPECT_TRUE(log.isEmpty());
        EXPECT_TRUE(t.lib.calls.isEmpty());
    }
}

// Only the flags are set, with no windows behind them: UnloadViews goes by the flags and asks the
// host to unload forms by name. They are set in the reverse of the expected order, so the order is
// the function's own.
TEST_F(RefreshTest, UnloadViewsClosesTheOpenViewsInOrder)
{
    g.ViewInfoADCOpen = true;
    g.ViewSignalOpen = true;
    g.ViewConsoleOpen = true;
    g.PluginAFOpen = true;
    g.ViewMarkerOpen = true;  // not a view
    UnloadViews(t.ctx);
    EXPECT_EQ(t.host.calls, (QStringList{S("unload frmPluginAF"), S("unload frmViewConsole"),
                                         S("unload frmViewSignal"), S("unload frmViewInfoADC")}));
}

TEST_F(RefreshTest, CutSignalDetectsMarkersBeforeAndAfter)
{
    const uint64_t before = t.events.dataGeneration();
    AccountCutSignal(t.ctx);
    EXPECT_EQ(t.lib.calls, (QStringList{S("Otmetchick"), S("CutSignal"), S("Otmetchick")}));
    EXPECT_GT(t.events.dataGeneration(), before);
}

// The work follows the channel given, 2, although channel 1 is active. The spectrum call comes
// first and asks for the DC level only.
TEST_F(RefreshTest, VolumeAndProbeOfAChannel)
{
    AccountVolumeAndProbe(t.ctx, 2);
    EXPECT_EQ(t.lib.calls,
              (QStringList{S("AccountSpectrFull 2 0"), S("AccountVolumeField 2"), S("AccountProbe 2 16384")}));
}

// The refused blocks are one that is no power of two, a negative one and one larger than
// DataNGlobal; none of them may lead to a library call. Zero stands for no block and goes through.
TEST_F(RefreshTest, ABlockSizeTheLibraryCannotTakeIsNeverPassed)
{
    for (int32_t block : {1000, -4, DataNGlobal * 2}) {
        g.BlockSizeFFT = block;
        t.lib.calls.clear();
        AccountSpectrChannel(t.ctx, 1);
        EXPECT_TRUE(t.lib.calls.isEmpty()) << block;
    }
    g.BlockSizeFFT = 0;
    AccountSpectrChannel(t.ctx, 1);
    EXPECT_EQ(t.lib.calls.size(), 1);
}

// The length used is the smaller of block and n. The step is rate / length, and the lines are
// length / 2 with halves going to even. Block 4096 in 32768 frames gives 2677 / 4096 and 2048
// lines; 5 frames give 1000 / 5 = 200, and 2.5 lines become 2.
TEST(LineSpacing, AccountStepDesc)
{
    struct Case {
        int32_t block, n, rate;
        // No computed case ends with 9, so a 9 in the results shows that the function left both
        // values alone.
        double stepBefore;
        int32_t linesBefore;
        double step;
        int32_t lines;
    } cases[] = {
        {1048576, 32768, 2677, 9, 9, 2677.0 / 32768, 16384},  // the block covers the record
        {32768, 32768, 2677, 9, 9, 2677.0 / 32768, 16384},    // B = N
        {4096, 32768, 2677, 9, 9, 2677.0 / 4096, 2048},       // a smaller block
        {0, 32768, 2677, 9, 9, 9, 9},                         // no block: unchanged
        {1048576, 5, 1000, 9, 9, 200, 2},                     // 2.5 lines -> 2
        {1048576, 7, 1000, 9, 9, 1000.0 / 7, 4},              // 3.5 lines -> 4
        {1048576, 0, 1000, 9, 9, 9, 9},                       // no frames: unchanged
    };
    auto g = std::make_unique<GlobalState>();
    for (const Case& c : cases) {
        g->BlockSizeFFT = c.block;
        g->FreqDesc = c.rate;
        g->StepDesc = c.stepBefore;
        g->SpectrLineN = c.linesBefore;
        AccountStepDesc(*g, c.n);
        EXPECT_DOUBLE_EQ(g->StepDesc, c.step) << c.block << " " << c.n;
        EXPECT_EQ(g->SpectrLineN, c.lines) << c.block << " " << c.n;
    }
}

TEST(LineSpacing, AccountBufferRefresh)
{
    struct Case {
        float time;
        int32_t rate, frames;
    } cases[] = {
        {0.25f, 4096, 1024}, {0.25f, 2677, 512}, {1.0f, 1000, 512}, {0.0f, 2677, 1},
        {0.25f, 0, 1},       {-1.0f, 1000, 1},   {1.0f, 1, 1},      {1.0f, 2, 2},
    };
    auto g = std::make_unique<GlobalState>();
    for (const Case& c : cases) {
        g->TimeRefresh = c.time;
        g->FreqDescR = c.rate;
        AccountBufferRefresh(*g);
        EXPECT_EQ(g->BufferRefreshN, c.frames) << c.time << " x " << c.rate;
    }
}

}  // namespace
