#include "files/HeaderStage.h"

namespace files {

template <class Family>
static void copyFamily(Family& to, const Family& from)
{
    to = from;
}

void captureStage(HeaderStage& s, const modMain::GlobalState& g)
{
    copyFamily<modMain::FileVersion>(s, g);
    copyFamily<modMain::RecordSettings>(s, g);
    copyFamily<modMain::ChannelModel>(s, g);
    copyFamily<modMain::ObjectDescription>(s, g);
    copyFamily<modMain::TimeMarkers>(s, g);
    s.Imposition = g.Imposition;
    s.ViewScan = g.ViewScan;
    s.ViewStyle = g.ViewStyle;
    s.StepDesc = g.StepDesc;
    s.DurationRecord = g.DurationRecord;
    s.FreqHarmonic1 = g.FreqHarmonic1;
    s.ProbeFreq = g.ProbeFreq;
    s.SaveProbe = g.SaveProbe;
    s.SaveFilter = g.SaveFilter;
    s.InputMode = g.InputMode;
    s.SynchroAdType = g.SynchroAdType;
    s.SynchroAdMode = g.SynchroAdMode;
    s.SynchroAdChannel = g.SynchroAdChannel;
    s.SynchroAdPorog = g.SynchroAdPorog;
    s.StoredInputMode = g.InputMode;
    s.StoredSynchroAdType = g.SynchroAdType;
    s.StoredSynchroAdMode = g.SynchroAdMode;
    s.StoredSynchroAdChannel = g.SynchroAdChannel;
    s.StoredSynchroAdPorog = g.SynchroAdPorog;
    s.FreqDesc = g.FreqDesc;
    s.FreqDescR = g.FreqDescR;
    s.DataN = g.DataN;
}

void commitStage(const HeaderStage& s, modMain::GlobalState& g)
{
    copyFamily<modMain::FileVersion>(g, s);
    copyFamily<modMain::RecordSettings>(g, s);
    copyFamily<modMain::ChannelModel>(g, s);
    copyFamily<modMain::ObjectDescription>(g, s);
    copyFamily<modMain::TimeMarkers>(g, s);
    g.Imposition = s.Imposition;
    g.ViewScan = s.ViewScan;
    g.ViewStyle = s.ViewStyle;
    g.StepDesc = s.StepDesc;
    g.DurationRecord = s.DurationRecord;
    g.FreqHarmonic1 = s.FreqHarmonic1;
    g.ProbeFreq = s.ProbeFreq;
    g.InputMode = s.InputMode;
    g.SynchroAdType = s.SynchroAdType;
    g.SynchroAdMode = s.SynchroAdMode;
    g.SynchroAdChannel = s.SynchroAdChannel;
    g.SynchroAdPorog = s.SynchroAdPorog;
    g.FreqDesc = s.FreqDesc;
    g.FreqDescR = s.FreqDescR;
    g.DataN = s.DataN;
}

}  // namespace files
