// The orbit's build on a record of a million frames:
//   BM_BuildTraectoria/harmonic:0   the raw orbit of all 1,048,576 frames, its marker lines and
//                                   crosses, on a 900 x 900 picture (target: 15 ms)
//   BM_BuildTraectoria/harmonic:1   the once-per-revolution orbit from the kept rotation lines
//                                   (target: 2 ms)
// The record: a shaft turning at 2 Hz sampled at 1000 Hz, an orbit of about 300 by 200 µm that
// wanders slowly, with noise, so that most consecutive frames land on different pixels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "ViewBench.h"
#include "analysis/OrbitHarmonics.h"
#include "analysis/OrbitPicture.h"
#include "signal/GdiPainter.h"

namespace {

constexpr int32_t kFrames = modMain::DataNGlobal;
constexpr int kSide = 900;

struct Bench : viewbench::BenchContext {
    orbitview::OrbitState s;
    orbitview::OrbitHarmonics cache;
    QImage image{kSide, kSide, QImage::Format_RGB32};

    Bench() : BenchContext(2)
    {
        modMain::GlobalState& st = *g;
        st.FreqDesc = st.FreqDescR = 1000;
        st.FreqHarmonic1 = 2;
        for (int32_t n : {1, 2}) {
            const size_t c = modMain::ChannelSlot(n);
            st.ChannelOn[c] = st.ChannelView[c] = 1;
            st.ChannelType[c] = 0;
            st.ChannelSens[c] = 1.25f;
            st.ChannelPlace[c] = QStringLiteral("ТП");
        }
        st.ChannelDirection[0] = QStringLiteral("ВБ");
        st.ChannelDirection[1] = QStringLiteral("ЛБ");
        modMain::AccountChannelOnN(st);
        uint32_t noise = 7;
        auto rnd = [&] {
            noise = noise * 1103515245u + 12345u;
            return static_cast<double>((noise >> 16) % 21) - 10;
        };
        for (int32_t f = 1; f <= kFrames; ++f) {
            const double t = (f - 1) / 1000.0, w = 6.283185307179586 * 2 * t, drift = 40 * std::sin(t / 50);
            st.DataSignal[modMain::FrameSlot(f, 1)] = static_cast<int16_t>(std::lround(150 * std::cos(w) + drift + rnd()));
            st.DataSignal[modMain::FrameSlot(f, 2)] = static_cast<int16_t>(std::lround(100 * std::sin(w + 0.3) - drift + rnd()));
        }
        // Marker pulses once a revolution.
        st.OtmetchickN = 0;
        for (int32_t f = 1; f <= kFrames && st.OtmetchickN < modMain::OtmetchickPosMax; f += 500)
            st.OtmetchickPos[static_cast<size_t>(st.OtmetchickN++)] = f;
        st.TraectoriaOtmetchick = true;
        modMain::Library().AccountSignalMax(st);
        signalview::SetPictureResolution(image);
        s.PictureWidth = s.PictureHeight = kSide;
        s.AxisCenterX = s.AxisCenterY = kSide / 2;
        s.TraectoriaBegin = 1;
        s.TraectoriaEnd = kFrames;
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

void BM_BuildTraectoria(benchmark::State& state)
{
    Bench& b = bench();
    orbitview::OrbitOptions o;
    o.firstHarmonic = state.range(0) != 0;
    const orbitview::HarmonicSource harmonics = [&b](int32_t h, int32_t v) { return b.cache.lines(b.ctx, h, v); };
    // The rotation lines are computed once, before the timing.
    if (o.firstHarmonic) b.cache.lines(b.ctx, 2, 1);
    for (auto _ : state) {
        b.image.fill(Qt::white);
        orbitview::BuildOrbitPicture(b.image, *b.g, b.s, o, harmonics);
        benchmark::DoNotOptimize(b.image.constBits());
    }
    state.counters["scale"] = b.s.ScaleXY;
    state.counters["spectra"] = b.cache.computeCount();
}
BENCHMARK(BM_BuildTraectoria)->ArgName("harmonic")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
