#include "LayoutShots.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace testsupport {

bool onScreen()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void settle()
{
    QApplication::processEvents();
    if (onScreen()) QTest::qWait(300);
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
