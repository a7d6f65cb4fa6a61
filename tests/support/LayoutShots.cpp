#include "LayoutShots.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QWidget>

namespace testsupport {

bool onScreen()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void settle()
{
    QApplication::processEvents();
    if (onScreen()) {
        // The X server maps and exposes a window in its own time, later on a busy machine: each
        // window shown on the screen is waited for until it has been exposed (and so painted),
        // then a round trip brings in all the server still had to say about the windows (their
        // places and sizes) before anything is read from them or from the screen. A window that
        // is never exposed is given up after minutes; the check then names what it finds.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            QWindow* window = w->windowHandle();
            if (w->isVisible() && window && !w->frameGeometry().intersected(screen).isEmpty())
                (void)QTest::qWaitForWindowExposed(window, 2 * 60 * 1000);
        }
        QGuiApplication::sync();
    }
    QApplication::processEvents();
}

bool saveShot(QWidget* w, const QString& dir, const QString& name)
{
    QDir().mkpath(dir);
    QImage shot;
    if (onScreen() && w->isWindow()) {
        const QRect r = w->frameGeometry();
        shot = w->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    } else {
        shot = w->grab().toImage();
    }
    return !shot.isNull() &&
           shot.save(dir + u'/' + name + (onScreen() ? QStringLiteral("-xvfb.png") : QStringLiteral(".png")));
}

}  // namespace testsupport
