/*
 * Collects the scales a view draws during a build and reports labels whose ink rectangles overlap,
 * within one scale or between scales on the same canvas.
 */
#include "PaintedLabels.h"

#include "model/ViewWindow.h"

namespace testsupport {

namespace {

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

QStringList OverlappingLabels(const std::vector<scalelabels::DrawnScale>& scales)
{
    QStringList out;
    // Starting b at a compares a scale with itself as well, and takes each pair of scales once.
    for (std::size_t a = 0; a < scales.size(); ++a)
        for (std::size_t b = a; b < scales.size(); ++b) {
            const scalelabels::DrawnScale& s = scales[a];
            const scalelabels::DrawnScale& t = scales[b];
            if (b != a && t.canvas != s.canvas) continue;
            const QString which = b == a ? QStringLiteral("scale \"%1\"").arg(s.scale)
                                         : QStringLiteral("scales \"%1\" and \"%2\"").arg(s.scale, t.scale);
            // Within one scale j starts past i, so three labels give the pairs 0-1, 0-2 and 1-2.
            // Rectangles that only touch pass: one at x 0 with width 10 ends at column 9, clear of
            // one starting at 10.
            for (std::size_t i = 0; i < s.ink.size(); ++i)
                for (std::size_t j = b == a ? i + 1 : 0; j < t.ink.size(); ++j)
                    if (s.ink[i].intersects(t.ink[j]))
                        out << QStringLiteral("%1x%2 picture, %3: \"%4\" at %5 and \"%6\" at %7 overlap")
                                   .arg(s.picture.width())
                                   .arg(s.picture.height())
                                   .arg(which, s.texts[static_cast<qsizetype>(i)], rectText(s.ink[i]),
                                        t.texts[static_cast<qsizetype>(j)], rectText(t.ink[j]));
        }
    return out;
}

const scalelabels::DrawnScale* ScaleNamed(const std::vector<scalelabels::DrawnScale>& scales,
                                          const QString& name)
{
    // The first match wins, and the pointer is good only while the caller's vector stays alive and
    // unchanged.
    for (const scalelabels::DrawnScale& s : scales)
        if (s.scale == name) return &s;
    return nullptr;
}

std::vector<scalelabels::DrawnScale> ScalesOfView(QWidget* view)
{
    auto* v = dynamic_cast<modMain::ViewWindow*>(view);
    if (!v) return {};
    // The record is never handed to the view, so it has to exist before the build starts.
    scalelabels::DrawnLabels record;
    v->requestBuild();
    v->flushBuild();
    return std::move(record.scales);
}

}  // namespace testsupport
