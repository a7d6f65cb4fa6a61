// The filter set-up's Apply in the library: a 100 Hz low-pass on 8 channels of a store of
// 1,048,576 frames, over the whole store (a power of two) and over the 629,147 frames that the
// last block of a continuous record may hold (any length). The low-pass, once applied, leaves
// the channels nearly as they are, so each run filters the same store again without restoring it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "Quandrell.h"

namespace {

constexpr int32_t kStoreFrames = 1048576;
constexpr int kSlots = 32;
constexpr int kChannels = 8;
constexpr int32_t kRate = 16384;

void BM_AccountFilter(benchmark::State& state)
{
    const auto frames = static_cast<int32_t>(state.range(0));
    std::vector<int16_t> store(static_cast<std::size_t>(kStoreFrames) * kSlots);
    std::mt19937_64 engine(7);
    std::normal_distribution<double> noise(0, 40);
    for (int32_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / kRate;
        for (int c = 0; c < kChannels; ++c)
            store[static_cast<std::size_t>(f) * kSlots + c] = static_cast<int16_t>(std::lround(
                500 * c + 2000 * std::sin(2 * M_PI * (8 + c) * t) + 700 * std::sin(2 * M_PI * 450 * t + c) +
                noise(engine)));
    }
    std::vector<int32_t> on(kSlots, 0);
    std::vector<float> filter(static_cast<std::size_t>(kSlots) * 4, -1.0f);
    for (int c = 0; c < kChannels; ++c) {
        on[static_cast<std::size_t>(c)] = 1;
        filter[static_cast<std::size_t>(c) * 4 + 1] = 100;  // low-pass
    }
    std::vector<double> re(kStoreFrames), im(kStoreFrames);
    // The transform's tables are built once per process, at the first use: not part of an Apply.
    auto apply = [&] {
        AccountFilter(on.data(), filter.data(), re.data(), im.data(), store.data(), frames, kRate,
                      kStoreFrames);
    };
    apply();
    for (auto _ : state) {
        apply();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames * kChannels);
}
BENCHMARK(BM_AccountFilter)->Arg(1048576)->Arg(629147)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
