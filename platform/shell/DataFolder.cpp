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
    return dataFolder() + QStringLiteral("/Quandrell.kept");
}

}  // namespace platform
