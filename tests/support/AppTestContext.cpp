/*
 * Implements the recording library, the recording views and the context that ties them to a state
 * and a settings store. An overridden analysis call first notes itself in calls; passThrough then
 * decides whether the base class computes or a preset result comes back. In the preset case two of
 * the calls also write channel flags from lists the test has filled. The library's and the views'
 * entries are plain texts, so a test can compare names, arguments and order as string lists.
 */
#include "AppTestContext.h"

#include "TestSupport.h"
#include "model/StateProcedures.h"

namespace apptest {

namespace {

QString channelArg(const char* name, int32_t channel)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(channel);
}

// Only sets flags and never clears one, so a caller that needs a fresh array must zero it first.
// Numbers that are no channel are skipped, which keeps the slot index within the array.
void setFlags(int32_t* flags, const QList<int>& channels)
{
    for (int n : channels)
        if (modMain::IsChannelNumber(n)) flags[modMain::ChannelSlot(n)] = 1;
}

}  // namespace

int32_t RecordingLibrary::result(const QString& name) const
{
    // find leaves the map unchanged, which this const method needs; operator[] would insert an
    // entry for a missing name.
    const auto it = results.find(name);
    return it == results.end() ? 0 : it->second;
}

int32_t RecordingLibrary::Otmetchick(modMain::GlobalState& g)
{
    calls << QStringLiteral("Otmetchick");
    // The qualified name reaches the base class; a plain call would come back to this override
    // without end.
    return passThrough ? AnalysisLibrary::Otmetchick(g) : result(QStringLiteral("Otmetchick"));
}

int32_t RecordingLibrary::OtmetchickScan(modMain::GlobalState& g, int32_t scanFrames)
{
    calls << QStringLiteral("OtmetchickScan %1").arg(scanFrames);
    // The preset is looked up under "Otmetchick", so one entry in results serves both calls, while
    // calls still tells them apart.
    return passThrough ? AnalysisLibrary::OtmetchickScan(g, scanFrames) : result(QStringLiteral("Otmetchick"));
}

int32_t RecordingLibrary::AccountSpectrFull(modMain::GlobalState& g, int32_t channel, bool computeSpectrum)
{
    // The flag is written as 1 or 0: channel 2 with the spectrum is recorded as "AccountSpectrFull
    // 2 1".
    calls << QStringLiteral("AccountSpectrFull %1 %2").arg(channel).arg(computeSpectrum ? 1 : 0);
    return passThrough ? AnalysisLibrary::AccountSpectrFull(g, channel, computeSpectrum)
                       : result(QStringLiteral("AccountSpectrFull"));
}

int32_t RecordingLibrary::AccountProbe(modMain::GlobalState& g, int32_t channel, int32_t lineLimit)
{
    calls << QStringLiteral("AccountProbe %1 %2").arg(channel).arg(lineLimit);
    return passThrough ? AnalysisLibrary::AccountProbe(g, channel, lineLimit) : result(QStringLiteral("AccountProbe"));
}

int32_t RecordingLibrary::Vertuschka(modMain::GlobalState& g, int32_t on, int32_t off)
{
    calls << QStringLiteral("Vertuschka %1 %2").arg(on).arg(off);
    return passThrough ? AnalysisLibrary::Vertuschka(g, on, off) : result(QStringLiteral("Vertuschka"));
}

int32_t RecordingLibrary::AccountSignalMax(modMain::GlobalState& g)
{
    calls << QStringLiteral("AccountSignalMax");
    return passThrough ? AnalysisLibrary::AccountSignalMax(g) : result(QStringLiteral("AccountSignalMax"));
}

int32_t RecordingLibrary::FormaRotorAccount(modMain::GlobalState& g)
{
    calls << QStringLiteral("FormaRotorAccount");
    return passThrough ? AnalysisLibrary::FormaRotorAccount(g) : result(QStringLiteral("FormaRotorAccount"));
}

int32_t RecordingLibrary::AccountVolumeField(modMain::GlobalState& g, int32_t channel)
{
    calls << channelArg("AccountVolumeField", channel);
    return passThrough ? AnalysisLibrary::AccountVolumeField(g, channel)
                       : result(QStringLiteral("AccountVolumeField"));
}

int32_t RecordingLibrary::AccountSignalValue(modMain::GlobalState& g, int32_t channel)
{
    calls << channelArg("AccountSignalValue", channel);
    return passThrough ? AnalysisLibrary::AccountSignalValue(g, channel)
                       : result(QStringLiteral("AccountSignalValue"));
}

int32_t RecordingLibrary::CutSignal(modMain::GlobalState& g)
{
    calls << QStringLiteral("CutSignal");
    return passThrough ? AnalysisLibrary::CutSignal(g) : result(QStringLiteral("CutSignal"));
}

int32_t RecordingLibrary::ControlClearance(modMain::GlobalState& g, int32_t* touch, int32_t* range)
{
    calls << QStringLiteral("ControlClearance");
    if (passThrough) return AnalysisLibrary::ControlClearance(g, touch, range);
    // Slots of channels not listed keep what the caller had in them, since nothing is cleared
    // here.
    setFlags(touch, touchChannels);
    setFlags(range, rangeChannels);
    return result(QStringLiteral("ControlClearance"));
}

int32_t RecordingLibrary::AccountChannelConnect(modMain::GlobalState& g)
{
    calls << QStringLiteral("AccountChannelConnect");
    if (passThrough) return AnalysisLibrary::AccountChannelConnect(g);
    // The flags live in the state and outlast the call, so they are cleared first. Otherwise a
    // channel reported by an earlier call would still count as disconnected.
    g.ChannelDisconnect.fill(0);
    setFlags(g.ChannelDisconnect.data(), disconnectedChannels);
    return result(QStringLiteral("AccountChannelConnect"));
}

void RecordingView::refreshAll(const modMain::RefreshPass& p)
{
    QString entry = name_ + QStringLiteral(" all %1").arg(p.mode);
    // Only names that begin with FormaRotor get the result code, as in "FormaRotor all 1 rc 0";
    // expected lists for other views must leave it out.
    if (name_.startsWith(QLatin1String("FormaRotor"))) entry += QStringLiteral(" rc %1").arg(p.rotorShapeResult);
    log_ << entry;
}

void RecordingView::refreshActiveChannel(const modMain::RefreshPass&)
{
    // log_ refers to a list held outside the view, which must outlive it. Views that share the
    // list show the order in which they were refreshed.
    log_ << name_ + QStringLiteral(" active");
}

// Members are built in the order of their declaration in the class, not of this list. The state
// must exist before g is bound to it, dir before store takes its path, and ctx comes last because
// it is put together from the others. Moving a declaration can therefore hand out a reference to
// something not yet built.
AppTestContext::AppTestContext()
    : state(std::make_unique<modMain::GlobalState>()),
      g(*state),
      dir(QString::fromStdString(testsupport::makeTempDir())),
      store(dir + QStringLiteral("/Quandrell.ini")),
      host(g),
      ctx{g, store, events, run, views, host, lib}
{
    modMain::InitData(g);
}

AppTestContext::~AppTestContext() = default;

}  // namespace apptest
