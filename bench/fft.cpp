// Complex double transforms of 2^10 .. 2^20 points on split arrays: ours (BM_FFT), the literal
// algorithm (BM_FFTReference) and, when installed, FFTW with a measured plan on the same data
// layout (BM_FFTW). Each run transforms the same buffers over and over; since an unscaled
// transform multiplies the magnitude by sqrt(n), the input is restored (untimed) every 64
// transforms, before any value can overflow.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "Quandrell.h"
#include "reference/ReferenceFft.h"

#ifdef QUANDRELL_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

constexpr int kRestoreEvery = 64;

struct Buffers {
    explicit Buffers(int n) : input(2 * n), re(n), im(n)
    {
        std::mt19937_64 engine(42);
        std::uniform_real_distribution<double> value(-1, 1);
        for (double& v : input)
            v = value(engine);
        restore();
    }
    void restore()
    {
        std::memcpy(re.data(), input.data(), re.size() * sizeof(double));
        std::memcpy(im.data(), input.data() + re.size(), im.size() * sizeof(double));
    }
    std::vector<double> input, re, im;
};

template <class Transform>
void run(benchmark::State& state, Buffers& buffers, Transform transform)
{
    int count = 0;
    for (auto _ : state) {
        if (++count == kRestoreEvery) {
            state.PauseTiming();
            buffers.restore();
            count = 0;
            state.ResumeTiming();
        }
        transform();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FFT(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Buffers buffers(n);
    run(state, buffers, [&] { FFT(buffers.re.data(), buffers.im.data(), n, 1, n); });
}
BENCHMARK(BM_FFT)->RangeMultiplier(2)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMicrosecond);

void BM_FFTReference(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Buffers buffers(n);
    run(state, buffers, [&] { reference::fft(buffers.re.data(), buffers.im.data(), n, 1, n); });
}
BENCHMARK(BM_FFTReference)->RangeMultiplier(2)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMicrosecond);

#ifdef QUANDRELL_HAVE_FFTW
void BM_FFTW(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Buffers buffers(n);
    fftw_iodim dim{n, 1, 1};
    // Planning with FFTW_MEASURE overwrites the arrays; the data is restored afterwards.
    fftw_plan plan = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, buffers.re.data(),
                                              buffers.im.data(), buffers.re.data(),
                                              buffers.im.data(), FFTW_MEASURE);
    buffers.restore();
    run(state, buffers, [&] {
        fftw_execute_split_dft(plan, buffers.re.data(), buffers.im.data(), buffers.re.data(),
                               buffers.im.data());
    });
    fftw_destroy_plan(plan);
}
BENCHMARK(BM_FFTW)->RangeMultiplier(2)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
