#include "model/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace modMain {

namespace {

// The scroll area a window's contents are put into when the area is too small for them.
const QLatin1String kScrolledContents("scrolledContents");

// Menus, lists, tool tips and MDI children: Qt keeps them on the screen or in their area itself.
bool placedByQt(const QWidget* w)
{
    switch (w->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::Desktop:
        case Qt::SubWindow:
        case Qt::ForeignWindow:
            return true;
        default:
            return false;
    }
}

bool frameless(const QWidget* w)
{
    return (w->windowFlags() & Qt::FramelessWindowHint) || w->windowType() == Qt::SplashScreen;
}

// What the window's contents need: what its layout needs at the least, or for placed controls
// the room up to their right and bottom edges.
QSize contentsNeed(const QWidget* window)
{
    if (const QLayout* layout = window->layout()) return layout->totalMinimumSize();
    const QRect r = window->childrenRect();
    return r.isValid() ? QSize(r.right() + 1, r.bottom() + 1) : QSize();
}

// Puts the window's contents, the controls its layout manages and those placed by hand, into a
// scroll area that fills the window: they keep their arrangement and sizes, and scroll where the
// window is smaller. Once; the scroll area is returned.
QScrollArea* scrollContents(QWidget* window)
{
    if (auto* s = window->findChild<QScrollArea*>(kScrolledContents, Qt::FindDirectChildrenOnly)) return s;
    struct Loose {
        QPointer<QWidget> w;
        QRect at;
        bool hidden;
    };
    std::vector<Loose> loose;
    for (QObject* o : window->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            loose.push_back({w, w->geometry(), w->isHidden()});
    auto* contents = new QWidget;
    contents->setObjectName(window->objectName() + QStringLiteral("Contents"));
    QLayout* own = window->layout();
    // The layout, with the controls it manages, moves over whole.
    if (own) contents->setLayout(own);
    for (const Loose& l : loose) {
        if (!l.w || l.w->parentWidget() != window) continue;
        l.w->setParent(contents);
        l.w->setGeometry(l.at);
        l.w->setHidden(l.hidden);
    }
    if (!own) contents->resize(window->size().expandedTo(contentsNeed(contents)));
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(kScrolledContents);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(own != nullptr);
    scroll->setWidget(contents);
    auto* frame = new QVBoxLayout(window);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroll);
    return scroll;
}

// Gives the window the size: a fixed-size window a new fixed size, another one a least size no
// larger than it.
void resizeTo(QWidget* window, const QSize& size)
{
    if (window->minimumSize() == window->maximumSize()) {
        window->setFixedSize(size);
        return;
    }
    window->setMinimumSize(window->minimumSize().boundedTo(size));
    window->resize(size);
}

// No larger than `room`: smaller where the contents allow it, else with its contents scrolling.
void fitInto(QWidget* window, const QSize& room)
{
    const QSize size = window->size();
    if (size.width() <= room.width() && size.height() <= room.height()) return;
    QSize target = size.boundedTo(room);
    const QSize need = contentsNeed(window);
    if (need.width() > target.width() || need.height() > target.height()) {
        const QScrollArea* scroll = scrollContents(window);
        // The scroll bar of the one direction stands beside the contents, not over them.
        const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
        if (size.height() > room.height() && size.width() <= room.width())
            target.setWidth(std::min(room.width(), size.width() + bar));
        if (size.width() > room.width() && size.height() <= room.height())
            target.setHeight(std::min(room.height(), size.height() + bar));
    }
    resizeTo(window, target);
}

// Places the window once more when it has been shown and the window system has put its frame
// round it (before, its frame is only guessed): in the middle again if it was centred and has
// not been moved since, else only within the area.
void placeWhenFramed(QWidget* window, bool centre);

class FramedAgain : public QObject {
public:
    FramedAgain(QWidget* window, bool centre)
        : QObject(window), window_(window), centre_(centre), at_(window->pos())
    {
        window->installEventFilter(this);
    }
    void placedAgain(bool centre)
    {
        centre_ = centre;
        at_ = window_->pos();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_ || event->type() != QEvent::Show) return false;
        window_->removeEventFilter(this);
        QTimer::singleShot(0, window_, [window = window_, centre = centre_ && window_->pos() == at_] {
            if (window->isVisible()) PlaceInArea(window, centre);
        });
        deleteLater();
        return false;
    }

private:
    QWidget* window_;
    bool centre_;
    QPoint at_;
};

void placeWhenFramed(QWidget* window, bool centre)
{
    for (QObject* child : window->children())
        if (auto* pending = dynamic_cast<FramedAgain*>(child)) {
            pending->placedAgain(centre);
            return;
        }
    new FramedAgain(window, centre);
}

// Places every window of its own as it appears, and once more when the window system has put
// its frame round it.
class AreaRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || placedByQt(w)) return false;
        PlaceInArea(w, false);
        QTimer::singleShot(0, w, [w] {
            if (w->isVisible()) PlaceInArea(w, false);
        });
        return false;
    }
};

}  // namespace

QRect WindowArea(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins WindowFrame(const QWidget* window)
{
    if (frameless(window)) return {};
    // A window the window system has made (it does so just before showing it) may know its
    // frame already.
    if (const QWindow* own = window->windowHandle()) {
        const QMargins m = own->frameMargins();
        if (!m.isNull() || own->isVisible()) return m;
    }
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        if (!other->isVisible() || other->flags() & Qt::FramelessWindowHint) continue;
        const Qt::WindowType type = other->type();
        if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) continue;
        const QMargins m = other->frameMargins();
        if (!m.isNull()) return m;
    }
    return {};
}

void PlaceInArea(QWidget* window, bool centre)
{
    if (!window || !window->isWindow() || placedByQt(window)) return;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    const QRect area = WindowArea(window);
    if (area.isEmpty()) return;
    const QMargins frame = WindowFrame(window);
    fitInto(window, area.size().shrunkBy(frame).expandedTo(QSize(1, 1)));
    // A window's position is that of its frame.
    const QSize outer = window->size().grownBy(frame);
    QPoint at = window->pos();
    if (centre)
        at =
            area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    at.setX(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.left() + area.width() - outer.width())));
    at.setY(
        std::clamp(at.y(), area.top(), std::max(area.top(), area.top() + area.height() - outer.height())));
    if (centre || at != window->pos()) window->move(at);
    if (!window->isVisible()) placeWhenFramed(window, centre);
}

void KeepWindowsInArea(QObject* owner)
{
    qApp->installEventFilter(new AreaRule(owner));
}

}  // namespace modMain
