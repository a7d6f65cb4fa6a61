// The program's start and clean close: the clean-exit marker and the usage log.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <memory>

#include <signal.h>

#include "QtTestApp.h"
#include "TestSupport.h"
#include "frmMain.h"
#include "mainwin/EndRequests.h"
#include "model/ConfigStore.h"
#include "model/frmCountdown.h"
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

// A folder of its own for the program's files (usage log, data folder) while it lives.
struct ProgramFolder {
    ProgramFolder() : dir(QString::fromStdString(testsupport::makeTempDir()))
    {
        testsupport::qtApp();
        qputenv("XDG_DATA_HOME", (dir + "/xdg").toUtf8());
        platform::setDataFolderOverride(dir);
    }
    ~ProgramFolder() { platform::setDataFolderOverride(QString()); }
    QString dir;
};

// The program's start on the store after a clean last run (no countdown).
std::unique_ptr<modMain::GlobalState> startProgram(platform::SettingsStore& store)
{
    store.writeText(QStringLiteral("Config"), QStringLiteral("GoodRun"), QStringLiteral("1"));
    auto g = std::make_unique<modMain::GlobalState>();
    modMain::StartProgram(*g, store);
    return g;
}

// Starts the program on the settings file, with its clean-exit check, and closes it; the state
// the load gave.
std::unique_ptr<modMain::GlobalState> startAndClose(const QString& ini)
{
    platform::SettingsStore store(ini);
    auto g = std::make_unique<modMain::GlobalState>();
    modMain::StartProgram(*g, store);
    frmMain window(*g, store);
    window.show();
    window.Form_Load();
    window.close();
    return g;
}

// Answers every configuration countdown of the clean-exit check with "OK", counting them.
struct CountdownWatch {
    CountdownWatch()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* w = qobject_cast<modMain::frmWaitLoadConfig*>(QApplication::activeModalWidget())) {
                ++countdowns;
                w->cmdOk->click();
            }
        });
        timer.start(20);
    }
    int countdowns = 0;
    QTimer timer;
};

}  // namespace

TEST(ProgramStart, MarkerIsZeroWhileRunningAndOneAfterACleanClose)
{
    const ProgramFolder folder;
    const QString& dir = folder.dir;
    platform::SettingsStore store(dir + QStringLiteral("/q.ini"));
    auto g = startProgram(store);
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
    ASSERT_TRUE(process.waitForFinished(300000)) << process.errorString().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();

    const QString boxes = QString::fromUtf8(readAll(dir + QStringLiteral("/boxes.txt")));
    EXPECT_TRUE(boxes.contains(QStringLiteral("Невозможно найти файл Quandrell.dll"))) << boxes.toStdString();
    EXPECT_TRUE(boxes.contains(QStringLiteral("Невозможно найти файл Lusbapi.dll"))) << boxes.toStdString();
    EXPECT_EQ(QSettings(dir + QStringLiteral("/q.ini"), QSettings::IniFormat).value("Config/GoodRun").toString(), "1");
    const QByteArray log = readAll(dir + QStringLiteral("/Quandrell.log"));
    EXPECT_TRUE(log.contains(", On\"\r\n")) << log.constData();
    EXPECT_TRUE(log.endsWith(", Off\r\n\"\r\n")) << log.constData();
    // The data file type was registered for the user, the program and its files with their icons.
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/xdg/mime/packages/quandrell.xml")));
    const QByteArray entry = readAll(dir + QStringLiteral("/xdg/applications/quandrell.desktop"));
    EXPECT_TRUE(entry.contains("\nIcon=quandrell\n")) << entry.constData();
    for (const char* icon : {"apps/quandrell.png", "mimetypes/application-x-quandrell.png"}) {
        const QImage picture(dir + QStringLiteral("/xdg/icons/hicolor/48x48/") + QLatin1String(icon));
        EXPECT_EQ(picture.size(), QSize(48, 48)) << icon;
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) drawn += qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 48 * 48 / 3) << icon;
    }
}

// Settings that cannot be saved (here a folder stands where the file belongs) are reported
// once, with the reason (in a box and in the usage log), and the program still starts and closes with the values of the run.
TEST(ProgramStart, SettingsThatCannotBeSavedAreReportedOnce)
{
    const ProgramFolder folder;
    const QString& dir = folder.dir;
    ASSERT_TRUE(QDir(dir).mkpath(QStringLiteral("q.ini")));
    platform::RecordingMessageSink boxes;
    platform::setMessageSink(&boxes);
    {
        platform::SettingsStore store(dir + QStringLiteral("/q.ini"));
        auto g = startProgram(store);
        frmMain window(*g, store);
        window.show();
        window.Form_Load();
        window.close();
    }
    platform::setMessageSink(nullptr);
    int reports = 0;
    for (const platform::MessageRequest& box : boxes.shown)
        if (box.text.startsWith(QStringLiteral("Настройки программы не сохраняются: на месте файла настроек находится папка")))
            ++reports;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/q.ini")).isDir());
    // The usage log keeps the reason too, once.
    QFile log(dir + QStringLiteral("/Quandrell.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll())
                  .count(QStringLiteral(", Settings not saved: на месте файла настроек находится папка")),
              1);
}

// kill (SIGTERM), the end of the session (SIGHUP) and Ctrl+C (SIGINT) close the real program as
// the user does: the clean-exit marker reads "1" and the usage log ends with its "Off" line.
TEST(ProgramStart, TerminationSignalsRunTheNormalClose)
{
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const QString dir = QString::fromStdString(testsupport::makeTempDir());
        const QString bin = QString::fromStdString(testsupport::binDir());
        for (const char* file : {"Quandrell", "libQuandrell.so", "libLusbapi.so"})
            ASSERT_TRUE(QFile::copy(bin + u'/' + QLatin1String(file), dir + u'/' + QLatin1String(file))) << file;
        const QString ini = dir + QStringLiteral("/q.ini");
        QSettings(ini, QSettings::IniFormat).setValue("Config/GoodRun", "1");
        QProcess process;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUANDRELL_SETTINGS", ini);
        env.insert("QUANDRELL_MESSAGE_LOG", dir + QStringLiteral("/boxes.txt"));
        env.insert("QUANDRELL_E140", "none");
        env.insert("XDG_DATA_HOME", dir + QStringLiteral("/xdg"));
        process.setProcessEnvironment(env);
        process.start(dir + QStringLiteral("/Quandrell"), {});
        ASSERT_TRUE(process.waitForStarted(30000));
        // Up and running once the load has set the marker to "0".
        QElapsedTimer waited;
        waited.start();
        while (QSettings(ini, QSettings::IniFormat).value("Config/GoodRun").toString() != "0" &&
               waited.elapsed() < 5 * 60 * 1000 && process.state() == QProcess::Running)
            QThread::msleep(50);
        ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().constData();
        QThread::msleep(300);  // the load has finished and the event loop runs
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), signal), 0);
        ASSERT_TRUE(process.waitForFinished(300000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value("Config/GoodRun").toString(), "1");
        const QByteArray log = readAll(dir + QStringLiteral("/Quandrell.log"));
        EXPECT_TRUE(log.endsWith(", Off\r\n\"\r\n")) << log.constData();
    }
}

// While measuring the close is refused: the request stops the measurement through its own
// command first, then the window closes.
TEST(ProgramStart, ATerminationRequestStopsTheMeasurementFirst)
{
    const ProgramFolder folder;
    platform::SettingsStore store(folder.dir + QStringLiteral("/q.ini"));
    auto g = startProgram(store);
    {
        frmMain window(*g, store);
        int stops = 0;
        window.registry().registerCommand(QStringLiteral("mnuFileRecord"), [&](int) {
            ++stops;
            window.SetMeasuring(false);  // the run stops and keeps what it recorded
        });
        window.UpdateAvailability();
        window.show();
        window.Form_Load();
        mainwin::CloseOnTerminationSignals(window);
        window.SetMeasuring(true);
        window.RefreshToolbarMainMenu();
        ASSERT_EQ(::raise(SIGTERM), 0);
        QElapsedTimer waited;
        waited.start();
        while (window.isVisible() && waited.elapsed() < 5 * 60 * 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(stops, 1);
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(QSettings(store.path(), QSettings::IniFormat).value("Config/GoodRun").toString(), "1");
}

// A request that comes while the load still runs waits for its end: the window is closed once,
// after the load, as the user would close it.
TEST(ProgramStart, ATerminationRequestDuringTheLoadWaitsForItsEnd)
{
    const ProgramFolder folder;
    platform::SettingsStore store(folder.dir + QStringLiteral("/q.ini"));
    auto g = startProgram(store);
    {
        frmMain window(*g, store);
        window.show();
        mainwin::CloseOnTerminationSignals(window);
        ASSERT_EQ(::raise(SIGTERM), 0);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(window.isVisible());  // not loaded yet: not closed
        window.Form_Load();
        waited.restart();
        while (window.isVisible() && waited.elapsed() < 5 * 60 * 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(QSettings(store.path(), QSettings::IniFormat).value("Config/GoodRun").toString(), "1");
}

namespace {
QByteArray sha1Of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&f);
    return hash.result();
}
}  // namespace

// A settings file of 200 MB (none real comes near a few MB) is not read: the program starts
// on the defaults at once, tells the user once, and the file is kept unchanged beside the new
// one. Its data-file opens no longer rewrite it either.
TEST(ProgramStart, AFarTooLargeSettingsFileIsSetAsideAndTheProgramStartsOnTheDefaults)
{
    const ProgramFolder folder;
    const QString ini = folder.dir + QStringLiteral("/q.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Config]\nGoodRun=1\nPolus=12\nStation=Big\n[Channel]\n");
        QByteArray block;
        for (int i = 0; i < 20000; ++i) block += "Ku" + QByteArray::number(i + 100) + "=10,5\n";
        while (f.size() < 200LL * 1024 * 1024) ASSERT_EQ(f.write(block), block.size());
    }
    const QByteArray digest = sha1Of(ini);
    platform::RecordingMessageSink boxes;
    platform::setMessageSink(&boxes);
    {
        platform::SettingsStore store(ini);
        auto g = startProgram(store);
        frmMain window(*g, store);
        window.show();
        window.Form_Load();
        EXPECT_EQ(g->Polus, 72);
        EXPECT_TRUE(g->StationName.isEmpty());
        window.close();
    }
    platform::setMessageSink(nullptr);
    int told = 0;
    for (const auto& box : boxes.shown) told += box.text.contains(QStringLiteral("слишком велик")) ? 1 : 0;
    EXPECT_EQ(told, 1);
    const QString aside = ini + QStringLiteral(".too-large");
    EXPECT_EQ(sha1Of(aside), digest);
    QFile::remove(aside);
    EXPECT_LT(QFileInfo(ini).size(), 1024 * 1024);
    EXPECT_EQ(platform::SettingsStore(ini).readText(QStringLiteral("Config"), QStringLiteral("GoodRun")),
              QStringLiteral("1"));
}

// After a settings file is set aside unread, the program says once under which name it lies and
// how to get the settings back, and claims nothing about how the last run ended: no countdown
// (the file's own marker read 1, but the store in its place holds none).
TEST(ProgramStart, ASettingsFileSetAsideBringsNoCountdown)
{
    const ProgramFolder folder;
    const QString ini = folder.dir + QStringLiteral("/q.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Config]\nGoodRun=1\nPolus=12\n" + QByteArray(platform::SettingsStore::kLargestFile, ';'));
    }
    platform::RecordingMessageSink boxes;
    platform::setMessageSink(&boxes);
    CountdownWatch watch;
    EXPECT_EQ(startAndClose(ini)->Polus, 72);
    watch.timer.stop();
    platform::setMessageSink(nullptr);
    EXPECT_EQ(watch.countdowns, 0);
    QStringList told;
    for (const auto& box : boxes.shown)
        if (box.text.contains(QStringLiteral("слишком велик"))) told << box.text;
    ASSERT_EQ(told.size(), 1);
    const QString aside = platform::SettingsStore::canonicalPath(ini) + QStringLiteral(".too-large");
    EXPECT_TRUE(told[0].contains(aside)) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("загрузив сохранённую конфигурацию (Настройка → Конфигурации)")))
        << told[0].toStdString();
    EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value("Config/GoodRun").toString(), QStringLiteral("1"));
}

// A session whose settings would take the file past its 4 MiB limit writes none of them: from
// the write that would pass it (here the set-up's save) to the end, the file stays as it was
// before that write, only its clean-exit marker back at 1, and when not even the start's own
// keys fit it is byte for byte what it was before the program started. The user is told once
// that this session's settings were not saved and what to do; the next start shows no
// countdown and runs on the settings of the file.
TEST(ProgramStart, ASessionWhoseSettingsWouldPassTheLimitWritesNoneAndSaysSoOnce)
{
    struct Case {
        const char* name;
        qint64 room;  // bytes short of the limit
        bool startFits;
    };
    for (const Case c : {Case{"the start's own keys fit", 2000, true}, Case{"nothing fits", 40, false}}) {
        SCOPED_TRACE(c.name);
        const ProgramFolder folder;
        const QString ini = folder.dir + QStringLiteral("/q.ini");
        QByteArray text = "[Config]\nGoodRun=1\nPolus=12\nStation=Saratov\n\n[Junk]\nNote=kept by hand\n";
        text +=
            ';' + QByteArray(platform::SettingsStore::kLargestFile - c.room - text.size() - 2, 'c') + '\n';
        {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(text), text.size());
        }
        platform::RecordingMessageSink boxes;
        platform::setMessageSink(&boxes);
        CountdownWatch watch;
        QByteArray started;
        {
            platform::SettingsStore store(ini);
            auto g = startProgram(store);
            frmMain window(*g, store);
            window.show();
            window.Form_Load();
            EXPECT_EQ(g->Polus, 12);
            started = readAll(ini);
            EXPECT_TRUE(started.contains("\nGoodRun=0\n"));
            // The user's changes, applied as the set-up dialogs apply them.
            g->StationName = QStringLiteral("Тальская ГЭС");
            g->Polus = 48;
            modMain::SaveConfigReg(*g, store);
            EXPECT_EQ(store.readText(QStringLiteral("Config"), QStringLiteral("Station")),
                      QStringLiteral("Тальская ГЭС"));
            window.close();
        }
        QByteArray expected = started;
        expected.replace("\nGoodRun=0\n", "\nGoodRun=1\n");
        EXPECT_EQ(readAll(ini), expected);
        if (!c.startFits) EXPECT_EQ(readAll(ini), text);
        QStringList told;
        for (const auto& box : boxes.shown)
            if (box.text.contains(QStringLiteral("Настройк")) && box.text.contains(QStringLiteral("МБ")))
                told << box.text;
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("Настройки этого сеанса не сохранены")))
            << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("Настройка → Конфигурации"))) << told[0].toStdString();

        const auto next = startAndClose(ini);
        EXPECT_EQ(next->Polus, 12);
        EXPECT_EQ(next->StationName, QStringLiteral("Saratov"));
        watch.timer.stop();
        platform::setMessageSink(nullptr);
        EXPECT_EQ(watch.countdowns, 0);
    }
}
