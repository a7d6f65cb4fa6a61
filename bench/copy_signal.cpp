// CopySignalData over the program's whole sample store: 32 channels x 1,048,576 frames,
// calibrated by range, while the (simulated) module streams into the ring buffer; and
// CopySignalRing into a store kept as a ring, which takes the new frames only (as a tick of the
// live measurement does), and its first copy, which writes the whole ring.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "Quandrell.h"

namespace {

constexpr int32_t kFrames = 1048576;

// The simulated module streaming 32 channels by range at `rate` frames a second into a buffer
// of kFrames frames; false when it cannot be started.
bool startModule(int32_t rate, int32_t block = 4096)
{
    std::array<int32_t, 32> on{};
    std::array<int32_t, 32> type{};
    std::array<int32_t, 32> gain{};
    for (int k = 0; k < 32; ++k) {
        on[k] = 1;
        gain[k] = k % 4;
    }
    char serial[16];
    return StartPotok(32, on.data(), type.data(), gain.data(), kFrames, &rate, block, 0, 0, 0, 0, 0, serial, 0) == 0;
}

}  // namespace

static void BM_CopySignalData(benchmark::State& state)
{
    if (!startModule(3000)) {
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

// The module at the live measurement's top rate (6250 frames a second of 32 channels, blocks of
// 1024 frames); each copy waits (untimed) for the next block and takes what arrived since the
// copy before. Argument 1: every copy goes to another ring, so that each writes the whole ring
// as the first copy of a run does.
static void BM_CopySignalRing(benchmark::State& state)
{
    if (!startModule(6250, 1024)) {
        state.SkipWithError("the module cannot be started");
        return;
    }
    const bool whole = state.range(0) != 0;
    std::vector<int16_t> rings[2] = {std::vector<int16_t>(static_cast<size_t>(kFrames) * 32),
                                     std::vector<int16_t>(whole ? static_cast<size_t>(kFrames) * 32 : 0)};
    int32_t filled = 0;
    int32_t scrolled = 0;
    int32_t origin = 0;
    CopySignalRing(rings[0].data(), kFrames, 0, &filled, &scrolled, &origin);
    if (whole) CopySignalRing(rings[1].data(), kFrames, 0, &filled, &scrolled, &origin);
    int next = 0;
    for (auto _ : state) {
        if (whole) {
            next = 1 - next;
        } else {
            state.PauseTiming();
            int32_t nowFilled = filled;
            int32_t nowScrolled = scrolled;
            while (nowFilled == filled && nowScrolled == scrolled) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                CopySignalRing(nullptr, 0, 0, &nowFilled, &nowScrolled, &origin);
            }
            state.ResumeTiming();
        }
        CopySignalRing(rings[next].data(), kFrames, 0, &filled, &scrolled, &origin);
        benchmark::DoNotOptimize(rings[next].data());
        benchmark::ClobberMemory();
    }
    StopPotok(&scrolled);
}
BENCHMARK(BM_CopySignalRing)->Arg(0)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopySignalRing)->Arg(1)->Unit(benchmark::kMillisecond);
