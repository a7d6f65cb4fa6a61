// A full redraw of the signal window (BuildSignal): 32 shown channels x 1,048,576 frames in a
// 1600 x 900 picture, overlay off, the Signal menu's switches of a fresh configuration. Goal:
// at most 16 ms per redraw of the whole record, with the picture identical to the one drawn
// from the library's single pass over every frame (checked once before timing).
//
//   whole/pyramid   the whole record, envelope from the block pyramid (the program's way)
//   whole/library   the same from the library's single pass (the yardstick)
//   zoom1024        a window of 1,024 frames: the sample-and-hold staircase
//   pens5/...       the same with 5-pixel pens
//   pyramid rebuild the blocks built anew, as after an open or any change of the whole store
//   tick            32 x 4,096 frames appended while measuring, then the redraw
//   crosshair       a pointer move with the bound cursor: the crosshair erased and drawn in
//                   invert mode and the information bar rewritten, no redraw (checked)
#include <benchmark/benchmark.h>

#include <QMouseEvent>
#include <cstring>
#include <memory>

#include "ViewBench.h"
#include "model/StateProcedures.h"
#include "signal/EnvelopePyramid.h"
#include "signal/frmViewSignal.h"

namespace {

constexpr int32_t kFrames = modMain::DataNGlobal;
constexpr int kWidth = 1600, kHeight = 900;

// One program context with a 32 x 1,048,576 record and an open signal window.
struct Bench : viewbench::BenchProgram {
    std::unique_ptr<signalview::frmViewSignal> view;

    Bench()
    {
        viewbench::application();
        // The check marks of a fresh configuration.
        host.checked = {QStringLiteral("mnuSignalStatusBarParameter"), QStringLiteral("mnuSignalControl"),
                        QStringLiteral("mnuSignalStatusBar"),          QStringLiteral("mnuSignalScaleX"),
                        QStringLiteral("mnuSignalScaleY1"),            QStringLiteral("mnuSignalLineZero"),
                        QStringLiteral("mnuSignalOtmetchickLine"),     QStringLiteral("mnuSignalOtmetchick")};
        modMain::InitData(*g);
        g->DataN = kFrames;
        g->FreqDesc = g->FreqDescR = 25000;
        g->WindowBegin = 1;
        g->WindowEnd = kFrames;
        g->ColorBackKitSel = 1;
        g->ColorGrid = 0x808080;
        for (int32_t n = 1; n <= 32; ++n) {
            const size_t c = modMain::ChannelSlot(n);
            g->ChannelOn[c] = g->ChannelView[c] = 1;
            g->ChannelType[c] = 1;
            g->ChannelSens[c] = 1;
            g->LineWidthSignal[c] = 1;
            g->ChannelColor[c] = modMain::ColorWithChannelCode(0x203040 * n, n);
            g->ChannelY[c] = 14 + 28 * (n - 1);
            g->ChannelYm[c] = 20000;
        }
        g->ActiveChannel = 1;
        modMain::AccountChannelOnN(*g);
        // A rotating wave with noise: every block and column has its own extremes.
        int16_t* s = g->DataSignal.data();
        for (int32_t f = 0; f < kFrames; ++f)
            for (int32_t n = 0; n < 32; ++n) {
                const int32_t phase = (f * (n + 3) / 7) % 4000;
                const int32_t wave = phase < 2000 ? phase - 1000 : 3000 - phase;
                s[static_cast<size_t>(f) * 32 + static_cast<size_t>(n)] =
                    static_cast<int16_t>(wave * 8 + ((f * 2654435761u >> 20) & 255) - 128);
            }
        events.notifySamplesReplaced();
        view = std::make_unique<signalview::frmViewSignal>(ctx);
        view->resize(kWidth + signalview::kBarSize, kHeight + 3 * signalview::kBarSize + 1);
        view->FormResize();
        draw();
    }

    void draw()
    {
        view->BuildSignal();
        view->flushBuild();
    }
    void zoomTo(int32_t s, int32_t position)
    {
        view->setSliderH(s);
        view->ConfigSliderH();
        view->setHScrollPosition(position);
        QCoreApplication::processEvents();  // the deferred recompute of the active channel
    }
    void pens(int width)
    {
        for (int32_t& w : g->LineWidthSignal) w = width;
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

void source(signalview::SignalPicture::EnvelopeSource s)
{
    bench().view->drawing().setEnvelopeSource(s);
}

void redraws(benchmark::State& state)
{
    Bench& b = bench();
    b.draw();
    for (auto _ : state) b.draw();
    state.counters["ppf"] = b.view->PixelsPerFrame();
}

void BM_BuildSignal_Whole(benchmark::State& state)
{
    Bench& b = bench();
    b.pens(static_cast<int>(state.range(1)));
    b.zoomTo(0, 1);
    // The picture from the pyramid must be the picture from the single pass.
    source(signalview::SignalPicture::EnvelopeSource::Library);
    b.draw();
    const QImage single = b.view->pctSignal().image().copy();
    source(signalview::SignalPicture::EnvelopeSource::Pyramid);
    b.draw();
    const QImage& pyramid = b.view->pctSignal().image();
    const bool same = single.size() == pyramid.size() &&
                      std::memcmp(single.constBits(), pyramid.constBits(), static_cast<size_t>(single.sizeInBytes())) == 0;
    if (!same) {
        state.SkipWithError("the pyramid's picture differs from the single pass's");
        return;
    }
    source(state.range(0) ? signalview::SignalPicture::EnvelopeSource::Library
                          : signalview::SignalPicture::EnvelopeSource::Pyramid);
    redraws(state);
    state.counters["identical"] = 1;
    source(signalview::SignalPicture::EnvelopeSource::Pyramid);
    b.pens(1);
}
BENCHMARK(BM_BuildSignal_Whole)
    ->ArgNames({"library", "pen"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 5})
    ->Unit(benchmark::kMillisecond);

void BM_BuildSignal_Zoom1024(benchmark::State& state)
{
    Bench& b = bench();
    b.pens(static_cast<int>(state.range(0)));
    b.zoomTo(10, 16000);  // 1,048,576 / 2^10 = 1,024 frames
    redraws(state);
    state.counters["frames"] = b.g->WindowEnd - b.g->WindowBegin + 1;
    b.pens(1);
    b.zoomTo(0, 1);
}
BENCHMARK(BM_BuildSignal_Zoom1024)->ArgName("pen")->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_EnvelopePyramidRebuild(benchmark::State& state)
{
    Bench& b = bench();
    signalview::EnvelopePyramid p;
    for (auto _ : state) p.rebuild(b.g->DataSignal.data(), kFrames);
}
BENCHMARK(BM_EnvelopePyramidRebuild)->Unit(benchmark::kMillisecond);

void BM_BuildSignal_AfterReplace(benchmark::State& state)
{
    Bench& b = bench();
    b.zoomTo(0, 1);
    for (auto _ : state) {
        b.events.notifySamplesReplaced();
        b.draw();
    }
}
BENCHMARK(BM_BuildSignal_AfterReplace)->Unit(benchmark::kMillisecond);

void BM_BuildSignal_MeasuringTick(benchmark::State& state)
{
    Bench& b = bench();
    b.zoomTo(0, 1);
    int32_t first = 1;
    for (auto _ : state) {
        const int32_t last = first + 4095;
        b.events.notifySamplesChanged({0, first, last, 0});
        b.draw();
        first = last + 1 > kFrames ? 1 : last + 1;
    }
}
BENCHMARK(BM_BuildSignal_MeasuringTick)->Unit(benchmark::kMillisecond);

void BM_CrosshairMove(benchmark::State& state)
{
    Bench& b = bench();
    b.zoomTo(0, 1);
    b.host.checked << QStringLiteral("mnuSignalCursor(1)");
    b.draw();
    QWidget* picture = &b.view->pctSignal();
    const int builds = b.view->buildCount();
    int x = 0;
    for (auto _ : state) {
        x = (x + 7) % kWidth;
        QMouseEvent e(QEvent::MouseMove, QPointF(x, 300), QPointF(x, 300), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &e);
    }
    QCoreApplication::processEvents();
    if (b.view->buildCount() != builds) state.SkipWithError("a pointer move redrew the picture");
    b.host.checked.removeAll(QStringLiteral("mnuSignalCursor(1)"));
}
BENCHMARK(BM_CrosshairMove)->Unit(benchmark::kMicrosecond);

}  // namespace
