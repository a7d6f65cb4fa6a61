#include "mainwin/WindowTiling.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

namespace mainwin {

void TileSubWindows(QMdiArea* mdi, TileOrientation orientation, const QRect& part)
{
    QList<QMdiSubWindow*> order = mdi->subWindowList(QMdiArea::StackingOrder);
    std::reverse(order.begin(), order.end());  // most recent first
    QMdiSubWindow* active = mdi->currentSubWindow();
    if (active && order.contains(active)) {
        order.removeOne(active);
        order.prepend(active);
    }
    order.erase(std::remove_if(order.begin(), order.end(),
                               [](QMdiSubWindow* s) { return !s->isVisible() || s->isMinimized(); }),
                order.end());
    if (order.isEmpty()) return;

    const QRect area = part.isValid() ? part : mdi->viewport()->rect();
    const int n = static_cast<int>(order.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* s = order[i];
        if (s->isMaximized()) s->showNormal();
        QRect r;
        if (orientation == TileOrientation::Horizontal) {
            const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
            r = QRect(area.left(), area.top() + top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
            r = QRect(area.left() + left, area.top(), right - left, area.height());
        }
        s->setGeometry(r);
    }
}

}  // namespace mainwin
