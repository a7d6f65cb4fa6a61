/*
 * Paints the whole penstock diagram into an image and returns what later pointing needs: the ray
 * ends and the dots with their channels. The parts go on in layers, circle, rays, radius circles,
 * dots and legend, so a later one covers an earlier one. The velocity limits are both input and
 * output: the first dot drawn refreshes them, all dots take their colour from them, and the legend
 * comes last so that it prints the limits the dots used.
 */
#include "services/VodovodPicture.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "signal/GdiPainter.h"

namespace vodovod {

namespace {

// The legend: a dot and a text per scale colour, one row every 19 pixels from the top left.
constexpr int kLegendX = 10, kLegendTextX = 20, kLegendTop = 10, kLegendStep = 19, kLegendTextRise = 7;

// Wraps the painter so that each call sets the pen or brush it depends on, which makes the order
// of calls matter only for what covers what. Text is measured with the same font and image it is
// drawn with, so the label corners fit.
class Drawing {
public:
    explicit Drawing(QImage& image) : painter_(&image), metrics_(signalview::PictureFont(), &image)
    {
        // Without smoothing a dot has one exact colour up to its edge, so the channel bits in it
        // are not blended away.
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setRenderHint(QPainter::TextAntialiasing, false);
        painter_.setFont(signalview::PictureFont());
    }

    QSize textSize(const QString& text) const { return {metrics_.horizontalAdvance(text), metrics_.height()}; }

    void text(QPoint corner, const QString& s, int32_t bgr)
    {
        painter_.setPen(signalview::ColorFromBgr(bgr));
        // drawText takes the baseline, so the ascent is added to make the corner the top left of
        // the text.
        painter_.drawText(corner.x(), corner.y() + metrics_.ascent(), s);
    }

    void line(QPoint a, QPoint b, int32_t bgr)
    {
        // Width 0 is a cosmetic pen, one pixel wide under any scaling.
        painter_.setPen(QPen(signalview::ColorFromBgr(bgr), 0));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawLine(a, b);
    }

    void circle(int cx, int cy, int r, int32_t bgr)
    {
        // At the smallest allowed side of 60 pixels the penstock radius is 0, and nothing is drawn
        // for it.
        if (r <= 0) return;
        painter_.setPen(QPen(signalview::ColorFromBgr(bgr), 0));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawEllipse(QPoint(cx, cy), r, r);
    }

    // A point drawn with a 15-pixel pen: a filled disc centred on the point.
    void dot(QPoint at, int32_t bgr)
    {
        // An outline would widen the disc beyond kDotSize.
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(signalview::ColorFromBgr(bgr));
        // The half is 7, so the square runs from 7 pixels before the centre to 7 after it, 15 in
        // all.
        const int half = kDotSize / 2;
        painter_.drawEllipse(QRect(at.x() - half, at.y() - half, kDotSize, kDotSize));
    }

private:
    QPainter painter_;
    QFontMetrics metrics_;
};

}  // namespace

PictureResult BuildVodovodPicture(QImage& image, const PictureFrame& f, const VodovodLayout& l,
                                  const MeterReadings& meters, VelocityLimits& limits)
{
    PictureResult out;
    // The picture is left untouched here, and limits keep their values.
    if (std::min(f.W, f.H) < kSmallestSide || image.isNull()) return out;
    out.drawn = true;
    image.fill(Qt::black);
    Drawing d(image);

    // 1. The penstock.
    const int32_t R = PictureRadiusFor(f.W, f.H);
    out.pictureRadius = R;
    d.circle(f.cx, f.cy, R, kCircleColor);

    // 2. The rays and their labels.
    const std::vector<double> angles = RayAngles(l.RayU, l.RayN);
    for (size_t i = 0; i < angles.size(); ++i) {
        const QPoint end = PolarPoint(f.cx, f.cy, R, angles[i]);
        out.rayEnds.push_back(end);
        d.line(QPoint(f.cx, f.cy), end, kRayColor);
        const QString label = QStringLiteral("Луч ") + QString::number(i + 1);
        d.text(RayLabelCorner(angles[i], end, d.textSize(label)), label, kTextColor);
    }

    // 3. The radius circles, then their labels halfway between the first two rays.
    const int radii = std::clamp(l.RadiusN, 0, kMaxRadii);
    const int rays = std::clamp(l.RayN, 0, kMaxRays);
    for (int i = 1; i <= radii; ++i)
        d.circle(f.cx, f.cy, Nearest(RadiusOnPicture(R, l.Radius(i), l.VD)), kRadiusColor);
    // Half a ray step past the first ray: 8 rays from 0 degrees put the labels at 22.5. Without
    // rays they stand at RayU.
    const double between = l.RayU + (rays > 0 ? 180.0 / rays : 0.0);
    for (int i = 1; i <= radii; ++i) {
        const QPoint at = PolarPoint(f.cx, f.cy, RadiusOnPicture(R, l.Radius(i), l.VD), between);
        d.text(at, QStringLiteral("R") + QString::number(i), kTextColor);
    }

    // 4, 5. The meters' dots, radius by radius and ray by ray.
    bool limitsDone = false;
    for (int r = 1; r <= radii; ++r) {
        // Rounded just as for the radius circle above, so the dots sit on the line drawn.
        const int32_t rho = Nearest(RadiusOnPicture(R, l.Radius(r), l.VD));
        for (int k = 1; k <= rays; ++k) {
            const int32_t c = l.Place(r, k);
            if (!modMain::IsChannelNumber(c) || meters.view[modMain::ChannelSlot(c)] == 0) continue;
            // The limits are computed once, and only when a dot is really drawn; with no dot the
            // legend shows the limits passed in.
            if (!limitsDone) {
                AccountVT(meters, limits);
                limitsDone = true;
            }
            const QPoint at = PolarPoint(f.cx, f.cy, rho, DotAngle(k, l.RayU, rays));
            const float v = meters.flow[modMain::ChannelSlot(c)];
            const int32_t color = VelocityColor[static_cast<size_t>(VelocityColorIndex(v, limits))];
            d.dot(at, SetInColorNumberChannel(color, c));
            const QString number = QString::number(c);
            d.text(CentredCorner(at, d.textSize(number)), number, 0);
            // Kept in drawing order, which DotChannelAt relies on when it searches from the end
            // for the topmost dot.
            out.dots.push_back({at, c});
        }
    }

    // 6. The legend.
    for (int j = 0; j < kScaleColors; ++j) {
        // Rows run from y = 10 to y = 200, and each text starts 7 pixels above its dot's centre.
        const int y = kLegendTop + kLegendStep * j;
        d.dot(QPoint(kLegendX, y), VelocityColor[static_cast<size_t>(j)]);
        d.text(QPoint(kLegendTextX, y - kLegendTextRise), LegendText(j, limits), kTextColor);
    }
    return out;
}

}  // namespace vodovod
