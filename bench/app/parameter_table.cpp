// The parameter views while measuring, on 32 displacement channels x 32,768 frames:
// - BM_ParameterTable: one build of the parameter table with 32 rows, each channel's spectrum,
//   levels and check lines computed first (on several threads, as the window does), as every
//   measuring refresh does. Goal: at most 10 ms. BM_ParameterTableOneChannelAtATime: the same
//   build with the channels computed one after the other on one thread.
// - BM_ParameterLine: one run of the signal window's parameter line computation (snapshot and
//   panels, without the library calls). The counter "allocs" counts every operator new per run.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "model/AnalysisLibrary.h"
#include "model/AppContext.h"
#include "model/OpenViews.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "parameters/ParameterLine.h"
#include "parameters/ParameterTable.h"
#include "settings/SettingsStore.h"
#include "CountAllocations.h"
#include "ViewBench.h"

namespace {

class AllColumns : public parameters::ColumnMenu {
public:
    bool isChecked(int) const override { return true; }
    void setCaption(int, const QString&) override {}
};

// 32 displacement channels x 32,768 frames of a unit at 150 rpm; the spectrum window open, so
// the level computations take the full spectrum, as while measuring with it.
struct Record : viewbench::BenchContext {
    Record() : BenchContext(1)
    {
        const int32_t n = 32768;
        g->DataN = n;
        g->FreqDesc = g->FreqDescR = 2677;
        g->FreqNominal = 150;
        g->WindowEnd = n;
        g->SignalParameterMax = true;
        g->ViewSpectrOpen = true;
        for (int c = 1; c <= 32; ++c) {
            const size_t s = modMain::ChannelSlot(c);
            g->ChannelOn[s] = g->ChannelView[s] = 1;
            g->ChannelType[s] = 1;
            g->ChannelSens[s] = 1;
        }
        modMain::AccountChannelOnN(*g);
        const double perTurn = 2677.0 * 60 / 150;
        for (int32_t f = 1; f <= n; ++f)
            for (int c = 1; c <= 32; ++c) {
                const double phase = std::fmod(f, perTurn) / perTurn;
                g->DataSignal[modMain::FrameSlot(f, c)] =
                    static_cast<int16_t>(1500 * std::sin(2 * M_PI * phase) + 200 * std::sin(2 * M_PI * 40 * phase) + 30 * c);
            }
        run.setPhase(modMain::RunState::Phase::Measuring);
        modMain::AccountVolumeAndProbe(ctx, 1);  // binds the exports and builds the transform tables once
    }
};

void BM_ParameterTable(benchmark::State& state)
{
    Record r;
    parameters::ParameterTable table;
    AllColumns menu;
    const auto compute = [&](const std::vector<int32_t>& channels) {
        return modMain::AccountVolumeAndProbeChannels(r.ctx, channels);
    };
    for (auto _ : state) {
        table.BuildData(*r.g, 12000, menu, compute);
        benchmark::DoNotOptimize(table.grid.cells.data());
    }
    state.counters["rows"] = table.grid.rows - 1;
}
BENCHMARK(BM_ParameterTable)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the same build with one channel computed after the other on this thread.
void BM_ParameterTableOneChannelAtATime(benchmark::State& state)
{
    Record r;
    parameters::ParameterTable table;
    AllColumns menu;
    const auto compute = [&](int32_t n) { modMain::AccountVolumeAndProbe(r.ctx, n); };
    for (auto _ : state) {
        table.BuildData(*r.g, 12000, menu, compute);
        benchmark::DoNotOptimize(table.grid.cells.data());
    }
}
BENCHMARK(BM_ParameterTableOneChannelAtATime)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParameterLine(benchmark::State& state)
{
    Record r;
    parameters::ParameterLine line;
    long allocs = 0;
    for (auto _ : state) {
        const long before = benchalloc::count.load();
        parameters::ComputeParameterLine(parameters::ParameterLineSnapshot(*r.g, 1, 1000), line);
        allocs += benchalloc::count.load() - before;
        benchmark::DoNotOptimize(line.panels.data());
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ParameterLine)->Unit(benchmark::kMicrosecond);

}  // namespace
