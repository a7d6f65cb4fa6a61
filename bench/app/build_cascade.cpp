// A drawing of the cascade window (BuildCascadeSpectrum) on a record of 1,048,576 frames cut
// into 32 blocks, in a 1600 x 900 picture on the range 0-1 kHz, as a histogram and as a graph.
// Goals: the first drawing after new samples (32 transforms of 32,768 points and the drawing)
// at most 60 ms; a drawing from the kept block spectra (a resize, a move of the depth point)
// at most 8 ms.
//
//   BM_BuildCascade/first:1    new samples each time: the transforms and the drawing
//   BM_BuildCascade/first:0    the drawing from the kept block spectra
//
//   rate 1000     lines 0.03 Hz apart: 16,383 lines a block drawn, up to 35 in a column
//   rate 25000    lines 0.76 Hz apart: 1,311 lines a block up to 1 kHz
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "analysis/frmViewSpectrum.h"
#include "model/AnalysisLibrary.h"
#include "model/AppContext.h"
#include "model/OpenViews.h"
#include "model/ProgramHost.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "model/modDisplayState.h"
#include "ViewBench.h"
#include "settings/SettingsStore.h"
#include "signal/PictureBox.h"

namespace {

constexpr int32_t kFrames = modMain::DataNGlobal;
constexpr int kWidth = 1600, kHeight = 900;


// A program context with a one-channel record of a million frames (two tones that drift and
// noise) and an open cascade window of 32 spectra whose picture is 1600 x 900.
struct Bench : viewbench::BenchContext {
    std::unique_ptr<cascadeview::frmViewSpectrum> view;
    int32_t rate = 0;

    Bench() : BenchContext(2)
    {
        uint32_t noise = 1;
        for (int32_t f = 1; f <= kFrames; ++f) {
            noise = noise * 1103515245u + 12345u;
            const double t = f / 1000.0;
            g->DataSignal[modMain::FrameSlot(f, 1)] = static_cast<int16_t>(std::lround(
                3000 * std::sin(6.283185307179586 * (25 + t / 100) * t) + 800 * std::sin(6.283185307179586 * 170 * t) +
                static_cast<double>((noise >> 16) % 401) - 200));
        }
        view = std::make_unique<cascadeview::frmViewSpectrum>(ctx);
        view->resize(kWidth, kHeight + 24);
        view->FormResize();
        for (int i = 0; i < 3; ++i) view->PlusClick();
    }

    void atRate(int32_t r)
    {
        if (r == rate) return;
        rate = r;
        g->FreqDesc = g->FreqDescR = r;
        view->FindSpectrDataMax();
        view->flushBuild();
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

void BM_BuildCascade(benchmark::State& state)
{
    Bench& b = bench();
    b.atRate(static_cast<int32_t>(state.range(0)));
    b.g->SpectrumViewType = static_cast<int16_t>(state.range(1));
    const bool first = state.range(2) != 0;
    for (auto _ : state) {
        if (first) b.events.notifySamplesReplaced();
        b.view->BuildCascadeSpectrum();
        b.view->flushBuild();
        benchmark::DoNotOptimize(b.view->pctSpectrum().image().constBits());
    }
    state.SetLabel(state.range(1) == 0 ? "histogram" : "graph");
    state.counters["blocks"] = b.view->count();
    state.counters["lines"] = b.view->spectra().lineN();
}
BENCHMARK(BM_BuildCascade)
    ->ArgNames({"rate", "type", "first"})
    ->Args({1000, 0, 1})
    ->Args({1000, 1, 1})
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({25000, 0, 1})
    ->Args({25000, 0, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
