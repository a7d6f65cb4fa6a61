// The per-pole diagram "Диаграмма формы ротора" (tag "ViewFormaRotorDiagram"): one rotor-shape
// form pole by pole as bars or points on a percent axis of full scale s. The frame (RotorFrame)
// selects the form and the scale and takes the results; the drawing is DrawRotorDiagram with the
// options of the popup menu mnuFormaRotorDiagrams.
#pragma once

#include <QString>

#include "analysis/RotorDiagramPicture.h"
#include "analysis/RotorFrame.h"

namespace mainwin {
class Registry;
}

namespace rotorview {

class frmViewFormaRotorDiagram : public RotorFrame {
    Q_OBJECT
public:
    explicit frmViewFormaRotorDiagram(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // Draws the diagram: one build at the next turn of the event loop (flushBuild() draws now).
    void BuildFormaRotorDiagram() { requestBuild(); }
    // The options as the popup menu's marks give them now.
    DiagramOptions options() const;

protected:
    void drawPicture(QImage& image) override;
};

RotorWindowSetup FormaRotorDiagramSetup();

// The deviations of revolutions 1..FormaN (one row each, ended by CR LF) for poles 1..Polus
// (each value followed by a TAB, as the program writes numbers in copies), for a spreadsheet.
// Counts beyond the tables are taken up to their ends.
QString DeviationTable(const modMain::GlobalState& g);

// The diagram window and its copy, and the table copy of a freshly computed shape
// (names::FormaRotorDiagramTable), which the main window runs when it opens the diagram.
void RegisterFormaRotorDiagram(mainwin::Registry& registry, modMain::AppContext& ctx);

}  // namespace rotorview
