// The menu bar, the context menus and the main toolbar of the main window, built from the menu
// table, with the states of their items kept here:
// - check marks belong to the program, not to Qt: a checkable QAction toggles itself before it
//   reports a click, so every click first puts the mark back to the stored state and then asks
//   the window to run the item's command, which sets the new state through setChecked;
// - an item is enabled when its command wants it and its target exists (a launcher whose window
//   is not part of the program yet stays disabled);
// - a state is written to the QAction only when it differs, since the refreshes run on every
//   tick of a measurement.
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include "mainwin/MenuTable.h"

class QAction;
class QLineEdit;
class QMainWindow;
class QMenu;
class QToolBar;

namespace mainwin {

class MainMenus : public QObject {
    Q_OBJECT
public:
    explicit MainMenus(QMainWindow* window);

    QAction* action(const QString& name) const { return actions_.value(name); }
    QMenu* menu(const QString& name) const { return menus_.value(name); }
    // The row of a menu item or of a toolbar-only button; nullptr for an unknown name.
    const MenuRow* row(const QString& name) const { return rows_.value(name); }
    // The action of the main toolbar's button with this key.
    QAction* button(const QString& key) const { return buttons_.value(key); }

    QToolBar* toolbarMain() const { return toolbar_; }
    QLineEdit* txtBlock() const { return txtBlock_; }
    QLineEdit* txtSolidBlockM() const { return txtSolidBlockM_; }

    // Check marks.
    bool isChecked(const QString& name) const { return checked_.contains(name); }
    void setChecked(const QString& name, bool on);
    // A choice: item `index` of the family gets the mark, the others of the family lose it.
    void setChoice(const QString& family, int first, int last, int index);

    // Enabled and visible states (change the QAction only when they differ).
    void setEnabled(const QString& name, bool on);
    // The state the program wants (a hidden QAction reports itself disabled).
    bool isEnabled(const QString& name) const;
    void setVisible(const QString& name, bool on);
    // Whether an item's target exists; an unavailable item stays disabled.
    void setAvailable(const QString& name, bool on);
    bool isAvailable(const QString& name) const { return !unavailable_.contains(name); }

signals:
    // The user clicked an item (or pressed its shortcut or its toolbar button).
    void clicked(const QString& name);

private:
    QAction* newAction(const QString& name, const QString& caption, const QString& shortcut, bool checkable);
    void applyEnabled(const QString& name);

    QMainWindow* window_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, const MenuRow*> rows_;
    QHash<QString, QAction*> buttons_;
    QSet<QString> checked_;
    QSet<QString> disabled_;        // wanted disabled
    QSet<QString> unavailable_;     // target missing
    QHash<QString, bool> applied_;  // enabled state last written to the action
    QToolBar* toolbar_ = nullptr;
    QLineEdit* txtBlock_ = nullptr;
    QLineEdit* txtSolidBlockM_ = nullptr;
};

}  // namespace mainwin
