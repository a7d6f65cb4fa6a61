// The polar chart "Форма ротора" (tag "ViewFormaRotor"): one rotor-shape form as a closed curve
// around a centre, pole by pole, against rings of equal deviation, with the spokes and the
// first-harmonic cross. The frame (RotorFrame) selects the form and the ring step and takes the
// results; the drawing is DrawFormaRotor with the options of the popup menu mnuFormaRotorS and
// the spoke settings of the state.
#pragma once

#include "analysis/PolarPicture.h"
#include "analysis/RotorFrame.h"

namespace mainwin {
class Registry;
}

namespace rotorview {

class frmViewFormaRotor : public RotorFrame {
    Q_OBJECT
public:
    explicit frmViewFormaRotor(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // Draws the chart: one build at the next turn of the event loop (flushBuild() draws now).
    void BuildFormaRotor() { requestBuild(); }
    // The options as the popup menu's marks and the spoke settings give them now.
    PolarOptions options() const;

protected:
    void drawPicture(QImage& image) override;
};

RotorWindowSetup FormaRotorSetup();

// The chart window and its copy; the spokes dialog.
void RegisterFormaRotor(mainwin::Registry& registry, modMain::AppContext& ctx);

}  // namespace rotorview
