/*
 * Polls the screen's pointer position with a timer and turns it into the angle in the window
 * title, since the cut-out inside receives no mouse moves. applyRegion chooses between the
 * see-through and the plain look, and each poll checks whether that choice still holds. The first
 * resize event restores the stored place and then starts the timer. The place is stored once, on
 * closing or at the latest on destruction.
 */
#include "signal/frmServiceLineka.h"

#include <QCloseEvent>
#include <QCursor>
#include <QPainter>
#include <QTimer>
#include <cmath>

#include "model/WindowParts.h"
#include "settings/SettingsStore.h"
#include "signal/ToolPlace.h"

namespace modLineka {

// Subtracts the rectangle inset by EdgeWidth from the whole client area: a 100 x 30 window keeps a
// 2 pixel edge around a 96 x 26 hole. Children with native windows are then added back.
QRegion WindowRegion(const QWidget* window)
{
    const QRect all = window->rect();
    QRegion region = QRegion(all).subtracted(QRegion(all.adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth)));
    for (const QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(window) && child->testAttribute(Qt::WA_NativeWindow))
            region += child->geometry();
    return region;
}

void SetWindowRegion(QWidget* window)
{
    window->setMask(WindowRegion(window));
    window->update();
}

}  // namespace modLineka

namespace signalview {

namespace {

const QString kSection = QStringLiteral("Lineka");
const QString kTitle = QStringLiteral("Линейка");
const PlaceKeys kPlaceKeys = {"LinekaL", "LinekaT", "LinekaW", "LinekaH"};
// The pointer is polled at about the rate of a screen refresh.
constexpr int kPollMs = 15;

}  // namespace

QString LinekaCaption(double x, int width)
{
    // The width is tested before the division. As x stays below the width, the angle never exceeds
    // 360: at width 500, x = 125 gives 90.25, shown as 90°.
    if (width <= 0 || x < 0 || x >= width) return kTitle;
    return QString::number(static_cast<int>(std::floor(x / width * 361))) + QStringLiteral("°");
}

frmServiceLineka::frmServiceLineka(modMain::AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint),
      ctx_(ctx),
      open_(ctx.g, &modMain::WindowOpenFlags::ServiceLinekaOpen)
{
    setWindowTitle(kTitle);
    const int t = modMain::TwipsPerPixel(this);
    resize(5880 / t, 750 / t);
    // Not started here; the first resize event does that after restoring the place.
    Timer1 = new QTimer(this);
    Timer1->setInterval(kPollMs);
    connect(Timer1, &QTimer::timeout, this, &frmServiceLineka::Timer1_Timer);
}

frmServiceLineka::~frmServiceLineka()
{
    storePlace();
}

void frmServiceLineka::applyRegion()
{
    // A frame from the window manager comes with the window system's decorations (after the
    // window is shown, and possibly later than its first resize).
    seeThrough_ = frameGeometry().size() != size();
    if (seeThrough_)
        modLineka::SetWindowRegion(this);
    else
        clearMask();
    update();
}

void frmServiceLineka::Timer1_Timer()
{
    // The mask is rebuilt only when a frame has appeared or gone since the last decision.
    if ((frameGeometry().size() != size()) != seeThrough_) applyRegion();
    const double x = mapFromGlobal(QCursor::pos()).x();
    // lastX_ is empty before the first poll, so that one always goes on to the caption.
    if (lastX_ && *lastX_ == x) return;
    lastX_ = x;
    const QString caption = LinekaCaption(x, width());
    if (caption != windowTitle()) {
        setWindowTitle(caption);
        ++captionChanges_;
        // The plain window paints the title itself, so it must be redrawn.
        if (!seeThrough_) update();
    }
}

void frmServiceLineka::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The mask follows the window's size, so it is built anew after every resize.
    applyRegion();
    if (!firstResize_) return;
    // Cleared before SizeTwips, whose resize can bring another resize event into this method.
    firstResize_ = false;
    const StoredPlace p = ReadPlace(this, ctx_.store, kSection, kPlaceKeys);
    // Missing values are -1 and fail here. The place must also lie wholly inside the screen, and
    // the size must exceed 1680 x 405 twips, which is 112 x 27 pixels at 15 twips per pixel.
    if (p.w > 1680 && p.h > 405 && p.x >= 0 && p.y >= 0 && p.x + p.w < p.screenW && p.y + p.h < p.screenH) {
        MoveTwips(this, p.x, p.y);
        SizeTwips(this, p.w, p.h);
    }
    Timer1->start();
}

void frmServiceLineka::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter p(this);
    const QColor ink = palette().color(QPalette::WindowText);
    if (seeThrough_) {
        // The edge that remains of the inside.
        p.fillRect(rect(), ink);
        return;
    }
    // A plain ruler: a tick every 10 degrees (longer every 30) where each angle begins, and the
    // angle under the pointer.
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(ink);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    for (int a = 0; a <= 360; a += 10) {
        // Inverse of LinekaCaption, rounded up to the first pixel that shows the angle: at width
        // 500, 90° gives 124.65 and so x = 125, while x = 124 still reads 89°.
        const int x = static_cast<int>(std::ceil(a * width() / 361.0));
        p.drawLine(x, height() - 1, x, height() - 1 - (a % 30 == 0 ? height() / 3 : height() / 6));
    }
    p.drawText(rect().adjusted(4, 2, -4, -height() / 3), Qt::AlignCenter, windowTitle());
}

void frmServiceLineka::storePlace()
{
    // The first call wins, so destruction after closing does not overwrite the place.
    if (placeStored_) return;
    placeStored_ = true;
    StorePlace(this, ctx_.store, kSection, kPlaceKeys);
}

void frmServiceLineka::closeEvent(QCloseEvent* event)
{
    storePlace();
    QWidget::closeEvent(event);
}

}  // namespace signalview
