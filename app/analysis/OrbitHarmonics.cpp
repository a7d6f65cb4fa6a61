/*
 * Gathers what the two rotation lines depend on into one comparable record and runs the spectra
 * only when that record differs from the kept one. Each run leaves its line in the shared probe
 * results, from which it is copied before the next run.
 */
#include "analysis/OrbitHarmonics.h"

#include "model/Refresh.h"
#include "model/StateEvents.h"

namespace orbitview {

namespace {

// Anything new that can change a line must be added here and to HarmonicInputs, or lines() will
// return outdated values. The fields of an invalid channel stay 0.
HarmonicInputs inputsOf(const modMain::AppContext& ctx, int32_t h, int32_t v)
{
    const modMain::GlobalState& g = ctx.g;
    HarmonicInputs in;
    in.generation = ctx.events.dataGeneration();
    in.h = h;
    in.v = v;
    in.active = modMain::ActiveChannelOrNone(g);
    in.windowBegin = g.WindowBegin;
    in.windowEnd = g.WindowEnd;
    in.selectBegin = g.SelectBegin;
    in.selectEnd = g.SelectEnd;
    in.fftBlock = g.BlockSizeFFT;
    in.dataN = modMain::FramesHeld(g);
    in.freqDesc = g.FreqDesc;
    in.rotation = g.FreqHarmonic1;
    in.removeMean = g.StatusFilterConst;
    in.markers = g.OtmetchickN;
    if (modMain::IsChannelNumber(h)) {
        const size_t s = modMain::ChannelSlot(h);
        in.sensH = g.ChannelSens[s];
        in.gainH = g.ChannelGain[s];
        in.typeH = g.ChannelType[s];
    }
    if (modMain::IsChannelNumber(v)) {
        const size_t s = modMain::ChannelSlot(v);
        in.sensV = g.ChannelSens[s];
        in.gainV = g.ChannelGain[s];
        in.typeV = g.ChannelType[s];
    }
    return in;
}

}  // namespace

FirstHarmonic OrbitHarmonics::lines(modMain::AppContext& ctx, int32_t h, int32_t v)
{
    const HarmonicInputs in = inputsOf(ctx, h, v);
    if (valid_ && in == inputs_) return kept_;
    modMain::GlobalState& g = ctx.g;
    FirstHarmonic a;
    if (modMain::IsChannelNumber(h) && modMain::IsChannelNumber(v)) {
        modMain::AccountVolumeAndProbeFull(ctx, h);
        // Copied at once, since the run for v writes to the same slot 0.
        a.aH = Nearest(g.ProbeAmplitude[0]);
        a.phiH = g.ProbePhase[0];
        modMain::AccountVolumeAndProbeFull(ctx, v);
        a.aV = Nearest(g.ProbeAmplitude[0]);
        a.phiV = g.ProbePhase[0];
        // The shared results go back to the active channel, whose name every view shows.
        if (in.active != 0 && v != in.active) modMain::AccountVolumeAndProbeFull(ctx, in.active);
    }
    ++computes_;
    // An invalid pair is kept too, as zero lines, until the inputs change or clear() is called.
    inputs_ = in;
    kept_ = a;
    valid_ = true;
    return a;
}

}  // namespace orbitview
