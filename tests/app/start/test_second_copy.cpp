// A second copy of the real program, started while a first one runs: it hands its data file
// over through the settings store, asks the running copy to come to the front and ends, with
// no window, no log entry and no other setting. The running copy is this test process (its
// lock and socket) or a real first copy of the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <csignal>
#include <memory>

#include <signal.h>

#include "ProgramUnderTest.h"
#include "Names.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "frmMain.h"
#include "model/modDisplay.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"
#include "setup/StartRules.h"
#include "shell/DataFolder.h"
#include "shell/SingleInstance.h"
#include "ui/MessageBox.h"

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder of its own (the program, its libraries, settings, runtime folder, data).
struct ProgramSandbox {
    ProgramSandbox() : dir(QString::fromStdString(testsupport::makeTempDir()))
    {
        testsupport::qtApp();
        const QString bin = QString::fromStdString(testsupport::binDir());
        for (const char* file : {"Quandrell", "libQuandrell.so", "libLusbapi.so"})
            QFile::copy(bin + u'/' + QLatin1String(file), dir + u'/' + QLatin1String(file));
        QDir(dir).mkpath(QStringLiteral("runtime"));
        QDir(dir).mkpath(QStringLiteral("records/a folder"));
        QFile record(dir + QStringLiteral("/records/run 1.qdl"));
        record.open(QIODevice::WriteOnly);
        record.write("not much of a record, but a regular readable file");
    }

    QString ini() const { return dir + QStringLiteral("/q.ini"); }
    QString runtime() const { return dir + QStringLiteral("/runtime"); }
    QString record() const { return dir + QStringLiteral("/records/run 1.qdl"); }

    QProcessEnvironment environment() const
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUANDRELL_SETTINGS", ini());
        env.insert("QUANDRELL_MESSAGE_LOG", dir + QStringLiteral("/boxes.txt"));
        env.insert("QUANDRELL_E140", "none");
        env.insert("XDG_RUNTIME_DIR", runtime());
        env.insert("XDG_DATA_HOME", dir + QStringLiteral("/xdg"));
        return env;
    }

    // Runs a second copy with these arguments while the event loop of this process runs (the
    // running copy may be this process); returns its exit code.
    int runSecondCopy(const QStringList& arguments, QByteArray* output = nullptr) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(dir + QStringLiteral("/Quandrell"), arguments);
        EXPECT_TRUE(p.waitForStarted(30000));
        QElapsedTimer t;
        t.start();
        while (p.state() != QProcess::NotRunning && t.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            p.waitForFinished(20);
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        if (output) *output = p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitCode();
    }

    QString dir;
};

// The store's content: section/key -> text, as an INI reader sees it.
std::map<QString, QString> iniContent(const QString& path)
{
    QSettings s(path, QSettings::IniFormat);
    std::map<QString, QString> out;
    for (const QString& k : s.allKeys()) out[k] = s.value(k).toString();
    return out;
}

}  // namespace

TEST(HandOverPath, TheCommandLineNamesAnExistingRegularFileOrNothing)
{
    const ProgramSandbox box;
    const QString record = box.record();
    struct Case {
        QString commandLine;
        QString path;
    };
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
        {record, record},
        {QStringLiteral("  ") + record + QStringLiteral("  "), record},
        {u'"' + record + u'"', record},
        {QStringLiteral(" \"") + record + QStringLiteral("\" "), record},
        {u'"' + record, QString()},  // one leading quote: the path is not found
        {record + u'"', QString()},
        {QStringLiteral("\""), QString()},  // a lone quote
        {box.dir + QStringLiteral("/records/a folder"), QString()},
        {box.dir + QStringLiteral("/records/missing.qdl"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine.toStdString());
        EXPECT_EQ(setup::HandOverPath(c.commandLine), c.path);
    }
}

// The running copy is this process, holding the lock without listening: nothing can be raised,
// and the file is still handed over. Every case ends at once with 0, writes no log entry and
// shows no box, and leaves every other key of the store as it was.
TEST(SecondCopy, HandsTheFileOverAndTouchesNothingElse)
{
    const ProgramSandbox box;
    {
        platform::SettingsStore store(box.ini());
        store.writeText(QStringLiteral("Config"), QStringLiteral("GoodRun"), QStringLiteral("0"));
        store.writeText(QStringLiteral("Config"), QStringLiteral("Station"), QStringLiteral("Тальская ГЭС, ГА-2"));
        store.writeText(QStringLiteral("Recent"), QStringLiteral("1"), box.record());
        store.writeText(QStringLiteral("Channel"), QStringLiteral("Ku3"), QStringLiteral("7,5"));
    }
    platform::SingleInstance running(box.ini(), box.runtime());
    ASSERT_TRUE(running.acquire());

    struct Case {
        const char* name;
        QStringList arguments;
        QString handedOver;  // empty: the key is not written
    };
    const QString record = box.record();
    const QStringList words = record.split(u' ');
    const Case cases[] = {
        {"no argument", {}, QString()},
        {"quoted path", {u'"' + record + u'"'}, record},
        {"path in two arguments", words, record},
        {"leading quote only", {u'"' + record}, QString()},
        {"a folder", {box.dir + QStringLiteral("/records/a folder")}, QString()},
        {"a missing file", {box.dir + QStringLiteral("/records/none.qdl")}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QSettings s(box.ini(), QSettings::IniFormat);
            s.remove(QStringLiteral("Config/PathFileToOpen"));
        }
        auto before = iniContent(box.ini());
        QByteArray output;
        EXPECT_EQ(box.runSecondCopy(c.arguments, &output), 0);
        auto after = iniContent(box.ini());
        const auto handed = after.find(QStringLiteral("Config/PathFileToOpen"));
        if (c.handedOver.isEmpty()) {
            EXPECT_EQ(handed, after.end());
        } else {
            ASSERT_NE(handed, after.end());
            EXPECT_EQ(handed->second, c.handedOver);
            after.erase(handed);
        }
        EXPECT_EQ(after, before);
    }
    EXPECT_FALSE(QFile::exists(box.dir + QStringLiteral("/Quandrell.log")));
    EXPECT_FALSE(QFile::exists(box.dir + QStringLiteral("/xdg/Quandrell/Quandrell.log")));
    EXPECT_FALSE(QFile::exists(box.dir + QStringLiteral("/boxes.txt")));
}

// The running copy listens: a second copy brings its minimised main window back.
TEST(SecondCopy, RaisesTheRunningCopysWindow)
{
    const ProgramSandbox box;
    platform::SingleInstance running(box.ini(), box.runtime());
    ASSERT_TRUE(running.acquire());
    ASSERT_TRUE(running.listen());
    QWidget window;
    window.setWindowTitle(modMain::OutCaption());
    window.showMaximized();
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    int raises = 0;
    QObject::connect(&running, &platform::SingleInstance::raiseRequested, [&] {
        ++raises;
        platform::raiseWindow(&window);
    });
    EXPECT_EQ(box.runSecondCopy({box.record()}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(raises, 1, 10000);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isMaximized());  // restored to what it was, not to a small window
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QSettings(box.ini(), QSettings::IniFormat).value("Config/PathFileToOpen").toString(), box.record());
}

// A lock whose owner has ended is cleared: the next copy runs as the first one.
TEST(SecondCopy, AStaleLockIsCleared)
{
    const ProgramSandbox box;
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForStarted(10000));
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished(10000));
    {
        QFile lock(platform::instanceLockPath(box.runtime(), box.ini()));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(deadPid) + "\nQuandrell\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    platform::SingleInstance next(box.ini(), box.runtime());
    EXPECT_TRUE(next.acquire());
    platform::SingleInstance another(box.ini(), box.runtime());
    EXPECT_FALSE(another.acquire());
}

// Two real copies: the first runs, the second hands a data file over. The first opens it with
// its hand-over timer (the usage log shows the open) and keeps running.
TEST(SecondCopy, TheRunningProgramOpensTheHandedOverFile)
{
    {
        // The receiving side is the main window's hand-over timer.
        testsupport::ProgramUnderTest program;
        program.start();
        const bool timerBuilt = program.w->registry().hasCommand(names::TimerFileOpen);
        program.stop();
        if (!timerBuilt) GTEST_SKIP() << "the main window's hand-over timer is not built yet";
    }
    const ProgramSandbox box;
    QSettings(box.ini(), QSettings::IniFormat).setValue("Config/GoodRun", "1");
    QProcess first;
    first.setProcessEnvironment(box.environment());
    first.start(box.dir + QStringLiteral("/Quandrell"), {});
    ASSERT_TRUE(first.waitForStarted(30000));
    QElapsedTimer waited;
    waited.start();
    while (QSettings(box.ini(), QSettings::IniFormat).value("Config/GoodRun").toString() != "0" &&
           waited.elapsed() < 60000 && first.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().constData();

    EXPECT_EQ(box.runSecondCopy({u'"' + box.record() + u'"'}), 0);
    const QByteArray opened = (QStringLiteral(", Open file: ") + box.record()).toUtf8();
    waited.restart();
    while (!readAll(box.dir + QStringLiteral("/Quandrell.log")).contains(opened) && waited.elapsed() < 30000)
        QThread::msleep(100);
    EXPECT_TRUE(readAll(box.dir + QStringLiteral("/Quandrell.log")).contains(opened))
        << readAll(box.dir + QStringLiteral("/Quandrell.log")).constData();
    EXPECT_EQ(first.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
    // The log holds one "On" entry: the second copy wrote none.
    EXPECT_EQ(readAll(box.dir + QStringLiteral("/Quandrell.log")).count(", On\""), 1);
}
