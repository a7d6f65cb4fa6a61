#include "signal/ScaleLabels.h"

#include "signal/GdiPainter.h"

#include <algorithm>

namespace scalelabels {

namespace {

// Two labels keep `gap` apart when the boxes, each grown by half of it, do not meet.
bool clear(const QRectF& a, const QRectF& b, double gap)
{
    const double h = gap / 2;
    return !a.adjusted(-h, -h, h, h).intersects(b.adjusted(-h, -h, h, h));
}

// Every step-th label counted from the anchor, in both directions.
std::vector<std::size_t> everyStep(std::size_t n, std::size_t anchor, std::size_t step)
{
    std::vector<std::size_t> out;
    for (std::size_t i = anchor % step; i < n; i += step) out.push_back(i);
    return out;
}

}  // namespace

std::vector<bool> ShownLabels(const std::vector<QRectF>& boxes, std::size_t anchor, double gap, bool ring)
{
    const std::size_t n = boxes.size();
    std::vector<bool> shown(n, false);
    if (anchor >= n) return shown;
    // 1, 2, 5, 10, 20, 50, ...: the first step whose labels keep clear (one as large as the
    // number of labels leaves the anchor alone, which always does).
    static constexpr std::size_t kMantissas[] = {1, 2, 5};
    std::vector<std::size_t> kept;
    for (std::size_t decade = 1; kept.empty(); decade *= 10)
        for (const std::size_t m : kMantissas) {
            const std::size_t step = m * decade;
            std::vector<std::size_t> k = everyStep(n, anchor, step);
            // Round a circle, the labels nearest the first ones from the other side give way.
            while (ring && k.size() > 1 && !clear(boxes[k.back()], boxes[k.front()], gap))
                k.erase(k.back() == anchor ? k.begin() : k.end() - 1);
            // Every pair, not only neighbours: labels at different heights (the values over bars)
            // may pass their neighbour and run into the one after it.
            bool clearOfEachOther = true;
            for (std::size_t j = 1; j < k.size() && clearOfEachOther; ++j)
                for (std::size_t i = j; i-- > 0 && clearOfEachOther;)
                    clearOfEachOther = clear(boxes[k[i]], boxes[k[j]], gap);
            if (clearOfEachOther) {
                kept = k;
                break;
            }
        }
    for (const std::size_t i : kept) shown[i] = true;
    return shown;
}

namespace {

DrawnLabels* recording = nullptr;

}  // namespace

double LabelGap(const signalview::GdiPainter& p)
{
    return p.textSize(QStringLiteral(" ")).width();
}

std::vector<bool> PlaceLabels(signalview::GdiPainter& p, const QString& scale,
                              const std::vector<Label>& labels, std::size_t anchor, double gap, bool ring)
{
    std::vector<QRectF> boxes;
    boxes.reserve(labels.size());
    for (const Label& l : labels) boxes.emplace_back(QPointF(l.at), QSizeF(p.textSize(l.text)));
    std::vector<bool> shown = ShownLabels(boxes, anchor, gap, ring);
    // A label over one of another scale written before is left out; the rest keep their places.
    std::vector<QRect>& written = p.scaleLabelInk();
    const std::size_t before = written.size();
    std::vector<QRect> ink(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (!shown[i]) continue;
        ink[i] = p.inkBox(labels[i].text).translated(labels[i].at);
        shown[i] = std::none_of(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(before),
                                [&](const QRect& r) { return r.intersects(ink[i]); });
        if (shown[i]) written.push_back(ink[i]);
    }
    if (recording) {
        DrawnScale drawn{QSize(p.width(), p.height()), scale, {}, {}, p.serial()};
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (!shown[i]) continue;
            drawn.ink.push_back(ink[i]);
            drawn.texts << labels[i].text;
        }
        recording->scales.push_back(std::move(drawn));
    }
    return shown;
}

void DrawLabels(signalview::GdiPainter& p, const QString& scale, const std::vector<Label>& labels,
                std::size_t anchor, double gap, bool ring)
{
    const std::vector<bool> shown = PlaceLabels(p, scale, labels, anchor, gap, ring);
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (shown[i]) p.textOut(labels[i].at.x(), labels[i].at.y(), labels[i].text);
}

DrawnLabels::DrawnLabels()
{
    recording = this;
}

DrawnLabels::~DrawnLabels()
{
    if (recording == this) recording = nullptr;
}

}  // namespace scalelabels
