// The channel toolbar `ToolbarChannels`: "Setup", the 32 channel buttons "Ch1".."Ch32",
// "Imposition" and "Scan". The channel buttons have actions of their own (their pressed state
// is the channel's shown state, which the channel menu items do not always mirror); "Setup",
// "Imposition" and "Scan" share the actions of their menu items. A channel button's picture is
// drawn here: the colour of its type's kit with the channel number, cached per picture number.
// A right click anywhere on the bar is reported with its modifier keys (the bar has no context
// menu of its own).
#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

class QAction;
class QMainWindow;
class QToolBar;

namespace mainwin {

class MainMenus;

class ChannelToolbar : public QObject {
    Q_OBJECT
public:
    ChannelToolbar(QMainWindow* window, MainMenus& menus);

    QToolBar* toolbar() const { return toolbar_; }
    QAction* channelButton(int n) const;  // n = 1..32
    QAction* button(const QString& key) const { return buttons_.value(key); }

    // Sets a channel button's state; each only when it differs.
    void setChannel(int n, bool visible, bool enabled, bool pressed, const QString& toolTip, int imageIndex,
                    int colorBgr);
    // The picture number the button of channel n shows now (0 before the first refresh).
    int imageIndex(int n) const;

    // The picture of channel n in a kit colour (0x00BBGGRR), drawn once per picture number.
    QIcon channelIcon(int imageIndex, int n, int colorBgr);
    int cachedIcons() const { return static_cast<int>(icons_.size()); }

signals:
    // A channel button was clicked (its pressed state already put back).
    void channelClicked(int n);
    // The right mouse button was released over the toolbar, with these modifier keys held.
    void rightClicked(Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolBar* toolbar_;
    QHash<QString, QAction*> buttons_;
    QHash<int, QIcon> icons_;
    QHash<int, int> imageOf_;
    QHash<int, bool> pressed_;
};

}  // namespace mainwin
