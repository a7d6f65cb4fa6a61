/*
 * Supplies the diagram's setup, options and drawing call to RotorFrame, and a command that copies
 * the deviations as text. The drawing works on the one form the frame has selected, converted by
 * DiagramForm::Of, while the table goes through the forms held in the state and needs no open
 * window.
 */
#include "analysis/frmViewFormaRotorDiagram.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

#include "Names.h"
#include "mainwin/Launchers.h"
#include "model/ProgramHost.h"
#include "text/Numbers.h"

namespace rotorview {

RotorWindowSetup FormaRotorDiagramSetup()
{
    return {
        .name = names::frmViewFormaRotorDiagram,
        .caption = QStringLiteral("Диаграмма формы ротора"),
        .tag = QStringLiteral("ViewFormaRotorDiagram"),
        .pictureName = QStringLiteral("pctDiagrama"),
        .popupMenu = QStringLiteral("mnuFormaRotorDiagrams"),
        .kind = modMain::ViewKind::FormaRotorDiagram,
        .openFlag = &modMain::WindowOpenFlags::ViewFormaRotorDiagramOpen,
        .backgroundMode = 0,
        .verticalScroll = true,
        .designSize = QSize(321, 246),  // 4815 x 3690 twips
    };
}

frmViewFormaRotorDiagram::frmViewFormaRotorDiagram(modMain::AppContext& ctx, QWidget* parent)
    : RotorFrame(ctx, FormaRotorDiagramSetup(), parent)
{
}

DiagramOptions frmViewFormaRotorDiagram::options() const
{
    DiagramOptions o;
    // Only the mark of item 2 is asked for, so 1 also results when neither item is marked.
    o.viewType = ctx_.host.isChecked(QStringLiteral("mnuDiagramaViewType(2)")) ? 2 : 1;
    o.view = ctx_.host.isChecked(QStringLiteral("mnuDiagramaView(2)")) ? 2 : 1;
    o.monotone = ctx_.host.isChecked(QStringLiteral("mnuDiagramaViewColor"));
    o.limits = ctx_.host.isChecked(QStringLiteral("mnuDiagramaViewScale"));
    o.values = ctx_.host.isChecked(QStringLiteral("mnuDiagramaValue"));
    o.colorGrid = g_.ColorGrid;
    return o;
}

void frmViewFormaRotorDiagram::drawPicture(QImage& image)
{
    DrawRotorDiagram(image, DiagramForm::Of(shape(), form()), ringStep(), options());
}

// One line per form, with a tab after each value, the last one included, and CR LF after each
// line. Two forms of three poles give two lines of three values.
QString DeviationTable(const modMain::GlobalState& g)
{
    QString table;
    // The clamps bound the indexes passed to FormaSlot, which count from 1. A count of 0 or below
    // becomes 0, so no forms give an empty text and no poles give empty lines.
    const int32_t turns = std::clamp(g.FormaN, 0, kMostForms);
    const int32_t poles = std::clamp(g.Polus, 0, kMostPoles);
    for (int32_t r = 1; r <= turns; ++r) {
        for (int32_t p = 1; p <= poles; ++p) table += vb::cstr(g.FormaData[modMain::FormaSlot(r, p)]) + QLatin1Char('\t');
        table += QStringLiteral("\r\n");
    }
    return table;
}

void RegisterFormaRotorDiagram(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    RegisterRotorWindow(registry, ctx, FormaRotorDiagramSetup(),
                        [](modMain::AppContext& c) { return new frmViewFormaRotorDiagram(c); });
    // The table is built when the command runs, not at registration, so it holds the current
    // values. It replaces the clipboard's content, with an empty text if there are no forms.
    registry.registerCommand(names::FormaRotorDiagramTable,
                             [&ctx](int) { QGuiApplication::clipboard()->setText(DeviationTable(ctx.g)); });
}

}  // namespace rotorview
