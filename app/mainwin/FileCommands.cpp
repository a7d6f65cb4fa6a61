#include "mainwin/FileCommands.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Names.h"
#include "files/FileKinds.h"
#include "files/modFile.h"
#include "files/modFileWave.h"
#include "frmMain.h"
#include "mainwin/Launchers.h"
#include "mainwin/RecordChannels.h"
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
    // The proposed name in the folder (a file path given as the folder names its own folder).
    QString start = r.fileName;
    if (!r.folder.isEmpty()) {
        const QFileInfo folder(r.folder);
        start = folder.isDir() ? folder.absoluteFilePath() : folder.absolutePath();
        if (!r.fileName.isEmpty()) start += QLatin1Char('/') + r.fileName;
    }
    const QString filters = platform::nameFiltersFromPairs(r.filter);
    // The overwrite question is the program's own (message 3).
    if (r.save) return platform::saveFileName(parent, r.title, start, filters);
    return platform::openFileName(parent, r.title, start, filters);
}

// The name of InitDirOpen's file, empty when it names none (the name that Open and Save propose).
QString initialFileName(const modMain::GlobalState& g)
{
    const QFileInfo initial(g.InitDirOpen);
    return initial.isFile() ? initial.fileName() : QString();
}

// The record's file name with the WAVE ending in place of the ending of its kind: what the export
// proposes for "rec.qdl" is "rec.wav".
QString waveNameFor(const QString& recordPath)
{
    QString name = QFileInfo(recordPath).fileName();
    if (name.isEmpty()) return name;
    if (files::FileKindOf(name) != files::FileKind::Unknown && name.size() > 4 &&
        name[name.size() - 4] == QLatin1Char('.'))
        name.chop(4);
    return platform::withTypeEnding(name, QStringLiteral("wav"));
}

// Whether two paths name one file (the same device and inode), however they are spelled: through
// symbolic links, hard links, "..", another folder's path.
bool sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty()) return false;
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void runHook(frmMain& w, const QString& name, int index = -1)
{
    if (const CommandHook* h = w.registry().command(name)) (*h)(index);
}

// The store holds no record (the program's start, the recording set-up's Apply): the command
// says there is nothing to write; nothing is asked, proposed or written.
bool refusedWithoutRecord(frmMain& w, const QString& text, int title)
{
    if (w.context().events.holdsRecord()) return false;
    platform::MsgBox(text, platform::MbExclamation | platform::MbOkOnly, modText::TextMessage(title));
    return true;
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
    // The record in memory is its file, unchanged: nothing in it is lost when it is replaced.
    g_.DataSave = true;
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
    // The active and the shown channels are the record's own (a file may name one it lacks).
    mainwin::FollowRecordChannels(c);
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
    r.fileName = initialFileName(g_);
    r.folder = g_.InitDirOpen;
    const QString path = fileDialog_(r);
    if (path.isEmpty()) return;
    openPath(path);
}

QString FileCommands::askSavePath(const SaveTarget& target)
{
    modMain::ControlInitDir(g_);
    FileDialogRequest r;
    r.save = true;
    r.title = target.title;
    r.filter = target.filter;
    r.fileName = target.proposedName;
    r.folder = target.folder.isEmpty() ? g_.InitDirOpen : target.folder;
    for (;;) {
        // Whatever dialog took the name, or whoever gave it, the file gets its type's ending.
        const QString path = platform::withTypeEnding(fileDialog_(r), target.ending);
        if (path.isEmpty()) return QString();
        if (sameFile(path, target.keep)) {
            platform::MsgBox(target.keepMessage.arg(QFileInfo(path).fileName()),
                             platform::MbExclamation | platform::MbOkOnly, modText::TextMessage(target.questionTitle));
            return QString();
        }
        g_.InitDirOpen = path;
        store_.writeText(kConfig, QStringLiteral("InitDirOpen"), path);
        r.folder = path;
        r.fileName = QFileInfo(path).fileName();
        if (!QFileInfo::exists(path)) return path;
        // The existing file is replaced only once the new one is completely written.
        if (platform::MsgBox(modText::TextMessage(3), platform::MbExclamation | platform::MbOkCancel,
                             modText::TextMessage(target.questionTitle)) == platform::MrOk)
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
    if (refusedWithoutRecord(w_, NothingToSaveText, 11)) return;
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
    SaveTarget target;
    target.title = QStringLiteral("Сохранение");
    target.filter = QStringLiteral("Файлы данных (*.qdl)|*.qdl|Все файлы (*.*)|*.*");
    target.ending = QStringLiteral("qdl");
    target.questionTitle = 11;
    target.proposedName = initialFileName(g_);
    // The record's own file has gone (moved or removed): its name is proposed all the same, in
    // the remembered folder when InitDirOpen names one, else in the folder the file was in, else
    // in the home folder (where the dialogs start when the remembered folder is unusable).
    const QFileInfo record(g_.PathFileData);
    if (target.proposedName.isEmpty() && !g_.PathFileData.isEmpty() && !record.exists()) {
        target.proposedName = record.fileName();
        if (!QFileInfo(g_.InitDirOpen).isDir())
            target.folder = QFileInfo(record.absolutePath()).isDir() ? record.absolutePath() : QDir::homePath();
    }
    const QString path = askSavePath(target);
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
    if (refusedWithoutRecord(w_, NothingToExportText, 7)) return;
    SaveTarget target;
    target.title = QStringLiteral("Экспорт");
    target.filter = QStringLiteral("WAVE (*.wav)|*.wav|Все файлы (*.*)|*.*");
    target.ending = QStringLiteral("wav");
    target.questionTitle = 7;
    // The record's own name as a WAVE file's; without a record file, the name Open would propose.
    target.proposedName = waveNameFor(g_.PathFileData.isEmpty() ? initialFileName(g_) : g_.PathFileData);
    // The data file that is open is never replaced by its WAVE export.
    target.keep = g_.PathFileData;
    target.keepMessage = QStringLiteral(
        "Файл «%1» — это открытый файл данных. Экспорт в формате WAVE заменил бы его, и запись была "
        "бы потеряна.\n\nЭкспорт не выполнен.");
    const QString path = askSavePath(target);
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
