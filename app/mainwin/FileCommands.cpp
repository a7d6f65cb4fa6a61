#include "mainwin/FileCommands.h"

#include <QApplication>
#include <QFileInfo>

#include "Names.h"
#include "files/FileKinds.h"
#include "files/modFile.h"
#include "files/modFileWave.h"
#include "frmMain.h"
#include "mainwin/Launchers.h"
#include "model/AnalysisLibrary.h"
#include "model/ConfigStore.h"
#include "model/Refresh.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "model/frmViewFiles.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"
#include "signal/SignalGeometry.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

namespace mainwin {

namespace {

const QString kConfig = QStringLiteral("Config");

QString showFileDialog(QWidget* parent, const FileDialogRequest& r)
{
    const QString start = r.folder.isEmpty() ? r.fileName : QFileInfo(r.folder).absoluteFilePath();
    const QString filters = platform::nameFiltersFromPairs(r.filter);
    // The overwrite question is the program's own (message 3).
    if (r.save) return platform::saveFileName(parent, r.title, start, filters, false);
    return platform::openFileName(parent, r.title, start, filters);
}

void runHook(frmMain& w, const QString& name, int index = -1)
{
    if (const CommandHook* h = w.registry().command(name)) (*h)(index);
}

}  // namespace

FileCommands::FileCommands(modMain::GlobalState& g, platform::SettingsStore& store, frmMain& window)
    : g_(g), store_(store), w_(window)
{
    fileDialog_ = [this](const FileDialogRequest& r) { return showFileDialog(&w_, r); };
    exportHandler_ = [this](const QString& path) { return modFileWave::SaveFile(g_, path); };
}

bool FileCommands::UnsavedDataQuestion()
{
    if (!modMain::UnsavedData(g_, w_.context().events)) return true;
    return platform::MsgBox(modText::TextMessage(6), platform::MbExclamation | platform::MbYesNo,
                            modText::TextMessage(5)) != platform::MrNo;
}

bool FileCommands::OpenFile()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok;
    if (openFileHandler_) {
        ok = openFileHandler_();
        // The views learn that the samples are another record's now.
        if (ok) w_.context().events.notifyFileOpened();
    } else {
        ok = openByKind();
    }
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // A refused file leaves the data in memory, and the path that names them, as they were.
        g_.PathFileData = lastOpenPath_;
        w_.OutPathFileDataToStatusBar();
        return false;
    }
    lastOpenPath_ = g_.PathFileData;
    continuousRecord_ = g_.ModeRec == 0 ? g_.PathFileData : QString();
    // The file list, when open, shows the folder of the file just opened.
    modMain::frmViewFiles::InitialDirIfOpen(g_, &w_);
    return true;
}

bool FileCommands::openByKind()
{
    modMain::AppContext& c = w_.context();
    // The path goes into the recent files and the usage log also when its file is refused.
    runHook(w_, names::AddNewRecentFile);
    modLogFile::LogOpenFile(g_);
    // A refused file stops here: nothing is detected, saved or drawn on the state it left.
    if (!files::ReadDataFile(c)) return false;
    c.lib.Otmetchick(g_);
    // The copies print this record's speed, or none, whether or not a view draws it later.
    signalview::UpdateRotationText(g_);
    modMain::CopySignalFloat(g_);
    // The views show the new record whole, from its start.
    c.events.notifyFileOpened();
    g_.SelectBegin = g_.SelectEnd = 0;
    modMain::AccountBufferRefresh(g_);
    w_.RefreshToolbarMainMenu();
    w_.RefreshToolbarChannels();
    w_.RefreshStatusBar();
    // The file's overlay mode differs from the one the program was in: the overlay switch
    // applies it (shown channels, the colour legend and its menu item).
    if (w_.ImpositionChecked() != g_.Imposition) w_.ImpositionClick();
    runHook(w_, names::SetViewStyle);
    g_.InitDirOpen = g_.PathFileData;
    modMain::frmViewFiles::InitialDirIfOpen(g_, &w_);
    modMain::SaveConfigReg(g_, store_);
    modMain::RefreshAll(c, 1);
    return true;
}

bool FileCommands::openPath(const QString& path)
{
    g_.PathFileData = path;
    return OpenFile();
}

void FileCommands::Open()
{
    if (!UnsavedDataQuestion()) return;
    modMain::ControlInitDir(g_);
    FileDialogRequest r;
    r.title = QStringLiteral("Открыть");
    r.filter = QStringLiteral(
        "Все поддерживаемые типы|*.ddi;*.mmk;*.qdl;*.wav|Quandrell (*.qdl)|*.qdl|ВИРС-12 "
        "(*.mmk)|*.mmk|ГРЕТ-6 (*.ddi)|*.ddi|WAVE файлы (*.wav)|*.wav|Все файлы (*.*)|*.*");
    r.fileName = QFileInfo(g_.InitDirOpen).isFile() ? QFileInfo(g_.InitDirOpen).fileName() : QString();
    r.folder = g_.InitDirOpen;
    const QString path = fileDialog_(r);
    if (path.isEmpty()) return;
    openPath(path);
}

QString FileCommands::askSavePath(const QString& title, const QString& filter, int questionTitle)
{
    modMain::ControlInitDir(g_);
    FileDialogRequest r;
    r.save = true;
    r.title = title;
    r.filter = filter;
    r.fileName = QFileInfo(g_.InitDirOpen).isFile() ? QFileInfo(g_.InitDirOpen).fileName() : QString();
    r.folder = g_.InitDirOpen;
    for (;;) {
        const QString path = fileDialog_(r);
        if (path.isEmpty()) return QString();
        g_.InitDirOpen = path;
        store_.writeText(kConfig, QStringLiteral("InitDirOpen"), path);
        r.folder = path;
        if (!QFileInfo::exists(path)) return path;
        // The existing file is replaced only once the new one is completely written.
        if (platform::MsgBox(modText::TextMessage(3), platform::MbExclamation | platform::MbOkCancel,
                             modText::TextMessage(questionTitle)) == platform::MrOk)
            return path;
    }
}

void FileCommands::Save()
{
    if (w_.IsMeasuring()) {
        platform::MsgBox(QStringLiteral("Во время измерений файл данных не сохраняется."),
                         platform::MbExclamation | platform::MbOkOnly, modText::TextMessage(11));
        return;
    }
    modMain::ControlInitDir(g_);
    if (g_.ModeRec == 0) {
        // A continuous record lives in its own file: only that file's header is rewritten, and
        // only when the data in memory were loaded from the file PathFileData names.
        if (continuousRecord_.isEmpty() || continuousRecord_ != g_.PathFileData) {
            platform::MsgBox(
                QStringLiteral("Нет открытой непрерывной записи, заголовок которой можно перезаписать."),
                platform::MbExclamation | platform::MbOkOnly, modText::TextMessage(11));
            return;
        }
        modFile::SaveSolidHeader(g_, modFile::Records());
        return;
    }
    const QString path = askSavePath(QStringLiteral("Сохранение"),
                                     QStringLiteral("Файлы данных (*.qdl)|*.qdl|Все файлы (*.*)|*.*"), 11);
    if (path.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString previous = g_.PathFileData;
    g_.PathFileData = path;
    const bool ok = modFile::SaveDataFile(g_);  // reports its own failure; DataSave only on success
    if (ok) {
        lastOpenPath_ = path;
        runHook(w_, names::AddNewRecentFile);
        w_.OutPathFileDataToStatusBar();
        g_.DataSave = true;
    } else {
        g_.PathFileData = previous;
    }
    QApplication::restoreOverrideCursor();
}

void FileCommands::Export()
{
    if (!exportHandler_) return;
    const QString path =
        askSavePath(QStringLiteral("Экспорт"), QStringLiteral("WAVE (*.wav)|*.wav|Все файлы (*.*)|*.*"), 7);
    if (path.isEmpty()) return;
    // The export writes the file it is given; the record's own path stays as it is.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    exportHandler_(path);
    QApplication::restoreOverrideCursor();
}

void FileCommands::RecentFile(int n)
{
    if (!UnsavedDataQuestion()) return;
    const QString path = store_.readText(QStringLiteral("Recent"), QString::number(n), QString());
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        openPath(path);
        return;
    }
    platform::MsgBox(modText::TextMessage(12), platform::MbCritical | platform::MbOkOnly,
                     modText::TextMessage(17));
}

void FileCommands::Property()
{
    if (g_.PathFileData.isEmpty()) {
        platform::MsgBox(modText::TextMessage(4), platform::MbCritical | platform::MbOkOnly,
                         modText::TextMessage(8));
        return;
    }
    if (const Launcher* l = LauncherForAction(QStringLiteral("mnuFileProperty")))
        Launch(*l, w_.registry(), &w_, w_.mdiArea());
}

}  // namespace mainwin
