// The harmonic spectrum "Спектр формы ротора" (tag "ViewFormaRotorSpectr"): harmonics 1 to 9 of
// one rotor-shape form as bars in percent of the largest harmonic amplitude of the computation.
// The frame (RotorFrame, without the vertical scroll bar) selects the form and takes the
// results; the drawing is DrawRotorSpectr with the option of the popup menu mnuFormaRotorSpectrs.
#pragma once

#include "analysis/RotorFrame.h"
#include "analysis/RotorSpectrPicture.h"

namespace mainwin {
class Registry;
}

namespace rotorview {

class frmViewFormaRotorSpectr : public RotorFrame {
    Q_OBJECT
public:
    explicit frmViewFormaRotorSpectr(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // Draws the chart: one build at the next turn of the event loop (flushBuild() draws now).
    void BuildFormaSpectrForms() { requestBuild(); }
    // The option as the popup menu's mark gives it now.
    SpectrOptions options() const;

protected:
    void drawPicture(QImage& image) override;
};

RotorWindowSetup FormaRotorSpectrSetup();

// The harmonic spectrum window and its copy.
void RegisterFormaRotorSpectr(mainwin::Registry& registry, modMain::AppContext& ctx);

}  // namespace rotorview
