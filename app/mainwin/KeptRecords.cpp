#include "mainwin/KeptRecords.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

#include "files/SystemErrors.h"
#include "files/modFile.h"
#include "model/modLogFile.h"
#include "model/modStart.h"
#include "settings/IniDocument.h"
#include "settings/SettingsStore.h"
#include "shell/DataFolder.h"
#include "ui/MessageBox.h"

namespace mainwin {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kPath = QStringLiteral("path");
const QString kError = QStringLiteral("error");
// The further folders tried when none took the file: their paths and reasons.
const QString kAlso = QStringLiteral("also");
// Where the list goes when no folder takes it: the settings, which every clean end writes.
const QString kSection = QStringLiteral("Config");
const QString kKey = QStringLiteral("KeptRecords");
// A list longer than this was not written by the program; what fits is told.
constexpr qint64 kLongestList = 64 * 1024;

// The names of a record kept in folder, after the moment of the end, in turn: the file takes the
// first that no file has when it is written (two copies of the program ended at once keep two
// files).
platform::files::NameRow recordNames(const QString& folder, const QDateTime& now)
{
    const QString stem = folder + QStringLiteral("/Quandrell_") + now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    return [stem](int number) {
        return stem + (number == 1 ? QString() : u'_' + QString::number(number)) + QStringLiteral(".qdl");
    };
}

QByteArray lineOf(const QJsonObject& entry)
{
    return QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
}

// Adds the line to the list of folder; false (and the list as it was) when it cannot.
bool addToList(const QString& folder, const QByteArray& line)
{
    return modLogFile::AppendWhole(platform::keptRecordsListPath(folder), line);
}

// Said on standard error too when nothing will tell the user at the next start: whoever ended
// the program may still read it there.
void sayOnStandardError(const QString& text)
{
    std::fprintf(stderr, "Quandrell: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The entry's own words: the file written, or the attempts and why each failed.
QString entryText(const QJsonObject& entry)
{
    if (!entry.value(kError).isString()) return entry.value(kPath).toString();
    QString text = entry.value(kPath).toString() + QStringLiteral(": ") + entry.value(kError).toString();
    for (const QJsonValue& also : entry.value(kAlso).toArray())
        text += QStringLiteral("; ") + also.toObject().value(kPath).toString() + QStringLiteral(": ") +
                also.toObject().value(kError).toString();
    return text;
}

// Whether the settings file holds the note, read as it lies (another store opened on it would
// set a file far too large aside).
bool fileHolds(const QString& settingsFile, const QString& note)
{
    QFile file(settingsFile);
    if (!QFileInfo(settingsFile).isFile() || !file.open(QIODevice::ReadOnly) ||
        file.size() > platform::SettingsStore::kLargestFile)
        return false;
    return platform::IniDocument(file.readAll()).value(kSection + u'/' + kKey) == note;
}

// The entry for the next start: the list of `first`, else of the other folders in their order,
// else the settings. When not even the settings file takes it, it goes to standard error.
void tellAtNextStart(const QStringList& folders, const QString& first, const QJsonObject& entry,
                     platform::SettingsStore& store)
{
    const QByteArray line = lineOf(entry);
    if (addToList(first, line)) return;
    for (const QString& folder : folders)
        if (folder != first && addToList(folder, line)) return;
    QJsonArray held = QJsonDocument::fromJson(store.readText(kSection, kKey).toUtf8()).array();
    held.append(entry);
    const QString note = QString::fromUtf8(QJsonDocument(held).toJson(QJsonDocument::Compact));
    store.writeText(kSection, kKey, note);
    store.sync();
    // The file itself is asked: a store that cannot write keeps the note in memory only.
    if (fileHolds(store.filePath(), note)) return;
    const QString why = store.writeFailure();
    sayOnStandardError(QStringLiteral("запись для следующего запуска о несохранённых данных не удалось сохранить") +
                       (why.isEmpty() ? QString() : QStringLiteral(" (") + why + u')') + QStringLiteral(": ") +
                       entryText(entry));
}

// Makes the folder with the folders above it: 0, or the system's reason (errno) why it cannot be
// made (a read-only disk, no permission).
int makeFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir()) return 0;
    const QString above = QFileInfo(folder).absolutePath();
    if (above != folder)
        if (const int refusal = makeFolder(above)) return refusal;
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) == 0) return 0;
    return errno == EEXIST && QFileInfo(folder).isDir() ? 0 : errno;
}

bool holdsSamples(const modMain::GlobalState& g)
{
    return g.DataN > 0 && std::count(g.ChannelOn.begin(), g.ChannelOn.end(), 1) > 0;
}

// Writes the record into path, or with names into a new file under the first free name of the row
// (its path then in `path`, which before holds the first name), and logs the attempt; the reason
// of a failure (never a null text: the list tells a failure by its reason) in `why`. A folder that
// refused to be made (`refusal`, an errno) fails the attempt with the system's reason.
bool writeLogged(const modMain::GlobalState& g, QString& path, const platform::files::NameRow& names,
                 const QDateTime& now, int refusal, QString& why)
{
    if (refusal) {
        why = platform::files::systemErrorText(refusal);
    } else if (names ? modFile::WriteRecordAsNew(g, names, path, why) : modFile::WriteRecordCopy(g, path, why)) {
        modLogFile::WriteLog(platform::logFilePath(), modLogFile::EntrySaveFile(now, path));
        return true;
    }
    if (why.isEmpty()) why = QStringLiteral("ошибка записи");
    modLogFile::WriteLog(platform::logFilePath(), modLogFile::EntrySaveFileFailed(now, path, why));
    return false;
}

}  // namespace

QString KeepRecordAtEnd(const modMain::GlobalState& g, platform::SettingsStore& store, const QDateTime& now,
                        const QString& again, QString* noted)
{
    if (noted) noted->clear();
    if (g.DataSave || g.ModeRec == 0 || !holdsSamples(g)) return QString();
    QString why;
    if (!again.isEmpty()) {
        QString path = again;
        return writeLogged(g, path, {}, now, 0, why) ? again : QString();
    }
    const QStringList folders = platform::keptRecordFolders(store.filePath());
    const QString userFolder = platform::userDataFolder();
    QJsonArray failed;
    for (const QString& folder : folders) {
        const platform::files::NameRow names = recordNames(folder, now);
        QString path = names(1);
        // As the start makes it where it is the data folder; when it cannot be made, the reason
        // is the folder's.
        const int refusal = folder == userFolder ? makeFolder(folder) : 0;
        if (writeLogged(g, path, names, now, refusal, why)) {
            tellAtNextStart(folders, folder, QJsonObject{{kPath, path}}, store);
            if (noted) *noted = path;
            return path;
        }
        failed.append(QJsonObject{{kPath, path}, {kError, why}});
    }
    if (failed.isEmpty()) return QString();
    QJsonObject entry = failed.first().toObject();
    failed.removeFirst();
    if (!failed.isEmpty()) entry.insert(kAlso, failed);
    sayOnStandardError(QStringLiteral("несохранённые данные не удалось записать в файл: ") + entryText(entry));
    tellAtNextStart(folders, folders.first(), entry, store);
    if (noted) *noted = entry.value(kPath).toString();
    return QString();
}

void WithdrawRecordsKeptAtEnd(platform::SettingsStore& store, const QStringList& noted)
{
    if (noted.isEmpty()) return;
    const auto withdrawn = [&noted](const QJsonObject& entry) { return noted.contains(entry.value(kPath).toString()); };
    for (const QString& folder : platform::keptRecordListFolders(store.filePath())) {
        const QString listPath = platform::keptRecordsListPath(folder);
        if (!QFileInfo(listPath).isFile()) continue;
        QFile file(listPath);
        // A list longer than the program writes is left as it is.
        if (file.size() > kLongestList || !file.open(QIODevice::ReadOnly)) continue;
        const QByteArray list = file.readAll();
        file.close();
        QByteArray kept;
        bool changed = false;
        for (const QByteArray& line : list.split('\n')) {
            if (line.isEmpty()) continue;
            if (withdrawn(QJsonDocument::fromJson(line).object()))
                changed = true;
            else
                kept += line + '\n';
        }
        if (!changed) continue;
        if (kept.isEmpty()) {
            QFile::remove(listPath);
        } else {
            QSaveFile rest(listPath);
            if (rest.open(QIODevice::WriteOnly)) {
                rest.write(kept);
                rest.commit();
            }
        }
    }
    if (!store.contains(kSection, kKey)) return;
    QJsonArray rest;
    for (const QJsonValue& entry : QJsonDocument::fromJson(store.readText(kSection, kKey).toUtf8()).array())
        if (!withdrawn(entry.toObject())) rest.append(entry);
    if (rest.isEmpty())
        store.deleteKey(kSection, kKey);
    else
        store.writeText(kSection, kKey, QString::fromUtf8(QJsonDocument(rest).toJson(QJsonDocument::Compact)));
    store.sync();
}

KeptRecordsNotice KeptRecordsText(const QByteArray& list)
{
    KeptRecordsNotice notice;
    QStringList parts;
    for (const QByteArray& line : list.split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        const QString path = entry.value(kPath).toString();
        if (path.isEmpty()) continue;
        const QJsonValue error = entry.value(kError);
        if (error.isString()) {
            QString part =
                QStringLiteral("Программа была закрыта системой. Несохранённые данные не удалось записать в файл:") +
                kCrLf + path + kCrLf + error.toString();
            for (const QJsonValue& also : entry.value(kAlso).toArray()) {
                const QJsonObject attempt = also.toObject();
                if (attempt.value(kPath).isString() && attempt.value(kError).isString())
                    part += kCrLf + attempt.value(kPath).toString() + kCrLf + attempt.value(kError).toString();
            }
            parts << part;
            notice.failed = true;
        } else if (QFileInfo(path).isFile()) {
            parts << QStringLiteral("Программа была закрыта системой. Несохранённые данные записаны в файл:") + kCrLf +
                         path;
        }
    }
    notice.text = parts.join(kCrLf + kCrLf);
    return notice;
}

void TellRecordsKeptAtEnd(platform::SettingsStore& store)
{
    // Told once: every list goes before the box is shown.
    QByteArray lists;
    for (const QString& folder : platform::keptRecordListFolders(store.filePath())) {
        const QString listPath = platform::keptRecordsListPath(folder);
        // Only a regular file is read (a pipe in its place would hold the start).
        if (!QFileInfo(listPath).isFile()) continue;
        QFile file(listPath);
        if (file.open(QIODevice::ReadOnly)) lists += file.read(kLongestList) + '\n';
        file.close();
        QFile::remove(listPath);
    }
    if (store.contains(kSection, kKey)) {
        for (const QJsonValue& entry : QJsonDocument::fromJson(store.readText(kSection, kKey).toUtf8()).array())
            lists += lineOf(entry.toObject());
        store.deleteKey(kSection, kKey);
    }
    const KeptRecordsNotice notice = KeptRecordsText(lists);
    if (notice.text.isEmpty()) return;
    platform::MsgBox(notice.text,
                     (notice.failed ? platform::MbExclamation : platform::MbInformation) | platform::MbOkOnly,
                     modText::TextMessage(5));
}

}  // namespace mainwin
