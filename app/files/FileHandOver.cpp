#include "files/FileHandOver.h"

#include <QFileInfo>

#include "Names.h"
#include "model/ProgramHost.h"
#include "model/RunState.h"
#include "model/modStart.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

namespace files {

namespace {

// The windows closed before a handed-over file is opened, in this order, by their open flags.
struct ClosedWindow {
    const QString& name;
    bool modMain::WindowOpenFlags::*open;
};

const ClosedWindow closedWindows[] = {
    {names::frmViewFileProperty, &modMain::WindowOpenFlags::ViewFilePropertyOpen},
    {names::frmSetupChannels, &modMain::WindowOpenFlags::SetupChannelsOpen},
    {names::frmSetupObject, &modMain::WindowOpenFlags::SetupObjectOpen},
    {names::frmSetupRec, &modMain::WindowOpenFlags::SetupRecOpen},
    {names::frmSetupSpectrumAnalyser, &modMain::WindowOpenFlags::SetupSpectrumAnalyserOpen},
    {names::frmSetupOtmetchick, &modMain::WindowOpenFlags::SetupOtmetchickOpen},
    {names::frmConfig, &modMain::WindowOpenFlags::ConfigOpen},
    {names::frmSetupParameters, &modMain::WindowOpenFlags::SetupParametersOpen},
    {names::frmPlayerSound, &modMain::WindowOpenFlags::PlayerSoundOpen},
};

}  // namespace

FileHandOver::FileHandOver(modMain::AppContext& c, std::function<bool()> busy, std::function<bool()> held)
    : c_(c), busy_(std::move(busy)), held_(std::move(held))
{
}

void FileHandOver::Tick()
{
    modMain::GlobalState& g = c_.g;
    const QString& key = settingskeys::PathFileToOpen;
    // The second copy wrote the settings file on disk: read what is there now.
    c_.store.sync();
    const QString taken = c_.store.readText(settingskeys::Config, key, QString());
    if (!taken.isEmpty()) {
        c_.store.writeText(settingskeys::Config, key, QString());
        c_.store.sync();
    }
    if (c_.run.measuring() || g.WaitOpen || g.WarningOpen || (busy_ && busy_())) {
        kept_.clear();
        return;
    }
    // The same file twice in a row is opened once.
    if (!taken.isEmpty() && (kept_.isEmpty() || kept_.constLast() != taken)) kept_.append(taken);
    if (kept_.isEmpty() || (held_ && held_())) return;
    const QString path = kept_.takeFirst();
    if (!QFileInfo(path).isFile()) return;
    // The open replaces the data in memory: unsaved data are asked about first, as by every
    // other open; "Нет" keeps them and drops the hand-over.
    if (!modMain::UnsavedDataQuestion(g, c_.events)) return;
    for (const ClosedWindow& w : closedWindows)
        if (g.*w.open) c_.host.unloadWindow(w.name);
    g.PathFileData = path;
    c_.host.OpenFile();
}

}  // namespace files
