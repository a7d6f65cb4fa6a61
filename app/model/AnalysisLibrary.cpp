#include "model/AnalysisLibrary.h"

#include "model/DllBinding.h"

namespace dll {
inline DllExport<decltype(::Otmetchick)> Otmetchick{"Otmetchick"};
inline DllExport<decltype(::AccountSpectrFull)> AccountSpectrFull{"AccountSpectrFull"};
inline DllExport<decltype(::AccountProbe)> AccountProbe{"AccountProbe"};
inline DllExport<decltype(::Vertuschka)> Vertuschka{"Vertuschka"};
inline DllExport<decltype(::AccountSignalMax)> AccountSignalMax{"AccountSignalMax"};
inline DllExport<decltype(::FormaRotorAccount)> FormaRotorAccount{"FormaRotorAccount"};
inline DllExport<decltype(::AccountVolumeField)> AccountVolumeField{"AccountVolumeField"};
inline DllExport<decltype(::CutSignal)> CutSignal{"CutSignal"};
inline DllExport<decltype(::AccountSignalValue)> AccountSignalValue{"AccountSignalValue"};
inline DllExport<decltype(::ControlClearance)> ControlClearance{"ControlClearance"};
inline DllExport<decltype(::AccountChannelConnect)> AccountChannelConnect{"AccountChannelConnect"};
inline DllExport<decltype(::LiveFramesChanged)> LiveFramesChanged{"LiveFramesChanged"};
inline DllExport<decltype(::LiveOtmetchick)> LiveOtmetchick{"LiveOtmetchick"};
inline DllExport<decltype(::LiveAccountSignalMax)> LiveAccountSignalMax{"LiveAccountSignalMax"};
inline DllExport<decltype(::LiveControlClearance)> LiveControlClearance{"LiveControlClearance"};
inline DllExport<decltype(::LiveAccountChannelConnect)> LiveAccountChannelConnect{"LiveAccountChannelConnect"};
}  // namespace dll

namespace modMain {

int32_t AnalysisLibrary::Otmetchick(GlobalState& g)
{
    auto& search = live_ ? dll::LiveOtmetchick : dll::Otmetchick;
    return search(g.DataSignal.data(), g.DataN, g.ChannelOn.data(), g.ChannelType.data(), &g.OtmetchickN,
                           g.OtmetchickPos.data(), g.OtmetchickFreq.data(), g.FreqDesc, g.FreqNominal,
                           &g.FreqRotorBegin, &g.FreqRotorEnd, &g.FreqRotorPercent1, &g.FreqRotorPercent2,
                           g.OtmetchickAuto, &g.OtmetchickLevel, &g.OtmetchickDirect, g.WindowBegin, g.WindowEnd,
                           g.SelectBegin, g.SelectEnd, g.OtmetchickDrebezg, g.OtmetchickNoise, g.DataN);
}

int32_t AnalysisLibrary::OtmetchickScan(GlobalState& g, int32_t scanFrames)
{
    auto& search = live_ ? dll::LiveOtmetchick : dll::Otmetchick;
    return search(g.DataSignal.data(), g.DataN, g.ChannelOn.data(), g.ChannelType.data(), &g.OtmetchickN,
                           g.OtmetchickPos.data(), g.OtmetchickFreq.data(), g.FreqDesc, g.FreqNominal,
                           &g.FreqRotorBegin, &g.FreqRotorEnd, &g.FreqRotorPercent1, &g.FreqRotorPercent2,
                           g.OtmetchickAuto, &g.OtmetchickLevel, &g.OtmetchickDirect, g.WindowBegin, g.WindowEnd,
                           g.SelectBegin, g.SelectEnd, g.OtmetchickDrebezg, g.OtmetchickNoise, scanFrames);
}

int32_t AnalysisLibrary::AccountSpectrFull(GlobalState& g, int32_t channel, bool computeSpectrum)
{
    return dll::AccountSpectrFull(g.FFTRe.data(), g.FFTIm.data(), g.SpectrRe.data(), g.SpectrIm.data(),
                                  g.SpectrData.data(), g.SelectBegin, g.SelectEnd, g.WindowBegin, g.WindowEnd,
                                  DataNGlobal, g.DataN, g.DataSignal.data(), channel, g.ChannelZero.data(),
                                  g.ChannelType.data(), g.StatusFilterConst ? -1 : 0, g.BlockSizeFFT, &g.StepDesc,
                                  g.FreqDesc, &g.SpectrLineN, &g.SpectrMax, g.ChannelSens.data(), g.OtmetchickN,
                                  g.OtmetchickPos.data(), computeSpectrum ? -1 : 0);
}

int32_t AnalysisLibrary::AccountProbe(GlobalState& g, int32_t channel, int32_t lineLimit)
{
    return dll::AccountProbe(channel, lineLimit, g.ProbeAmplitude.data(), g.ProbePhase.data(), g.ProbeFreq.data(),
                             g.ProbeFreqFound.data(), g.ChannelType.data(), g.ChannelGain.data(), g.FreqHarmonic1,
                             g.StepDesc, g.SpectrData.data(), g.SpectrRe.data(), g.SpectrIm.data());
}

int32_t AnalysisLibrary::Vertuschka(GlobalState& g, int32_t levelOnCodes, int32_t levelOffCodes)
{
    return dll::Vertuschka(g.DataSignal.data(), g.ChannelOn.data(), g.ChannelView.data(), g.ChannelType.data(),
                           g.ChannelSens.data(), g.ChannelOffset.data(), g.FreqDesc, g.WindowBegin, g.WindowEnd,
                           g.SelectBegin, g.SelectEnd, g.VertuschkaImpulse.data(), g.VertuschkaFreq.data(),
                           g.VertuschkaFlow.data(), levelOnCodes, levelOffCodes);
}

int32_t AnalysisLibrary::AccountSignalMax(GlobalState& g)
{
    if (live_)
        return dll::LiveAccountSignalMax(g.DataSignal.data(), g.DataN, g.WindowBegin, g.WindowEnd,
                                         g.ChannelMax.data(), g.ChannelOn.data(), g.ChannelZero.data(),
                                         g.ChannelMean.data(), g.ChannelLast.data());
    return dll::AccountSignalMax(g.DataSignal.data(), g.WindowBegin, g.WindowEnd, g.ChannelMax.data(),
                                 g.ChannelOn.data(), g.ChannelZero.data(), g.ChannelMean.data(),
                                 g.ChannelLast.data());
}

int32_t AnalysisLibrary::FormaRotorAccount(GlobalState& g)
{
    // The window handle argument is not read by the library.
    return dll::FormaRotorAccount(0, g.DataSignal.data(), g.DataN, g.ActiveChannel, g.ChannelOn.data(),
                                  g.ChannelType.data(), g.FreqDesc, &g.Polus, &g.FormaN, g.FormaFreq.data(),
                                  g.FormaRms.data(), g.FormaData.data(), g.FormaMean.data(), g.FormaPrPi.data(),
                                  g.FormaPoleMin.data(), g.FormaPoleMax.data(), g.FormaSpectrAmp.data(),
                                  g.FormaSpectrPhase.data(), &g.FormaSpectrMax, g.OtmetchickLevel);
}

int32_t AnalysisLibrary::AccountVolumeField(GlobalState& g, int32_t channel)
{
    // The export writes the four levels of the one channel it analyses.
    if (!IsChannelNumber(channel)) return 0;
    const std::size_t c = ChannelSlot(channel);
    return dll::AccountVolumeField(channel, g.ChannelSens.data(), g.ChannelGain.data(), g.ChannelType.data(),
                                   g.WindowBegin, g.WindowEnd, g.SelectBegin, g.SelectEnd, g.DataSignal.data(),
                                   g.ParameterMax[c].data(), g.ParameterMean[c].data(), g.DataN, g.FFTRe.data(),
                                   g.FFTIm.data(), g.SpectrRe.data(), g.SpectrIm.data(), g.StepDesc,
                                   g.SpectrLineN, g.FreqNominal, g.BlockSizeFFT, g.OtmetchickN,
                                   g.OtmetchickPos.data());
}

int32_t AnalysisLibrary::AccountSignalValue(GlobalState& g, int32_t channel)
{
    return dll::AccountSignalValue(g.DataSignal.data(), channel, g.WindowBegin, g.WindowEnd, g.SelectBegin,
                                   g.SelectEnd, g.ChannelSens.data(), g.ChannelOffset.data(), g.ChannelGain.data(),
                                   g.ChannelZero.data(), &g.SignalValueMax, &g.SignalValueMin, &g.SignalValueMean);
}

int32_t AnalysisLibrary::CutSignal(GlobalState& g)
{
    return dll::CutSignal(g.DataSignal.data(), g.DataN, g.ChannelOn.data(), g.OtmetchickN, g.OtmetchickPos.data(),
                          &g.CutTurnN, &g.FreqDesc, g.FreqDescR, &g.StepDesc, &g.FreqHarmonic1, g.FreqNominal,
                          &g.DurationRecord);
}

int32_t AnalysisLibrary::ControlClearance(GlobalState& g, int32_t* touch, int32_t* range)
{
    auto& check = live_ ? dll::LiveControlClearance : dll::ControlClearance;
    return check(g.DataN, g.DataSignal.data(), g.ChannelOn.data(), g.ChannelType.data(), touch,
                                 range);
}

int32_t AnalysisLibrary::AccountChannelConnect(GlobalState& g)
{
    auto& check = live_ ? dll::LiveAccountChannelConnect : dll::AccountChannelConnect;
    return check(g.DataN, g.DataSignal.data(), g.ChannelOn.data(), g.ChannelDisconnect.data());
}

void AnalysisLibrary::FramesChanged(GlobalState& g, int32_t shift, int32_t fromFrame, int32_t toFrame)
{
    dll::LiveFramesChanged(g.DataSignal.data(), g.DataN, shift, fromFrame, toFrame);
}

void AnalysisLibrary::setLive(bool on)
{
    live_ = on;
    if (!on) dll::LiveFramesChanged(nullptr, 0, 0, 0, 0);
}

AnalysisLibrary& Library()
{
    static AnalysisLibrary library;
    return library;
}

}  // namespace modMain
