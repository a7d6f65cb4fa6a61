/*
 * Draws the fifteen tray pictures once and shows one of them in the notification area. add()
 * creates the tray icon and turns its activations into the two click signals, setImage() changes
 * the picture, remove() destroys the icon. The number of the current image is kept apart from the
 * icon, so the animation can run where no icon exists.
 */
#include "mainwin/TrayIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <algorithm>
#include <array>

#include "files/modFile.h"

namespace mainwin {

QIcon TrayIcon::Image(int n)
{
    static const std::array<QIcon, kImages> images = [] {
        std::array<QIcon, kImages> out;
        for (int i = 1; i <= kImages; ++i) {
            QPixmap p(32, 32);
            p.fill(Qt::transparent);
            QPainter painter(&p);
            painter.setRenderHint(QPainter::Antialiasing);
            // A dial with a trace across it; while measuring a sector sweeps round it.
            painter.setPen(QPen(QColor(0, 0, 128), 2));
            painter.setBrush(QColor(255, 255, 224));
            painter.drawEllipse(QRectF(2, 2, 28, 28));
            if (i > 1) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0, 160, 0));
                // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock.
                // Image 2 starts at 1440 (twelve o'clock) and each further image 411 units
                // clockwise of it (5760 / 14, whole division); the sector spans two such steps,
                // about 51 degrees, so neighbouring images overlap by half.
                const int start = 90 * 16 - (i - 2) * (360 * 16 / (kImages - 1));
                painter.drawPie(QRectF(4, 4, 24, 24), start, -360 * 16 / (kImages - 1) * 2);
            }
            painter.setPen(QPen(QColor(192, 0, 0), 2));
            const QPointF trace[] = {{6, 16}, {10, 10}, {14, 22}, {18, 8}, {22, 20}, {26, 16}};
            painter.drawPolyline(trace, 6);
            out[static_cast<std::size_t>(i - 1)] = QIcon(p);
        }
        return out;
    }();
    return images[static_cast<std::size_t>(std::clamp(n, 1, kImages) - 1)];
}

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {}

void TrayIcon::add()
{
    image_ = 1;
    if (tray_ || !QSystemTrayIcon::isSystemTrayAvailable()) return;
    tray_ = new QSystemTrayIcon(Image(1), this);
    tray_->setToolTip(QStringLiteral("Quandrell v%1.%2.%3")
                          .arg(modFile::ProgramVersionMajor)
                          .arg(modFile::ProgramVersionMinor)
                          .arg(modFile::ProgramVersionRevision));
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) emit leftClicked();
        if (reason == QSystemTrayIcon::Context) emit rightClicked();
    });
    tray_->show();
}

void TrayIcon::setImage(int n)
{
    n = std::clamp(n, 1, kImages);
    if (n == image_) return;
    image_ = n;
    if (tray_) tray_->setIcon(Image(n));
}

void TrayIcon::remove()
{
    delete tray_;
    // The null pointer makes shown() false and lets add() create a new icon; a second remove()
    // then does nothing.
    tray_ = nullptr;
}

}  // namespace mainwin
