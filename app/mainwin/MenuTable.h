// The menus and toolbars of the main window as data: one row per menu, item and separator, in
// the order they appear, and one row per button of the main toolbar. The window builds its
// QMenus and QActions from these rows; every QMenu and QAction carries the row's name as its
// objectName, and a menu item and its toolbar button are one QAction.
#pragma once

#include <QString>
#include <vector>

namespace mainwin {

// What an item runs when it is clicked. The main window maps each to its handler; indexed
// families pass the row's index.
enum class Cmd {
    None,
    // Commands of the main window itself.
    Open,
    Save,
    Export,
    Copy,
    Property,
    RecentFile,
    Exit,
    Bar,      // the three bar switches
    Channel,  // a channel item: select the channel
    Imposition,
    Scan,
    ColorBack,
    SetupChannels,
    HelpADC,
    Arrange,
    CloseAll,
    Style,   // a window layout: ViewStyle := index, then the layout module applies it
    Launch,  // opens the item's window through the launcher registry
    Hook,    // a command of another module registered under the item's name
};

enum class RowKind { Menu, Item, Separator };

struct MenuRow {
    RowKind kind = RowKind::Item;
    QString name;    // objectName; an indexed item is "name(index)"
    QString parent;  // objectName of the menu holding it; empty for a top-level menu
    QString caption;
    QString shortcut;  // QKeySequence text ("Ctrl+O"), empty for none
    bool checkable = false;
    Cmd cmd = Cmd::None;
    int index = -1;        // index within an indexed family, else -1
    bool context = false;  // top-level menus kept off the menu bar (the views' context menus)
};

// A button of the main toolbar: a shared action (the menu item's name), a button with an action
// of its own (no menu item), a widget (the two block text boxes) or a separator, keyed or not.
struct ToolbarRow {
    enum Kind { MenuAction, OwnAction, Widget, Separator } kind = MenuAction;
    QString key;     // the button's key ("Record", "Block1", "SeparatorSVA"); empty: unkeyed separator
    QString action;  // objectName of the action or widget
    QString toolTip;
    Cmd cmd = Cmd::None;  // for OwnAction
};

// All menu rows: the nine top-level menus of the menu bar, then the nine context menus.
const std::vector<MenuRow>& MenuRows();

// The buttons of `ToolbarMain`, left to right.
const std::vector<ToolbarRow>& ToolbarMainRows();

// objectName of an indexed family member: "mnuViewChannel(7)".
QString IndexedName(const QString& family, int index);
// The family of an indexed name ("mnuSignalCursor(1)" -> "mnuSignalCursor"); other names as they are.
QString CommandFamily(const QString& name);

// The channel menu item of channel n (1..32).
inline QString ChannelItem(int n)
{
    return IndexedName(QStringLiteral("mnuViewChannel"), n);
}

// The names of the nine context menus, in the order they are built.
const std::vector<QString>& ContextMenuNames();

}  // namespace mainwin
