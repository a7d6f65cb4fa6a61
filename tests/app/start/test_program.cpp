// The program's start and clean close: the clean-exit marker and the usage log.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <memory>

#include "QtTestApp.h"
#include "TestSupport.h"
#include "frmMain.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"
#include "shell/DataFolder.h"
#include "ui/MessageBox.h"

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(ProgramStart, MarkerIsZeroWhileRunningAndOneAfterACleanClose)
{
    testsupport::qtApp();
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    qputenv("XDG_DATA_HOME", (dir + "/xdg").toUtf8());
    platform::setDataFolderOverride(dir);
    platform::SettingsStore store(dir + QStringLiteral("/q.ini"));
    store.writeText(QStringLiteral("Config"), QStringLiteral("GoodRun"), QStringLiteral("1"));

    auto g = std::make_unique<modMain::GlobalState>();
    modMain::StartProgram(*g, store);
    {
        frmMain window(*g, store);
        window.show();
        window.Form_Load();
        EXPECT_EQ(QSettings(store.path(), QSettings::IniFormat).value("Config/GoodRun").toString(), "0");
        EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Quandrell v1.20.630")));
        window.close();
    }
    EXPECT_EQ(QSettings(store.path(), QSettings::IniFormat).value("Config/GoodRun").toString(), "1");
    const QByteArray log = readAll(dir + QStringLiteral("/Quandrell.log"));
    EXPECT_TRUE(log.contains(", On\"\r\n")) << log.constData();
    EXPECT_TRUE(log.endsWith(", Off\r\n\"\r\n")) << log.constData();
    platform::setDataFolderOverride(QString());
}

// The real program, copied alone into a folder: both libraries are missing there. It reports
// them and still starts into its main window, and closes cleanly.
TEST(ProgramStart, WithoutItsLibrariesTheProgramReportsThemAndStillStarts)
{
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    const QString program = dir + QStringLiteral("/Quandrell");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(testsupport::binDir()) + QStringLiteral("/Quandrell"), program));
    {
        QSettings ini(dir + QStringLiteral("/q.ini"), QSettings::IniFormat);
        ini.setValue("Config/GoodRun", "1");
    }
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUANDRELL_SETTINGS", dir + QStringLiteral("/q.ini"));
    env.insert("QUANDRELL_MESSAGE_LOG", dir + QStringLiteral("/boxes.txt"));
    env.insert("QUANDRELL_QUIT_AFTER_START", "1");
    env.insert("XDG_DATA_HOME", dir + QStringLiteral("/xdg"));
    process.setProcessEnvironment(env);
    // A command-line file that does not exist is passed over.
    process.start(program, {dir + QStringLiteral("/no such record.qdl")});
    ASSERT_TRUE(process.waitForFinished(120000)) << process.errorString().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();

    const QString boxes = QString::fromUtf8(readAll(dir + QStringLiteral("/boxes.txt")));
    EXPECT_TRUE(boxes.contains(QStringLiteral("Невозможно найти файл Quandrell.dll"))) << boxes.toStdString();
    EXPECT_TRUE(boxes.contains(QStringLiteral("Невозможно найти файл Lusbapi.dll"))) << boxes.toStdString();
    EXPECT_EQ(QSettings(dir + QStringLiteral("/q.ini"), QSettings::IniFormat).value("Config/GoodRun").toString(), "1");
    const QByteArray log = readAll(dir + QStringLiteral("/Quandrell.log"));
    EXPECT_TRUE(log.contains(", On\"\r\n")) << log.constData();
    EXPECT_TRUE(log.endsWith(", Off\r\n\"\r\n")) << log.constData();
    // The data file type was registered for the user.
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/xdg/mime/packages/quandrell.xml")));
}

// Settings that cannot be saved (here a folder stands where the file belongs) are reported
// once, with the reason, and the program still starts and closes with the values of the run.
TEST(ProgramStart, SettingsThatCannotBeSavedAreReportedOnce)
{
    testsupport::qtApp();
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    qputenv("XDG_DATA_HOME", (dir + "/xdg").toUtf8());
    platform::setDataFolderOverride(dir);
    ASSERT_TRUE(QDir(dir).mkpath(QStringLiteral("q.ini")));
    platform::RecordingMessageSink boxes;
    platform::setMessageSink(&boxes);
    {
        platform::SettingsStore store(dir + QStringLiteral("/q.ini"));
        store.writeText(QStringLiteral("Config"), QStringLiteral("GoodRun"), QStringLiteral("1"));
        auto g = std::make_unique<modMain::GlobalState>();
        modMain::StartProgram(*g, store);
        frmMain window(*g, store);
        window.show();
        window.Form_Load();
        window.close();
    }
    platform::setMessageSink(nullptr);
    platform::setDataFolderOverride(QString());
    int reports = 0;
    for (const platform::MessageRequest& box : boxes.shown)
        if (box.text.startsWith(QStringLiteral("Настройки программы не сохраняются: на месте файла настроек находится папка")))
            ++reports;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/q.ini")).isDir());
}
