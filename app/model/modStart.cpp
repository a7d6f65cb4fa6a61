/*
 * Prepares the running program and guards the user's data around it. StartProgram installs the
 * settings reporters, loads the message table, writes the first log entry and initialises the
 * state; ControlLibrary checks the two libraries separately. The log functions here add the
 * current time and the log's path to the entry texts built elsewhere. The message table is one
 * shared object that later boxes take their titles from. Before data in memory are replaced,
 * OpenDragDrop goes through UnsavedDataQuestion.
 */
#include "model/modStart.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <vector>

#include "model/DialogPictures.h"
#include "model/DllBinding.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "model/modLogFile.h"
#include "settings/KeyFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "shell/DataFolder.h"
#include "shell/FileType.h"
#include "ui/MessageBox.h"

namespace modText {

namespace {
// The table is created on first use with the Russian texts, so a box shown before LoadText has run
// still has its words.
MessageTable& runningTable()
{
    static MessageTable table = LoadTextRussian();
    return table;
}
}  // namespace

const MessageTable& TextMessage()
{
    return runningTable();
}

const QString& TextMessage(int k)
{
    static const QString empty;
    // Slot 0 and numbers beyond the table give a shared empty string, so a wrong number shows no
    // text instead of reading past the end.
    return k >= 1 && k <= TextMessageCount ? runningTable()[k] : empty;
}

void LoadText(platform::SettingsStore& store)
{
    // Assigns into the one table, so every later lookup sees the new language. A missing setting
    // reads as 0, which gives Russian.
    runningTable() = LoadText(store.readInt32(settingskeys::Config, settingskeys::Language, 0));
}

}  // namespace modText

namespace modLogFile {

namespace {
void append(const QString& text)
{
    // The result of WriteLog is dropped on purpose of the log's role: an entry that cannot be
    // written stops nothing.
    WriteLog(platform::logFilePath(), text);
}

SetupChannelRow rowOf(const modMain::GlobalState& g, int channel)
{
    // Channels are numbered from 1, while the channel arrays are read by slot; the row keeps the
    // number. The channel must be valid, as nothing is checked here.
    const auto slot = modMain::ChannelSlot(channel);
    return SetupChannelRow{channel, g.ChannelPlace[slot], g.ChannelDirection[slot], g.ChannelSens[slot]};
}
}  // namespace

void LogOn()
{
    append(EntryOn(QDateTime::currentDateTime()));
}

void LogOff()
{
    append(EntryOff(QDateTime::currentDateTime()));
}

void LogSettingsNotSaved(const QString& why)
{
    append(EntrySettingsNotSaved(QDateTime::currentDateTime(), why));
}

void LogOpenFile(const modMain::GlobalState& g)
{
    append(EntryOpenFile(QDateTime::currentDateTime(), g.PathFileData));
}

void LogSaveFile(const modMain::GlobalState& g)
{
    LogSaveFile(g.PathFileData);
}

void LogSaveFile(const QString& PathFileData)
{
    append(EntrySaveFile(QDateTime::currentDateTime(), PathFileData));
}

void LogRecord(const modMain::GlobalState& g)
{
    append(EntryRecord(QDateTime::currentDateTime(), g.StationName, g.UnitNumber, g.ModeText));
}

void LogSetupChannels(const modMain::GlobalState& g)
{
    std::vector<SetupChannelRow> rows;
    for (int n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        const auto slot = modMain::ChannelSlot(n);
        // Both conditions must hold: the channel is on and its type is 0. If none qualifies, the
        // entry is still written, with its heading alone.
        if (g.ChannelOn[slot] == 1 && g.ChannelType[slot] == 0) rows.push_back(rowOf(g, n));
    }
    append(EntrySetupChannels(QDateTime::currentDateTime(), rows));
}

void LogSetupChannel(const modMain::GlobalState& g, int channel)
{
    // Checked before rowOf, which would index the channel arrays with whatever number it got.
    if (!modMain::IsChannelNumber(channel)) return;
    append(EntrySetupChannel(QDateTime::currentDateTime(), rowOf(g, channel)));
}

}  // namespace modLogFile

namespace modMain {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Reports a missing library or one of another version.
void checkLibrary(const QString& fileName, const QString& required)
{
    const QString version = ReadFileVersion(fileName);
    if (version.isEmpty()) {
        platform::MsgBox(QStringLiteral("Невозможно найти файл ") + fileName + kCrLf +
                             QStringLiteral("Данный файл должен находится в системной папке и иметь версию ") +
                             required,
                         platform::MbCritical | platform::MbOkOnly, QStringLiteral("Ошибка"));
    } else if (version != required) {
        platform::MsgBox(QStringLiteral("Несовместимая версия библиотеки ") + fileName + kCrLf +
                             QStringLiteral("Текущая версия ") + version + kCrLf +
                             QStringLiteral("Необходимая версия ") + required,
                         platform::MbExclamation | platform::MbOkOnly, modText::TextMessage(5));
    }
}

}  // namespace

QString ReadFileVersion(const QString& name)
{
    return dll::ReadFileVersion(name);
}

QString LibraryVersionLine(const QString& name, const QString& version)
{
    return QStringLiteral("Библиотека ") + dll::platformLibraryName(name) + QStringLiteral(" версии ") + version;
}

void ControlLibrary(platform::SettingsStore& store)
{
    // Loaded before the checks because the title of the version box is message 5 of this table.
    modText::LoadText(store);
    checkLibrary(QStringLiteral("Quandrell.dll"), RequiredLibraryVersion);
    checkLibrary(QStringLiteral("Lusbapi.dll"), RequiredVendorVersion);
}

void StartProgram(GlobalState& g, platform::SettingsStore& store)
{
    // Settings that cannot be saved are reported once, with the reason; the run goes on with
    // the values in memory.
    store.setWriteFailureReporter([](const QString& why) {
        // The log entry comes first, so it does not wait for the user to close the box.
        modLogFile::LogSettingsNotSaved(why);
        platform::MsgBox(QStringLiteral("Настройки программы не сохраняются: ") + why +
                             QStringLiteral(".\r\nИзменения настроек будут потеряны при выходе из программы."),
                         platform::MbExclamation | platform::MbOkOnly);
    });
    modText::LoadText(store);
    // The size limit of the settings file is reported once: a file that was not read (the run
    // goes on with the defaults) or a write that was refused.
    store.setSizeLimitReporter([](const QString& why) {
        platform::MsgBox(why, platform::MbExclamation | platform::MbOkOnly, modText::TextMessage(5));
    });
    // No save of a named configuration runs yet: what an interrupted one left goes.
    platform::removeStaleSaveFiles(platform::configsFolder());
    g.SolidBlock = 1;
    modLogFile::LogOn();
    InitData(g);
}

void RegisterFileType(const QIcon& programIcon)
{
    platform::FileTypeIcons icons;
    // The icon is captured by value, so the function does not depend on the caller's object. The
    // ratio of 1.0 keeps side in real pixels, whatever the scaling of the screen.
    icons.program = [programIcon](int side) { return programIcon.pixmap(QSize(side, side), 1.0).toImage(); };
    icons.dataFile = [](int side) { return FileKindIcon(DataFileKind::Quandrell, side).toImage(); };
    platform::registerFileType(QFileInfo(platform::programFolder() + QStringLiteral("/Quandrell")).absoluteFilePath(),
                               icons);
}

bool UnsavedData(const GlobalState& g, const StateEvents& events)
{
    return !g.DataSave && g.ReminderFileSave && g.ModeRec != 0 && !events.storeEmpty();
}

bool RecordIsItsFile(const GlobalState& g, const StateEvents& events)
{
    // Tested first, so that a path or a saved flag left in the state does not count while there
    // are no samples.
    if (events.storeEmpty()) return false;
    return ContinuousRecordOpen(g) || (g.DataSave && !g.PathFileData.isEmpty());
}

bool UnsavedDataQuestion(const GlobalState& g, const StateEvents& events)
{
    if (!UnsavedData(g, events)) return true;
    // Only an explicit No holds the caller back; any other result of the box counts as consent.
    return platform::MsgBox(QStringLiteral("Данные не сохранены, продолжить?"),
                            platform::MbExclamation | platform::MbYesNo, modText::TextMessage(5)) != platform::MrNo;
}

void OpenDragDrop(GlobalState& g, const StateEvents& events, const QStringList& paths,
                  const std::function<void()>& openFile)
{
    if (paths.size() > 1) {
        platform::MsgBox(modText::TextMessage(43), platform::MbExclamation | platform::MbOkOnly,
                         QStringLiteral("DragDrop"));
        return;
    }
    if (paths.isEmpty()) return;
    // Asked before the path is replaced: after a No, the state still names the file of the data in
    // memory.
    if (!UnsavedDataQuestion(g, events)) return;
    // openFile takes no argument, so the path has to be in the state before the call.
    g.PathFileData = paths.front();
    if (openFile) openFile();
}

void ControlInitDir(GlobalState& g)
{
    const QString path = g.InitDirOpen;
    bool usable = !path.isEmpty() && QDir::isAbsolutePath(path) && !path.contains(QChar(0));
    if (usable) {
        // The counterpart of the drive: the top-level folder the path lies below.
        const QString top = path.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
        // For "/media/disk/data" only "/media" has to exist. The root itself has no top-level
        // folder and passes.
        usable = top.isEmpty() || QFileInfo(QStringLiteral("/") + top).exists();
    }
    if (!usable) g.InitDirOpen = QDir::homePath();
}

}  // namespace modMain

namespace modReg {

// Forwards to the key-file code. The returned bool is the only sign of failure at this level, as
// neither function here shows a box or writes a log entry.
bool SaveKey(platform::SettingsStore& store, const QString& filePath)
{
    return platform::saveKey(store, QString(), filePath);
}

bool RestoreKey(platform::SettingsStore& store, const QString& filePath)
{
    return platform::restoreKey(store, QString(), filePath);
}

}  // namespace modReg
