// Which controls of a window cut their own text: labels (all their wrapped lines, status-bar and
// panel-bar panels among them), push buttons, check boxes and radio buttons, lists that do not
// open wide enough for their longest entry, group box titles, tabs and the sections of table
// headers. Only controls the user can see when the window is shown count.
// LayoutFaults adds the children that stand outside their parent and names each fault by the
// window and the widget's path, for the check over every window of the program. PlacementFaults
// names a window that lies off the screen or outside the main window's window area, and a button
// the user cannot reach.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// One line per cut control: its class, name and text, and the size it has against the size
// its text needs. Empty when every text is whole.
QStringList ClippedTexts(const QWidget* window);

// A widget that cuts or elides its text on purpose (a file path fitted to its room), by its
// objectName (its parts, such as a table's header, included), with the reason it may.
struct LayoutException {
    QString widget;
    QString reason;
};

// Every cut text and every child outside its parent's rectangle, each as
// "window: path/of/the/widget (class) "text": has WxH, needs WxH" or
// "window: path/of/the/widget (class) at x,y WxH lies outside its parent's WxH".
// Widgets the exceptions name are left out; so are the inner parts of Qt's own composite
// controls and what a scroll area scrolls. Empty when the window is whole.
QStringList LayoutFaults(const QWidget* window, const QList<LayoutException>& exceptions = {});

// Where the window lies: a window of its own with its whole frame within its screen's available
// area (the screen less its panels), an MDI child with its whole frame within the window area
// it belongs to; and every button it shows (its own, not a scroll area's contents nor the parts
// of Qt's composite controls) whole within the window, the screen and, for an MDI child, the
// window area. Each fault as "window: frame at x,y WxH lies outside the screen's x,y WxH" or
// "window: path/of/the/button (class) "text" at x,y WxH lies outside ...". Empty when the user
// sees all of the window.
QStringList PlacementFaults(const QWidget* window);

}  // namespace testsupport
