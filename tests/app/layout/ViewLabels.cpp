/*
 * Checks a view's scale labels in one pass: the view's scales are recorded as drawn, overlapping
 * labels become fault lines, and the same recording is then compared with a table of the scales
 * that view must write. The table is keyed by the view's object name, so that name must be set
 * before the check.
 */
#include "ViewLabels.h"

#include <QWidget>
#include <map>

#include "PaintedLabels.h"

namespace layoutcheck {

namespace {

// The scales each view writes on the check's record (by the start of their names: the signal
// view's value scale carries the channel's number).
const std::map<QString, QStringList>& ViewScales()
{
    // Views are looked up by whole name, so frmViewFormaRotor does not pick up the rows of
    // frmViewFormaRotorDiagram; only the scale names inside a row are prefixes.
    static const std::map<QString, QStringList> scales = {
        {QStringLiteral("frmViewSignal"), {QStringLiteral("time"), QStringLiteral("value")}},
        {QStringLiteral("frmViewSpectr"), {QStringLiteral("frequency"), QStringLiteral("amplitude")}},
        {QStringLiteral("frmViewSpectrum"), {QStringLiteral("frequency"), QStringLiteral("amplitude")}},
        {QStringLiteral("frmViewTraectoria"),
         {QStringLiteral("vertical left"), QStringLiteral("vertical right"), QStringLiteral("horizontal top"),
          QStringLiteral("horizontal bottom")}},
        {QStringLiteral("frmViewFormaRotor"), {QStringLiteral("ring"), QStringLiteral("pole")}},
        {QStringLiteral("frmViewFormaRotorDiagram"),
         {QStringLiteral("percent left"), QStringLiteral("percent right"), QStringLiteral("pole")}},
        {QStringLiteral("frmViewFormaRotorSpectr"),
         {QStringLiteral("percent left"), QStringLiteral("percent right"), QStringLiteral("harmonic"),
          QStringLiteral("values")}},
        {QStringLiteral("frmPluginAF"), {QStringLiteral("phase"), QStringLiteral("ratio")}},
    };
    return scales;
}

}  // namespace

QStringList LabelFaults(QWidget* view)
{
    const QString name = view->objectName();
    const std::vector<scalelabels::DrawnScale> drawn = testsupport::ScalesOfView(view);
    QStringList out;
    for (const QString& fault : testsupport::OverlappingLabels(drawn))
        out << name + QStringLiteral(": ") + fault;
    const auto expected = ViewScales().find(name);
    // A view with no row still reports its overlaps; it is only excused from having to write
    // particular scales.
    if (expected == ViewScales().end()) return out;
    for (const QString& scale : expected->second) {
        bool written = false;
        // One recorded scale with the prefix is enough: "value" is met by "value 1", while an
        // empty recording leaves every expected scale reported.
        for (const scalelabels::DrawnScale& s : drawn) written = written || s.scale.startsWith(scale);
        if (!written) out << name + QStringLiteral(": wrote no \"%1\" scale").arg(scale);
    }
    return out;
}

}  // namespace layoutcheck
