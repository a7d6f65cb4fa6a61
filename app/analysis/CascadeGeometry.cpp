/*
 * Turns the picture size, depth point and panel count into pixel positions for the cascade,
 * without drawing. DepthRatio and DepthPoint settle the depth point, CascadeFrame steps the panels
 * between it and the margins, and the tick and decade functions divide up a panel's sides. Steps
 * stay fractional and each panel is computed from its index, so rounding errors do not add up.
 */
#include "analysis/CascadeGeometry.h"

#include <algorithm>
#include <cmath>

#include "text/Numbers.h"

namespace cascadeview {

namespace {

int32_t round32(double v)
{
    return static_cast<int32_t>(vb::roundHalfEven(v));
}

}  // namespace

double DepthRatio(const QString& text, double fallback)
{
    const std::optional<double> v = vb::parseDouble(text);
    return v && std::isfinite(*v) && *v > 1.0 ? *v : fallback;
}

bool InsideInner(double x, double y, int32_t width, int32_t height)
{
    return x > kMargin && x < width - kMargin && y > kMargin && y < height - kMargin;
}

QPoint DepthPoint(int32_t width, int32_t height, double xc, double yc)
{
    const auto inner = [](double v, int32_t size) {
        const int32_t low = kMargin + 1, high = std::max(low, size - kMargin - 1);
        // The 1e9 limit keeps the conversion to int32_t in range. Width 500 with xc 1.4 gives
        // 357.14, so 357, within the bounds 31 to 469.
        return std::clamp(round32(std::clamp(v, -1e9, 1e9)), low, high);
    };
    return {inner(width / xc, width), inner(height / yc, height)};
}

double CascadeFrame::dx() const
{
    // A single panel has no step, which also avoids dividing by zero. Width 500, xd 357 and 4
    // panels give 113 / 3, about 37.67.
    return count > 1 ? static_cast<double>(width - kMargin - xd) / (count - 1) : 0.0;
}

double CascadeFrame::dy() const
{
    return count > 1 ? static_cast<double>(yd - kMargin) / (count - 1) : 0.0;
}

QRect CascadeFrame::panel(int32_t p) const
{
    const int32_t right = round32(width - kMargin - p * dx());
    const int32_t top = round32(p * dy() + kMargin);
    const int32_t left = round32(width - kMargin - p * dx() - panelWidth());
    const int32_t bottom = round32(p * dy() + kMargin + panelHeight());
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

std::array<std::array<QPoint, 2>, 4> CascadeFrame::depthEdges() const
{
    const int32_t W = width, H = height, m = kMargin;
    return {{{QPoint(xd, H - m), QPoint(W - m, H - yd)},
             {QPoint(m, yd), QPoint(W - xd, m)},
             {QPoint(m, H - m), QPoint(W - xd, H - yd)},
             {QPoint(xd, yd), QPoint(W - m, m)}}};
}

int32_t CascadeFrame::blockLeft(int32_t a) const
{
    return round32(width - kMargin - a * dx() - panelWidth());
}

int32_t CascadeFrame::blockTop(int32_t a) const
{
    return round32(a * dy() + kMargin - 1);
}

std::vector<Tick> FrequencyTicks(int32_t panelWidth, int32_t divisions)
{
    std::vector<Tick> ticks;
    if (divisions <= 0) return ticks;
    int32_t label = 0;
    for (int32_t j = 0; j <= divisions; ++j) {
        ticks.push_back({kMargin + static_cast<double>(j) * panelWidth / divisions, label});
        // With 28 divisions the label reaches 10 at j = 10, 100 at j = 19 and 1000 at j = 28.
        label += label < 10 ? 1 : label < 100 ? 10 : label < 1000 ? 100 : 1000;
    }
    return ticks;
}

std::vector<Tick> AmplitudeTicks(int32_t height, int32_t panelHeight, int32_t fullScale)
{
    std::vector<Tick> ticks;
    double label = fullScale;
    for (int32_t j = 0; j < 10; ++j) {
        ticks.push_back({height - kMargin - panelHeight + j * panelHeight / 10.0, static_cast<int32_t>(label)});
        // Each rounded label feeds the next: a full scale of 25 gives 25, 22, 20, 18, 16, where
        // the exact fifth value is 15.
        label = vb::roundHalfEven(label - fullScale / 10.0);
    }
    return ticks;
}

DecadeLayout BlockDecades(int32_t panelWidth, int32_t divisions, double lineStep, int32_t lineN)
{
    DecadeLayout d;
    if (!(lineStep > 0.0) || !std::isfinite(lineStep) || divisions <= 0 || lineN < 1) {
        d.c1 = 1;
        return d;
    }
    const auto count = [](double v) { return round32(std::clamp(v, -2e9, 2e9)); };
    d.c1 = std::min(count(10.0 / lineStep), lineN);
    if (d.c1 == 0) d.c1 = 1;
    // A line step of 2 Hz with 512 lines gives c1 = 5, c2 = 49 and c3 = 500.
    d.c2Full = count(100.0 / lineStep - 1.0);
    d.c2 = std::min(d.c2Full, lineN);
    d.c3Full = count(1000.0 / lineStep);
    d.c3 = std::min(d.c3Full, lineN - 1);
    const double w1 = panelWidth * 10.0 / divisions, w23 = panelWidth * 9.0 / divisions;
    d.s1 = w1 / d.c1;
    // The uncapped c2Full sets the spacing, so a block with few lines fills part of the decade
    // instead of stretching across it.
    d.s2 = d.c2Full > d.c1 ? w23 / (d.c2Full - d.c1) : 0.0;
    d.s3 = d.c3Full > d.c2 ? w23 / (d.c3Full - d.c2) : 0.0;
    return d;
}

QString CascadeCaption(int32_t count)
{
    return QStringLiteral("Каскад спектров (Спектров: %1)").arg(count);
}

QString DimensionPanelText(const QString& unit)
{
    return QStringLiteral("D: ") + unit;
}

QString TypeDiagramPanelText(bool histogram)
{
    return histogram ? QStringLiteral("G: Гистограмма") : QStringLiteral("G: График");
}

}  // namespace cascadeview
