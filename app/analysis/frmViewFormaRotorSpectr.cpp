/*
 * Gives a RotorFrame window its settings and its painting. The same setup record goes to the
 * frame's constructor and to the registration, so both describe one window. When the frame asks
 * for a picture, the current form of the shape is turned into a harmonic spectrum and painted into
 * the image handed in.
 */
#include "analysis/frmViewFormaRotorSpectr.h"

#include "Names.h"
#include "mainwin/Launchers.h"
#include "model/ProgramHost.h"

namespace rotorview {

RotorWindowSetup FormaRotorSpectrSetup()
{
    return {
        .name = names::frmViewFormaRotorSpectr,
        .caption = QStringLiteral("Спектр формы ротора"),
        .tag = QStringLiteral("ViewFormaRotorSpectr"),
        .pictureName = QStringLiteral("pctSpectrForms"),
        .popupMenu = QStringLiteral("mnuFormaRotorSpectrs"),
        .kind = modMain::ViewKind::FormaRotorSpectr,
        .openFlag = &modMain::WindowOpenFlags::ViewFormaRotorSpectrOpen,
        .backgroundMode = 1,
        .verticalScroll = false,
        .designSize = QSize(305, 243),  // 4575 x 3645 twips
    };
}

frmViewFormaRotorSpectr::frmViewFormaRotorSpectr(modMain::AppContext& ctx, QWidget* parent)
    : RotorFrame(ctx, FormaRotorSpectrSetup(), parent)
{
}

SpectrOptions frmViewFormaRotorSpectr::options() const
{
    SpectrOptions o;
    o.values = ctx_.host.isChecked(QStringLiteral("mnuSpectrFormsValue"));
    o.colorGrid = g_.ColorGrid;
    return o;
}

void frmViewFormaRotorSpectr::drawPicture(QImage& image)
{
    // The menu mark and the grid color are read at each drawing, so a changed option needs only a
    // new build.
    DrawRotorSpectr(image, SpectrForm::Of(shape(), form()), options());
}

void RegisterFormaRotorSpectr(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    RegisterRotorWindow(registry, ctx, FormaRotorSpectrSetup(),
                        [](modMain::AppContext& c) { return new frmViewFormaRotorSpectr(c); });
}

}  // namespace rotorview
