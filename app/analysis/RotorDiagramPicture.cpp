/*
 * Lays the poles of one form side by side and scales their deviations to pixel rows.
 * DiagramForm::Of copies the values out of the results, DiagramGeometryOf fixes the axes and
 * scale, and DrawRotorDiagram draws the axes, grid, limit lines, poles, pole numbers and border in
 * that order. The font has to be set before any text is measured, because the margin and so the
 * whole scale follow from a text width. Pen and text colour are state of the shared painter, so
 * each step depends on what the one before it left.
 */
#include "analysis/RotorDiagramPicture.h"

#include <algorithm>
#include <cmath>

#include "analysis/OrbitGeometry.h"
#include "model/modDisplay.h"
#include "signal/GdiPainter.h"
#include "signal/ScaleLabels.h"
#include "text/Numbers.h"

namespace rotorview {

using orbitview::Nearest;
using signalview::GdiPainter;

namespace {

constexpr int32_t kCyan = 0xFFFF00;    // RGB 0, 255, 255
constexpr int32_t kYellow = 0x00FFFF;  // RGB 255, 255, 0
constexpr int32_t kRed = 0x0000FF;     // RGB 255, 0, 0

// A filled circle of the points display: the 5 x 5 pixels around (x, y) less the corners.
void disc(GdiPainter& p, int32_t x, int32_t y, int32_t color)
{
    p.setPen(color, 1);
    // Two overlapping blocks, 3 wide by 5 high and 5 wide by 3 high, leave out just the four
    // corners: 21 of the 25 pixels.
    p.filledRectangle(x - 1, y - 2, x + 2, y + 3, color);
    p.filledRectangle(x - 2, y - 1, x + 3, y + 2, color);
}

// A label centred horizontally on x and vertically on y.
scalelabels::Label centredLabel(const GdiPainter& p, double x, double y, const QString& text)
{
    const QSize size = p.textSize(text);
    return {QPoint(Nearest(x - size.width() / 2.0), Nearest(y - size.height() / 2.0)), text};
}

}  // namespace

DiagramForm DiagramForm::Of(const RotorShape& shape, int32_t f)
{
    DiagramForm form;
    form.mean = f == 0;
    // The value lists stay empty along with the zero pole count, so the drawing loops have nothing
    // to index.
    if (f < 0 || f > kMostForms) return form;
    form.poles = shape.poles();
    for (int32_t k = 1; k <= form.poles; ++k) {
        form.value.push_back(shape.data(f, k));
        // The ranges are stored per pole and not per form, so they are copied whatever f is;
        // DrawRotorDiagram shows them for the mean form only.
        form.lowest.push_back(shape.poleMin(k));
        form.highest.push_back(shape.poleMax(k));
    }
    return form;
}

int32_t DiagramGeometry::gridRow(int32_t i) const { return Nearest(y0 - i * m); }

int32_t DiagramGeometry::level(double v) const
{
    // NaN would pass through the clamp, so it is put on the zero line.
    if (std::isnan(v)) return y0;
    // Rows grow downwards, so a positive deviation is subtracted. With y0 = 150, m = 10 and s = 5,
    // v = 7 would give row 80 and is held at 100. The bounds are in order only while m is not
    // negative, which DrawRotorDiagram makes sure of before it asks for a level.
    const double y = std::clamp(y0 - m * v, y0 - s * m, y0 + s * m);
    return Nearest(y);
}

DiagramGeometry DiagramGeometryOf(int32_t width, int32_t height, int32_t x0, int32_t s, int32_t poles)
{
    DiagramGeometry d;
    d.x0 = x0;
    d.x1 = width - x0;
    d.y0 = height / 2;
    d.s = std::max(s, 1);
    // Half the height less the margin is shared among s percent: height 300, margin 40 and s = 10
    // give y0 = 150, m = 11 and o = 110.
    d.m = static_cast<double>(d.y0 - x0) / d.s;
    d.o = Nearest(d.s * d.m);
    // The extra half slot leaves equal gaps at both axes and keeps the divisor above 0. Width 500,
    // margin 40 and 10 poles give 420 / 10.5 = 40: bar 1 spans 60..80, bar 10 ends at 440, and the
    // right axis stands at 460.
    d.slot = (width - 2.0 * x0) / (std::max(poles, 0) + 0.5);
    return d;
}

QSize PictureTextSize(const QString& text)
{
    QImage probe(1, 1, QImage::Format_RGB32);
    signalview::SetPictureResolution(probe);
    GdiPainter p(probe);
    // The same font as in StartPicture; a different one here would make the measured margins
    // disagree with the drawn diagram.
    p.setFont(signalview::PictureFont(8));
    return p.textSize(text);
}

void StartPicture(GdiPainter& p, int32_t colorGrid)
{
    p.setFont(signalview::PictureFont(8));
    p.setPen(colorGrid, 1);
    p.setTextColor(colorGrid);
}

void DrawPictureBorder(GdiPainter& p)
{
    const int32_t W = p.width(), H = p.height();
    p.moveTo(0, 0);
    p.lineTo(W - 1, 0);
    p.lineTo(W - 1, H - 1);
    p.lineTo(0, H - 1);
    p.lineTo(0, 0);
}

int32_t DiagramColor(double v, bool monotone)
{
    return monotone ? kCyan : static_cast<int32_t>(modMain::ColorLevel(v, 0));
}

bool DrawRotorDiagram(QImage& image, const DiagramForm& form, int32_t s, const DiagramOptions& o)
{
    const int32_t W = image.width(), H = image.height();
    if (W < modMain::MinSizeWindow || H < modMain::MinSizeWindow) return false;

    GdiPainter p(image);
    StartPicture(p, o.colorGrid);
    // Measured only after StartPicture, whose font decides the width.
    const int32_t x0 = p.textSize(QStringLiteral("12345")).width();
    const DiagramGeometry d = DiagramGeometryOf(W, H, x0, s, form.poles);

    // The axes.
    p.line(d.x0, d.y0 - d.o, d.x0, d.y0 + d.o);
    p.line(d.x1, d.y0 - d.o, d.x1, d.y0 + d.o);
    // A picture with no room for a scale keeps only its axes: the rows of the grid, the bars and
    // the texts would come from a zero or negative scale.
    if (d.degenerate()) return true;

    // The grid, one line per percent, labelled in both margins; where the lines lie too close for
    // all the labels, every second (fifth, ...) from the 0.
    const double gap = scalelabels::LabelGap(p);
    std::vector<scalelabels::Label> left, right;
    for (int32_t i = d.s; i >= -d.s; --i) {
        const int32_t y = d.gridRow(i);
        p.line(d.x0, y, d.x1, y);
        const QString label = vb::intText(i);
        const QSize size = p.textSize(label);
        // Both margins are x0 wide, so one offset centres the label in the left margin and, added
        // to x1, in the right one.
        const int32_t inMargin = Nearest((d.x0 - size.width()) / 2.0);
        const int32_t top = Nearest(y - size.height() / 2.0);
        left.push_back({QPoint(inMargin, top), label});
        right.push_back({QPoint(d.x1 + inMargin, top), label});
    }
    // The labels were collected from +s downwards, so percent i stands at index s - i and the 0 at
    // index s.
    const auto zero = static_cast<std::size_t>(d.s);
    scalelabels::DrawLabels(p, QStringLiteral("percent left"), left, zero, scalelabels::kStackedGap);
    scalelabels::DrawLabels(p, QStringLiteral("percent right"), right, zero, scalelabels::kStackedGap);

    if (o.limits) {
        auto limitLines = [&](int32_t percent, int32_t color) {
            // A limit beyond the full scale has no row on the axis: s = 5 shows the lines at 3 %
            // but not those at 8 %.
            if (d.s < percent) return;
            p.setPen(color, 1);
            p.line(d.x0, d.gridRow(percent), d.x1, d.gridRow(percent));
            p.line(d.x0, d.gridRow(-percent), d.x1, d.gridRow(-percent));
        };
        limitLines(3, kYellow);
        limitLines(8, kRed);
    }

    const bool points = o.viewType == 2;
    const bool ranges = form.mean && o.view == 2;
    // The border at the end uses this width too, so it is two pixels wide in the points display.
    const int32_t penWidth = points ? 2 : 1;
    // Keeps the loop inside the value list if the pole count is larger. The lowest and highest
    // lists are read at the same index, so with ranges shown they must be at least as long.
    const int32_t poles = std::min<int32_t>(form.poles, static_cast<int32_t>(form.value.size()));
    // Starting at pole 1 itself makes the first joining line a line of no length.
    QPoint previous = poles > 0 ? QPoint(Nearest(d.centre(1)), d.level(form.value[0])) : QPoint();
    for (int32_t k = 1; k <= poles; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        const double v = form.value[i];
        const int32_t y = d.level(v);
        const int32_t color = DiagramColor(v, o.monotone);
        int32_t valueLevel = y;
        if (!points) {
            const int32_t left = Nearest(d.slotBegin(k)), right = Nearest(d.slotBegin(k) + d.slot / 2);
            p.setPen(color, 1);
            // A negative deviation lies below the zero line, so the two rows are sorted to give
            // the rectangle its top first.
            p.filledRectangle(left, std::min(y, d.y0), right, std::max(y, d.y0), color);
            p.setPen(o.colorGrid, 1);
            if (ranges) {
                const int32_t top = d.level(form.highest[i]), bottom = d.level(form.lowest[i]);
                p.rectangle(left, std::min(top, bottom), right, std::max(top, bottom));
                // With ranges shown, the number moves to the row of the smallest deviation but
                // still states the pole's own value.
                valueLevel = bottom;
            }
        } else {
            // The joining line stays cyan whatever the points' colours.
            const QPoint here(Nearest(d.centre(k)), y);
            p.setPen(kCyan, 2);
            p.line(previous.x(), previous.y(), here.x(), here.y());
            previous = here;
            disc(p, here.x(), y, color);
            if (ranges) {
                const int32_t top = d.level(form.highest[i]), bottom = d.level(form.lowest[i]);
                disc(p, here.x(), top, DiagramColor(form.highest[i], o.monotone));
                disc(p, here.x(), bottom, DiagramColor(form.lowest[i], o.monotone));
                valueLevel = bottom;
            }
            p.setPen(o.colorGrid, 2);
        }
        if (o.values) {
            const QString text = vb::format(v, QStringLiteral("Standard"));
            // The two blanks are measured but not written. Half their width shifts the text left,
            // so its middle lies one blank's width before the bar's right edge.
            const int32_t spaced = p.textSize(QStringLiteral("  ") + text).width();
            p.textOut(Nearest(d.slotBegin(k) + d.slot / 2 - spaced / 2.0),
                      Nearest(valueLevel - p.textSize(text).height() / 2.0), text);
        }
    }
    // The pole numbers on the zero line, over the bars: where the slots are too narrow for them
    // all, every second (fifth, ...) from pole 1.
    std::vector<scalelabels::Label> numbers;
    for (int32_t k = 1; k <= poles; ++k)
        numbers.push_back(centredLabel(p, d.centre(k), d.y0, vb::intText(k)));
    scalelabels::DrawLabels(p, QStringLiteral("pole"), numbers, 0, gap);

    // The border.
    p.setPen(o.colorGrid, penWidth);
    DrawPictureBorder(p);
    return true;
}

}  // namespace rotorview
