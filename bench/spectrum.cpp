// The spectrum of the analysed channel and the line filters on a full sample store of
// 1,048,576 frames (32 slots each), as the program passes it.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "Quandrell.h"

namespace {

// Times AccountSpectrFull and AccountFilter on a synthetic record of about 105 seconds, with two
// sine tones in slot 0 and zeros in the other 31 slots. Each benchmark builds its own record and
// work arrays before its loop, so the timing covers the calls alone. The spectrum run holds its
// record const and starts each iteration from the same samples, while the filter run hands over a
// writable record that is not rebuilt between iterations.
constexpr int32_t kFrames = 1048576;
constexpr int32_t kRate = 10000;

std::vector<int16_t> record()
{
    std::vector<int16_t> frames(static_cast<std::size_t>(kFrames) * 32);
    for (int32_t f = 0; f < kFrames; ++f) {
        const double t = static_cast<double>(f) / kRate;
        // At 10000 frames a second the 50 Hz tone repeats every 200 frames. The two amplitudes add
        // up to 3500 at most, well within int16_t.
        frames[static_cast<std::size_t>(f) * 32] =
            static_cast<int16_t>(3000 * std::sin(2 * M_PI * 50 * t) + 500 * std::sin(2 * M_PI * 731 * t));
    }
    return frames;
}

void BM_AccountSpectrFull(benchmark::State& state)
{
    const std::vector<int16_t> frames = record();
    std::vector<double> fftRe(kFrames), fftIm(kFrames), spectrRe(kFrames), spectrIm(kFrames),
        spectrum(kFrames);
    std::array<int32_t, 32> channelZero{}, channelType{};
    channelType.fill(2);
    std::array<float, 32> channelSens{};
    channelSens.fill(1.0f);
    double lineStep = 0;
    int32_t lineCount = 0, spectrMax = 0;
    for (auto _ : state) {
        AccountSpectrFull(fftRe.data(), fftIm.data(), spectrRe.data(), spectrIm.data(),
                          spectrum.data(), 0, 0, 1, kFrames, 1048576, kFrames, frames.data(), 1,
                          channelZero.data(), channelType.data(), 1, 1048576, &lineStep, kRate,
                          &lineCount, &spectrMax, channelSens.data(), 0, nullptr, 1);
        // Marks the result as used, so that the compiler keeps work whose outcome nothing else
        // reads.
        benchmark::DoNotOptimize(spectrMax);
    }
}
BENCHMARK(BM_AccountSpectrFull)->Unit(benchmark::kMillisecond);

// One channel low-passed at 100 Hz; the filter rounds, so the record barely changes between
// iterations.
void BM_AccountFilter(benchmark::State& state)
{
    std::vector<int16_t> frames = record();
    std::vector<double> re(kFrames), im(kFrames);
    std::array<int32_t, 32> channelOn{};
    channelOn[0] = 1;
    std::array<float, 32 * 4> filter;
    filter.fill(-1.0f);
    filter[1] = 100.0f;
    for (auto _ : state) {
        AccountFilter(channelOn.data(), filter.data(), re.data(), im.data(), frames.data(),
                      kFrames, kRate, kFrames);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AccountFilter)->Unit(benchmark::kMillisecond);

}  // namespace
