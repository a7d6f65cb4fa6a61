#include "files/HeaderStage.h"

namespace files {

template <class Family>
static void copyFamily(Family& to, const Family& from)
{
    to = from;
}

// The header-carried state, from one side to the other: the five families and the members of
// the other families that the header fills. Both directions use this one list.
template <class To, class From>
static void copyCarried(To& to, const From& from)
{
    copyFamily<modMain::FileVersion>(to, from);
    copyFamily<modMain::RecordSettings>(to, from);
    copyFamily<modMain::ChannelModel>(to, from);
    copyFamily<modMain::ObjectDescription>(to, from);
    copyFamily<modMain::TimeMarkers>(to, from);
    to.Imposition = from.Imposition;
    to.ViewScan = from.ViewScan;
    to.ViewStyle = from.ViewStyle;
    to.StepDesc = from.StepDesc;
    to.DurationRecord = from.DurationRecord;
    to.FreqHarmonic1 = from.FreqHarmonic1;
    to.ProbeFreq = from.ProbeFreq;
    to.InputMode = from.InputMode;
    to.SynchroAdType = from.SynchroAdType;
    to.SynchroAdMode = from.SynchroAdMode;
    to.SynchroAdChannel = from.SynchroAdChannel;
    to.SynchroAdPorog = from.SynchroAdPorog;
    to.FreqDesc = from.FreqDesc;
    to.FreqDescR = from.FreqDescR;
    to.DataN = from.DataN;
    to.DataValidN = from.DataValidN;
}

void captureStage(HeaderStage& s, const modMain::GlobalState& g)
{
    copyCarried(s, g);
    s.SaveProbe = g.SaveProbe;
    s.SaveFilter = g.SaveFilter;
    s.StoredInputMode = g.InputMode;
    s.StoredSynchroAdType = g.SynchroAdType;
    s.StoredSynchroAdMode = g.SynchroAdMode;
    s.StoredSynchroAdChannel = g.SynchroAdChannel;
    s.StoredSynchroAdPorog = g.SynchroAdPorog;
}

void commitStage(const HeaderStage& s, modMain::GlobalState& g)
{
    copyCarried(g, s);
}

}  // namespace files
