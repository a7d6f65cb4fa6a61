// The value copy and the displacement/velocity/acceleration conversion on the largest record.
// Goals: BM_ValueCopy (32 channels x 1,048,576 frames to text) at most 1.5 s;
// BM_AccountSignalSVA (one channel of 1,048,576 frames) at most three times BM_TwoLibraryFFTs,
// the forward and inverse library transform of that size that the conversion itself needs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "mainwin/SignalEdits.h"
#include "mainwin/ValueCopy.h"
#include "model/GlobalState.h"
#include "model/StateProcedures.h"

namespace {

constexpr int32_t kFrames = modMain::DataNGlobal;

std::unique_ptr<modMain::GlobalState> bigRecord(int32_t channels)
{
    auto g = std::make_unique<modMain::GlobalState>();
    g->DataN = kFrames;
    g->FreqDesc = 25000;
    g->Imposition = true;
    for (int32_t n = 1; n <= channels; ++n) {
        const size_t c = modMain::ChannelSlot(n);
        g->ChannelOn[c] = g->ChannelView[c] = 1;
        g->ChannelType[c] = 1;
        g->ChannelSens[c] = 0.08f * n;
        g->ChannelZero[c] = n;
    }
    g->ActiveChannel = 1;
    for (int32_t f = 1; f <= kFrames; ++f)
        for (int32_t n = 1; n <= channels; ++n)
            g->DataSignal[modMain::FrameSlot(f, n)] =
                static_cast<int16_t>(std::lround(6000 * std::sin(f * 0.001 * n) + 40 * std::sin(f * 0.37)));
    return g;
}

void BM_ValueCopy(benchmark::State& state)
{
    const auto g = bigRecord(32);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = mainwin::BuildValueCopy(*g);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ValueCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AccountSignalSVA(benchmark::State& state)
{
    const auto g = bigRecord(1);
    const mainwin::FftFunction fft = mainwin::LibraryFft();
    modMain::CopySignalFloat(*g);
    for (auto _ : state) {
        // Velocity and back: each pass is one conversion of the whole channel.
        g->ChannelType[0] = 1;
        benchmark::DoNotOptimize(mainwin::ConvertSVA(*g, QStringLiteral("V"), fft));
    }
}
BENCHMARK(BM_AccountSignalSVA)->Unit(benchmark::kMillisecond);

void BM_TwoLibraryFFTs(benchmark::State& state)
{
    const mainwin::FftFunction fft = mainwin::LibraryFft();
    std::vector<double> re(kFrames), im(kFrames, 0.0);
    for (int32_t i = 0; i < kFrames; ++i) re[static_cast<size_t>(i)] = std::sin(i * 0.001);
    for (auto _ : state) {
        fft(re.data(), im.data(), kFrames, 1, kFrames);
        fft(re.data(), im.data(), kFrames, -1, kFrames);
        benchmark::DoNotOptimize(re.data());
    }
}
BENCHMARK(BM_TwoLibraryFFTs)->Unit(benchmark::kMillisecond);

}  // namespace
