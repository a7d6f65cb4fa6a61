#include "analysis/SpectrPicture.h"

#include <algorithm>
#include <cmath>

#include "analysis/MergedPath.h"
#include "mainwin/MenuTable.h"
#include "model/ChannelTypes.h"
#include "model/DllBinding.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "signal/GdiPainter.h"
#include "signal/ScaleLabels.h"
#include "signal/SignalGeometry.h"

namespace dll {
inline DllExport<decltype(::AccountDataBuildSpectr)> AccountDataBuildSpectr{"AccountDataBuildSpectr"};
inline DllExport<decltype(::AccountProbe)> AccountProbe{"AccountProbe"};
}  // namespace dll

namespace spectrview {

using signalview::GdiPainter;
using signalview::PenStyle;

namespace {

// Rows and columns are limited to this distance around the picture before they become
// integers: no amplitude or scale, however extreme, converts an out-of-range value.
constexpr double kMargin = 32768.0;

int32_t pixel(double v)
{
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::nearbyint(std::clamp(v, -kMargin, kMargin)));
}

// The Spectrum menu's check marks.
bool checked(const modMain::ProgramHost& host, const char* family, int index)
{
    return host.isChecked(mainwin::IndexedName(QString::fromLatin1(family), index));
}

// A one-pixel vertical line from (x, 0) to (x, H) combined with the picture by AND with the pen
// colour (the copy's guide lines: a white line leaves the white paper and the grid as they are).
void maskColumn(QImage& image, int32_t x, int32_t bgr)
{
    if (x < 0 || x >= image.width()) return;
    const uint32_t mask = 0xFF000000u | signalview::ColorFromBgr(bgr).rgb();
    for (int y = 0; y < image.height(); ++y) reinterpret_cast<uint32_t*>(image.scanLine(y))[x] &= mask;
}

}  // namespace

// ---- The view's copy ---------------------------------------------------------------------------

void SpectrCurve::copyFrom(const modMain::GlobalState& g, int32_t ch)
{
    channel = ch;
    lineN = std::clamp(g.SpectrLineN, 0, modMain::SpectrumArrayN - 1);
    max = g.SpectrMax;
    stepDesc = g.StepDesc;
    const auto n = static_cast<size_t>(lineN) + 1;
    amplitude.assign(g.SpectrData.data(), g.SpectrData.data() + n);
    re.assign(g.SpectrRe.data(), g.SpectrRe.data() + n);
    im.assign(g.SpectrIm.data(), g.SpectrIm.data() + n);

    // The check-frequency results of this channel from this spectrum, so that the parameter bar
    // shows the channel it belongs to whatever the shared results hold later. The search stays
    // within the lines copied.
    probe = ProbeResults{};
    if (!modMain::IsChannelNumber(ch)) return;
    std::array<float, modMain::ProbeTableN> found = g.ProbeFreqFound;
    const int32_t limit = std::min(modMain::ProbeLineLimit(g), lineN);
    dll::AccountProbe(ch, limit, probe.amplitude.data(), probe.phase.data(), g.ProbeFreq.data(), found.data(),
                      g.ChannelType.data(), g.ChannelGain.data(), g.FreqHarmonic1, stepDesc, amplitude.data(),
                      re.data(), im.data());
    const size_t row = modMain::ProbeSlot(ch, 1);
    std::copy(found.begin() + static_cast<std::ptrdiff_t>(row),
              found.begin() + static_cast<std::ptrdiff_t>(row + modMain::ProbeFreqPerChannel),
              probe.found.begin());
}

// ---- Scene -------------------------------------------------------------------------------------

SpectrScene SceneOf(const modMain::GlobalState& g, const modMain::ProgramHost& host, int32_t width,
                    int32_t height)
{
    SpectrScene s;
    s.width = width;
    s.height = height;
    s.divisions = g.SpectrDivisions;
    s.fftBlock = g.BlockSizeFFTr != 0 || g.BlockSizeFFTa != 0;
    s.viewType = g.SpectrViewType;
    if (!checked(host, "mnuSpectrGarmonicaN", 0))
        for (int i = 1; i <= 20; ++i)
            if (checked(host, "mnuSpectrGarmonicaN", i)) {
                s.harmonics = i;
                break;
            }
    s.probeLines = host.isChecked(QStringLiteral("mnuSpectrLinesProbeFreq"));
    for (int i = 1; i <= 3; ++i)
        if (checked(host, "mnuSpectrEvaluation", i)) {
            s.evaluation = i;
            break;
        }
    if (const int32_t a = modMain::ActiveChannelOrNone(g)) {
        const size_t c = modMain::ChannelSlot(a);
        s.channelType = g.ChannelType[c];
        s.gain = g.ChannelGain[c];
        s.color = g.ChannelColor[c];
        s.lineWidth = g.LineWidthSpectr[c];
        s.parameterDimension = g.ParameterDimension[static_cast<size_t>(a)];
        s.parameterDivisor = g.ParameterDivisor[static_cast<size_t>(a)];
        std::copy_n(g.ProbeFreq.begin() + static_cast<std::ptrdiff_t>(modMain::ProbeSlot(a, 1)),
                    modMain::ProbeFreqPerChannel, s.probeFreq.begin());
    } else {
        s.probeFreq.fill(-1.0f);
    }
    s.freqHarmonic1 = g.FreqHarmonic1;
    s.colorGrid = g.ColorGrid;
    s.colorText = g.ColorText;
    s.colorGarmonic = g.ColorLinesGarmonic;
    s.colorProbe = g.ColorLinesProbeFreq;
    s.printMode = g.PrintMode;
    s.freqDesc = g.FreqDesc;
    s.dataN = g.DataN;
    s.windowBegin = g.WindowBegin;
    s.windowEnd = g.WindowEnd;
    s.scaleTable = g.ScaleYTable;
    return s;
}

// ---- Drawing -----------------------------------------------------------------------------------

SpectrDrawn SpectrPicture::draw(QImage& image, const SpectrScene& s, const SpectrCurve& curve,
                                const std::array<double, kSegments>& lineStep)
{
    SpectrDrawn out;
    out.lineStep = lineStep;
    const int32_t W = s.width, H = s.height;
    if (W < modMain::MinSizeWindow || H < modMain::MinSizeWindow) return out;
    out.drawn = true;
    if (!s.fftBlock) return out;

    // The full scale, and the amplitude units per pixel of the range-0 amplitudes.
    const std::optional<int32_t> fullScale = FullScale(s.scaleTable, curve.max, s.gain);
    if (!fullScale) return out;
    out.fullScale = *fullScale;
    const double range = signalview::RangeFactor(s.gain);
    out.unitsPerPixel = range * *fullScale / H;
    const double upp = out.unitsPerPixel;

    GdiPainter p(image);
    p.setFont(signalview::PictureFont(8));
    p.setTextColor(s.colorText);
    const FrequencyAxis axis{W, s.divisions};
    // Labels that would run into their neighbours are left out, a blank's width kept between.
    const double gap = scalelabels::LabelGap(p);

    // Frequency grid with the labels at its foot, from the 0 on.
    p.setPen(s.colorGrid, 1, PenStyle::Dot);
    std::vector<scalelabels::Label> frequencies;
    for (const FrequencyGridLine& l : FrequencyGrid(axis)) {
        const int32_t x = pixel(l.x);
        p.line(x, 0, x, H);
        const QString label = QString::number(l.label);
        frequencies.push_back({QPoint(x, H - p.textSize(label).height()), label});
    }
    scalelabels::DrawLabels(p, QStringLiteral("frequency"), frequencies, 0, gap);

    // Amplitude grid: eleven lines, full scale at the top, the labels counted from the 0.
    out.unit = SpectrDimension(s.channelType, *fullScale, s.parameterDimension, s.parameterDivisor);
    const std::array<int32_t, 11> labels = AmplitudeLabelValues(*fullScale);
    std::vector<scalelabels::Label> amplitudes;
    for (size_t k = 0; k < labels.size(); ++k) {
        const int32_t y = pixel(static_cast<double>(k) * H / 10.0);
        p.line(0, y, W, y);
        amplitudes.push_back({QPoint(2, y), AmplitudeLabelText(labels[k], out.unit.divisor)});
    }
    scalelabels::DrawLabels(p, QStringLiteral("amplitude"), amplitudes, amplitudes.size() - 1,
                            scalelabels::kStackedGap);

    // Harmonic and check-frequency lines (combined by AND in the copy).
    auto guideLines = [&](const std::vector<double>& xs, int32_t color) {
        p.setPen(color, 1, PenStyle::Solid);
        for (double x : xs) {
            if (s.printMode)
                maskColumn(image, pixel(x), color);
            else
                p.line(pixel(x), 0, pixel(x), H);
        }
    };
    if (s.harmonics > 0) guideLines(HarmonicLineXs(axis, s.harmonics, s.freqHarmonic1), s.colorGarmonic);
    if (s.probeLines) guideLines(CheckLineXs(axis, s.probeFreq.data()), s.colorProbe);

    // Limit polylines of supporting structures, for vibration displacement only; placed in the
    // units of the amplitude labels (the channel's range).
    if (s.evaluation == 1 && s.channelType == channeltype::Displacement) {
        for (const Polyline& line : LimitPolylines(axis, H, upp / range)) {
            p.setPen(line.color, 1, PenStyle::Solid);
            p.moveTo(pixel(line.points.front().x()), pixel(line.points.front().y()));
            for (size_t i = 1; i < line.points.size(); ++i)
                p.lineTo(pixel(line.points[i].x()), pixel(line.points[i].y()));
        }
    }

    // The curve.
    const int32_t baseline = H - 1;
    const double firstStep = curve.stepDesc * axis.segmentWidth(0) / kSegmentSpanHz[0];
    const int32_t lines = std::min<int32_t>(curve.lineN, static_cast<int32_t>(curve.amplitude.size()));
    if (s.channelType != channeltype::Marker) {
        p.setPen(s.color, std::max(s.lineWidth, 1), PenStyle::Solid);
        const bool histogram = s.viewType == 0;
        if (firstStep < 1.0) {
            // One value per column from the library's reduction.
            columnY_.assign(static_cast<size_t>(W) + 1, baseline);
            int32_t d1 = kSegmentDivisions[0], d2 = kSegmentDivisions[1], d3 = kSegmentDivisions[2],
                    d4 = kSegmentDivisions[3], total = s.divisions;
            dll::AccountDataBuildSpectr(s.freqDesc, W, baseline, upp, s.dataN, curve.amplitude.data(), lines,
                                        s.windowBegin, s.windowEnd, curve.stepDesc, columnY_.data(),
                                        &out.lineStep[0], &out.lineStep[1], &out.lineStep[2],
                                        &out.lineStep[3], &d1, &d2, &d3, &d4, &total);
            if (histogram) {
                for (int32_t x = 0; x < W; ++x) p.line(x, baseline, x, columnY_[static_cast<size_t>(x)]);
            } else {
                p.moveTo(0, baseline);
                for (int32_t x = 0; x < W; ++x) p.lineTo(x, columnY_[static_cast<size_t>(x)]);
            }
        } else {
            out.lineStep = LineSteps(axis, curve.stepDesc);
            const double* a = curve.amplitude.data();
            if (histogram) {
                // Each line a bar from the baseline to one pixel above its point; the bars of
                // one column end at the highest of them.
                int32_t column = 0, top = 0;
                bool open = false;
                ForEachLine(axis, curve.stepDesc, lines, [&](int64_t line, double x) {
                    const int32_t cx = pixel(x);
                    const int32_t y = pixel(baseline - a[line - 1] / upp - 1.0);
                    if (open && cx == column) {
                        top = std::min(top, y);
                        return;
                    }
                    if (open) p.line(column, baseline, column, top);
                    column = cx;
                    top = y;
                    open = true;
                });
                if (open) p.line(column, baseline, column, top);
            } else {
                // One polyline, from the baseline under the first line up through every point.
                MergedPath path(p);
                bool first = true;
                ForEachLine(axis, curve.stepDesc, lines, [&](int64_t line, double x) {
                    const int32_t cx = pixel(x);
                    if (first) {
                        path.add(cx, baseline);
                        first = false;
                    }
                    path.add(cx, pixel(baseline - a[line - 1] / upp));
                });
                path.finish();
            }
        }
    }

    // The frame.
    p.setPen(s.colorGrid, 1, PenStyle::Solid);
    p.rectangle(0, 0, W, H);
    out.complete = true;
    return out;
}

}  // namespace spectrview
