// The pictures of the toolbar buttons, drawn with QPainter once per key: simple pictograms for
// the commands that have an obvious one, a short label for the others.
#pragma once

#include <QIcon>
#include <QString>

namespace mainwin {

// The picture of the toolbar button with this key; a null icon for an unknown key.
QIcon ToolbarIcon(const QString& key);

// The program's icon: the signal window's button picture, drawn afresh at the sizes window
// frames, task bars and desktop menus ask for (16 to 256 pixels).
QIcon ProgramIcon();

}  // namespace mainwin
