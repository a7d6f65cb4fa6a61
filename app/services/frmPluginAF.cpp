/*
 * Draws the amplitude-phase chart onto a persistent picture. A resize or a new background scheme
 * passes through FormResize, which takes the new size, repaints the background and asks for a
 * build; a change of the active channel only asks for the build. The build computes the segments
 * into s_ and then draws either the returned message or the chart, layer by layer: grid, phase
 * scale and curve, ratio scale and curve, legend, and the frame last. The drawing methods share
 * W_, H_ and s_, and the grid and both scales keep the same margin of 8 pixels above and below, so
 * a change of that margin has to be made in all of them.
 */
#include "services/frmPluginAF.h"

#include <algorithm>

#include "Names.h"
#include "signal/GdiPainter.h"
#include "signal/PictureBox.h"
#include "signal/ScaleLabels.h"
#include "text/Numbers.h"

namespace {

const QString kCaption = QStringLiteral("АФХ - амплитудно-фазовая характеристика");
constexpr int kDesignWidth = 442;   // 6630 twips
constexpr int kDesignHeight = 313;  // 4695 twips
// Colours hold red in the lowest byte and blue in the highest, the reverse of the usual RRGGBB
// notation.
constexpr int32_t kYellow = 0x00FFFF;  // the phase: RGB(255, 255, 0)
constexpr int32_t kBlue = 0xFF0000;    // the ratio: RGB(0, 0, 255)
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = 0;
const QString kDegree = QStringLiteral("°");

// Halves go to the even neighbour: 156.5 gives 156 and 75.5 gives 76. The grid and the scales
// round through here, so equal positions land on the same pixel row.
int32_t nearest(double x)
{
    return static_cast<int32_t>(vb::roundHalfEven(x));
}

}  // namespace

frmPluginAF::frmPluginAF(modMain::AppContext& ctx, QWidget* parent)
    : AnalysisWindow(ctx, modMain::ViewKind::PluginAF, &modMain::WindowOpenFlags::PluginAFOpen, parent)
{
    setObjectName(names::frmPluginAF);
    setWindowTitle(kCaption);
    // The picture must exist before FormResize can run, because that method uses the pointer
    // without a check.
    picture_ = new signalview::PictureBox(this);
    picture_->setObjectName(QStringLiteral("pctAF"));
    acceptDrops(picture_);
    resize(kDesignWidth, kDesignHeight);
}

QString frmPluginAF::AccountAF()
{
    return af::AccountAF(g_, s_);
}

void frmPluginAF::FormResize()
{
    W_ = width();
    H_ = height();
    picture_->setGeometry(0, 0, W_, H_);
    // A side of 0 is raised to 1, so the background is painted at least one pixel wide and high.
    const QSize size(std::max(W_, 1), std::max(H_, 1));
    signalview::PaintViewBackground(*picture_, g_, size, 0);
    BuildAF();
}

void frmPluginAF::refreshActiveChannel(const modMain::RefreshPass&)
{
    BuildAF();
}

void frmPluginAF::rebuild()
{
    // A new background scheme: painted as a resize paints it.
    FormResize();
}

void frmPluginAF::build()
{
    // Returning before clear() leaves the last picture as it was when the window is too small for
    // a chart.
    if (W_ < modMain::MinSizeWindow || H_ < modMain::MinSizeWindow) return;
    picture_->clear();
    {
        // The inner block ends the painter before update() asks for a repaint of the image it was
        // drawing on.
        signalview::GdiPainter p(picture_->image());
        p.setFont(signalview::PictureFont(8));
        const QString message = AccountAF();
        if (!message.isEmpty()) {
            const QSize text = p.textSize(message);
            p.setTextColor(g_.ColorGrid);
            p.textOut(nearest((W_ - text.width()) / 2.0), nearest((H_ - text.height()) / 2.0), message);
        } else {
            // The height of one digit in the picture's font decides how densely both scales are
            // labelled.
            const int textHeight = p.textSize(QStringLiteral("0")).height();
            drawGrid(p);
            drawPhaseScale(p, textHeight);
            drawPhaseCurve(p);
            drawRatioScale(p, textHeight);
            drawRatioCurve(p);
            OutTextInfoChannel(p);
        }
        // Drawn after everything else, so that curves and scales running to the edge do not cover
        // the frame; the message gets the frame too.
        p.setPen(g_.ColorGrid);
        p.rectangle(0, 0, W_, H_);
    }
    picture_->update();
}

void frmPluginAF::drawGrid(signalview::GdiPainter& p)
{
    // Dotted: ±90°, −180° / 0 % and +180° / 200 %; solid: 0° / 100 %.
    const int32_t q = nearest((H_ - 16) / 4.0);
    // For a height of 313, q is 74 (297 / 4 = 74.25), so the dotted lines lie at 82, 231, 305 and
    // 8, and the solid one at 156.
    p.setPen(g_.ColorGrid, 1, signalview::PenStyle::Dot);
    for (int32_t y : {q + 8, H_ - q - 8, H_ - 8, 8}) p.line(0, y, W_, y);
    p.setPen(g_.ColorGrid);
    const int32_t middle = nearest(H_ / 2.0);
    p.line(0, middle, W_, middle);
}

void frmPluginAF::drawPhaseScale(signalview::GdiPainter& p, int textHeight)
{
    p.setPen(kYellow);
    p.setTextColor(kYellow);
    // 37 ticks cover 360°, one per 10°, from 8 pixels below the top to 8 above the bottom.
    for (int i = 0; i <= 36; ++i) {
        const int32_t y = nearest(i * (H_ - 16) / 36.0 + 8);
        p.line(0, y, 10, y);
    }
    // Labels every 10°, or sparser when the text would not fit between the ticks.
    const float t = static_cast<float>(textHeight - 2);
    const float h = static_cast<float>(H_ - 16);
    int step = 10;
    // The divisors 37, 13 and 7 are the numbers of labels at steps of 10, 30 and 60°. With a
    // height of 313 and a text height of 13, t is 11 and h is 297: 11 is not below 8.03, so the
    // step becomes 30, and it stays there since 11 is not above 22.8.
    if (!(t < h / 37)) {
        step = 30;
        if (t > h / 13) {
            step = 60;
            if (t > h / 7) step = 90;
        }
    }
    // From +180° at the top down to −180°, the 0° in the middle.
    std::vector<scalelabels::Label> labels;
    for (int B = 180 / step * step; B >= step; B -= step)
        labels.push_back({QPoint(12, nearest(H_ / 2.0 - nearest(h / 2.0 * B / 180) - 7)),
                          QStringLiteral("+") + QString::number(B) + kDegree});
    // Index of the 0° label in the list, handed to DrawLabels below: at a step of 30 six positive
    // labels come before it, so it is 6.
    const std::size_t zero = labels.size();
    labels.push_back({QPoint(12, nearest(H_ / 2.0 - 7)), QStringLiteral("   0") + kDegree});
    for (int B = step; B <= 180; B += step)
        labels.push_back({QPoint(12, nearest(nearest(h / 2.0 * B / 180) + H_ / 2.0 - 7)),
                          QStringLiteral("-") + QString::number(B) + kDegree});
    const int32_t middle = nearest(H_ / 2.0);
    p.line(0, middle, 10, middle);
    scalelabels::DrawLabels(p, QStringLiteral("phase"), labels, zero, scalelabels::kStackedGap);
}

void frmPluginAF::drawRatioScale(signalview::GdiPainter& p, int textHeight)
{
    p.setPen(kBlue);
    p.setTextColor(kBlue);
    for (int i = 0; i <= 20; ++i) {
        // Counted from the bottom up, one tick per 10 %. At a height of 313 the tick for 100 %
        // falls on 156, the same row as the solid grid line.
        const int32_t y = nearest((H_ - 8) - i * (H_ - 16) / 20.0);
        p.line(W_, y, W_ - 10, y);
    }
    const float t = static_cast<float>(textHeight - 2);
    const float h = static_cast<float>(H_ - 16);
    int step = 10;
    // The same test with the label counts of this scale: 21, 11 and 6 at steps of 10, 20 and 40 %.
    // In a window 313 high with t = 11 the limit is 14.1, so the labels stay 10 % apart while the
    // phase scale has already gone to 30°.
    if (!(t < h / 21)) {
        step = 20;
        if (t > h / 11) {
            step = 40;
            if (t > h / 6) step = 100;
        }
    }
    std::vector<scalelabels::Label> labels;
    for (int O = 0; O <= 200; O += step) {
        const int32_t y = nearest((H_ - 8) - O / 10.0 * (H_ - 16) / 20);
        labels.push_back({QPoint(W_ - 40, y - 6), QString::number(O) + QStringLiteral("%")});
    }
    scalelabels::DrawLabels(p, QStringLiteral("ratio"), labels, 0, scalelabels::kStackedGap);
}

int32_t frmPluginAF::segmentX(std::size_t i) const
{
    // Needs n above 1. With a width of 442 and five segments the step is 110.5, which gives x = 0,
    // 110, 221, 332 and 442; rounding the product instead of the step keeps the error from adding
    // up.
    const double xStep = static_cast<double>(W_) / (s_.n - 1);
    return nearest(static_cast<double>(i) * xStep);
}

void frmPluginAF::drawPhaseCurve(signalview::GdiPainter& p)
{
    const auto x = [this](std::size_t i) { return segmentX(i); };
    // Broken where a segment has no phase.
    p.setPen(kYellow, 2);
    bool drawing = false;
    for (std::size_t i = 0; i < s_.phase.size(); ++i) {
        // Lifts the pen: the next segment with a phase starts a new line by moveTo, so no line
        // bridges the gap.
        if (!s_.phaseShown[i]) {
            drawing = false;
            continue;
        }
        const int32_t y = af::PhaseY(H_, s_.phase[i]);
        if (drawing)
            p.lineTo(x(i), y);
        else
            p.moveTo(x(i), y);
        drawing = true;
    }
}

void frmPluginAF::drawRatioCurve(signalview::GdiPainter& p)
{
    const auto x = [this](std::size_t i) { return segmentX(i); };
    p.setPen(kBlue, 2);
    for (std::size_t i = 0; i < s_.ratio.size(); ++i) {
        const int32_t y = af::RatioY(H_, s_.ratio[i]);
        if (i == 0)
            p.moveTo(x(i), y);
        else
            p.lineTo(x(i), y);
    }
}

void frmPluginAF::OutTextInfoChannel(signalview::GdiPainter& p)
{
    const QString s1 = QStringLiteral("Канал №") + QString::number(s_.reference) + QStringLiteral(" - эталонный");
    const QString s2 = QStringLiteral("Канал №") + QString::number(s_.measuring) + QStringLiteral(" - измерительный");
    const QSize one = p.textSize(s1);
    const int32_t a = std::max(one.width(), p.textSize(s2).width());
    // Both lines are measured as one text, which gives the height of the pair. With a = 150, b =
    // 26 and a width of 442 the white box runs from (242, 6) to (398, 33); its right edge at W_ -
    // 44 stays left of the ratio labels, which begin at W_ - 40.
    const int32_t b = p.textSize(s1 + QStringLiteral("\r\n") + s2).height();
    p.setPen(kBlack);
    p.filledRectangle(W_ - a - 50, b - 20, W_ - 44, 2 * b - 19, kWhite);
    p.setTextColor(g_.ChannelColor[modMain::ChannelSlot(s_.reference)]);
    p.textOut(W_ - a - 48, b - 20, s1);
    p.setTextColor(g_.ChannelColor[modMain::ChannelSlot(s_.measuring)]);
    p.textOut(W_ - a - 48, b - 20 + one.height(), s2);
}
