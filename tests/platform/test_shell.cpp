/*
 * Checks how the program registers its data file type with a Linux desktop and how it picks the
 * folders for its own data. The tests point XDG_DATA_HOME at a temporary folder, call the
 * functions under test, then read back what landed on disk; the number returned by
 * registerFileType is checked as the count of files it wrote. The environment and the data folder
 * override belong to the whole process, so a test sets them before the call that depends on them
 * and clears the override before it ends.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "EnvVar.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "shell/DataFolder.h"
#include "shell/FileType.h"

using namespace platform;

namespace {

using testsupport::EnvVar;

QString tempDir()
{
    return QString::fromStdString(testsupport::makeTempDir());
}

// A file that cannot be opened gives the same empty array as an empty file, so a missing file
// shows up as a failed comparison in the calling test.
QByteArray fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The desktop's cache tools (update-mime-database, update-desktop-database), which the
// registration starts when it finds them, whatever the machine has installed: none, as the PATH
// of the test holds only an empty folder of its own.
struct NoDesktopTools {
    // PATH stays replaced only while this object lives, so a test has to hold it in a named
    // variable across the call to registerFileType.
    EnvVar path{"PATH", tempDir()};
};

}  // namespace

TEST(FileType, WritesTheMimePackageAndDesktopEntryOnlyWhenChanged)
{
    const NoDesktopTools tools;
    const QString home = tempDir();
    EnvVar xdg("XDG_DATA_HOME", home);
    const QString mime = home + QStringLiteral("/mime/packages/quandrell.xml");
    const QString desktop = home + QStringLiteral("/applications/quandrell.desktop");

    // No icons are passed, so the 2 stands for the MIME package and the desktop entry.
    EXPECT_EQ(registerFileType(QStringLiteral("/opt/Quandrell/Quandrell")), 2);
    EXPECT_EQ(fileText(mime), mimePackageXml().toUtf8());
    EXPECT_TRUE(fileText(desktop).contains("\nExec=/opt/Quandrell/Quandrell %f\n"));
    const QDateTime stamp = QFileInfo(mime).lastModified();

    // Lets the clock move on, so that a needless rewrite would get a different modification time;
    // without the pause both writes could carry the same stamp and the check below would prove
    // nothing.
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
    // No folder can be made below a plain file, whatever rights the user running the tests has.
    // The call must still return, and its 0 is the same answer as for files already up to date.
    EnvVar xdg("XDG_DATA_HOME", dir + QStringLiteral("/file/share"));  // below a plain file
    EXPECT_EQ(registerFileType(QStringLiteral("/opt/Quandrell/Quandrell")), 0);
}

TEST(FileType, ExecLineQuotesProgramPathsWithReservedCharacters)
{
    // The expected lines follow the desktop entry rules. A space or a dollar sign puts the path in
    // double quotes. The dollar is escaped with a backslash for the quoting, and that backslash is
    // doubled again for the key file, so the four in the C++ literal are two in the entry. A
    // percent sign would start a field code such as %f, so it is doubled: 100% becomes 100%%.
    // Cyrillic letters need no quoting.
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
    // The line breaks around the expected text make it match a whole line, so extra text after %f
    // or a longer key ending in Exec would fail.
    for (const auto& c : cases)
        EXPECT_TRUE(
            desktopEntry(QString::fromUtf8(c.path)).contains(u'\n' + QString::fromUtf8(c.exec) + u'\n'))
            << desktopEntry(QString::fromUtf8(c.path)).toStdString();
}

// Two pictures told apart by their colour; the data file's is drawn at half the side asked for
// (the registration scales it).
FileTypeIcons colouredIcons(QRgb program = qRgb(200, 0, 0))
{
    FileTypeIcons icons;
    // The colour is captured by value because the function object is called after colouredIcons
    // has returned.
    icons.program = [program](int side) {
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(program);
        return picture;
    };
    icons.dataFile = [](int side) {
        QImage picture(side / 2, side / 2, QImage::Format_ARGB32);
        picture.fill(qRgb(0, 0, 200));
        return picture;
    };
    return icons;
}

// The files as independent readers see them: the MIME package as XML, the desktop entry as an
// INI-style key file, the icons as PNG pictures found by the names the two entries give.
TEST(FileType, FilesReadBackWithIndependentParsers)
{
    // Looked up before NoDesktopTools empties PATH, as python3 could not be found afterwards.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) GTEST_SKIP() << "no python3";
    const QString home = tempDir();
    EnvVar xdg("XDG_DATA_HOME", home);
    {
        // The readers run with the machine's PATH (a python3 may be a script that needs it).
        const NoDesktopTools tools;
        registerFileType(QStringLiteral("/opt/Quandrell/Quandrell"), colouredIcons());
    }
    QProcess p;
    // After -c the script sees the MIME package as argv[1], the desktop entry as argv[2] and the
    // data home, where the icons lie, as argv[3]. Interpolation is off because the % in the Exec
    // value would otherwise be taken as a reference. The JSON writer escapes non-ASCII letters, so
    // the Russian comments come through whatever the locale.
    p.start(python,
            QStringList{QStringLiteral("-c"),
                        QStringLiteral("import configparser, json, struct, sys, xml.etree.ElementTree as ET\n"
                                       "ns = '{http://www.freedesktop.org/standards/shared-mime-info}'\n"
                                       "t = ET.parse(sys.argv[1]).getroot().find(ns + 'mime-type')\n"
                                       "d = configparser.ConfigParser(interpolation=None)\n"
                                       "d.optionxform = str\n"
                                       "d.read(sys.argv[2], encoding='utf-8')\n"
                                       "e = d['Desktop Entry']\n"
                                       "def png(context, name):\n"
                                       "  sides = []\n"
                                       "  for n in (16, 32, 48, 64, 128, 256):\n"
                                       "    path = '%s/icons/hicolor/%dx%d/%s/%s.png' % (sys.argv[3], n, n, context, name)\n"
                                       "    try: head = open(path, 'rb').read(24)\n"
                                       "    except OSError: continue\n"
                                       "    if head[:8] == b'\\x89PNG\\r\\n\\x1a\\n' and head[12:16] == b'IHDR':\n"
                                       "      sides.append('%dx%d' % struct.unpack('>II', head[16:24]))\n"
                                       "  return ' '.join(sides)\n"
                                       "sys.stdout.write(json.dumps({'type': t.get('type'),\n"
                                       "  'glob': t.find(ns + 'glob').get('pattern'),\n"
                                       "  'comment': t.find(ns + 'comment').text,\n"
                                       "  'typeicon': png('mimetypes', t.find(ns + 'icon').get('name')),\n"
                                       "  'mime': e['MimeType'], 'exec': e['Exec'], 'kind': e['Type'],\n"
                                       "  'entrycomment': e['Comment'], 'categories': e['Categories'],\n"
                                       "  'icon': png('apps', e['Icon'])}))\n"),
                        home + QStringLiteral("/mime/packages/quandrell.xml"),
                        home + QStringLiteral("/applications/quandrell.desktop"), home});
    // This only proves that the script ended. If it failed on a file, its output is no valid JSON,
    // the object is empty and the comparisons below fail.
    ASSERT_TRUE(p.waitForFinished(300000));
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    EXPECT_EQ(o.value(QStringLiteral("type")).toString(), QStringLiteral("application/x-quandrell"));
    EXPECT_EQ(o.value(QStringLiteral("glob")).toString(), QStringLiteral("*.qdl"));
    EXPECT_EQ(o.value(QStringLiteral("comment")).toString(), QStringLiteral("Файл данных Quandrell"));
    EXPECT_EQ(o.value(QStringLiteral("mime")).toString(), QStringLiteral("application/x-quandrell;"));
    EXPECT_EQ(o.value(QStringLiteral("exec")).toString(), QStringLiteral("/opt/Quandrell/Quandrell %f"));
    EXPECT_EQ(o.value(QStringLiteral("kind")).toString(), QStringLiteral("Application"));
    EXPECT_EQ(o.value(QStringLiteral("entrycomment")).toString(),
              QStringLiteral("Измерение и анализ биения вала и вибрации гидроагрегатов"));
    EXPECT_EQ(o.value(QStringLiteral("categories")).toString(), QStringLiteral("Science;Engineering;"));
    // The sides come from the PNG headers, not from the folder names, and a missing file is left
    // out of the list. The data file's picture for 16 is drawn at 8x8, so it would read 8x8 here
    // if it were not scaled.
    const QString everySide = QStringLiteral("16x16 32x32 48x48 64x64 128x128 256x256");
    EXPECT_EQ(o.value(QStringLiteral("icon")).toString(), everySide);
    EXPECT_EQ(o.value(QStringLiteral("typeicon")).toString(), everySide);
}

// The icons are rewritten only when their pictures change, each with its own picture.
TEST(FileType, IconsAreWrittenOnlyWhenTheirPicturesChange)
{
    const NoDesktopTools tools;
    const QString home = tempDir();
    EnvVar xdg("XDG_DATA_HOME", home);
    const QString program = home + QStringLiteral("/icons/hicolor/48x48/apps/quandrell.png");
    const QString dataFile = home + QStringLiteral("/icons/hicolor/48x48/mimetypes/application-x-quandrell.png");
    // Taken from the program's own table, so the counts below follow when a size is added. With
    // six sides the first call would write 2 + 2 * 6 = 14 files.
    const int sides = static_cast<int>(IconSides.size());
    EXPECT_EQ(registerFileType(QStringLiteral("/opt/Quandrell/Quandrell"), colouredIcons()), 2 + 2 * sides);
    EXPECT_EQ(QImage(program).pixel(24, 24), qRgb(200, 0, 0));
    EXPECT_EQ(QImage(dataFile).size(), QSize(48, 48));
    // The picture was drawn at 24x24, whose last pixel is (23, 23), so this point has the colour
    // only if the drawing was stretched over the full 48x48.
    EXPECT_EQ(QImage(dataFile).pixel(24, 24), qRgb(0, 0, 200));
    // The pictures are drawn anew here, so the 0 shows that their content is compared.
    EXPECT_EQ(registerFileType(QStringLiteral("/opt/Quandrell/Quandrell"), colouredIcons()), 0);
    // A new program picture: only its files change.
    EXPECT_EQ(registerFileType(QStringLiteral("/opt/Quandrell/Quandrell"), colouredIcons(qRgb(0, 150, 0))), sides);
    EXPECT_EQ(QImage(program).pixel(24, 24), qRgb(0, 150, 0));
    // Without pictures only the two entries are written.
    const QString other = tempDir();
    // Takes over from the first setting of the same variable, so the two entries are new again in
    // this folder.
    EnvVar xdgOther("XDG_DATA_HOME", other);
    EXPECT_EQ(registerFileType(QStringLiteral("/opt/Quandrell/Quandrell")), 2);
    EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("/icons")));
}

TEST(DataFolder, BesideTheProgramWhenWritableElseTheUsersDataFolder)
{
    const QString dir = tempDir();
    const QString user = dir + QStringLiteral("/share/Quandrell");
    EXPECT_EQ(chooseDataFolder(dir, user), dir);
    EXPECT_FALSE(QFileInfo::exists(user));
    // Hidden files are listed too, so a probe with a dot name would not escape the check.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList());  // the probe is gone

    QFile blocker(dir + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A plain file in place of the program's folder cannot hold data, so the choice falls to the
    // user's folder, which must now be created; the check above needed it still absent.
    EXPECT_EQ(chooseDataFolder(dir + QStringLiteral("/file"), user), user);
    EXPECT_TRUE(QFileInfo(user).isDir());
    EXPECT_EQ(chooseDataFolder(dir + QStringLiteral("/missing"), user), user);
}

TEST(DataFolder, UserFolderFollowsXdgDataHome)
{
    EnvVar xdg("XDG_DATA_HOME", QStringLiteral("/tmp/data-home"));
    EXPECT_EQ(userDataFolder(), QStringLiteral("/tmp/data-home/Quandrell"));
    // The XDG rules have a relative path ignored, so the default below the home folder applies.
    EnvVar relative("XDG_DATA_HOME", QStringLiteral("rel"));
    EXPECT_EQ(userDataFolder(), QDir::homePath() + QStringLiteral("/.local/share/Quandrell"));
}

// The folders an end by the system tries for the data in memory, in order and each once however
// it is spelt (a link to the data folder, the settings beside the data), and those the next start
// reads: the same, and the program's folder where no folder is set for the data.
TEST(DataFolder, KeptRecordFoldersInTheirOrderEachOnce)
{
    const QString dir = tempDir();
    const EnvVar xdg("XDG_DATA_HOME", dir + QStringLiteral("/xdg"));
    const QString data = dir + QStringLiteral("/data");
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QFile::link(data, dir + QStringLiteral("/link")));
    // Stays in force for the whole process until it is cleared below. From here on the test uses
    // only EXPECT, which carries on after a failure, so the clearing is still reached.
    setDataFolderOverride(data);
    const QString user = dir + QStringLiteral("/xdg/Quandrell");
    struct Case {
        const char* settings;
        QStringList tried;
    };
    // Only the folder part of the settings path counts. The first case adds a third folder; in the
    // others it is the data folder itself, a link to it, or the user's folder, so two remain.
    const Case cases[] = {
        {"/settings/q.ini", {data, user, dir + QStringLiteral("/settings")}},
        {"/data/q.ini", {data, user}},
        {"/link/q.ini", {data, user}},
        {"/xdg/Quandrell/q.ini", {data, user}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        EXPECT_EQ(keptRecordFolders(dir + QLatin1String(c.settings)), c.tried);
        EXPECT_EQ(keptRecordListFolders(dir + QLatin1String(c.settings)), c.tried);
    }
    EXPECT_EQ(keptRecordsListPath(user), user + QStringLiteral("/Quandrell.kept"));
    setDataFolderOverride(QString());
    const QStringList read = keptRecordListFolders(dir + QStringLiteral("/settings/q.ini"));
    // Without an override the data folder depends on whether the program's folder is writable, so
    // it may equal one of the others. That is why only the first place is fixed and the rest are
    // looked for anywhere in the list.
    EXPECT_EQ(read.first(), dataFolder());
    EXPECT_TRUE(read.contains(user));
    EXPECT_TRUE(read.contains(dir + QStringLiteral("/settings")));
    EXPECT_TRUE(read.contains(programFolder()));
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
    // With the override cleared the folder depends on the machine, so the test asks only that
    // there is one.
    EXPECT_FALSE(dataFolder().isEmpty());
}
