// The eleven window layouts of the View menu's "Стиль" (`ViewStyle` 0..10, Shift+F1 .. Shift+F9,
// Shift+F11, Shift+F12; Shift+F10 has none). A layout closes every view and plug-in window and
// opens its windows in a fixed order, the last one active, then arranges them: maximised, tiled
// with the active window first (top or left), or, for layouts 2 and 3, the signal above the
// spectrum in the left third of the area and a third window beside them in the right two thirds.
// No window covers another. Until the user moves one of them, the windows keep their shares of
// the area as the main window changes size. Only the windows whose modules are part of the
// program are opened.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QMdiArea;
class QWidget;

namespace modMain {
struct AppContext;
}

namespace mainwin {

class MainMenus;
class Registry;

enum class LayoutArrangement { Maximised, Horizontal, Vertical };

struct WindowLayout {
    QStringList windows;  // opened in this order; the last one is the active one
    LayoutArrangement arrangement = LayoutArrangement::Maximised;
    QString over;  // opened after the tiling, beside the tiles in the right two thirds (layouts 2, 3)
};

inline constexpr int ViewStyleN = 11;
// The layout a stored or read `ViewStyle` stands for when it is none of 0..10.
inline constexpr int32_t DefaultViewStyle = 1;

const std::array<WindowLayout, ViewStyleN>& WindowLayouts();

// The window area of layouts 2 and 3 shared out: its left third for the tiles, the rest, the
// whole height, for the third window. The cascade or the orbit thus takes the place it covered
// of the two tiles, and the tiles keep the part of them that showed.
struct BesideSplit {
    QRect tiles;
    QRect beside;
};
BesideSplit SplitBeside(const QRect& area);

// Applies the layout of ViewStyle (a value outside 0..10 is taken as the default layout and
// kept so): the layout items' marks, the views closed, the layout's windows opened through their
// launchers and arranged in the MDI area, Config\ViewStyle stored.
void SetViewStyle(modMain::AppContext& ctx, const Registry& registry, QWidget* mainWindow, QMdiArea* mdi,
                  MainMenus& menus);

// Registers SetViewStyle as the command the layout items and the main window run.
void RegisterWindowLayouts(Registry& registry, modMain::AppContext& ctx, QWidget* mainWindow, QMdiArea* mdi,
                           MainMenus& menus);

}  // namespace mainwin
