// A full redraw of the spectrum window (BuildSpectr): a 524,288-line spectrum (the FFT block of
// 1,048,576 frames) in a 1600 x 900 picture on the range 0-10 kHz, as a histogram and as a
// graph. Goal: at most 10 ms per redraw.
//
//   BM_BuildSpectr      the window's redraw: clearing to the background, the drawing, the
//                       information bar
//   BM_DrawSpectr       the drawing alone, its curve merged per column (the program's way)
//   BM_DrawEveryLine    the same picture with every line drawn by itself (the yardstick)
//
//   rate 2677     lines 0.0026 Hz apart: one value per column from the library's reduction
//   rate 25000    lines 0.024 Hz apart, just over a pixel in 0-10 Hz: 420,000 lines drawn one
//                 by one, up to a thousand per column in 1-10 kHz
//   rate 100000   lines 0.095 Hz apart: 105,000 lines drawn one by one
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "analysis/SpectrPicture.h"
#include "analysis/frmViewSpectr.h"
#include "model/AnalysisLibrary.h"
#include "model/AppContext.h"
#include "model/OpenViews.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "model/modDisplayState.h"
#include "ViewBench.h"
#include "settings/SettingsStore.h"
#include "signal/GdiPainter.h"
#include "signal/PictureBox.h"

namespace {

constexpr int32_t kFrames = modMain::DataNGlobal;
constexpr int kWidth = 1600, kHeight = 900;


// A program context with a one-channel record of a million frames (tones and noise) and an open
// spectrum window whose picture is 1600 x 900.
struct Bench : viewbench::BenchContext {
    std::unique_ptr<spectrview::frmViewSpectr> view;
    int32_t rate = 0;

    Bench() : BenchContext(3)
    {
        g->FreqDesc = 2677;
        view = std::make_unique<spectrview::frmViewSpectr>(ctx);
        view->resize(kWidth, kHeight);
        view->FormResize();
    }

    // A spectrum of 524,288 lines at this sampling rate in the shared arrays (a falling floor with
    // noise and two tones), taken by the window as the recompute hands it over.
    void atRate(int32_t r)
    {
        if (r == rate) return;
        rate = r;
        g->FreqDesc = g->FreqDescR = r;
        const int32_t lines = kFrames / 2;
        g->SpectrLineN = lines;
        g->StepDesc = static_cast<double>(r) / kFrames;
        uint32_t noise = 1;
        double largest = 0;
        for (int32_t n = 1; n <= lines; ++n) {
            noise = noise * 1103515245u + 12345u;
            const double f = n * g->StepDesc;
            double a = 2000.0 / (1.0 + f / 20.0) * (0.5 + ((noise >> 16) % 1000) / 1000.0);
            if (std::abs(f - 25.0) < 0.05 || std::abs(f - 3000.0) < 0.2) a += 9000.0;
            g->SpectrData[static_cast<size_t>(n - 1)] = a;
            g->SpectrRe[static_cast<size_t>(n)] = a;
            g->SpectrIm[static_cast<size_t>(n)] = -a;
            largest = std::max(largest, a);
        }
        g->SpectrMax = static_cast<int32_t>(largest);
        view->refreshAll(modMain::RefreshPass{});
        view->flushBuild();
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

void BM_BuildSpectr(benchmark::State& state)
{
    Bench& b = bench();
    b.atRate(static_cast<int32_t>(state.range(0)));
    b.g->SpectrViewType = static_cast<int16_t>(state.range(1));
    for (auto _ : state) {
        b.view->BuildSpectr();
        b.view->flushBuild();
        benchmark::DoNotOptimize(b.view->pctSpectr().image().constBits());
    }
    state.SetLabel(state.range(1) == 0 ? "histogram" : "graph");
    state.counters["lines"] = b.view->curve().lineN;
    state.counters["reduced"] = b.view->LineStep[0] < 1 ? 1 : 0;
}
BENCHMARK(BM_BuildSpectr)
    ->ArgNames({"rate", "type"})
    ->Args({2677, 0})
    ->Args({2677, 1})
    ->Args({25000, 0})
    ->Args({25000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_DrawSpectr(benchmark::State& state)
{
    Bench& b = bench();
    b.atRate(static_cast<int32_t>(state.range(0)));
    spectrview::SpectrScene scene = spectrview::SceneOf(*b.g, b.host, kWidth, kHeight);
    scene.viewType = static_cast<int32_t>(state.range(1));
    QImage image = b.view->pctSpectr().image();
    spectrview::SpectrPicture picture;
    for (auto _ : state) {
        b.view->pctSpectr().clearImage(image, true);
        picture.draw(image, scene, b.view->curve());
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(scene.viewType == 0 ? "histogram" : "graph");
}
BENCHMARK(BM_DrawSpectr)
    ->ArgNames({"rate", "type"})
    ->Args({25000, 0})
    ->Args({25000, 1})
    ->Unit(benchmark::kMillisecond);

// The yardstick: the grid and frame, and the curve's lines each drawn by itself.
void BM_DrawEveryLine(benchmark::State& state)
{
    Bench& b = bench();
    b.atRate(static_cast<int32_t>(state.range(0)));
    const int viewType = static_cast<int>(state.range(1));
    const spectrview::SpectrCurve& c = b.view->curve();
    spectrview::SpectrScene scene = spectrview::SceneOf(*b.g, b.host, kWidth, kHeight);
    scene.channelType = 3;  // the grid and the frame; the curve comes below
    QImage image = b.view->pctSpectr().image();
    spectrview::SpectrPicture picture;
    for (auto _ : state) {
        b.view->pctSpectr().clearImage(image, true);
        const spectrview::SpectrDrawn d = picture.draw(image, scene, c);
        signalview::GdiPainter p(image);
        p.setPen(b.g->ChannelColor[0]);
        bool first = true;
        const int32_t base = kHeight - 1;
        spectrview::ForEachLine(spectrview::FrequencyAxis{kWidth, b.g->SpectrDivisions}, c.stepDesc, c.lineN,
                                [&](int64_t line, double x) {
                                    const int xi = static_cast<int>(std::nearbyint(x));
                                    const double y =
                                        base - c.amplitude[static_cast<size_t>(line - 1)] / d.unitsPerPixel;
                                    if (viewType == 0) {
                                        p.line(xi, base, xi, static_cast<int>(std::nearbyint(y - 1)));
                                        return;
                                    }
                                    if (first) p.moveTo(xi, base);
                                    first = false;
                                    p.lineTo(xi, static_cast<int>(std::nearbyint(y)));
                                });
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(viewType == 0 ? "histogram" : "graph");
}
BENCHMARK(BM_DrawEveryLine)
    ->ArgNames({"rate", "type"})
    ->Args({25000, 0})
    ->Args({25000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
