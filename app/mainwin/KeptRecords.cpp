#include "mainwin/KeptRecords.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include "files/modFile.h"
#include "model/modLogFile.h"
#include "model/modStart.h"
#include "shell/DataFolder.h"
#include "ui/MessageBox.h"

namespace mainwin {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// A list longer than this was not written by the program; what fits is told.
constexpr qint64 kLongestList = 64 * 1024;

// A name in folder that no file has yet, after the moment of the end.
QString freeRecordPath(const QString& folder, const QDateTime& now)
{
    const QString stem = folder + QStringLiteral("/Quandrell_") + now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString path = stem + QStringLiteral(".qdl");
    for (int n = 2; QFileInfo::exists(path); ++n) path = stem + u'_' + QString::number(n) + QStringLiteral(".qdl");
    return path;
}

// One line of the list: the path, and the reason when the file could not be written.
void addToList(const QString& path, const QString& why)
{
    QJsonObject entry{{QStringLiteral("path"), path}};
    if (!why.isNull()) entry.insert(QStringLiteral("error"), why);
    QFile list(platform::keptRecordsListPath());
    if (!list.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    list.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
}

bool holdsSamples(const modMain::GlobalState& g)
{
    return g.DataN > 0 && std::count(g.ChannelOn.begin(), g.ChannelOn.end(), 1) > 0;
}

}  // namespace

QString KeepRecordAtEnd(const modMain::GlobalState& g, const QDateTime& now)
{
    // What the close asks about (a continuous record is on disk already), and only samples.
    if (g.DataSave || !g.ReminderFileSave || g.ModeRec == 0 || !holdsSamples(g)) return QString();
    const QString path = freeRecordPath(platform::dataFolder(), now);
    QString why;
    if (!modFile::WriteRecordCopy(g, path, why)) {
        // Never a null text: the list tells a failure by its reason.
        if (why.isEmpty()) why = QStringLiteral("ошибка записи");
        modLogFile::WriteLog(platform::logFilePath(), modLogFile::EntrySaveFileFailed(now, path, why));
        addToList(path, why);
        return QString();
    }
    modLogFile::WriteLog(platform::logFilePath(), modLogFile::EntrySaveFile(now, path));
    addToList(path, QString());
    return path;
}

KeptRecordsNotice KeptRecordsText(const QByteArray& list)
{
    KeptRecordsNotice notice;
    QStringList parts;
    for (const QByteArray& line : list.split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        const QString path = entry.value(QStringLiteral("path")).toString();
        if (path.isEmpty()) continue;
        const QJsonValue error = entry.value(QStringLiteral("error"));
        if (error.isString()) {
            parts << QStringLiteral("Программа была закрыта системой. Несохранённые данные не удалось записать в файл:") +
                         kCrLf + path + kCrLf + error.toString();
            notice.failed = true;
        } else if (QFileInfo(path).isFile()) {
            parts << QStringLiteral("Программа была закрыта системой. Несохранённые данные записаны в файл:") + kCrLf +
                         path;
        }
    }
    notice.text = parts.join(kCrLf + kCrLf);
    return notice;
}

void TellRecordsKeptAtEnd()
{
    const QString listPath = platform::keptRecordsListPath();
    // Only a regular file is read (a pipe in its place would hold the start).
    if (!QFileInfo(listPath).isFile()) return;
    QByteArray list;
    {
        QFile file(listPath);
        if (file.open(QIODevice::ReadOnly)) list = file.read(kLongestList);
    }
    // Told once: the list goes before the box is shown.
    QFile::remove(listPath);
    const KeptRecordsNotice notice = KeptRecordsText(list);
    if (notice.text.isEmpty()) return;
    platform::MsgBox(notice.text,
                     (notice.failed ? platform::MbExclamation : platform::MbInformation) | platform::MbOkOnly,
                     modText::TextMessage(5));
}

}  // namespace mainwin
