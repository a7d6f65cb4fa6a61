#include "analysis/CascadePicture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/MergedPath.h"
#include "analysis/SpectrGeometry.h"
#include "model/ChannelTypes.h"
#include "signal/GdiPainter.h"
#include "signal/ScaleLabels.h"
#include "signal/SignalGeometry.h"
#include "text/Numbers.h"

namespace cascadeview {

using signalview::GdiPainter;
using signalview::PenStyle;

namespace {

// Rows and columns are held within this distance of the picture before they become integers:
// new data drawn on a scale found earlier may rise far above it.
constexpr double kFar = 32768.0;

int32_t pixel(double v)
{
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::nearbyint(std::clamp(v, -kFar, kFar)));
}

}  // namespace

CascadeScene SceneOf(const modMain::GlobalState& g, int32_t width, int32_t height, int32_t xd, int32_t yd)
{
    CascadeScene s;
    s.width = width;
    s.height = height;
    s.xd = xd;
    s.yd = yd;
    s.divisions = g.SpectrDivisions;
    s.fftBlock = g.BlockSizeFFT != 0;
    s.viewType = g.SpectrumViewType;
    const int32_t a = modMain::ActiveChannelOrNone(g);
    s.stop = a == 0 || g.Imposition;
    if (a) {
        const size_t c = modMain::ChannelSlot(a);
        s.channelType = g.ChannelType[c];
        s.stop = s.stop || s.channelType == channeltype::Marker;
        s.gain = g.ChannelGain[c];
        s.color = g.ChannelColor[c];
        s.lineWidth = g.LineWidthSpectr[c];
        s.parameterDimension = g.ParameterDimension[static_cast<size_t>(a)];
        s.parameterDivisor = g.ParameterDivisor[static_cast<size_t>(a)];
    }
    s.colorGrid = g.ColorGrid;
    s.colorText = g.ColorText;
    s.colorCarset = g.ColorCarsetSpectrum;
    s.scaleTable = g.ScaleYTable;
    return s;
}

CascadeDrawn DrawCascade(QImage& image, const CascadeScene& s, const CascadeSpectra& spectra, int32_t M)
{
    CascadeDrawn out;
    const int32_t W = s.width, H = s.height;
    if (W < modMain::MinSizeWindow || H < modMain::MinSizeWindow) return out;
    out.drawn = true;
    // No FFT block: the picture stays cleared.
    if (!s.fftBlock) return out;

    GdiPainter p(image);
    p.setFont(signalview::PictureFont(8));
    p.setTextColor(s.colorText);
    p.setPen(s.colorGrid, 1, PenStyle::Solid);
    p.rectangle(0, 0, W, H);
    if (s.stop) return out;

    const std::optional<int32_t> fullScale = spectrview::FullScale(s.scaleTable, M, s.gain);
    if (!fullScale) return out;
    out.fullScale = *fullScale;
    const CascadeFrame f{W, H, s.xd, s.yd, std::max(spectra.count(), 1)};
    const int32_t Lx = f.panelWidth(), Ly = f.panelHeight();
    if (Lx < 1 || Ly < 1) return out;

    // Labels that would run into their neighbours are left out, a blank's width kept between.
    const double gap = scalelabels::LabelGap(p);

    // Frequency ticks and labels under the front panel, from the 0 on.
    p.setPen(s.colorCarset, 1, PenStyle::Solid);
    std::vector<scalelabels::Label> frequencies;
    for (const Tick& t : FrequencyTicks(Lx, s.divisions)) {
        const int32_t x = pixel(t.at);
        p.line(x, H - 15, x, H - kMargin);
        const QString label = QString::number(t.label);
        const QSize size = p.textSize(label);
        frequencies.push_back({QPoint(pixel(t.at - size.width() / 2.0), H - size.height()), label});
    }
    scalelabels::DrawLabels(p, QStringLiteral("frequency"), frequencies, 0, gap);

    // Amplitude ticks and labels left of it, in the unit of this scale, down to the 0.
    out.unit = modMain::DimensionFor(s.channelType, *fullScale, s.parameterDimension, s.parameterDivisor);
    const int32_t divisor = std::max(out.unit.divisor, 1);
    std::vector<scalelabels::Label> amplitudes;
    auto amplitudeTick = [&](double y, const QString& label) {
        p.line(15, pixel(y), kMargin, pixel(y));
        amplitudes.push_back({QPoint(pixel((kMargin - p.textSize(label).width()) / 2.0), pixel(y)), label});
    };
    for (const Tick& t : AmplitudeTicks(H, Ly, *fullScale))
        amplitudeTick(t.at, vb::cstr(static_cast<double>(t.label) / divisor));
    amplitudeTick(H - kMargin, QStringLiteral("0"));
    scalelabels::DrawLabels(p, QStringLiteral("amplitude"), amplitudes, amplitudes.size() - 1, gap);

    // The box: depth edges and panel outlines.
    for (const auto& e : f.depthEdges()) p.line(e[0].x(), e[0].y(), e[1].x(), e[1].y());
    for (int32_t a = 0; a < f.count; ++a) {
        const QRect r = f.panel(a);
        p.rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
    out.complete = true;

    // The spectra, block 0 (the earliest) in the back panel, each over the ones before it.
    if (spectra.lineN() < 2) return out;
    const double k = signalview::RangeFactor(s.gain) * *fullScale / Ly;
    const DecadeLayout d = BlockDecades(Lx, s.divisions, spectra.stepDesc(), spectra.lineN());
    p.setPen(s.color, std::max(s.lineWidth, 1), PenStyle::Solid);
    const bool histogram = s.viewType == 0;
    for (int32_t a = 0; a < f.count && a < spectra.count(); ++a) {
        const int32_t x0 = f.blockLeft(a), yb = f.blockTop(a), baseline = Ly + yb;
        const double* amplitude = spectra.amplitude(a);
        auto row = [&](int32_t i) { return pixel(Ly - amplitude[i - 1] / k + yb); };
        if (histogram) {
            // Bars from the baseline; the bars of one column end at the highest of them.
            int32_t column = 0, top = 0;
            bool open = false;
            ForEachBlockLine(d, [&](int32_t i, double u) {
                const int32_t x = pixel(x0 + u), y = row(i);
                if (open && x == column) {
                    top = std::min(top, y);
                    return;
                }
                if (open) p.line(column, baseline, column, top);
                column = x;
                top = y;
                open = true;
            });
            if (open) p.line(column, baseline, column, top);
        } else {
            spectrview::MergedPath path(p);
            path.add(x0, baseline);
            ForEachBlockLine(d, [&](int32_t i, double u) { path.add(pixel(x0 + u), row(i)); });
            path.finish();
        }
    }
    return out;
}

}  // namespace cascadeview
