// The program's icon in the desktop's notification area, where the desktop has one: the picture
// at rest, and while a measurement runs fourteen pictures shown in turn. A left click opens the
// about window, a right click pops up the File menu (the main window connects both).
#pragma once

#include <QIcon>
#include <QObject>

class QSystemTrayIcon;

namespace mainwin {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    // Images 1 (at rest) .. 15.
    static constexpr int kImages = 15;
    static QIcon Image(int n);

    explicit TrayIcon(QObject* parent);

    // AddIconTray: the icon at rest with the program's name and version as its tip; nothing
    // where the desktop has no notification area.
    void add();
    // RefreshIconTray and the animation: the icon shows image n (1..15).
    void setImage(int n);
    // DeleteIconTray.
    void remove();

    bool shown() const { return tray_ != nullptr; }
    // The image shown (or that would be shown without a notification area).
    int image() const { return image_; }

signals:
    void leftClicked();
    void rightClicked();

private:
    QSystemTrayIcon* tray_ = nullptr;
    int image_ = 1;
};

}  // namespace mainwin
