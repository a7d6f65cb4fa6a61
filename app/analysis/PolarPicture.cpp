/*
 * Paints the chart in layers, so that what is drawn later covers what came before. DrawFormaRotor
 * measures its texts first, since the margin decides the frame, and then hands the frame and the
 * measures to the helpers. They share one painter and leave its pen and text colour changed, so
 * the order of the steps matters: drawPoles relies on the grid pen and text colour already set,
 * while the later steps choose their own.
 */
#include "analysis/PolarPicture.h"

#include <cmath>
#include <vector>

#include "model/GlobalState.h"
#include "signal/GdiPainter.h"
#include "signal/ScaleLabels.h"
#include "text/Numbers.h"

namespace rotorview {

namespace {

using signalview::GdiPainter;

QString standard(double x)
{
    return vb::format(x, QStringLiteral("Standard"));
}

// Text measures of the picture's font that place the pole and spoke numbers, and the room kept
// between two labels (a blank's width).
struct TextMeasures {
    int32_t w1 = 0, w2 = 0, h1 = 0;  // width of "0", of "00", height of "0"
    int32_t gap = 0;
};

// The pole lines and, round the outer ring, the pole numbers: where the poles lie too close for
// them all, every second (fifth, ...) number from pole 1 on.
void drawPoles(GdiPainter& p, const PolarFrame& fr, int32_t P, const TextMeasures& m)
{
    std::vector<scalelabels::Label> numbers;
    for (int32_t k = 1; k <= P; ++k) {
        const double t = PoleAngle(k, P);
        // The number's middle goes w2 beyond the outer ring. The position is the text's top left
        // corner, so w1, about half the width of a two-digit number, and half the height come off;
        // a one-digit number therefore sits slightly to the left.
        numbers.push_back({QPoint(Pixel((fr.R0 + m.w2) * std::cos(t) + fr.cx - m.w1),
                                  Pixel((fr.R0 + m.w2) * std::sin(t) + fr.cy - m.h1 / 2.0)),
                           vb::intText(k)});
    }
    // Placement needs the whole set of numbers, so they are collected before any is written;
    // shown[i] answers for numbers[i], which is pole i + 1.
    const std::vector<bool> shown =
        scalelabels::PlaceLabels(p, QStringLiteral("pole"), numbers, 0, m.gap, true);
    for (int32_t k = 1; k <= P; ++k) {
        const QPoint end = PolarPoint(fr, PoleAngle(k, P), fr.R0);
        // The line is drawn even for a pole whose number is left out.
        p.line(fr.cx, fr.cy, end.x(), end.y());
        const auto i = static_cast<std::size_t>(k - 1);
        if (shown[i]) p.textOut(numbers[i].at.x(), numbers[i].at.y(), numbers[i].text);
    }
}

void drawLimitRings(GdiPainter& p, const PolarFrame& fr)
{
    for (const LimitRing& ring : LimitRings(fr)) {
        p.setPen(ring.colour, 1);
        // By the GDI convention the right and bottom edges of the box are excluded, hence the + 1:
        // centre 100 and radius 10 give the box 90..111, which covers 90..110 evenly on both
        // sides.
        p.ellipse(fr.cx - ring.radius, fr.cy - ring.radius, fr.cx + ring.radius + 1, fr.cy + ring.radius + 1);
    }
}

void drawSpokes(GdiPainter& p, const PolarFrame& fr, const Spokes& s, int32_t P, const TextMeasures& m)
{
    const std::vector<double> angles = SpokeAngles(s, P);
    for (std::size_t j = 0; j < angles.size(); ++j) {
        const double a = angles[j];
        const QPoint end = PolarPoint(fr, a, fr.R0);
        p.setPen(kWhite, 3);
        p.line(fr.cx, fr.cy, end.x(), end.y());
        // Black shows on the white spoke the number is written over, w2 inside the outer ring. The
        // text colour stays black afterwards, so value and drawFirstHarmonic set their own.
        p.setTextColor(kBlack);
        p.textOut(Pixel((fr.R0 - m.w2) * std::cos(a) + fr.cx - m.w1),
                  Pixel((fr.R0 - m.w2) * std::sin(a) + fr.cy - m.h1 / 2.0),
                  vb::intText(static_cast<long long>(j) + 1));
    }
    p.setPen(0, 1);
}

// Draws one form in either of two styles, stepped or polygon. It keeps references to the painter,
// frame, shape and options, so it must not outlive them. The pole count must be at least 1,
// because the angles divide by it and the outline closes from pole P back to pole 1.
class FormPainter {
public:
    FormPainter(GdiPainter& p, const PolarFrame& fr, const RotorShape& shape, int32_t f, int32_t P,
                const PolarOptions& o)
        : p_(p), fr_(fr), shape_(shape), f_(f), P_(P), o_(o)
    {
    }

    void stepped()
    {
        // Each pole's chord spans half a pole step to either side of its angle: with 4 poles, pole
        // 1 runs from -135 to -45 degrees.
        const double half = kPi / P_;
        QPoint end;
        for (int32_t k = 1; k <= P_; ++k) {
            const double t = PoleAngle(k, P_);
            const float r = DeviationRadius(fr_, v(k));
            const QPoint start = PolarPoint(fr_, t - half, r);
            // Here end still holds the previous pole's chord end, so this line joins the two
            // radii. Pole 1 has no predecessor yet; its joint is drawn after the loop.
            if (k > 1) line(end, start, level(v(k - 1), v(k)));
            end = PolarPoint(fr_, t + half, r);
            line(start, end, level(v(k), 0));
            if (o_.values) {
                const QString text = standard(v(k));
                const QSize size = p_.textSize(text);
                // Centres the text on the middle of the chord, not on the arc.
                value(Pixel((start.x() + end.x() - size.width()) / 2.0),
                      Pixel((start.y() + end.y() - size.height()) / 2.0), text);
            }
        }
        // Works out the start of pole 1's chord again to close the outline from the last pole's
        // end.
        const QPoint first = PolarPoint(fr_, PoleAngle(1, P_) - half, DeviationRadius(fr_, v(1)));
        line(end, first, level(v(P_), v(1)));
    }

    void polygon()
    {
        auto vertex = [&](int32_t k) { return PolarPoint(fr_, PoleAngle(k, P_), DeviationRadius(fr_, v(k))); };
        valueAt(1, vertex(1));
        for (int32_t k = 2; k <= P_; ++k) {
            // The edge into pole k is coloured by pole k's deviation alone, whereas the closing
            // edge below passes the deviations of both its ends.
            line(vertex(k - 1), vertex(k), level(v(k), 0));
            valueAt(k, vertex(k));
        }
        line(vertex(P_), vertex(1), level(v(P_), v(1)));
        // A second pass, so that the pole marks lie over all edges and values.
        for (int32_t k = 1; k <= P_; ++k) {
            const QPoint c = vertex(k);
            p_.setPen(level(v(k), 0), 3);
            p_.ellipse(c.x() - 2, c.y() - 2, c.x() + 3, c.y() + 3);
        }
    }

private:
    double v(int32_t k) const { return shape_.data(f_, k); }
    int32_t level(double a, double b) const { return LevelColour(a, b, o_.mono); }
    void line(QPoint a, QPoint b, int32_t colour)
    {
        p_.setPen(colour, 3);
        p_.line(a.x(), a.y(), b.x(), b.y());
    }
    void value(int32_t x, int32_t y, const QString& text)
    {
        p_.setTextColor(o_.colorGrid);
        p_.textOut(x, y, text);
    }
    void valueAt(int32_t k, QPoint c)
    {
        if (!o_.values) return;
        const QString text = standard(v(k));
        const QSize size = p_.textSize(text);
        value(Pixel(c.x() - size.width() / 2.0), Pixel(c.y() - size.height() / 2.0), text);
    }

    GdiPainter& p_;
    const PolarFrame& fr_;
    const RotorShape& shape_;
    int32_t f_, P_;
    const PolarOptions& o_;
};

void drawFirstHarmonic(GdiPainter& p, const PolarFrame& fr, const RotorShape& shape, int32_t f, bool mono)
{
    // Narrowed once here, so that the cross's place, its colour and the written number come from
    // the same value.
    const auto a = static_cast<float>(shape.spectrAmp(f, 1));
    const QPoint c = FirstHarmonicPoint(fr, a, shape.spectrPhase(f, 1));
    const int32_t colour = LevelColour(a, 0, mono);
    p.setPen(colour, 1);
    p.line(c.x() - 10, c.y(), c.x() + 10, c.y());
    p.line(c.x(), c.y() - 10, c.x(), c.y() + 10);
    p.setTextColor(colour);
    p.textOut(c.x() + 10, c.y(), standard(a));
}

}  // namespace

int32_t PolarMargin()
{
    // One pixel is enough, since the painter only measures text. The resolution is set before the
    // painter is made, so that the width matches pictures prepared with the same call.
    QImage probe(1, 1, QImage::Format_RGB32);
    signalview::SetPictureResolution(probe);
    GdiPainter p(probe);
    return p.textSize(QStringLiteral("123")).width();
}

PolarFrame DrawFormaRotor(QImage& image, const RotorShape& shape, int32_t f, int32_t s, const PolarOptions& o)
{
    const int32_t W = image.width(), H = image.height();
    if (W < modMain::MinSizeWindow || H < modMain::MinSizeWindow) return {};
    GdiPainter p(image);
    p.setTextColor(o.colorGrid);
    const PolarFrame fr = PolarFrameOf(W, H, p.textSize(QStringLiteral("123")).width(), s);
    // A margin wider than half the smaller side makes the spacing negative: 60 x 60 with margin 36
    // gives R0 = -6 and d = -1.
    if (!fr.drawable()) return fr;

    TextMeasures m;
    m.w1 = p.textSize(QStringLiteral("0")).width();
    m.w2 = p.textSize(QStringLiteral("00")).width();
    m.h1 = p.textSize(QStringLiteral("0")).height();
    m.gap = p.textSize(QStringLiteral(" ")).width();

    // Rings and poles in the grid colour (the pen's colour is set with its width).
    auto gridPen = [&](int width) { p.setPen(o.colorGrid, width); };
    // The rings' labels stand one above the other: where the rings lie too close for them all,
    // every second (fifth, ...) label is written, counted from the 0 of the thick ring.
    const std::vector<scalelabels::Label> ringLabels = RingLabels(fr);
    const std::vector<bool> shown =
        scalelabels::PlaceLabels(p, QStringLiteral("ring"), ringLabels, kZeroRing, m.gap);
    for (int32_t i = 6; i >= 0; --i) {
        // The step held in the frame is at least 1, so the product is 0 for ring 5 alone and only
        // that ring gets the thick pen.
        gridPen((i - 5) * fr.s == 0 ? 2 : 1);
        const int32_t r = Pixel(i * fr.d);
        p.ellipse(fr.cx - r, fr.cy - r, fr.cx + r + 1, fr.cy + r + 1);
        const auto k = static_cast<std::size_t>(i);
        if (shown[k]) p.textOut(ringLabels[k].at.x(), ringLabels[k].at.y(), ringLabels[k].text);
    }
    // A stale or missing result has no angle step: the rings only.
    const int32_t P = shape.poles();
    if (P > 0) {
        // drawPoles sets no pen of its own, so the grid pen is put in place for it.
        gridPen(1);
        drawPoles(p, fr, P, m);
    }
    if (o.limits) drawLimitRings(p, fr);
    if (P > 0) {
        if (o.spokes.visible) drawSpokes(p, fr, o.spokes, P, m);
        FormPainter form(p, fr, shape, f, P, o);
        if (o.stepped)
            form.stepped();
        else
            form.polygon();
        drawFirstHarmonic(p, fr, shape, f, o.mono);
    }
    // The limit rings, spokes, form and cross may have left another pen, so the grid pen is set
    // again for the border.
    gridPen(1);
    p.moveTo(0, 0);
    p.lineTo(W - 1, 0);
    p.lineTo(W - 1, H - 1);
    p.lineTo(0, H - 1);
    p.lineTo(0, 0);
    return fr;
}

}  // namespace rotorview
