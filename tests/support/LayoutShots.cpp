#include "LayoutShots.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPointer>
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
        // The waits run events, in which a window may close and go: each is held by a guard.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QList<QPointer<QWidget>> tops;
        for (QWidget* w : QApplication::topLevelWidgets()) tops.append(w);
        for (const QPointer<QWidget>& w : tops) {
            if (!w || !w->isVisible() || !w->windowHandle() || w->frameGeometry().intersected(screen).isEmpty())
                continue;
            const QPointer<QWindow> window = w->windowHandle();
            QDeadlineTimer guard(2 * 60 * 1000);
            while (window && !window->isExposed() && !guard.hasExpired()) QTest::qWait(10);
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
