/*
 * Chooses the folder for the program's own files and builds the paths inside it. An override comes
 * first; otherwise the first call that needs the folder probes the program's own one, falls back
 * to the user's, and keeps the answer in a static shared by the whole process. The path functions
 * join their names to that answer at each call, and the two list functions add further folders
 * where kept data may lie.
 */
#include "shell/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace platform {

namespace {
struct FolderChoice {
    QString override;
    QString chosen;
};

FolderChoice& choice()
{
    static FolderChoice c;
    return c;
}

bool canCreateFileIn(const QString& folder)
{
    // Creating a real file also catches a read-only mount, which permission bits alone would not
    // show.
    QTemporaryFile probe(folder + QStringLiteral("/.quandrell-probe-XXXXXX"));
    return probe.open();  // removed again when probe goes out of scope
}
}  // namespace

QString programFolder()
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!exe.isEmpty()) return QFileInfo(exe).absolutePath();
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString xdgBaseFolder(const char* variable, const char* fallback)
{
    const QString base = QString::fromLocal8Bit(qgetenv(variable));
    if (!base.isEmpty() && QDir::isAbsolutePath(base)) return base;
    return QDir::homePath() + u'/' + QString::fromLatin1(fallback);
}

QString userDataFolder()
{
    return xdgBaseFolder("XDG_DATA_HOME", ".local/share") + QStringLiteral("/Quandrell");
}

QString dataFolder()
{
    FolderChoice& c = choice();
    // The override leaves the stored choice alone, so clearing it brings back the earlier folder
    // without a new probe.
    if (!c.override.isEmpty()) return c.override;
    if (c.chosen.isEmpty()) c.chosen = chooseDataFolder(programFolder(), userDataFolder());
    return c.chosen;
}

QString chooseDataFolder(const QString& programDir, const QString& userDir)
{
    if (canCreateFileIn(programDir)) return programDir;
    QDir().mkpath(userDir);
    return userDir;
}

void setDataFolderOverride(const QString& folder)
{
    choice().override = folder;
}

QString logFilePath()
{
    return dataFolder() + QStringLiteral("/Quandrell.log");
}
QString configsFolder()
{
    return dataFolder() + QStringLiteral("/Configs");
}

QString keptRecordsListPath()
{
    return keptRecordsListPath(dataFolder());
}

QString keptRecordsListPath(const QString& folder)
{
    return folder + QStringLiteral("/Quandrell.kept");
}

namespace {
// The folders once each: two spellings of one folder (a link, a "..") count as one.
QStringList distinctFolders(const QStringList& folders)
{
    QStringList out;
    QStringList seen;
    for (const QString& folder : folders) {
        if (folder.isEmpty()) continue;
        const QFileInfo info(folder);
        // The canonical path is empty for a folder that does not exist, so the cleaned absolute
        // path stands in: a missing /a/b/../c is compared as /a/c.
        const QString canonical = info.canonicalFilePath();
        const QString key = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
        if (seen.contains(key)) continue;
        seen << key;
        out << folder;
    }
    return out;
}
}  // namespace

QStringList keptRecordFolders(const QString& settingsFile)
{
    const QString settingsFolder = settingsFile.isEmpty() ? QString() : QFileInfo(settingsFile).absolutePath();
    return distinctFolders({dataFolder(), userDataFolder(), settingsFolder});
}

QStringList keptRecordListFolders(const QString& settingsFile)
{
    QStringList folders = keptRecordFolders(settingsFile);
    if (choice().override.isEmpty()) folders << programFolder();
    // The program's folder may already be listed as the data folder; this second pass drops the
    // repeat and keeps the order.
    return distinctFolders(folders);
}

}  // namespace platform
