#include "model/Refresh.h"

#include <QString>
#include <algorithm>
#include <bit>
#include <cmath>

#include "model/AnalysisLibrary.h"
#include "model/ChannelTypes.h"
#include "model/OpenViews.h"
#include "model/ProgramHost.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "text/Numbers.h"

namespace modMain {

namespace {

const QString kSignalParameterLine = QStringLiteral("mnuSignalStatusBarParameter");
const QString kSpectrParameterBar = QStringLiteral("mnuSpectrStatusBarParameter");

constexpr int32_t kTypeAp2035 = 16;

RefreshPass passFor(AppContext& c, int32_t mode)
{
    RefreshPass p;
    p.mode = mode;
    p.measuring = c.run.measuring();
    p.signalParameterLine = c.host.isChecked(kSignalParameterLine);
    p.spectrParameterBar = c.host.isChecked(kSpectrParameterBar);
    return p;
}

int32_t activeType(const GlobalState& g)
{
    const int32_t a = ActiveChannelOrNone(g);
    return a ? g.ChannelType[ChannelSlot(a)] : -1;
}

// A block size the library can be given: none (0) or a power of two within the store.
bool usableBlockSize(int32_t b)
{
    return b == 0 || (b > 0 && b <= DataNGlobal && std::has_single_bit(static_cast<uint32_t>(b)));
}

// Millivolts to codes on the widest range, halves to even.
int32_t levelCodes(int32_t millivolts)
{
    return vb::clngOr(millivolts / MillivoltPerCode, 0);
}

// The parameter values of a channel by its type, from the spectrum in the shared arrays; with
// full, the channel's own spectrum and band levels are computed first.
void parameterValues(AppContext& c, int32_t channel, bool full)
{
    GlobalState& g = c.g;
    switch (g.ChannelType[ChannelSlot(channel)]) {
    case channeltype::Marker:
    case channeltype::Temperature:
    case channeltype::Parameters:
    case kTypeAp2035:
        return;
    case channeltype::CurrentMeter:
        c.lib.Vertuschka(g, levelCodes(g.ImpulseOn), levelCodes(g.ImpulseOff));
        return;
    default:
        if (full) {
            AccountVolumeAndProbeFull(c, channel);
        } else {
            c.lib.AccountProbe(g, channel, ProbeLineLimit(g));
        }
        return;
    }
}

// The parameter values of the active channel by its type (step 4 of the recompute).
void accountParameters(AppContext& c, const RefreshPass& p)
{
    if (!p.signalParameterLine && !p.spectrParameterBar) return;
    if (const int32_t active = ActiveChannelOrNone(c.g)) parameterValues(c, active, false);
}

// The spectrum step of a recompute: the spectra of the listed channels, the active channel
// last, so that the shared arrays end on the channel whose name every view shows (while
// measuring, the one computed last for it, see AccountSpectrChannels).
void spectrumStep(AppContext& c, const std::vector<int32_t>& channels)
{
    GlobalState& g = c.g;
    if (usableBlockSize(g.BlockSizeFFT))
        c.lib.AccountSpectrChannels(g, channels, g.ViewSpectrOpen || c.host.isChecked(kSignalParameterLine));
}

void refreshView(AppContext& c, ViewKind kind, const RefreshPass& p)
{
    if (IRefreshTarget* t = c.views.get(kind)) t->refreshAll(p);
}

void refreshActiveView(AppContext& c, ViewKind kind, const RefreshPass& p)
{
    if (IRefreshTarget* t = c.views.get(kind)) t->refreshActiveChannel(p);
}

}  // namespace

int32_t ProbeLineLimit(const GlobalState& g)
{
    return vb::clngOr(FramesHeld(g) / 2.0, 0);
}

void ShowWaitNotice(AppContext& c)
{
    if (!c.run.measuring() && !c.g.WarningOpen && !c.g.ReportRun)
        c.host.showWarning(QString::fromUtf16(WaitNoticeText), QString(), QString());
}

void RefreshAll(AppContext& c, int32_t mode)
{
    GlobalState& g = c.g;
    // A report loads file after file and computes only what it writes; the windows are brought
    // up to date once, when it ends.
    if (g.ReportRun) return;
    RefreshPass p = passFor(c, mode);

    // 1. The waiting notice.
    if (mode == 1 && !c.host.isScanning()) ShowWaitNotice(c);

    // 2, 3. Markers and the spectrum. With the orbit open the partner's spectrum is computed
    // first, so that the shared arrays end on the active channel, whose name every view shows.
    // While measuring, the spectrum shown is the one of the store at an earlier recompute, computed
    // meanwhile on another thread; the DC levels are the store's as it now stands.
    if (g.ViewSignalOpen || g.ViewSpectrOpen || g.ViewTraectoriaOpen) {
        c.lib.Otmetchick(g);
        if (const int32_t active = ActiveChannelOrNone(g)) {
            std::vector<int32_t> channels;
            if (g.ViewTraectoriaOpen && active < ChannelLimit(g)) channels.push_back(active + 1);
            channels.push_back(active);
            spectrumStep(c, channels);
        }
    }

    // 4. Parameter values of the active channel.
    accountParameters(c, p);

    // 5. Channel maxima over the visible window.
    if (g.ViewSignalOpen || g.ViewTraectoriaOpen) c.lib.AccountSignalMax(g);

    // 6..9. Spectrum, cascade, signal, orbit.
    refreshView(c, ViewKind::Spectr, p);
    refreshView(c, ViewKind::Spectrum, p);
    refreshView(c, ViewKind::Signal, p);
    refreshView(c, ViewKind::Traectoria, p);

    // 10. The rotor shape, computed once for the three rotor windows.
    if (g.ViewFormaRotorOpen || g.ViewFormaRotorDiagramOpen || g.ViewFormaRotorSpectrOpen) {
        p.rotorShapeResult = c.lib.FormaRotorAccount(g);
        refreshView(c, ViewKind::FormaRotor, p);
        refreshView(c, ViewKind::FormaRotorDiagram, p);
        refreshView(c, ViewKind::FormaRotorSpectr, p);
        p.rotorShapeResult = 0;
    }

    // 11, 12. File properties, sound player.
    refreshView(c, ViewKind::FileProperty, p);
    refreshView(c, ViewKind::PlayerSound, p);

    // 13. The check-frequency and filter dialogs reload their tables (not while measuring).
    if (!p.measuring) {
        refreshView(c, ViewKind::SetupProbe, p);
        refreshView(c, ViewKind::SetupFilter, p);
    }

    // 14..18. Colour legend, parameter window, parameter table, time markers, plug-ins.
    refreshView(c, ViewKind::ColorProperty, p);
    refreshView(c, ViewKind::Parameters, p);
    refreshView(c, ViewKind::Table, p);
    refreshView(c, ViewKind::Marker, p);
    refreshView(c, ViewKind::PluginVodovod, p);
    refreshView(c, ViewKind::PluginAF, p);

    // 19. The notice, or a warning left from the last measurement, goes.
    if (!p.measuring && g.WarningOpen) c.host.unloadWarning();
}

void RefreshActiveChannel(AppContext& c)
{
    GlobalState& g = c.g;
    const int32_t active = ActiveChannelOrNone(g);
    if (!active || activeType(g) == channeltype::Marker) return;
    const RefreshPass p = passFor(c, 0);
    spectrumStep(c, {active});
    accountParameters(c, p);
    refreshActiveView(c, ViewKind::Spectr, p);
    if (p.signalParameterLine) refreshActiveView(c, ViewKind::Signal, p);
    refreshActiveView(c, ViewKind::Parameters, p);
    refreshActiveView(c, ViewKind::Table, p);
    refreshActiveView(c, ViewKind::Spectrum, p);
    refreshActiveView(c, ViewKind::Traectoria, p);
    refreshActiveView(c, ViewKind::PluginAF, p);
}

void UnloadViews(AppContext& c)
{
    struct Entry {
        bool WindowOpenFlags::*flag;
        const char* window;
    };
    static const Entry order[] = {
        {&WindowOpenFlags::PluginAFOpen, "frmPluginAF"},
        {&WindowOpenFlags::PluginVodovodOpen, "frmPluginVodovod"},
        {&WindowOpenFlags::ViewConsoleOpen, "frmViewConsole"},
        {&WindowOpenFlags::ViewFormaRotorOpen, "frmViewFormaRotor"},
        {&WindowOpenFlags::ViewFormaRotorDiagramOpen, "frmViewFormaRotorDiagram"},
        {&WindowOpenFlags::ViewFormaRotorSpectrOpen, "frmViewFormaRotorSpectr"},
        {&WindowOpenFlags::ViewParametersOpen, "frmViewParameters"},
        {&WindowOpenFlags::ViewSignalOpen, "frmViewSignal"},
        {&WindowOpenFlags::ViewSpectrOpen, "frmViewSpectr"},
        {&WindowOpenFlags::ViewSpectrumOpen, "frmViewSpectrum"},
        {&WindowOpenFlags::ViewTableOpen, "frmViewTable"},
        {&WindowOpenFlags::ViewTraectoriaOpen, "frmViewTraectoria"},
        {&WindowOpenFlags::ViewInfoADCOpen, "frmViewInfoADC"},
    };
    for (const Entry& e : order)
        if (c.g.*(e.flag)) c.host.unloadWindow(QString::fromLatin1(e.window));
}

namespace {

void spectrumOfChannel(AppContext& c, int32_t channel, bool full)
{
    GlobalState& g = c.g;
    if (!IsChannelNumber(channel) || !usableBlockSize(g.BlockSizeFFT)) return;
    c.lib.AccountSpectrFull(g, channel, full);
}

void volumeAndProbe(AppContext& c, int32_t channel, bool full)
{
    if (!IsChannelNumber(channel)) return;
    spectrumOfChannel(c, channel, full);
    c.lib.AccountVolumeField(c.g, channel);
    c.lib.AccountProbe(c.g, channel, ProbeLineLimit(c.g));
}

}  // namespace

void AccountSpectrChannel(AppContext& c, int32_t channel)
{
    spectrumOfChannel(c, channel, c.g.ViewSpectrOpen || c.host.isChecked(kSignalParameterLine));
}

void AccountSpectrPair(AppContext& c)
{
    GlobalState& g = c.g;
    const int32_t active = ActiveChannelOrNone(g);
    if (!active) return;
    if (active < ChannelLimit(g)) AccountSpectrChannel(c, active + 1);
    AccountSpectrChannel(c, active);
}

void AccountVolumeAndProbe(AppContext& c, int32_t channel)
{
    volumeAndProbe(c, channel, c.g.ViewSpectrOpen || c.host.isChecked(kSignalParameterLine));
}

std::vector<FirstHarmonicValue> AccountVolumeAndProbeChannels(AppContext& c, const std::vector<int32_t>& channels)
{
    GlobalState& g = c.g;
    const bool full = g.ViewSpectrOpen || c.host.isChecked(kSignalParameterLine);
    std::vector<FirstHarmonicValue> harmonics;
    // Each channel's run starts with its spectrum: then no run reads what the one before left.
    if (usableBlockSize(g.BlockSizeFFT) && std::all_of(channels.begin(), channels.end(), IsChannelNumber)) {
        c.lib.AccountChannels(g, channels, full, ProbeLineLimit(g), harmonics);
        return harmonics;
    }
    for (int32_t channel : channels) {
        volumeAndProbe(c, channel, full);
        harmonics.push_back({g.ProbeAmplitude[0], g.ProbePhase[0]});
    }
    return harmonics;
}

void AccountVolumeAndProbeFull(AppContext& c, int32_t channel)
{
    volumeAndProbe(c, channel, true);
}

void AccountChannelParameters(AppContext& c, int32_t channel)
{
    if (IsChannelNumber(channel)) parameterValues(c, channel, true);
}

void AccountCutSignal(AppContext& c)
{
    GlobalState& g = c.g;
    c.lib.Otmetchick(g);
    c.lib.CutSignal(g);
    c.events.notifySamplesReplaced();
    c.lib.Otmetchick(g);
}

void AccountStepDesc(GlobalState& g, int32_t n)
{
    if (n < 1) return;
    const int32_t b = g.BlockSizeFFT;
    if (b >= n) {
        g.StepDesc = static_cast<double>(g.FreqDesc) / n;
        g.SpectrLineN = vb::clngOr(n / 2.0, g.SpectrLineN);
    } else if (b > 0) {
        g.StepDesc = static_cast<double>(g.FreqDesc) / b;
        g.SpectrLineN = b / 2;
    }
}

int32_t BufferRefreshFrames(float timeRefresh, int32_t freqDescR)
{
    const double frames = static_cast<double>(timeRefresh) * freqDescR;
    // Whole frames per period, saturated to the int32 range, then the highest set bit.
    const double whole = std::isfinite(frames) ? std::floor(std::min(frames, 2147483647.0)) : 0.0;
    if (whole < 2) return 1;
    return static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(whole)));
}

void AccountBufferRefresh(GlobalState& g)
{
    g.BufferRefreshN = BufferRefreshFrames(g.TimeRefresh, g.FreqDescR);
}

}  // namespace modMain
