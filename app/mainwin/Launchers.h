// How the main window reaches the windows and commands that other modules provide: one table of
// launchers (which command opens which window, and how) and one registry where a module that
// is part of the program registers its window factory, its commands and its picture copy.
// A command or launcher whose target is not registered is disabled in the menus.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "model/GlobalState.h"

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace mainwin {

enum class LaunchKind {
    Child,   // an MDI child of the main window
    Owned,   // modeless, floating above the main window
    Modal,   // modal, without owner; the command returns when it closes
    Switch,  // owned, shown while the item carries its check mark
};

struct Launcher {
    QString action;  // the menu item that opens it
    QString window;  // the window's name (its objectName)
    LaunchKind kind = LaunchKind::Owned;
    QString tag;  // `Tag` of an MDI child (the copy command dispatches on it); may be empty
    bool modMain::WindowOpenFlags::*openFlag = nullptr;  // set by the window while it is open
};

// Every launcher of the main window, in menu order.
const std::vector<Launcher>& Launchers();
const Launcher* LauncherForAction(const QString& action);

// Builds a window; the parent is the main window for owned windows and nullptr otherwise.
using WindowFactory = std::function<QWidget*(QWidget* owner)>;
// A command of another module, with the item's index (or -1).
using CommandHook = std::function<void(int index)>;
// Composes a view's picture on the copy canvas.
using CopyComposer = std::function<void(QImage& canvas)>;

class Registry {
public:
    void registerWindow(const QString& window, WindowFactory factory)
    {
        windows_.insert(window, std::move(factory));
    }
    void registerCommand(const QString& name, CommandHook hook) { commands_.insert(name, std::move(hook)); }
    void registerCopy(const QString& tag, CopyComposer composer) { copies_.insert(tag, std::move(composer)); }

    bool hasWindow(const QString& window) const { return windows_.contains(window); }
    // The names of every registered window, sorted.
    QStringList windowNames() const;
    bool hasCommand(const QString& name) const { return commands_.contains(name); }
    const WindowFactory* window(const QString& name) const;
    const CommandHook* command(const QString& name) const;
    const CopyComposer* copy(const QString& tag) const;

private:
    QHash<QString, WindowFactory> windows_;
    QHash<QString, CommandHook> commands_;
    QHash<QString, CopyComposer> copies_;
};

// Opens the launcher's window. Every window exists once: an open one is shown again and given
// the focus; otherwise the factory builds it and it is shown as the launcher says. Returns the
// window, or nullptr when its factory is missing or built nothing (and for modal windows, which
// are gone when this returns).
QWidget* Launch(const Launcher& l, const Registry& registry, QWidget* mainWindow, QMdiArea* mdi);

// The open instance of a window: an MDI child's widget or an owned window (without a main
// window: a top-level window of that name); nullptr when none.
QWidget* FindWindow(const QString& window, QWidget* mainWindow, QMdiArea* mdi);

// Puts an MDI child that is neither maximised nor minimised within its window area: its frame
// made no larger than the area and moved back so that all of it lies inside. Every child that
// Launch opens is kept so whenever it is resized or shown (its first size after the area placed
// it, a later size of its own), while the area is shown; the user still moves it freely.
void KeepInsideWindowArea(QMdiSubWindow* child);

// Closes a window when it is open.
void Unload(const QString& window, QWidget* mainWindow, QMdiArea* mdi);

}  // namespace mainwin
