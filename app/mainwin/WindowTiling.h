// Horizontal and vertical tiling of the MDI children, written out because Qt's own tile makes a
// grid: horizontal stacks full-width windows top to bottom, vertical puts full-height windows
// side by side, the active window first (top, respectively left), then the others in their
// stacking order, most recent first. Minimised and hidden children are left where they are.
// The tiles fill the MDI area, or the part of it given.
#pragma once

#include <QRect>

class QMdiArea;

namespace mainwin {

enum class TileOrientation { Horizontal, Vertical };

void TileSubWindows(QMdiArea* mdi, TileOrientation orientation, const QRect& part = QRect());

// The MDI children as they stand now (a window layout just applied) keep their shares of the
// window area when the area changes size (the main window maximised by the window manager after
// it was laid out, or resized by the user): each edge stays at its fraction of the area, so that
// tiles stay side by side, within the area, none over another. This holds until one of them is
// moved, resized or closed, or FollowArea is called again. Maximised and hidden children are
// left to the window system.
void FollowArea(QMdiArea* mdi);

}  // namespace mainwin
