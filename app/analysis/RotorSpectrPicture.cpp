#include "analysis/RotorSpectrPicture.h"

#include <algorithm>
#include <cmath>

#include "analysis/OrbitGeometry.h"
#include "signal/GdiPainter.h"
#include "signal/ScaleLabels.h"
#include "text/Numbers.h"

namespace rotorview {

using orbitview::Nearest;
using signalview::GdiPainter;

namespace {

constexpr int32_t kCyan = 0xFFFF00;  // RGB 0, 255, 255
constexpr int32_t kHarmonics = 9;

}  // namespace

SpectrForm SpectrForm::Of(const RotorShape& shape, int32_t f)
{
    SpectrForm form;
    form.largest = shape.FormaSpectrMax;
    if (f < 0 || f > kMostForms) return form;
    for (int32_t h = 1; h <= kHarmonics; ++h) {
        form.amplitude[static_cast<size_t>(h)] = shape.spectrAmp(f, h);
        form.phase[static_cast<size_t>(h)] = shape.spectrPhase(f, h);
    }
    return form;
}

QString HarmonicText(double amplitude, double phase)
{
    // The nearest whole degree (halves to even); 360° is 0°.
    double degrees = std::isfinite(phase) ? vb::roundHalfEven(phase) : 0.0;
    if (degrees >= 360) degrees -= 360;
    return vb::format(amplitude, QStringLiteral("Standard")) + QLatin1Char('/') +
           vb::intText(static_cast<long long>(degrees)) + QChar(0x00B0);
}

int32_t SpectrGeometry::gridRow(int32_t i) const { return Nearest(bottom - (i - 1) * (bottom - m) / 5.0); }

int32_t SpectrGeometry::top(double amplitude) const { return Nearest(base - scale * amplitude); }

SpectrGeometry SpectrGeometryOf(int32_t width, int32_t height, int32_t m, double largest)
{
    SpectrGeometry d;
    d.m = m;
    d.right = width - m;
    d.bottom = height - m - 1;
    d.base = height - m;
    d.slot = (d.right - m) / 10.0;
    // No largest amplitude (no result yet, or a form without harmonic content) gives no scale.
    if (std::isfinite(largest) && largest > 0) d.scale = (height - 2.0 * m) / largest;
    return d;
}

bool DrawRotorSpectr(QImage& image, const SpectrForm& form, const SpectrOptions& o)
{
    const int32_t W = image.width(), H = image.height();
    if (W < modMain::MinSizeWindow || H < modMain::MinSizeWindow) return false;

    GdiPainter p(image);
    StartPicture(p, o.colorGrid);
    const SpectrGeometry d = SpectrGeometryOf(W, H, p.textSize(QStringLiteral("123456")).width(), form.largest);

    // The right, bottom and left sides of the plot area.
    p.moveTo(d.right, d.m);
    p.lineTo(d.right, d.bottom);
    p.lineTo(d.m, d.bottom);
    p.lineTo(d.m, d.m);
    if (d.degenerate()) return true;

    // The grid in percent of the largest amplitude, labelled in both margins; where the lines lie
    // too close for all the labels, every second (fifth, ...) from the 0.
    const double gap = scalelabels::LabelGap(p);
    std::vector<scalelabels::Label> left, right;
    for (int32_t i = 1; i <= 6; ++i) {
        const int32_t y = d.gridRow(i);
        p.line(d.m, y, d.right, y);
        const QString label = vb::intText(20 * (i - 1));
        const QSize size = p.textSize(label);
        const int32_t inMargin = Nearest((d.m - size.width()) / 2.0);
        const double exactRow = d.bottom - (i - 1) * (d.bottom - d.m) / 5.0;
        const int32_t labelTop = Nearest(exactRow - size.height() / 2.0);
        left.push_back({QPoint(inMargin, labelTop), label});
        right.push_back({QPoint(d.right + inMargin, labelTop), label});
    }
    scalelabels::DrawLabels(p, QStringLiteral("percent left"), left, 0, scalelabels::kStackedGap);
    scalelabels::DrawLabels(p, QStringLiteral("percent right"), right, 0, scalelabels::kStackedGap);

    // The harmonics' numbers under their bars: where the slots are too narrow for them all, every
    // second (fifth, ...) from the first.
    std::vector<scalelabels::Label> numbers;
    for (int32_t h = 1, centre = Nearest(d.m + d.slot); h <= kHarmonics;
         ++h, centre = Nearest(d.slot + centre)) {
        const QString number = vb::intText(h);
        numbers.push_back({QPoint(Nearest(centre - p.textSize(number).width() / 2.0), d.base), number});
    }
    const std::vector<bool> numbered =
        scalelabels::PlaceLabels(p, QStringLiteral("harmonic"), numbers, 0, gap);

    // "Значения": amplitude and phase centred just above each bar; where they would run into
    // each other (a small window), every second (fifth, ...) from the first harmonic's.
    std::vector<scalelabels::Label> values;
    std::vector<bool> valued;
    if (o.values) {
        for (int32_t h = 1, centre = Nearest(d.m + d.slot); h <= kHarmonics;
             ++h, centre = Nearest(d.slot + centre)) {
            const size_t i = static_cast<size_t>(h);
            const QString text = HarmonicText(form.amplitude[i], form.phase[i]);
            const QSize size = p.textSize(text);
            const QPoint at(Nearest(centre - size.width() / 2.0), d.top(form.amplitude[i]) - size.height());
            values.push_back({at, text});
        }
        valued = scalelabels::PlaceLabels(p, QStringLiteral("values"), values, 0, gap);
    }

    // The bars, one slot apart, the gaps before the first and after the last equal.
    int32_t centre = Nearest(d.m + d.slot);
    for (int32_t h = 1; h <= kHarmonics; ++h) {
        const size_t i = static_cast<size_t>(h);
        if (const scalelabels::Label& n = numbers[i - 1]; numbered[i - 1])
            p.textOut(n.at.x(), n.at.y(), n.text);
        const int32_t top = d.top(form.amplitude[i]);
        p.setPen(o.colorGrid, 1);
        p.filledRectangle(Nearest(centre - d.slot / 3), std::min(top, d.base), Nearest(centre + d.slot / 3),
                          std::max(top, d.base), kCyan);
        centre = Nearest(d.slot + centre);
    }
    // The values over all bars, so that no bar covers a text that reaches over its slot.
    for (size_t v = 0; v < valued.size(); ++v)
        if (valued[v]) p.textOut(values[v].at.x(), values[v].at.y(), values[v].text);

    const QString title = QStringLiteral("Номер гармоники");
    const QSize titleSize = p.textSize(title);
    p.textOut(Nearest((W - titleSize.width()) / 2.0), H - d.m + titleSize.height(), title);

    // The border.
    DrawPictureBorder(p);
    return true;
}

}  // namespace rotorview
