#include "model/WindowParts.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "model/modDisplay.h"
#include "text/Text.h"

namespace modMain {

CloseImage::CloseImage(QWidget* window, const QColor& color) : QLabel(window)
{
    const int side = twipsToPixels(240, logicalDpi(window));
    QPixmap cross(side, side);
    cross.fill(Qt::transparent);
    QPainter p(&cross);
    p.setPen(QPen(color, 2));
    p.drawLine(3, 3, side - 4, side - 4);
    p.drawLine(side - 4, 3, 3, side - 4);
    p.end();
    setPixmap(cross);
    setFixedSize(side, side);
    setToolTip(QStringLiteral("Закрыть"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &CloseImage::clicked, window, &QWidget::close);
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

Qt::WindowFlags DialogFrameFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    window->move(area.center() - window->rect().center());
}

}  // namespace modMain
