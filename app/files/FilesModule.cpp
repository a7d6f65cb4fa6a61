// What this subsystem registers with the main window: its windows, commands and copy composers.
#include <QApplication>

#include <memory>

#include "Modules.h"
#include "Names.h"
#include "files/FileHandOver.h"
#include "files/FileHooks.h"
#include "files/RecentFiles.h"
#include "files/frmImport.h"
#include "model/ProgramHost.h"

namespace modules {

void RegisterFiles(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    registry.registerWindow(names::frmImport, [&ctx](QWidget* owner) { return new files::frmImport(ctx, owner); });

    // The recent-file list of the File menu.
    registry.registerCommand(names::ReadRecentFile,
                             [&ctx](int) { ctx.host.SetRecentFileItems(files::RecentFileCaptions(ctx.store)); });
    registry.registerCommand(names::AddNewRecentFile, [&ctx](int) {
        files::AddRecentEntry(ctx.store, ctx.g.PathFileData);
        ctx.host.SetRecentFileItems(files::RecentFileCaptions(ctx.store));
    });

    // The hand-over from a second copy: a file handed over while a report runs is dropped; one
    // handed over while a box or a modal dialog waits for an answer is opened once it is answered.
    auto handOver = std::make_shared<files::FileHandOver>(
        ctx, [] { return files::fileHooks().reportRunning(); },
        [] { return QApplication::activeModalWidget() != nullptr; });
    registry.registerCommand(names::TimerFileOpen, [handOver](int) { handOver->Tick(); });
}

}  // namespace modules
