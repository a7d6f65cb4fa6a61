// Display envelope and band levels on full-size records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "Quandrell.h"

namespace {

constexpr int kSlots = 32;
constexpr int32_t kFrames = 1048576;
constexpr int32_t kColumns = 1600;

// The program's sample store, every channel filled with noise and a slow swing.
const std::vector<int16_t>& store()
{
    static const std::vector<int16_t> frames = [] {
        std::vector<int16_t> v(static_cast<size_t>(kFrames) * kSlots);
        std::mt19937 engine(7);
        std::uniform_int_distribution<int> noise(-800, 800);
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>(noise(engine) + (i / kSlots % 4096) - 2048);
        return v;
    }();
    return frames;
}

struct Config {
    std::array<int32_t, kSlots> type{}, gain{}, zero{};
    std::array<float, kSlots> sens{}, offset{};
    Config() { sens.fill(1.25f); }
};

// The 32 per-channel calls of a full redraw: every channel of the whole store into 1,600
// columns.
void BM_AccountDataBuildSignal(benchmark::State& state)
{
    const int16_t* frames = store().data();
    Config c;
    std::vector<int32_t> envelope(kColumns * 2);
    for (auto _ : state) {
        for (int ch = 0; ch < kSlots; ++ch) {
            AccountDataBuildSignal(kColumns, 300, static_cast<double>(kColumns) / kFrames, 0.05, ch, frames, kFrames, 1,
                                   kFrames, c.type.data(), c.sens.data(), c.offset.data(), c.gain.data(),
                                   c.zero.data(), envelope.data());
            benchmark::DoNotOptimize(envelope.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kFrames) * kSlots * 2);
}
BENCHMARK(BM_AccountDataBuildSignal)->Unit(benchmark::kMillisecond);

// Smallest and largest code of one channel over the whole store. Kept out of line so that,
// like the export, it reads one channel per call (the compiler would otherwise turn the loops
// of the caller around and read the frames row by row).
[[gnu::noinline]] void channelMinMax(const int16_t* frames, int ch, int32_t* result)
{
    int16_t lo = frames[ch], hi = frames[ch];
    for (int64_t i = 1; i < kFrames; ++i) {
        const int16_t v = frames[i * kSlots + ch];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    result[0] = lo;
    result[1] = hi;
}

// Yardstick: only the smallest and largest code of each of the 32 channels, one channel after
// the other as the per-channel interface reads them. The memory-bound limit of the envelope.
void BM_StridedMinMax(benchmark::State& state)
{
    const int16_t* frames = store().data();
    std::array<int32_t, kSlots * 2> result{};
    for (auto _ : state) {
        for (int ch = 0; ch < kSlots; ++ch) channelMinMax(frames, ch, &result[2 * ch]);
        benchmark::DoNotOptimize(result.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kFrames) * kSlots * 2);
}
BENCHMARK(BM_StridedMinMax)->Unit(benchmark::kMillisecond);

// Band levels of one vibration displacement channel over the whole store, from the spectrum
// that the program computes first.
void BM_AccountVolumeField(benchmark::State& state)
{
    const int16_t* frames = store().data();
    Config c;
    c.type[4] = 1;
    std::vector<double> fftRe(kFrames), fftIm(kFrames), spectrRe(kFrames), spectrIm(kFrames), spectrum(kFrames / 2);
    double lineStep = 0;
    int32_t lineCount = 0, spectrMax = 0;
    AccountSpectrFull(fftRe.data(), fftIm.data(), spectrRe.data(), spectrIm.data(), spectrum.data(), 0, 0, 1, kFrames,
                      kFrames, kFrames, frames, 5, c.zero.data(), c.type.data(), 0, kFrames, &lineStep, 4096,
                      &lineCount, &spectrMax, c.sens.data(), 0, nullptr, 1);
    std::array<int32_t, 4> window{}, turns{};
    for (auto _ : state) {
        AccountVolumeField(5, c.sens.data(), c.gain.data(), c.type.data(), 1, kFrames, 0, 0, frames, window.data(),
                           turns.data(), kFrames, fftRe.data(), fftIm.data(), spectrRe.data(), spectrIm.data(),
                           lineStep, lineCount, 0.0, kFrames, 0, nullptr);
        benchmark::DoNotOptimize(window.data());
    }
}
BENCHMARK(BM_AccountVolumeField)->Unit(benchmark::kMillisecond);

// Levels of a runout channel (the window alone) and of a velocity channel (the window and its
// 403 revolutions) over the whole store: the full pass, and the running results of the store
// the library tracks while measuring.
void BM_CodeLevels(benchmark::State& state)
{
    const int16_t* frames = store().data();
    Config c;
    c.type[4] = static_cast<int32_t>(state.range(0));
    auto levels = state.range(1) != 0 ? LiveAccountVolumeField : AccountVolumeField;
    std::vector<int32_t> pulses;
    for (int32_t p = 1000; p < kFrames; p += 2600) pulses.push_back(p);
    LiveFramesChanged(frames, kFrames, -1, 1, kFrames, 0);
    std::array<int32_t, 4> window{}, turns{};
    for (auto _ : state) {
        levels(5, c.sens.data(), c.gain.data(), c.type.data(), 1, kFrames, 0, 0, frames, window.data(), turns.data(),
               kFrames, nullptr, nullptr, nullptr, nullptr, 0.0, 0, 0.0, 0, static_cast<int32_t>(pulses.size()),
               pulses.data());
        benchmark::DoNotOptimize(window.data());
        benchmark::DoNotOptimize(turns.data());
    }
    LiveFramesChanged(nullptr, 0, 0, 0, 0, 0);
}
BENCHMARK(BM_CodeLevels)->ArgsProduct({{0, 14}, {0, 1}})->ArgNames({"type", "live"})->Unit(benchmark::kMicrosecond);

}  // namespace
