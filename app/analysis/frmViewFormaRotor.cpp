/*
 * Supplies the polar chart's own parts to RotorFrame: the setup record, the drawing options and
 * the drawing call. drawPicture reads menu marks and spoke settings afresh each time, so a change
 * shows at the next build without being passed on.
 */
#include "analysis/frmViewFormaRotor.h"

#include "Names.h"
#include "analysis/frmSetupFormaRotorSpicaView.h"
#include "mainwin/Launchers.h"
#include "model/ProgramHost.h"

namespace rotorview {

// Used by both the constructor and the registration, so the name, kind and open flag agree between
// them.
RotorWindowSetup FormaRotorSetup()
{
    RotorWindowSetup s;
    s.name = names::frmViewFormaRotor;
    s.caption = QStringLiteral("Форма ротора");
    s.tag = QStringLiteral("ViewFormaRotor");
    s.pictureName = QStringLiteral("pctForma");
    s.popupMenu = QStringLiteral("mnuFormaRotorS");
    s.kind = modMain::ViewKind::FormaRotor;
    s.openFlag = &modMain::WindowOpenFlags::ViewFormaRotorOpen;
    s.backgroundMode = 2;
    s.verticalScroll = true;
    s.designSize = QSize(321, 246);  // 4815 x 3690 twips
    return s;
}

frmViewFormaRotor::frmViewFormaRotor(modMain::AppContext& ctx, QWidget* parent)
    : RotorFrame(ctx, FormaRotorSetup(), parent)
{
}

PolarOptions frmViewFormaRotor::options() const
{
    PolarOptions o;
    o.stepped = ctx_.host.isChecked(QStringLiteral("mnuFormaView(0)"));
    o.mono = ctx_.host.isChecked(QStringLiteral("mnuFormaViewColor"));
    o.limits = ctx_.host.isChecked(QStringLiteral("mnuFormaViewScale"));
    o.values = ctx_.host.isChecked(QStringLiteral("mnuFormaValue"));
    o.colorGrid = g_.ColorGrid;
    // The state's values go in as they are. The spokes dialog clamps them only when it is opened,
    // so SpokesOf can be given values outside its lists.
    o.spokes = SpokesOf(g_.SpicaN, g_.SpicaP, g_.SpicaD, g_.SpicaV);
    return o;
}

void frmViewFormaRotor::drawPicture(QImage& image)
{
    DrawFormaRotor(image, shape(), form(), ringStep(), options());
}

void RegisterFormaRotor(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    RegisterRotorWindow(registry, ctx, FormaRotorSetup(),
                        [](modMain::AppContext& c) { return new frmViewFormaRotor(c); });
    // The context is captured by reference and must outlive the registered creator.
    registry.registerWindow(names::frmSetupFormaRotorSpicaView,
                            [&ctx](QWidget* owner) { return new frmSetupFormaRotorSpicaView(ctx, owner); });
}

}  // namespace rotorview
