// CopySignalData over the program's whole sample store: 32 channels x 1,048,576 frames,
// calibrated by range, while the (simulated) module streams into the ring buffer.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "Quandrell.h"

static void BM_CopySignalData(benchmark::State& state)
{
    constexpr int32_t kFrames = 1048576;
    std::array<int32_t, 32> on{};
    std::array<int32_t, 32> type{};
    std::array<int32_t, 32> gain{};
    for (int k = 0; k < 32; ++k) {
        on[k] = 1;
        gain[k] = k % 4;
    }
    int32_t rate = 3000;
    char serial[16];
    const int32_t status = StartPotok(32, on.data(), type.data(), gain.data(), kFrames, &rate, 4096,
                                      0, 0, 0, 0, 0, serial, 0);
    if (status != 0) {
        state.SkipWithError("the module cannot be started");
        return;
    }
    std::vector<int16_t> frames(static_cast<size_t>(kFrames) * 32);
    int32_t filled = 0;
    int32_t scrolled = 0;
    for (auto _ : state) {
        CopySignalData(frames.data(), &filled, &scrolled);
        benchmark::DoNotOptimize(frames.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kFrames} * 32);
    StopPotok(&scrolled);
}
BENCHMARK(BM_CopySignalData)->Unit(benchmark::kMillisecond);
