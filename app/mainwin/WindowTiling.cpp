/*
 * Lays out MDI children edge to edge in rows or columns, and afterwards keeps an arrangement
 * proportional while the area changes size. Tiling is a single pass over the visible windows. The
 * following part takes a snapshot of the windows' edges as fractions of the viewport, and an event
 * filter on the viewport turns these back into pixels when it is resized. A difference between a
 * window's recorded and actual geometry drops the whole snapshot.
 */
#include "mainwin/WindowTiling.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <vector>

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
    // Filtered after the ordering, so a minimised active window leaves the first place to the next
    // one.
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
            // Both edges come from the same formula, so neighbours meet exactly: three windows in
            // a height of 100 get 0 to 33, 33 to 66 and 66 to 100.
            const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
            r = QRect(area.left(), area.top() + top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
            r = QRect(area.left() + left, area.top(), right - left, area.height());
        }
        s->setGeometry(r);
    }
}

namespace {

// The rectangle at the fractions `edges` (left, top, right and bottom edge) of an area of `size`.
QRect AtFractions(const QRectF& edges, const QSize& size)
{
    const auto at = [](double fraction, int length) {
        return static_cast<int>(std::lround(fraction * length));
    };
    // Edges are rounded, not sizes, so tiles sharing a fraction share a pixel edge: at 0.5 of a
    // width of 801 one ends and the next starts at 401.
    const int left = at(edges.left(), size.width()), right = at(edges.right(), size.width());
    const int top = at(edges.top(), size.height()), bottom = at(edges.bottom(), size.height());
    return QRect(left, top, right - left, bottom - top);
}

// Watches the MDI area's viewport and moves the children it keeps to their shares of it.
class AreaFollower : public QObject {
public:
    explicit AreaFollower(QMdiArea* mdi) : QObject(mdi), mdi_(mdi)
    {
        mdi->viewport()->installEventFilter(this);
    }

    void keep()
    {
        kept_.clear();
        const QSize area = mdi_->viewport()->size();
        // An empty area would mean dividing by zero below; nothing is then followed.
        if (area.isEmpty()) return;
        for (QMdiSubWindow* s : mdi_->subWindowList()) {
            if (s->isHidden() || s->isMaximized() || s->isMinimized()) continue;
            const QRect r = s->geometry();
            kept_.push_back({s, r,
                             QRectF(QPointF(double(r.left()) / area.width(), double(r.top()) / area.height()),
                                    QPointF(double(r.left() + r.width()) / area.width(),
                                            double(r.top() + r.height()) / area.height()))});
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == mdi_->viewport() && !kept_.empty()) follow();
        return QObject::eventFilter(watched, event);
    }

private:
    struct Kept {
        QPointer<QMdiSubWindow> window;
        QRect placed;  // where it was put last
        QRectF edges;  // its edges as fractions of the area
    };

    // Checks the windows before moving the first, so a layout already broken is not half adjusted.
    void follow()
    {
        // A window the user moved, resized or closed ends the layout.
        for (const Kept& k : kept_)
            if (!k.window || k.window->isMaximized() || k.window->geometry() != k.placed) {
                kept_.clear();
                return;
            }
        const QSize area = mdi_->viewport()->size();
        for (Kept& k : kept_) {
            k.placed = AtFractions(k.edges, area);
            k.window->setGeometry(k.placed);
            // A size limit may keep the window from taking the exact rectangle; without reading it
            // back, the next resize would take the difference for a user's move.
            k.placed = k.window->geometry();  // as the window took it
        }
    }

    QMdiArea* mdi_;
    std::vector<Kept> kept_;
};

}  // namespace

void FollowArea(QMdiArea* mdi)
{
    const QString name = QStringLiteral("AreaFollower");
    // Looked up as a plain QObject because the class has no Q_OBJECT macro; reusing it keeps one
    // event filter per area.
    auto* follower = static_cast<AreaFollower*>(mdi->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
    if (!follower) {
        follower = new AreaFollower(mdi);
        follower->setObjectName(name);
    }
    follower->keep();
}

}  // namespace mainwin
