#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "QtPrinters.h"
#include "TestSupport.h"
#include "shell/DataFolder.h"
#include "shell/FileType.h"

using namespace platform;

namespace {

// Sets an environment variable for one test and puts the old value back.
struct EnvVar {
    EnvVar(const char* name, const QString& value) : m_name(name), m_old(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvVar()
    {
        if (m_old.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, m_old);
    }
    const char* m_name;
    QByteArray m_old;
};

QString tempDir()
{
    return QString::fromStdString(testsupport::makeTempDir());
}

QByteArray fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(FileType, WritesTheMimePackageAndDesktopEntryOnlyWhenChanged)
{
    const QString home = tempDir();
    EnvVar xdg("XDG_DATA_HOME", home);
    const QString mime = home + QStringLiteral("/mime/packages/quandrell.xml");
    const QString desktop = home + QStringLiteral("/applications/quandrell.desktop");

    EXPECT_EQ(registerFileType(QStringLiteral("/opt/Quandrell/Quandrell")), 2);
    EXPECT_EQ(fileText(mime), mimePackageXml().toUtf8());
    EXPECT_TRUE(fileText(desktop).contains("\nExec=/opt/Quandrell/Quandrell %f\n"));
    const QDateTime stamp = QFileInfo(mime).lastModified();

    QThread::msleep(20);
    EXPECT_EQ(registerFileType(QStringLiteral("/opt/Quandrell/Quandrell")), 0);
    EXPECT_EQ(QFileInfo(mime).lastModified(), stamp);

    // The program moved: only the desktop entry changes.
    EXPECT_EQ(registerFileType(QStringLiteral("/srv/Q/Quandrell")), 1);
    EXPECT_TRUE(fileText(desktop).contains("\nExec=/srv/Q/Quandrell %f\n"));
}

TEST(FileType, FailuresAreIgnored)
{
    const QString dir = tempDir();
    QFile blocker(dir + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EnvVar xdg("XDG_DATA_HOME", dir + QStringLiteral("/file/share"));  // below a plain file
    EXPECT_EQ(registerFileType(QStringLiteral("/opt/Quandrell/Quandrell")), 0);
}

TEST(FileType, ExecLineQuotesProgramPathsWithReservedCharacters)
{
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/opt/Quandrell/Quandrell", "Exec=/opt/Quandrell/Quandrell %f"},
        {"/home/u/My Programs/Quandrell", "Exec=\"/home/u/My Programs/Quandrell\" %f"},
        {"/home/u/$x/Q", "Exec=\"/home/u/\\\\$x/Q\" %f"},
        {"/home/u/100%/Q", "Exec=/home/u/100%%/Q %f"},
        {"/home/u/Измерения/Quandrell", "Exec=/home/u/Измерения/Quandrell %f"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(
            desktopEntry(QString::fromUtf8(c.path)).contains(u'\n' + QString::fromUtf8(c.exec) + u'\n'))
            << desktopEntry(QString::fromUtf8(c.path)).toStdString();
}

// The two files as independent readers see them: the MIME package as XML, the desktop entry as
// an INI-style key file.
TEST(FileType, FilesReadBackWithIndependentParsers)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) GTEST_SKIP() << "no python3";
    const QString home = tempDir();
    EnvVar xdg("XDG_DATA_HOME", home);
    registerFileType(QStringLiteral("/opt/Quandrell/Quandrell"));
    QProcess p;
    p.start(python,
            QStringList{QStringLiteral("-c"),
                        QStringLiteral("import configparser, json, sys, xml.etree.ElementTree as ET\n"
                                       "ns = '{http://www.freedesktop.org/standards/shared-mime-info}'\n"
                                       "t = ET.parse(sys.argv[1]).getroot().find(ns + 'mime-type')\n"
                                       "d = configparser.ConfigParser(interpolation=None)\n"
                                       "d.optionxform = str\n"
                                       "d.read(sys.argv[2], encoding='utf-8')\n"
                                       "e = d['Desktop Entry']\n"
                                       "sys.stdout.write(json.dumps({'type': t.get('type'),\n"
                                       "  'glob': t.find(ns + 'glob').get('pattern'),\n"
                                       "  'comment': t.find(ns + 'comment').text,\n"
                                       "  'mime': e['MimeType'], 'exec': e['Exec'], 'kind': e['Type']}))\n"),
                        home + QStringLiteral("/mime/packages/quandrell.xml"),
                        home + QStringLiteral("/applications/quandrell.desktop")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    EXPECT_EQ(o.value(QStringLiteral("type")).toString(), QStringLiteral("application/x-quandrell"));
    EXPECT_EQ(o.value(QStringLiteral("glob")).toString(), QStringLiteral("*.qdl"));
    EXPECT_EQ(o.value(QStringLiteral("comment")).toString(), QStringLiteral("Файл данных Quandrell"));
    EXPECT_EQ(o.value(QStringLiteral("mime")).toString(), QStringLiteral("application/x-quandrell;"));
    EXPECT_EQ(o.value(QStringLiteral("exec")).toString(), QStringLiteral("/opt/Quandrell/Quandrell %f"));
    EXPECT_EQ(o.value(QStringLiteral("kind")).toString(), QStringLiteral("Application"));
}

TEST(DataFolder, BesideTheProgramWhenWritableElseTheUsersDataFolder)
{
    const QString dir = tempDir();
    const QString user = dir + QStringLiteral("/share/Quandrell");
    EXPECT_EQ(chooseDataFolder(dir, user), dir);
    EXPECT_FALSE(QFileInfo::exists(user));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList());  // the probe is gone

    QFile blocker(dir + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(chooseDataFolder(dir + QStringLiteral("/file"), user), user);
    EXPECT_TRUE(QFileInfo(user).isDir());
    EXPECT_EQ(chooseDataFolder(dir + QStringLiteral("/missing"), user), user);
}

TEST(DataFolder, UserFolderFollowsXdgDataHome)
{
    EnvVar xdg("XDG_DATA_HOME", QStringLiteral("/tmp/data-home"));
    EXPECT_EQ(userDataFolder(), QStringLiteral("/tmp/data-home/Quandrell"));
    EnvVar relative("XDG_DATA_HOME", QStringLiteral("rel"));
    EXPECT_EQ(userDataFolder(), QDir::homePath() + QStringLiteral("/.local/share/Quandrell"));
}

TEST(DataFolder, LogAndConfigsLiveInTheChosenFolder)
{
    EXPECT_EQ(programFolder(), QString::fromStdString(testsupport::binDir()));
    const QString dir = tempDir();
    setDataFolderOverride(dir);
    EXPECT_EQ(dataFolder(), dir);
    EXPECT_EQ(logFilePath(), dir + QStringLiteral("/Quandrell.log"));
    EXPECT_EQ(configsFolder(), dir + QStringLiteral("/Configs"));
    setDataFolderOverride(QString());
    EXPECT_FALSE(dataFolder().isEmpty());
}
