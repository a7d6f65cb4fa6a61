/*
 * Turns the MDI area into one of a fixed set of window arrangements, chosen by the index in the
 * global state. The index picks a table row; what is open is closed, the row's windows are started
 * through their launchers, and the last one opened leads the tiling or fills the area. An extra
 * window, where the row names one, is placed only after the tiles. The follower comes after all
 * placing because it records the geometry it finds.
 */
#include "mainwin/WindowLayouts.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "Names.h"
#include "mainwin/Launchers.h"
#include "mainwin/MainMenus.h"
#include "mainwin/MenuTable.h"
#include "mainwin/WindowTiling.h"
#include "model/AppContext.h"
#include "model/Refresh.h"
#include "settings/SettingsStore.h"
#include "text/Numbers.h"

namespace mainwin {

namespace {

// Activation and geometry belong to the frame, not to the widget inside it; a widget that is null
// or has no frame in this area gives nullptr.
QMdiSubWindow* subWindowOf(QMdiArea* mdi, const QWidget* w)
{
    if (!w) return nullptr;
    for (QMdiSubWindow* s : mdi->subWindowList())
        if (s->widget() == w) return s;
    return nullptr;
}

}  // namespace

const std::array<WindowLayout, ViewStyleN>& WindowLayouts()
{
    using A = LayoutArrangement;
    namespace n = names;
    // The row number is the stored ViewStyle, so moving a row changes what existing settings open.
    static const std::array<WindowLayout, ViewStyleN> table = {{
        {{n::frmViewSignal}, A::Maximised, {}},
        {{n::frmViewSpectr, n::frmViewSignal}, A::Horizontal, {}},
        {{n::frmViewSpectr, n::frmViewSignal}, A::Horizontal, n::frmViewSpectrum},
        {{n::frmViewSpectr, n::frmViewSignal}, A::Horizontal, n::frmViewTraectoria},
        {{n::frmViewFormaRotor}, A::Maximised, {}},
        {{n::frmViewFormaRotorDiagram, n::frmViewFormaRotor}, A::Vertical, {}},
        {{n::frmViewSignal, n::frmViewFormaRotor}, A::Vertical, {}},
        {{n::frmViewParameters}, A::Maximised, {}},
        {{n::frmViewSignal, n::frmViewParameters}, A::Vertical, {}},
        {{n::frmViewSignal, n::frmViewTable}, A::Vertical, {}},
        {{n::frmPluginAF, n::frmViewSignal}, A::Horizontal, {}},
    }};
    return table;
}

BesideSplit SplitBeside(const QRect& area)
{
    // The right part takes the division's remainder: a width of 1000 gives 333 and 667, with no
    // gap between them.
    const int third = area.width() / 3;
    return {QRect(area.left(), area.top(), third, area.height()),
            QRect(area.left() + third, area.top(), area.width() - third, area.height())};
}

void SetViewStyle(modMain::AppContext& ctx, const Registry& registry, QWidget* mainWindow, QMdiArea* mdi,
                  MainMenus& menus)
{
    modMain::GlobalState& g = ctx.g;
    // Must come before the value indexes the table.
    if (g.ViewStyle < 0 || g.ViewStyle >= ViewStyleN) g.ViewStyle = DefaultViewStyle;
    const WindowLayout& layout = WindowLayouts()[static_cast<std::size_t>(g.ViewStyle)];
    for (int k = 0; k < ViewStyleN; ++k)
        menus.setChecked(IndexedName(QStringLiteral("mnuViewStyle"), k), k == g.ViewStyle);

    modMain::UnloadViews(ctx);
    mdi->closeAllSubWindows();  // a child without an open flag closes too
    // Opens a window of the layout through its launcher; its MDI frame, or nullptr when the
    // window is not part of the program.
    auto open = [&](const QString& window) -> QMdiSubWindow* {
        for (const Launcher& l : Launchers())
            if (l.window == window) return subWindowOf(mdi, Launch(l, registry, mainWindow, mdi));
        return nullptr;
    };
    QMdiSubWindow* last = nullptr;
    for (const QString& window : layout.windows)
        if (QMdiSubWindow* s = open(window)) last = s;
    const BesideSplit split = SplitBeside(mdi->viewport()->rect());
    if (last) {
        // TileSubWindows gives the current window the first place: in style 1 the signal view,
        // opened second, thus gets the top half.
        mdi->setActiveSubWindow(last);
        if (layout.arrangement == LayoutArrangement::Maximised)
            last->showMaximized();
        else
            TileSubWindows(mdi,
                           layout.arrangement == LayoutArrangement::Horizontal ? TileOrientation::Horizontal
                                                                               : TileOrientation::Vertical,
                           layout.over.isEmpty() ? QRect() : split.tiles);
    }
    // Opened only now, since an earlier opening would make it one of the tiles.
    if (!layout.over.isEmpty()) {
        if (QMdiSubWindow* over = open(layout.over)) {
            over->setGeometry(split.beside);
            mdi->setActiveSubWindow(over);
        } else if (last) {
            // Without the third window the tiles take the whole area.
            TileSubWindows(mdi, TileOrientation::Horizontal);
        }
    }
    // The tiles keep their shares of the area as the main window changes size.
    FollowArea(mdi);
    ctx.store.writeText(QStringLiteral("Config"), QStringLiteral("ViewStyle"), vb::intText(g.ViewStyle));
}

void RegisterWindowLayouts(Registry& registry, modMain::AppContext& ctx, QWidget* mainWindow, QMdiArea* mdi,
                           MainMenus& menus)
{
    // The int argument is ignored: the style is read from g.ViewStyle, which must be set first.
    // The captured references must outlive the registered command.
    registry.registerCommand(names::SetViewStyle, [&ctx, &registry, mainWindow, mdi, &menus](int) {
        SetViewStyle(ctx, registry, mainWindow, mdi, menus);
    });
}

}  // namespace mainwin
