// Whether the long texts of a window can be read as the user meets them: every line edit (the
// editable lists' fields among them) shows the start of its text, not a middle or its end; every
// list of a combo box opens as wide as its longest entry; every entry of a list, tree or table
// (the caption rows of a grid, which are rows of the table itself, among them) has the room its
// text needs, or shows its whole text as a tool tip when the mouse rests on it.
// The companion of LayoutFaults (ClippedTexts.h), for the kinds of widget that check leaves out;
// the same exceptions apply.
#pragma once

#include <QList>
#include <QStringList>

#include "ClippedTexts.h"

class QWidget;

namespace testsupport {

// One line per fault, each naming the window, the widget's path and the text:
// "window: path (class) shows "text" from character k";
// "window: path (class) opens its list W px wide, "entry" needs W px";
// "window: path (class) cuts "text" (row r, column c): has WxH, needs WxH, no tool tip".
// Empty when every text can be read. Each list of a combo box is opened and closed again.
QStringList UnreadableTexts(const QWidget* window, const QList<LayoutException>& exceptions = {});

}  // namespace testsupport
