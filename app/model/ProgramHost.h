// What the windows and procedures of every module need of the main window, as an interface:
// the main window implements it, tests implement a fake. Keeps the modules free of frmMain.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

namespace modMain {

class ProgramHost {
public:
    virtual ~ProgramHost() = default;

    // The main window: the owner of dialogs and of the warning bubble (nullptr in tests without one).
    virtual QWidget* ownerWindow() = 0;

    // The check mark of a menu item (a view option such as "mnuSignalStatusBarParameter").
    virtual bool isChecked(const QString& item) const = 0;
    // Channel scanning runs ("Сканирование каналов").
    virtual bool isScanning() const = 0;

    // Opens a registered window by its name (as its launcher does) and closes an open one.
    virtual void launchWindow(const QString& window) = 0;
    virtual void unloadWindow(const QString& window) = 0;
    // A window of that name is registered (its module is part of the program). A host without
    // a registry has none.
    virtual bool hasWindow(const QString& window) const
    {
        (void)window;
        return false;
    }
    // Shows a registered window modally; returns when it has closed.
    virtual void launchModal(const QString& window) { (void)window; }

    // The channel selection of the main window: makes channel n active (and shown), stores it
    // and refreshes. A host without channel selection ignores it.
    virtual void SelectActiveChannel(int32_t n) { (void)n; }

    // The main window's refreshes of menus, toolbars and status bar.
    virtual void RefreshToolbarMainMenu() = 0;
    virtual void RefreshToolbarChannels() = 0;
    virtual void RefreshStatusBar() = 0;

    // Reads the whole configuration anew from the settings store into the state and the main
    // window's menus, the recent-file list included (a named configuration was loaded).
    virtual void LoadConfigReg() {}
    // Closes the views and opens the window set of the layout ViewStyle.
    virtual void OpenViewStyle() {}

    // Opens the file PathFileData names; false when it was refused.
    virtual bool OpenFile() = 0;
    // The record in memory was given up (modMain::CloseRecord): the file commands forget the
    // file it came from (no header of it is rewritten, a refused open names none), its callouts
    // go and the status bar's file panel follows. A host without them has nothing to forget.
    virtual void RecordClosed() {}
    // The File menu's nine recent-file items: an empty caption hides its item, and the separator
    // above them is hidden when all are. A host without that menu shows nothing.
    virtual void SetRecentFileItems(const QStringList& captions) { (void)captions; }

    // The warning bubble frmWarning over the main window: loaded unless it is loaded
    // (WarningOpen set), given its three lines ("" for a line not wanted); and unloaded.
    virtual void showWarning(const QString& line1, const QString& line2, const QString& line3) = 0;
    virtual void unloadWarning() = 0;

    // A panel of the main window's status bar by its key ("FreqRotor"): shown with the text, or
    // hidden.
    virtual void SetStatusPanel(const QString& key, bool shown, const QString& text)
    {
        (void)key, (void)shown, (void)text;
    }

    // Runs a menu item's command as a click on it does ("mnuSpectrCursor(0)"): the option
    // procedures a view's status bar reaches. An item without a command does nothing.
    virtual void ClickMenuItem(const QString& item) { (void)item; }
    // Shows one of the main window's context menus ("mnuSpectr") at a screen position.
    virtual void PopupMenu(const QString& menu, const QPoint& globalPos) { (void)menu, (void)globalPos; }

    // Enables or disables a menu item of the main window by its name (the commands that switch
    // their own items, such as "Вставить" after "Запомнить").
    virtual void SetMenuEnabled(const QString& item, bool enabled)
    {
        (void)item, (void)enabled;
    }
    // Sets the check mark of a menu item of the main window (the views' option items).
    virtual void SetMenuChecked(const QString& item, bool checked)
    {
        (void)item, (void)checked;
    }
    // Sets the caption of a menu item of the main window (the table's column items).
    virtual void SetMenuCaption(const QString& item, const QString& caption)
    {
        (void)item, (void)caption;
    }
};

}  // namespace modMain
