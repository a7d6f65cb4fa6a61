// The parameter views while measuring, on 32 displacement channels x 32,768 frames:
// - BM_ParameterTable: one build of the parameter table with 32 rows, each channel's spectrum,
//   levels and check lines computed first, as every measuring refresh does. Goal: at most 10 ms.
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

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// The signal parameter line is shown, so the level computations take the full spectrum.
class LineHost : public modMain::ProgramHost {
public:
    QWidget* ownerWindow() override { return nullptr; }
    bool isChecked(const QString& item) const override { return item == QLatin1String("mnuSignalStatusBarParameter"); }
    bool isScanning() const override { return false; }
    void launchWindow(const QString&) override {}
    void unloadWindow(const QString&) override {}
    void RefreshToolbarMainMenu() override {}
    void RefreshToolbarChannels() override {}
    void RefreshStatusBar() override {}
    bool OpenFile() override { return false; }
    void showWarning(const QString&, const QString&, const QString&) override {}
    void unloadWarning() override {}
};

class AllColumns : public parameters::ColumnMenu {
public:
    bool isChecked(int) const override { return true; }
    void setCaption(int, const QString&) override {}
};

struct Record {
    QTemporaryDir dir;
    platform::SettingsStore store{dir.filePath(QStringLiteral("q.ini"))};
    std::unique_ptr<modMain::GlobalState> g = std::make_unique<modMain::GlobalState>();
    modMain::StateEvents events;
    modMain::RunState run;
    modMain::ViewSet views;
    LineHost host;
    modMain::AppContext ctx{*g, store, events, run, views, host, modMain::Library()};

    Record()
    {
        modMain::InitData(*g);
        const int32_t n = 32768;
        g->DataN = n;
        g->FreqDesc = g->FreqDescR = 2677;
        g->FreqNominal = 150;
        g->BlockSizeFFT = modMain::DataNGlobal;
        g->WindowBegin = 1;
        g->WindowEnd = n;
        g->ActiveChannel = 1;
        g->SignalParameterMax = true;
        for (int c = 1; c <= 32; ++c) {
            const size_t s = modMain::ChannelSlot(c);
            g->ChannelOn[s] = g->ChannelView[s] = 1;
            g->ChannelType[s] = 1;
            g->ChannelSens[s] = 1;
        }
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
    const auto compute = [&](int32_t n) { modMain::AccountVolumeAndProbe(r.ctx, n); };
    for (auto _ : state) {
        table.BuildData(*r.g, 12000, menu, compute);
        benchmark::DoNotOptimize(table.grid.cells.data());
    }
    state.counters["rows"] = table.grid.rows - 1;
}
BENCHMARK(BM_ParameterTable)->Unit(benchmark::kMillisecond);

void BM_ParameterLine(benchmark::State& state)
{
    Record r;
    parameters::ParameterLine line;
    long allocs = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        parameters::ComputeParameterLine(parameters::ParameterLineSnapshot(*r.g, 1, 1000), line);
        allocs += g_allocations.load() - before;
        benchmark::DoNotOptimize(line.panels.data());
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ParameterLine)->Unit(benchmark::kMicrosecond);

}  // namespace
