/*
 * Builds the menus, context menus and toolbar from two row tables, then keeps the state of their
 * items. Actions are found by name, and a toolbar button that stands for a menu item reuses that
 * item's action, so a state set by name shows in both places. Clicks pass through the handler made
 * in newAction, which emits clicked(name). Check marks and the two reasons for being disabled live
 * in sets of names that are updated before the action is touched, while visibility is read from
 * the action itself.
 */
#include "mainwin/MainMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QToolBar>

#include "mainwin/ToolbarIcons.h"

namespace mainwin {

namespace {

// Rows of the toolbar-only buttons, kept alive for row().
const std::vector<MenuRow>& ownButtonRows()
{
    // The constructor stores the addresses of these elements in rows_. The vector is filled once
    // and is const afterwards, so the elements never move.
    static const std::vector<MenuRow> rows = [] {
        std::vector<MenuRow> r;
        for (const ToolbarRow& b : ToolbarMainRows()) {
            // A MenuAction button uses an action that the menu table has already made, so it gets
            // no second row here.
            if (b.kind != ToolbarRow::OwnAction) continue;
            MenuRow m;
            m.name = b.action;
            m.caption = b.toolTip;
            m.cmd = b.cmd;
            r.push_back(m);
        }
        return r;
    }();
    return rows;
}

}  // namespace

// The menus come first because MenuAction rows of the toolbar look up their actions in actions_.
MainMenus::MainMenus(QMainWindow* window) : QObject(window), window_(window)
{
    QMenuBar* bar = window->menuBar();
    for (const MenuRow& r : MenuRows()) {
        // A parent has to stand earlier in the table than its children, since menus_ holds only
        // the menus built so far. Separators and items need a parent; only a menu row may do
        // without one.
        QMenu* parent = r.parent.isEmpty() ? nullptr : menus_.value(r.parent);
        switch (r.kind) {
            case RowKind::Menu: {
                QMenu* m = parent ? parent->addMenu(r.caption) : new QMenu(r.caption, window);
                m->setObjectName(r.name);
                m->menuAction()->setObjectName(r.name);
                // A context menu stays off the bar and is reached through menu(name).
                if (!parent && !r.context) bar->addMenu(m);
                menus_.insert(r.name, m);
                // Registering the menu's own action lets setEnabled and setVisible work on a whole
                // menu by name.
                actions_.insert(r.name, m->menuAction());
                break;
            }
            case RowKind::Separator:
                parent->addSeparator();
                break;
            case RowKind::Item: {
                QAction* a = newAction(r.name, r.caption, r.shortcut, r.checkable);
                parent->addAction(a);
                // Only the address of the row is kept, so the table has to stay in place as long
                // as this object is used.
                rows_.insert(r.name, &r);
                break;
            }
        }
    }
    // The open child windows are listed at the end of the window menu (kept up to date by the
    // window itself).
    menus_.value(QStringLiteral("mnuWindow"))->addSeparator();

    toolbar_ = window->addToolBar(QStringLiteral("ToolbarMain"));
    toolbar_->setObjectName(QStringLiteral("ToolbarMain"));
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(24, 24));
    // Tool tip and icon are set on the action itself, so a shared menu item carries them too.
    auto addButton = [this](QAction* a, const ToolbarRow& b) {
        a->setToolTip(b.toolTip);
        a->setProperty("ToolbarKey", b.key);
        a->setIcon(ToolbarIcon(b.key));
        toolbar_->addAction(a);
        buttons_.insert(b.key, a);
    };
    for (const ToolbarRow& b : ToolbarMainRows()) {
        switch (b.kind) {
            case ToolbarRow::MenuAction:
                Q_ASSERT(actions_.value(b.action));
                addButton(actions_.value(b.action), b);
                break;
            case ToolbarRow::OwnAction:
                addButton(newAction(b.action, b.key, QString(), false), b);
                break;
            case ToolbarRow::Widget: {
                auto* box = new QLineEdit(toolbar_);
                box->setObjectName(b.action);
                box->setReadOnly(true);
                box->setAlignment(Qt::AlignCenter);
                box->setToolTip(b.toolTip);
                box->setFixedWidth(64);
                // Qt shows and hides a toolbar widget through the action returned here, not
                // through the widget. That is why this action is registered under the box's name.
                QAction* a = toolbar_->addWidget(box);
                a->setObjectName(b.action);
                actions_.insert(b.action, a);
                // Every widget row with another name is taken for the scale box.
                if (b.action == QLatin1String("txtBlock")) {
                    box->setText(QStringLiteral("1"));
                    txtBlock_ = box;
                } else {
                    box->setText(QStringLiteral("1:1"));
                    txtSolidBlockM_ = box;
                }
                break;
            }
            case ToolbarRow::Separator: {
                QAction* s = toolbar_->addSeparator();
                // Only a separator with a key can be addressed later, for example to hide it
                // together with its buttons.
                if (!b.key.isEmpty()) {
                    s->setObjectName(b.action);
                    s->setProperty("ToolbarKey", b.key);
                    actions_.insert(b.action, s);
                    buttons_.insert(b.key, s);
                }
                break;
            }
        }
    }
    for (const MenuRow& r : ownButtonRows()) rows_.insert(r.name, &r);
}

QAction* MainMenus::newAction(const QString& name, const QString& caption, const QString& shortcut,
                              bool checkable)
{
    auto* a = new QAction(caption, window_);
    a->setObjectName(name);
    // The portable format reads the table's shortcut text the same way in every interface
    // language.
    if (!shortcut.isEmpty()) a->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, [this, a, name] {
        // Qt has already toggled the mark: put the program's state back before the command runs.
        if (a->isCheckable()) {
            // With a stored mark of off, a click turns the action on, this step turns it off
            // again, and the command may then call setChecked(name, true). The blocker keeps
            // toggled from being emitted for the rollback.
            const QSignalBlocker block(a);
            a->setChecked(checked_.contains(name));
        }
        emit clicked(name);
    });
    actions_.insert(name, a);
    return a;
}

// The set is updated even when no checkable action has this name, so isChecked answers from the
// set alone. QAction::setChecked does not emit triggered, so no command runs from here.
void MainMenus::setChecked(const QString& name, bool on)
{
    if (on)
        checked_.insert(name);
    else
        checked_.remove(name);
    if (QAction* a = actions_.value(name); a && a->isCheckable() && a->isChecked() != on) {
        const QSignalBlocker block(a);
        a->setChecked(on);
    }
}

void MainMenus::setChoice(const QString& family, int first, int last, int index)
{
    // With first 1, last 3 and index 2, items 1 and 3 lose the mark and item 2 gets it. An index
    // outside the range clears the whole family.
    for (int i = first; i <= last; ++i) setChecked(IndexedName(family, i), i == index);
}

void MainMenus::setEnabled(const QString& name, bool on)
{
    if (on)
        disabled_.remove(name);
    else
        disabled_.insert(name);
    applyEnabled(name);
}

bool MainMenus::isEnabled(const QString& name) const
{
    // Availability is left out on purpose of the answer: an unavailable item can be wanted enabled
    // and still be grey.
    return !disabled_.contains(name);
}

void MainMenus::setAvailable(const QString& name, bool on)
{
    if (on)
        unavailable_.remove(name);
    else
        unavailable_.insert(name);
    applyEnabled(name);
}

void MainMenus::applyEnabled(const QString& name)
{
    QAction* a = actions_.value(name);
    // Leaving before applied_ is touched means that no written state is recorded for an unknown
    // name.
    if (!a) return;
    // Compared with what was last written: Qt reports a hidden action as disabled.
    const bool on = !disabled_.contains(name) && !unavailable_.contains(name);
    // The first call for a name finds no entry and always writes. Enabling an unavailable item
    // gives false again and writes nothing. Code that calls setEnabled on the QAction directly
    // would make this record stale.
    if (auto it = applied_.find(name); it != applied_.end() && *it == on) return;
    applied_.insert(name, on);
    a->setEnabled(on);
}

void MainMenus::setVisible(const QString& name, bool on)
{
    if (QAction* a = actions_.value(name); a && a->isVisible() != on) a->setVisible(on);
}

}  // namespace mainwin
