// Horizontal and vertical tiling of the MDI children, written out because Qt's own tile makes a
// grid: horizontal stacks full-width windows top to bottom, vertical puts full-height windows
// side by side, the active window first (top, respectively left), then the others in their
// stacking order, most recent first. Minimised and hidden children are left where they are.
#pragma once

class QMdiArea;

namespace mainwin {

enum class TileOrientation { Horizontal, Vertical };

void TileSubWindows(QMdiArea* mdi, TileOrientation orientation);

}  // namespace mainwin
