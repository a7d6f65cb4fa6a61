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

}  // namespace mainwin
