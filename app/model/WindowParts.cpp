#include "model/WindowParts.h"

#include <QBitmap>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>
#include <numeric>
#include <vector>

#include "model/LongTexts.h"
#include "model/WindowPlacement.h"
#include "model/modDisplay.h"
#include "text/Text.h"

namespace modMain {

CloseImage::CloseImage(QWidget* window, const QColor& color) : QLabel(window)
{
    const int side = twipsToPixels(240, logicalDpi(window));
    setFixedSize(side, side);
    setColor(color);
    setToolTip(QStringLiteral("Закрыть"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &CloseImage::clicked, window, &QWidget::close);
}

void CloseImage::setColor(const QColor& color)
{
    const int side = width();
    QPixmap cross(side, side);
    cross.fill(Qt::transparent);
    QPainter p(&cross);
    p.setPen(QPen(color, 2));
    p.drawLine(3, 3, side - 4, side - 4);
    p.drawLine(side - 4, 3, 3, side - 4);
    p.end();
    setPixmap(cross);
}

QColor CloseImage::ContrastTo(const QColor& background)
{
    // Perceived brightness, 0..255.
    const int brightness = (background.red() * 299 + background.green() * 587 + background.blue() * 114) / 1000;
    return brightness >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

void CloseImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit clicked();
}

int TwipsPerPixel(const QWidget* widget)
{
    const double dpi = logicalDpi(widget);
    return std::max(1, static_cast<int>(vb::roundHalfEven(TwipsPerInch / (dpi > 0 ? dpi : 96))));
}

QRect CreateCoolRegion(QWidget* window, int widthTwips, int heightTwips)
{
    const int t = TwipsPerPixel(window);
    const QRect rect(QPoint(100 / t, 100 / t), QPoint(widthTwips / t, heightTwips / t));
    QBitmap mask(window->size());
    mask.fill(Qt::color0);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::color1);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), 15, 15);
    p.drawPath(path);
    p.end();
    window->setMask(mask);
    window->update();
    return rect;
}

void DragWindow(QWidget* window, QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) return;
    if (QWindow* handle = window->windowHandle()) handle->startSystemMove();
}

void PlaceTwips(QWidget* child, int x, int y, int w, int h)
{
    const double dpi = logicalDpi(child->parentWidget() ? child->parentWidget() : child);
    child->setGeometry(twipsToPixels(x, dpi), twipsToPixels(y, dpi), twipsToPixels(w, dpi),
                       twipsToPixels(h, dpi));
}

namespace {

// Pixels kept at the least between a grown control and the control it pushes aside.
constexpr int kClearance = 6;

bool isPlainContainer(const QWidget* w)
{
    const QMetaObject* m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || qobject_cast<const QGroupBox*>(w);
}

std::vector<QWidget*> placedChildren(const QWidget* parent)
{
    std::vector<QWidget*> out;
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) out.push_back(w);
    return out;
}

// What a control's own text needs (an empty size where it shows no text of its own).
QSize textNeed(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return {};
        if (l->wordWrap()) return QSize(0, l->heightForWidth(l->width()));
        return l->sizeHint();
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        if (b->text().isEmpty()) return {};
        // The text and the button's margins, without the style's least width of a button.
        const QStyle* st = b->style();
        const int pad = 2 * (st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                             st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b));
        const QString shown = QString(b->text()).remove(QLatin1Char('&'));
        return QSize(b->fontMetrics().horizontalAdvance(shown) + pad, b->fontMetrics().height() + 4);
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) return w->sizeHint();
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // An editable list holds what the user typed: only its height follows the font.
        if (c->isEditable()) return QSize(0, c->minimumSizeHint().height());
        return c->sizeHint();
    }
    if (qobject_cast<QLineEdit*>(w)) return QSize(0, w->minimumSizeHint().height());
    // A list shows its widest entry whole, within half the screen's width.
    if (auto* list = qobject_cast<QListView*>(w)) return QSize(EntriesWidthWithin(list, 0.5), 0);
    return {};
}

struct Placed {
    QWidget* w;
    QRect r;     // where the control was placed
    QSize need;  // the size it takes now
    QPoint at;   // where it goes now
};

// Moves the controls along one direction: each keeps its place unless a control before it
// (entirely left of it, or above it, and beside it in the other direction) now reaches
// closer than their former gap or the clearance, whichever is smaller. Controls that began
// at one edge move together; those that also had one extent grow together.
void placeAlong(std::vector<Placed>& items, bool horizontal)
{
    auto start = [horizontal](const QRect& r) { return horizontal ? r.x() : r.y(); };
    auto extent = [horizontal](const QRect& r) { return horizontal ? r.width() : r.height(); };
    auto needOf = [horizontal](const Placed& p) { return horizontal ? p.need.width() : p.need.height(); };
    auto beside = [horizontal](const QRect& a, const QRect& b) {
        return horizontal ? a.y() < b.y() + b.height() && b.y() < a.y() + a.height()
                          : a.x() < b.x() + b.width() && b.x() < a.x() + a.width();
    };
    const std::size_t n = items.size();
    for (std::size_t i = 0; i < n; ++i) {
        int most = needOf(items[i]);
        for (std::size_t j = 0; j < n; ++j)
            if (start(items[j].r) == start(items[i].r) && extent(items[j].r) == extent(items[i].r))
                most = std::max(most, needOf(items[j]));
        if (horizontal)
            items[i].need.setWidth(most);
        else
            items[i].need.setHeight(most);
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return start(items[a].r) < start(items[b].r); });
    std::vector<int> pos(n, 0);
    for (std::size_t k = 0; k < n;) {
        std::size_t end = k;
        while (end < n && start(items[order[end]].r) == start(items[order[k]].r)) ++end;
        int shift = 0;
        for (std::size_t g = k; g < end; ++g) {
            const QRect& ri = items[order[g]].r;
            for (std::size_t d = 0; d < k; ++d) {
                const std::size_t j = order[d];
                const QRect& rj = items[j].r;
                const int gap = start(ri) - (start(rj) + extent(rj));
                if (gap < 0 || !beside(ri, rj)) continue;
                shift = std::max(shift, pos[j] + needOf(items[j]) + std::min(gap, kClearance) - start(ri));
            }
        }
        for (std::size_t g = k; g < end; ++g) pos[order[g]] = start(items[order[g]].r) + shift;
        k = end;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (horizontal)
            items[i].at.setX(pos[i]);
        else
            items[i].at.setY(pos[i]);
    }
}

QSize fitWidget(QWidget* w);

// Arranges the children of a container without a layout; the result is how much larger the
// container must become: by how far its contents now reach beyond where they reached before,
// and, where `sized` (the container's own size is its designed one), also by what its contents
// stood beyond its edges from the start (then with the margin they keep on the left and top).
QSize fitChildren(QWidget* parent, bool sized)
{
    if (parent->layout()) return {};
    std::vector<Placed> items;
    for (QWidget* c : placedChildren(parent)) {
        const QRect r = c->geometry();
        items.push_back({c, r, r.size().expandedTo(fitWidget(c)), r.topLeft()});
    }
    if (items.empty()) return {};
    placeAlong(items, true);
    placeAlong(items, false);
    int right = 0, bottom = 0, newRight = 0, newBottom = 0;
    int left = parent->width(), top = parent->height();
    for (const Placed& p : items) {
        left = std::min(left, p.r.x());
        top = std::min(top, p.r.y());
        right = std::max(right, p.r.x() + p.r.width());
        bottom = std::max(bottom, p.r.y() + p.r.height());
        newRight = std::max(newRight, p.at.x() + p.need.width());
        newBottom = std::max(newBottom, p.at.y() + p.need.height());
        if (p.r != QRect(p.at, p.need)) p.w->setGeometry(QRect(p.at, p.need));
    }
    if (!sized) return QSize(std::max(0, newRight - right), std::max(0, newBottom - bottom));
    const int w = parent->width(), h = parent->height();
    const int needW = newRight + (right <= w ? w - right : std::max(0, left));
    const int needH = newBottom + (bottom <= h ? h - bottom : std::max(0, top));
    return QSize(std::max(0, needW - w), std::max(0, needH - h));
}

// The size a child needs: its own text's, or for a container what its contents need.
QSize fitWidget(QWidget* w)
{
    const QSize own = w->size();
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        QSize grow;
        // A page takes its size from the tabs only when shown: what its contents grew counts.
        for (int i = 0; i < tabs->count(); ++i) grow = grow.expandedTo(fitChildren(tabs->widget(i), false));
        return own + grow;
    }
    if (w->layout()) return own.expandedTo(w->minimumSizeHint());
    if (isPlainContainer(w) && !placedChildren(w).empty()) {
        QSize need = own + fitChildren(w, true);
        if (qobject_cast<QGroupBox*>(w)) need.setWidth(std::max(need.width(), w->minimumSizeHint().width()));
        return need;
    }
    return own.expandedTo(textNeed(w));
}

}  // namespace

void FitToContents(QWidget* window)
{
    window->ensurePolished();
    const QSize own = window->size();
    const QSize need =
        window->layout() ? own.expandedTo(window->minimumSizeHint()) : own + fitChildren(window, true);
    if (need == own) return;
    if (window->minimumSize() == window->maximumSize()) {
        window->setFixedSize(need);
    } else {
        window->setMinimumSize(window->minimumSize().expandedTo(need));
        window->resize(need);
    }
}

Qt::WindowFlags DialogFrameFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

void CentreOnScreen(QWidget* window)
{
    PlaceInArea(window, true);
}

}  // namespace modMain
