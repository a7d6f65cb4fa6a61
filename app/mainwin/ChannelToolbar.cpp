/*
 * Builds the bottom bar from shared menu actions and its own channel buttons, and turns mouse
 * input on it into signals. The caller pushes channel states in through setChannel, which
 * remembers the pressed state and picture number. A click changes no state by itself: it puts the
 * remembered one back and emits the channel number. The menu actions must exist before the
 * constructor runs, since it dereferences them.
 */
#include "mainwin/ChannelToolbar.h"

#include <QAction>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolBar>

#include "mainwin/MainMenus.h"
#include "mainwin/ToolbarIcons.h"

namespace mainwin {

ChannelToolbar::ChannelToolbar(QMainWindow* window, MainMenus& menus) : QObject(window)
{
    toolbar_ = new QToolBar(QStringLiteral("ToolbarChannels"), window);
    toolbar_->setObjectName(QStringLiteral("ToolbarChannels"));
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(24, 24));
    window->addToolBar(Qt::BottomToolBarArea, toolbar_);

    // The action is the menu item's own, so the tip and icon set here belong to that item too, and
    // its trigger needs no connection here.
    auto shared = [&](const QString& key, const QString& action, const QString& tip) {
        QAction* a = menus.action(action);
        a->setToolTip(tip);
        a->setProperty("ToolbarKey", key);
        a->setIcon(ToolbarIcon(key));
        toolbar_->addAction(a);
        buttons_.insert(key, a);
    };
    shared(QStringLiteral("Setup"), QStringLiteral("mnuSetupChannels"),
           QStringLiteral("Настройка каналов (F2)"));
    toolbar_->addSeparator();
    for (int n = 1; n <= 32; ++n) {
        const QString key = QStringLiteral("Ch") + QString::number(n);
        auto* a = new QAction(toolbar_);  // no text: an empty tool tip stays empty
        a->setObjectName(QStringLiteral("tbrChannels") + key);
        a->setProperty("ToolbarKey", key);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a, n] {
            // Qt has already toggled the checkable action when triggered arrives; the state last
            // given to setChannel is restored before the signal, so a receiver that refreshes has
            // the last word.
            const QSignalBlocker block(a);
            a->setChecked(pressed_.value(n));
            emit channelClicked(n);
        });
        toolbar_->addAction(a);
        buttons_.insert(key, a);
    }
    toolbar_->addSeparator();
    shared(QStringLiteral("Imposition"), QStringLiteral("mnuViewImposition"),
           QStringLiteral("Наложение сигналов"));
    shared(QStringLiteral("Scan"), QStringLiteral("mnuViewScan"), QStringLiteral("Сканирование каналов"));
    // The buttons pass a right click on to the bar, which would offer the window's bar menu.
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar_->installEventFilter(this);
    // Runs after every addAction, because widgetForAction finds a button only for an action
    // already on the bar.
    for (QAction* a : std::as_const(buttons_))
        if (QWidget* button = toolbar_->widgetForAction(a)) button->installEventFilter(this);
}

bool ChannelToolbar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            emit rightClicked(mouse->modifiers());
            // Consuming the release at the button keeps it from reaching the bar, whose filter
            // would report the same click again.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QAction* ChannelToolbar::channelButton(int n) const
{
    return buttons_.value(QStringLiteral("Ch") + QString::number(n));
}

void ChannelToolbar::setChannel(int n, bool visible, bool enabled, bool pressed, const QString& toolTip,
                                int imageIndex, int colorBgr)
{
    QAction* a = channelButton(n);
    if (!a) return;
    if (a->isVisible() != visible) a->setVisible(visible);
    if (a->isEnabled() != enabled) a->setEnabled(enabled);
    // Stored even when the action already matches, as the click handler restores from here.
    pressed_[n] = pressed;
    if (a->isChecked() != pressed) {
        const QSignalBlocker block(a);
        a->setChecked(pressed);
    }
    if (a->toolTip() != toolTip) a->setToolTip(toolTip);
    if (imageOf_.value(n) != imageIndex) {
        imageOf_[n] = imageIndex;
        a->setIcon(channelIcon(imageIndex, n, colorBgr));
    }
}

int ChannelToolbar::imageIndex(int n) const
{
    return imageOf_.value(n);
}

QIcon ChannelToolbar::channelIcon(int imageIndex, int n, int colorBgr)
{
    // The picture number alone is the key: n and colorBgr count only on its first use, so a
    // different channel or colour needs a different number.
    if (auto it = icons_.constFind(imageIndex); it != icons_.constEnd()) return *it;
    const QColor colour(colorBgr & 0xFF, (colorBgr >> 8) & 0xFF, (colorBgr >> 16) & 0xFF);
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setPen(QColor(64, 64, 64));
        p.setBrush(colour);
        p.drawRect(1, 1, 21, 21);
        // Number in black or white, whichever stands out against the colour.
        const int light = (colour.red() * 299 + colour.green() * 587 + colour.blue() * 114) / 1000;
        // The weights add up to 1000, so light stays within 0 to 255: pure red gives 76 and a
        // white number, pure green 149 and a black one.
        p.setPen(light > 128 ? Qt::black : Qt::white);
        QFont f = p.font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(1, 1, 21, 21), Qt::AlignCenter, QString::number(n));
    }
    QIcon icon(pixmap);
    icons_.insert(imageIndex, icon);
    return icon;
}

}  // namespace mainwin
