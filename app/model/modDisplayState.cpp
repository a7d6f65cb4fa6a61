/*
 * Adapts the display helpers to the global state: the time helpers first condense the state into a
 * TimeAxis, the others pass on single fields. The overloads without a state parameter do the
 * formatting. Only AccountDimension, OutScaleSpectr and BuildBackground change what they are
 * given.
 */
#include "model/modDisplayState.h"

#include "model/StateProcedures.h"
#include "model/modBackground.h"

namespace modMain {

TimeAxis TimeAxisOf(const GlobalState& g)
{
    TimeAxis axis;
    axis.ViewRealTime = g.ViewRealTime;
    axis.DateTimeRecord = g.DateTimeRecord;
    // The samples in memory are a block of a continuous record only while one is open.
    const bool continuous = ContinuousRecordOpen(g);
    // Follows the open record, not g.ModeRec: 0 while a continuous record is open, 1 otherwise.
    // The channel count below rests on the same flag, so the two must stay together.
    axis.ModeRec = continuous ? 0 : 1;
    axis.SolidBlock = g.SolidBlock;
    axis.SolidBlockScale = g.SolidBlockScale;
    axis.FreqADC = g.FreqADC;
    // A continuous record's frames are as wide as the channel set it was recorded with.
    axis.ChannelOnN = continuous ? g.SolidChannelOnN : g.ChannelOnN;
    axis.FreqDesc = g.FreqDesc;
    return axis;
}

QString OutTimeSignal(const GlobalState& g, double seconds)
{
    return OutTimeSignal(seconds, TimeAxisOf(g));
}

QString OutTimeSample(const GlobalState& g, int32_t n, bool absolute)
{
    return OutTimeSample(n, absolute, TimeAxisOf(g));
}

QString OutTimeLength(const GlobalState& g, int32_t frames)
{
    return OutTimeLength(frames, TimeAxisOf(g));
}

SampleClock SampleClockOf(const GlobalState& g)
{
    return SampleClockOf(TimeAxisOf(g));
}

Dimension DimensionOf(const GlobalState& g, int32_t v)
{
    const int32_t active = ActiveChannelOrNone(g);
    if (active == 0) return {};
    // ChannelType is indexed by slot, but the two Parameter arrays by the channel number itself;
    // swapping the index would pick another channel's unit.
    return DimensionFor(g.ChannelType[ChannelSlot(active)], v, g.ParameterDimension[active],
                        g.ParameterDivisor[active]);
}

void AccountDimension(GlobalState& g, int32_t v)
{
    const Dimension d = DimensionOf(g, v);
    g.NameValScaleY = d.name;
    g.DimensionDivisor = d.divisor;
}

QString OutScaleSpectr(GeneralState& g)
{
    return OutScaleSpectr(g.ScaleSpectr, g.SpectrDivisions);
}

void BuildBackground(const ColorsAndSynchro& g, QImage& picture, QSize size, int mode)
{
    BuildBackground(picture, size, mode, g.ColorBackKitSel,
                    SchemeFromKit(g.ColorBackKit.data(), g.ColorBackKitSel));
}

}  // namespace modMain
