// The program's main window: an MDI frame that every view and tool window hangs on. It is put
// together from small parts (mainwin/): the menu and toolbar table with the check-mark mirror,
// the channel toolbar, the status-bar panels, the guarded timers and the launcher registry
// through which it reaches the windows and commands of the other modules. This class holds the
// commands of its own menus, the start-up and shut-down, and the four refreshes that derive
// every enabled, visible and checked state from the global state.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "mainwin/ChannelToolbar.h"
#include "mainwin/FileCommands.h"
#include "mainwin/Launchers.h"
#include "mainwin/MainMenus.h"
#include "mainwin/MainTimer.h"
#include "mainwin/ProgramFileHooks.h"
#include "mainwin/StatusPanels.h"
#include "model/AppContext.h"
#include "model/DisplayConfigHost.h"
#include "model/GlobalState.h"
#include "model/OpenViews.h"
#include "model/ProgramHost.h"

class QMdiArea;

namespace mainwin {
class TrayIcon;
}

namespace platform {
class SettingsStore;
}

namespace modMain {
class AnalysisLibrary;
class RunState;
class StateEvents;
}  // namespace modMain

class frmMain : public QMainWindow, public modMain::DisplayConfigLoadHost, public modMain::ProgramHost {
    Q_OBJECT
public:
    // library: the analysis exports the program works with (the library itself when nullptr).
    frmMain(modMain::GlobalState& g, platform::SettingsStore& store, QWidget* parent = nullptr,
            modMain::AnalysisLibrary* library = nullptr);
    ~frmMain() override;

    // What every window and module procedure works with (the state, the settings, the change
    // notifications, the run state, the open views, this window's services, the library).
    modMain::AppContext& context() { return *ctx_; }
    modMain::RunState& run() { return *run_; }
    modMain::StateEvents& events() { return *events_; }

    QMdiArea* mdiArea() const { return mdi_; }
    mainwin::MainMenus& menus() { return *menus_; }
    mainwin::ChannelToolbar& channelToolbar() { return *channels_; }
    mainwin::StatusPanels& panels() { return *panels_; }
    // The icon in the desktop's notification area.
    mainwin::TrayIcon& trayIcon() { return *tray_; }
    // Where other modules register their windows and commands (and, through files(), the
    // export); call UpdateAvailability after.
    mainwin::Registry& registry() { return registry_; }
    void UpdateAvailability();

    mainwin::MainTimer* TimerRecord;
    mainwin::MainTimer* TimerIcon;
    mainwin::MainTimer* TimerRunAutoRecord;
    mainwin::MainTimer* TimerFileOpen;
    mainwin::MainTimer* TimerScan;
    mainwin::MainTimer* TimerRecordTime;

    // The load: the start-up steps in order. commandLine is the program's command line.
    void Form_Load(const QString& commandLine = QString());
    // The load has run to its end.
    bool IsLoaded() const { return loaded_; }
    // The system asked the program to end (mainwin/EndRequests.h): the close asks nothing about
    // unsaved data.
    bool EndRequested() const { return endRequested_; }
    void SetEndRequested() { endRequested_ = true; }
    // The close is refused without a message: a measurement or a report runs.
    bool CloseRefused() const;
    // The close asks first whether to end with the data not saved: the data in memory are not
    // saved, "Напоминать о сохранении" is on and the record is not a continuous one.
    bool CloseAsks() const;
    // The close's question ("Данные не сохранены, закончить работу с программой?") where it asks
    // it; false when the user answers No.
    bool ConfirmClose();
    // Keeps the record in memory, not saved, in a data file of its own as an end by the system
    // does (mainwin/KeptRecords.h); a later call of the same run writes that file again, as the
    // record is then, instead of a second one. A close by the user afterwards (the end did not
    // come) withdraws its note for the next start.
    void KeepRecordForEnd();
    // The display is lost and the process ends at once, without the close (mainwin/EndRequests.h):
    // the close's steps that need no window, unless the close has run already. The record is kept
    // only while no measurement, report, load or wait window runs (their state may be half-way);
    // the clean-exit marker, the settings and the usage log's "Off" line are written either way.
    void EndWithoutDisplay();

    // Runs the command of a menu item or toolbar-only button exactly as a click does (check
    // marks are toggled by the command, never by Qt). Unknown or disabled names do nothing.
    void Click(const QString& name);

    // The measuring flag of the whole program: the run state's; the check mark of "Пуск
    // измерений" and the measuring lock follow it.
    bool IsMeasuring() const;
    void SetMeasuring(bool on);

    // Menu, toolbar and status-bar states.
    void RefreshToolbarMainMenu() override;
    void RefreshToolbarChannels() override;
    void RefreshStatusBar() override;
    void OutPathFileDataToStatusBar();

    // Makes channel n (1..32) active (and shown), stores it and refreshes.
    void SelectActiveChannel(int32_t n) override;

    // Opens the file at PathFileData; false when it was refused (PathFileData then names the
    // file that was open before).
    bool OpenFile() override { return files_->OpenFile(); }
    void RecordClosed() override;
    void SetRecentFileItems(const QStringList& captions) override;
    // The data-file commands, their dialogs and the modules they use.
    mainwin::FileCommands& files() { return *files_; }


    // ConfigLoadHost (the countdown window and the spectrum range come from the display host)
    void SetMenuCheck(const QString& section, const QString& key, bool checked) override;
    void SetMenuChoice(const QString& section, const QString& key, int32_t index) override;
    void ShowViewFiles() override;
    void SpectrViewTypeChange(int16_t type) override;
    void SpectrumViewTypeChange(int16_t type) override;
    bool ImpositionChecked() override;
    bool RecordOpen() const override;
    void ImpositionClick() override;
    void SetColorPropertyEnabled(bool enabled) override;
    void ControlInitDir() override;

    // ProgramHost
    QWidget* ownerWindow() override { return this; }
    bool isChecked(const QString& item) const override;
    bool isScanning() const override;
    void launchWindow(const QString& window) override;
    void unloadWindow(const QString& window) override;
    bool hasWindow(const QString& window) const override { return registry_.hasWindow(window); }
    void launchModal(const QString& window) override { launchWindow(window, mainwin::LaunchKind::Modal); }
    void showWarning(const QString& line1, const QString& line2, const QString& line3) override;
    void unloadWarning() override;
    void SetStatusPanel(const QString& key, bool shown, const QString& text) override;
    void ClickMenuItem(const QString& item) override { Click(item); }
    void LoadConfigReg() override;
    void OpenViewStyle() override;
    void PopupMenu(const QString& menu, const QPoint& globalPos) override;
    void SetMenuEnabled(const QString& item, bool enabled) override;
    void SetMenuChecked(const QString& item, bool checked) override;
    void SetMenuCaption(const QString& item, const QString& caption) override;
    // Whether the close has run: the program is ending.
    bool Closed() const { return closing_; }

signals:
    // The close has been accepted and done (the usage log's "Off" is written): the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void dispatch(const QString& name);
    void runHook(const QString& name, int index = -1);
    void launch(const QString& action);
    void launchWindow(const QString& window, mainwin::LaunchKind kind);
    void followRunState();

    void copyCommand();
    void barSwitch(const QString& name);
    void scanClick();
    void colorBackClick(int index);
    void setupChannelsCommand();
    void rotorShapeView(const QString& action);
    void arrangeCommand(int index);
    void closeAllCommand();
    void filesSwitch();
    void panelClicked(const QString& key);
    void scanTick();
    void channelsRightClick(Qt::KeyboardModifiers modifiers);
    void addIconTray();
    void deleteIconTray();
    // The clean-exit marker, with the settings written.
    void writeCleanExitMarker();

    platform::SettingsStore& store_;
    QMdiArea* mdi_ = nullptr;
    mainwin::MainMenus* menus_ = nullptr;
    mainwin::ChannelToolbar* channels_ = nullptr;
    mainwin::StatusPanels* panels_ = nullptr;
    mainwin::Registry registry_;
    std::unique_ptr<mainwin::FileCommands> files_;
    std::unique_ptr<mainwin::ProgramFileHooks> fileHooks_;
    mainwin::TrayIcon* tray_ = nullptr;
    modMain::StateEvents* events_ = nullptr;
    modMain::RunState* run_ = nullptr;
    modMain::ViewSet views_;
    std::unique_ptr<modMain::AppContext> ctx_;
    bool loaded_ = false;
    bool closing_ = false;  // the close has stopped the timers
    bool endRequested_ = false;
    QString keptRecord_;     // the file KeepRecordForEnd wrote
    QStringList keptNotes_;  // the paths its notes for the next start name
    // The check mark of "Наложение сигналов" as its commands set it. The item shares its action
    // with the channel toolbar's "Imposition" button, whose pressed state the channel refresh
    // sets from Imposition at any time; the overlay switch and the checks made after a file is
    // read compare with this mark instead, so they still see the mode the program was in.
    bool impositionMark_ = false;
};
