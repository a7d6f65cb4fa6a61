// The recompute of one measuring tick: RefreshAll(1) over 32 channels x 32,768 frames with the
// signal and spectrum views open and the signal parameter line shown, as the measurement timer
// runs it after each copy of new frames. Goal: at most 20 ms, and no allocation on the
// program's side per call (the counter "allocs" counts every operator new in the process,
// the library's scratch buffers of one call included).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "model/OpenViews.h"
#include "model/Refresh.h"
#include "model/StateProcedures.h"
#include "CountAllocations.h"
#include "ViewBench.h"

namespace {

// A view that takes nothing: the recompute's own cost is measured.
class QuietView : public modMain::IRefreshTarget {
public:
    void refreshAll(const modMain::RefreshPass&) override {}
};

void BM_RefreshAllTick(benchmark::State& state)
{
    viewbench::BenchProgram p;
    // The main window's services for a measuring tick: the signal parameter line is shown.
    p.host.checked = {QStringLiteral("mnuSignalStatusBarParameter")};
    auto& g = p.g;
    modMain::InitData(*g);
    const int32_t n = 32768;
    g->DataN = n;
    g->FreqDesc = g->FreqDescR = 2677;
    g->FreqNominal = 150;
    g->BlockSizeFFT = modMain::DataNGlobal;
    g->WindowBegin = 1;
    g->WindowEnd = n;
    g->ActiveChannel = 2;
    for (int c = 1; c <= 32; ++c) {
        g->ChannelOn[modMain::ChannelSlot(c)] = 1;
        g->ChannelView[modMain::ChannelSlot(c)] = 1;
        g->ChannelType[modMain::ChannelSlot(c)] = c == 1 ? 3 : 1;
        g->ChannelSens[modMain::ChannelSlot(c)] = 1;
    }
    const double perTurn = 2677.0 * 60 / 150;
    for (int32_t f = 1; f <= n; ++f)
        for (int c = 1; c <= 32; ++c) {
            const double phase = std::fmod(f, perTurn) / perTurn;
            const double v = c == 1 ? (phase < 0.02 ? 4000 : 0) : 1500 * std::sin(2 * M_PI * phase * c) + 30 * c;
            g->DataSignal[modMain::FrameSlot(f, c)] = static_cast<int16_t>(v);
        }
    p.run.setPhase(modMain::RunState::Phase::Measuring);
    QuietView signal, spectr;
    modMain::OpenWindowScope s1(*g, &modMain::WindowOpenFlags::ViewSignalOpen, &p.views, modMain::ViewKind::Signal,
                                &signal);
    modMain::OpenWindowScope s2(*g, &modMain::WindowOpenFlags::ViewSpectrOpen, &p.views, modMain::ViewKind::Spectr,
                                &spectr);
    modMain::RefreshAll(p.ctx, 1);  // binds the exports and builds the transform tables once

    long allocs = 0;
    for (auto _ : state) {
        const long before = benchalloc::count.load();
        modMain::RefreshAll(p.ctx, 1);
        allocs += benchalloc::count.load() - before;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RefreshAllTick)->Unit(benchmark::kMillisecond);

}  // namespace
