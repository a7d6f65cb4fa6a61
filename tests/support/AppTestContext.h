// A whole program context for tests of windows and module procedures, without a main window:
// a fresh state (lookup tables filled), a settings store in a temporary folder, the change
// notifications, the run state, the open-view set, a recording stand-in for the main window's
// services and a recording pass-through to the library's analysis exports.
#pragma once

#include <QString>
#include <QMap>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "model/AnalysisLibrary.h"
#include "model/AppContext.h"
#include "model/GlobalState.h"
#include "model/OpenViews.h"
#include "model/ProgramHost.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "settings/SettingsStore.h"

namespace apptest {

// The main window's services, recorded. Check marks are answered from `checked`.
class FakeHost : public modMain::ProgramHost {
public:
    explicit FakeHost(modMain::GlobalState& g) : g_(g) {}

    QWidget* ownerWindow() override { return owner; }
    bool isChecked(const QString& item) const override { return checked.contains(item); }
    bool isScanning() const override { return scanning; }
    void launchWindow(const QString& window) override { calls << QStringLiteral("launch ") + window; }
    void unloadWindow(const QString& window) override { calls << QStringLiteral("unload ") + window; }
    bool hasWindow(const QString& window) const override { return windows.contains(window); }
    // Runs the modal window's stand-in (when set) before it returns, as the window's own work.
    void launchModal(const QString& window) override
    {
        calls << QStringLiteral("modal ") + window;
        if (auto it = modal.find(window); it != modal.end()) it->second();
    }
    // Records the selection and makes the channel active and shown, as the main window does.
    void SelectActiveChannel(int32_t n) override
    {
        calls << QStringLiteral("SelectActiveChannel ") + QString::number(n);
        if (!modMain::IsChannelNumber(n)) return;
        g_.ChannelView[modMain::ChannelSlot(n)] = 1;
        g_.ActiveChannel = n;
    }
    void RefreshToolbarMainMenu() override { calls << QStringLiteral("RefreshToolbarMainMenu"); }
    void RefreshToolbarChannels() override { calls << QStringLiteral("RefreshToolbarChannels"); }
    void RefreshStatusBar() override { calls << QStringLiteral("RefreshStatusBar"); }
    // Records the reload and runs `loadConfig` (when set) as the main window's load does.
    void LoadConfigReg() override
    {
        calls << QStringLiteral("LoadConfigReg");
        if (loadConfig) loadConfig();
    }
    void OpenViewStyle() override { calls << QStringLiteral("OpenViewStyle"); }
    bool OpenFile() override
    {
        calls << QStringLiteral("OpenFile");
        return openFile ? openFile() : false;
    }
    void SetRecentFileItems(const QStringList& captions) override
    {
        calls << QStringLiteral("SetRecentFileItems");
        recentItems = captions;
    }
    // The bubble as frmWarning keeps it: WarningOpen follows.
    void showWarning(const QString& l1, const QString& l2, const QString& l3) override
    {
        calls << QStringLiteral("showWarning");
        warning = {l1, l2, l3};
        g_.WarningOpen = true;
    }
    void SetStatusPanel(const QString& key, bool shown, const QString& text) override
    {
        panels[key] = shown ? text : QString();
        if (!shown) panels.remove(key);
    }
    void SetMenuEnabled(const QString& item, bool enabled) override
    {
        calls << QStringLiteral("SetMenuEnabled %1 %2").arg(item).arg(enabled ? 1 : 0);
    }
    // The mark follows, so that what reads it sees the new state.
    void SetMenuChecked(const QString& item, bool on) override
    {
        checked.removeAll(item);
        if (on) checked << item;
    }
    void SetMenuCaption(const QString& item, const QString& caption) override { captions[item] = caption; }
    void unloadWarning() override
    {
        calls << QStringLiteral("unloadWarning");
        warning.clear();
        g_.WarningOpen = false;
    }
    void ClickMenuItem(const QString& item) override { calls << QStringLiteral("click ") + item; }
    void PopupMenu(const QString& menu, const QPoint&) override { calls << QStringLiteral("popup ") + menu; }

    QWidget* owner = nullptr;
    QStringList checked;
    QStringList windows;  // the windows hasWindow reports registered
    std::map<QString, std::function<void()>> modal;
    bool scanning = false;
    std::function<bool()> openFile;
    std::function<void()> loadConfig;
    QStringList recentItems;  // the recent-file captions last shown
    QStringList calls;
    QStringList warning;  // the bubble's lines while it is shown
    QMap<QString, QString> panels;  // status-bar panels shown, with their texts
    QMap<QString, QString> captions;  // menu captions set

private:
    modMain::GlobalState& g_;
};

// Every analysis call is recorded in `calls` (name and the arguments that tell one call from
// another); with passThrough it then runs in the library, else it returns results[name]
// (0 when not set) and writes nothing, except the flags set below.
class RecordingLibrary : public modMain::AnalysisLibrary {
public:
    int32_t Otmetchick(modMain::GlobalState& g) override;
    int32_t OtmetchickScan(modMain::GlobalState& g, int32_t scanFrames) override;
    int32_t AccountSpectrFull(modMain::GlobalState& g, int32_t channel, bool computeSpectrum) override;
    int32_t AccountProbe(modMain::GlobalState& g, int32_t channel, int32_t lineLimit) override;
    int32_t Vertuschka(modMain::GlobalState& g, int32_t levelOnCodes, int32_t levelOffCodes) override;
    int32_t AccountSignalMax(modMain::GlobalState& g) override;
    int32_t FormaRotorAccount(modMain::GlobalState& g) override;
    int32_t AccountVolumeField(modMain::GlobalState& g, int32_t channel) override;
    // One channel after the other through the recorded calls above.
    void AccountChannels(modMain::GlobalState& g, const std::vector<int32_t>& channels, bool computeSpectrum,
                         int32_t lineLimit, std::vector<modMain::FirstHarmonicValue>& harmonics) override
    {
        accountChannelsInTurn(g, channels, computeSpectrum, lineLimit, harmonics);
    }
    int32_t AccountSignalValue(modMain::GlobalState& g, int32_t channel) override;
    int32_t CutSignal(modMain::GlobalState& g) override;
    int32_t ControlClearance(modMain::GlobalState& g, int32_t* touch, int32_t* range) override;
    int32_t AccountChannelConnect(modMain::GlobalState& g) override;

    bool passThrough = true;
    QStringList calls;
    std::map<QString, int32_t> results;
    // Without passThrough: the touch and range flags ControlClearance reports and the
    // disconnected flags AccountChannelConnect writes (channel numbers).
    QList<int> touchChannels, rangeChannels, disconnectedChannels;

private:
    int32_t result(const QString& name) const;
};

// A window of the recompute, recorded into a shared list as "<name> all <mode>",
// "<name> active", "<name> rebuild" (and, for the rotor windows, the result code).
class RecordingView : public modMain::IRefreshTarget {
public:
    RecordingView(QString name, QStringList& log) : name_(std::move(name)), log_(log) {}
    void refreshAll(const modMain::RefreshPass& p) override;
    void refreshActiveChannel(const modMain::RefreshPass& p) override;
    void rebuild() override { log_ << name_ + QStringLiteral(" rebuild"); }

private:
    QString name_;
    QStringList& log_;
};

class AppTestContext {
public:
    AppTestContext();
    ~AppTestContext();

    std::unique_ptr<modMain::GlobalState> state;
    modMain::GlobalState& g;
    QString dir;  // a fresh temporary folder; the settings file is dir + "/Quandrell.ini"
    platform::SettingsStore store;
    modMain::StateEvents events;
    modMain::RunState run;
    modMain::ViewSet views;
    FakeHost host;
    RecordingLibrary lib;
    modMain::AppContext ctx;
};

}  // namespace apptest
