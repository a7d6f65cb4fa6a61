#include "model/modDisplayState.h"

#include "model/modBackground.h"

namespace modMain {

TimeAxis TimeAxisOf(const GlobalState& g)
{
    TimeAxis axis;
    axis.ViewRealTime = g.ViewRealTime;
    axis.DateTimeRecord = g.DateTimeRecord;
    axis.ModeRec = g.ModeRec;
    axis.SolidBlock = g.SolidBlock;
    axis.FreqADC = g.FreqADC;
    axis.ChannelOnN = g.ChannelOnN;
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

Dimension DimensionOf(const GlobalState& g, int32_t v)
{
    const int32_t active = ActiveChannelOrNone(g);
    if (active == 0) return {};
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
