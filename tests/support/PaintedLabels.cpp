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
    for (const scalelabels::DrawnScale& s : scales)
        for (std::size_t i = 0; i < s.ink.size(); ++i)
            for (std::size_t j = i + 1; j < s.ink.size(); ++j)
                if (s.ink[i].intersects(s.ink[j]))
                    out << QStringLiteral(
                               "%1x%2 picture, scale \"%3\": \"%4\" at %5 and \"%6\" at %7 overlap")
                               .arg(s.picture.width())
                               .arg(s.picture.height())
                               .arg(s.scale, s.texts[static_cast<qsizetype>(i)], rectText(s.ink[i]),
                                    s.texts[static_cast<qsizetype>(j)], rectText(s.ink[j]));
    return out;
}

const scalelabels::DrawnScale* ScaleNamed(const std::vector<scalelabels::DrawnScale>& scales,
                                          const QString& name)
{
    for (const scalelabels::DrawnScale& s : scales)
        if (s.scale == name) return &s;
    return nullptr;
}

std::vector<scalelabels::DrawnScale> ScalesOfView(QWidget* view)
{
    auto* v = dynamic_cast<modMain::ViewWindow*>(view);
    if (!v) return {};
    scalelabels::DrawnLabels record;
    v->requestBuild();
    v->flushBuild();
    return std::move(record.scales);
}

}  // namespace testsupport
