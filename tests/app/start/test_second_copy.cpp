// A second copy of the real program, started while a first one runs: it hands its data file
// over through the settings store, asks the running copy to come to the front and ends, with
// no window, no log entry and no other setting. The running copy is this test process (its
// lock and socket) or a real first copy of the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <csignal>
#include <memory>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ProgramUnderTest.h"
#include "Names.h"
#include "QtTestApp.h"
#include "ReadOnlyDisk.h"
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

    // The program's environment: settings at `settings` (ini() when empty), the runtime folder
    // `runtimeDir` (runtime() when empty; none at all for "-").
    QProcessEnvironment environment(const QString& settings = QString(), const QString& runtimeDir = QString()) const
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUANDRELL_SETTINGS", settings.isEmpty() ? ini() : settings);
        env.insert("QUANDRELL_MESSAGE_LOG", dir + QStringLiteral("/boxes.txt"));
        env.insert("QUANDRELL_E140", "none");
        if (runtimeDir == u"-")
            env.remove("XDG_RUNTIME_DIR");
        else
            env.insert("XDG_RUNTIME_DIR", runtimeDir.isEmpty() ? runtime() : runtimeDir);
        env.insert("XDG_DATA_HOME", dir + QStringLiteral("/xdg"));
        return env;
    }

    // Runs a second copy with these arguments while the event loop of this process runs (the
    // running copy may be this process); returns its exit code. With taken, this process also
    // does what the running copy's hand-over timer does: it takes the path the second copy left
    // (reads and clears the key), which then ends; taken gets the path. A copy that has not ended
    // after minutes (it did not find the running one) is killed and gives -1.
    int runSecondCopy(const QStringList& arguments, QString* taken = nullptr) const
    {
        return runSecondCopy(arguments, environment(), taken);
    }
    int runSecondCopy(const QStringList& arguments, const QProcessEnvironment& env, QString* taken = nullptr,
                      const QString& workingDir = QString()) const
    {
        QProcess p;
        p.setProcessEnvironment(env);
        if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
        p.start(dir + QStringLiteral("/Quandrell"), arguments);
        EXPECT_TRUE(p.waitForStarted(30000));
        QElapsedTimer t;
        t.start();
        while (p.state() != QProcess::NotRunning && t.elapsed() < 5 * 60 * 1000) {  // only a hang
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            p.waitForFinished(20);
            if (taken && taken->isEmpty()) {
                platform::SettingsStore store(ini());
                *taken = store.readText(QStringLiteral("Config"), QStringLiteral("PathFileToOpen"));
                if (!taken->isEmpty()) store.writeText(QStringLiteral("Config"), QStringLiteral("PathFileToOpen"), QString());
            }
        }
        if (p.state() != QProcess::NotRunning) {
            ADD_FAILURE() << "the second copy did not end";
            p.kill();
            p.waitForFinished(300000);
            return -1;
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return p.exitCode();
    }

    // Starts the program as the first copy; true once it is up (its clean-exit marker reads 0).
    bool startFirstCopy(QProcess& first) const
    {
        first.setProcessEnvironment(environment());
        first.start(dir + QStringLiteral("/Quandrell"), {});
        if (!first.waitForStarted(30000)) return false;
        QElapsedTimer waited;
        waited.start();
        while (QSettings(ini(), QSettings::IniFormat).value("Config/GoodRun").toString() != "0" &&
               waited.elapsed() < 5 * 60 * 1000 && first.state() == QProcess::Running)
            QThread::msleep(50);
        return first.state() == QProcess::Running;
    }

    // Ends the first copy as the system does; it closes cleanly, and the usage log holds its one
    // "On" entry (a second copy writes none).
    void endFirstCopy(QProcess& first) const
    {
        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        ASSERT_TRUE(first.waitForFinished(300000));
        EXPECT_EQ(first.exitCode(), 0);
        EXPECT_EQ(log().count(", On\""), 1);
    }

    QByteArray log() const { return readAll(dir + QStringLiteral("/Quandrell.log")); }
    QByteArray openEntry() const { return (QStringLiteral(", Open file: ") + record()).toUtf8(); }

    // True once the usage log holds the text `times` times (given up only on a hang, after minutes).
    bool logHolds(const QByteArray& text, int times) const
    {
        QElapsedTimer waited;
        waited.start();
        while (log().count(text) < times && waited.elapsed() < 5 * 60 * 1000) QThread::msleep(100);
        return log().count(text) == times;
    }

    // A symbolic link `name` in the sandbox to target.
    QString link(const QString& target, const QString& name) const
    {
        const QString path = dir + u'/' + name;
        EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
        return path;
    }

    // A hard link `name` in the sandbox to the file target.
    QString hardLink(const QString& target, const QString& name) const
    {
        const QString path = dir + u'/' + name;
        EXPECT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
        return path;
    }

    QString dir;
};

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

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
// and the file is still handed over. Every case ends with 0 (with a file, once this process has
// taken it), writes no log entry and shows no box, and leaves every other key of the store as it
// was.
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
    platform::SingleInstance running(box.ini());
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
        QString taken;
        EXPECT_EQ(box.runSecondCopy(c.arguments, &taken), 0);
        EXPECT_EQ(taken, c.handedOver);
        auto after = iniContent(box.ini());
        const auto handed = after.find(QStringLiteral("Config/PathFileToOpen"));
        if (c.handedOver.isEmpty()) {
            EXPECT_EQ(handed, after.end());
        } else {
            ASSERT_NE(handed, after.end());
            EXPECT_EQ(handed->second, QString());  // taken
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
    platform::SingleInstance running(box.ini());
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
    QString taken;
    EXPECT_EQ(box.runSecondCopy({box.record()}, &taken), 0);
    QTRY_COMPARE_WITH_TIMEOUT(raises, 1, 300000);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isMaximized());  // restored to what it was, not to a small window
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(taken, box.record());
}

// Whatever path reaches the running copy's settings file, and from whatever session, a second
// copy finds the running one: it raises its window, hands its file over into that one file (the
// links stay links) and ends once it is taken.
TEST(SecondCopy, FindsTheRunningCopyThroughEveryPathToItsSettings)
{
    const ProgramSandbox box;
    QSettings(box.ini(), QSettings::IniFormat).setValue("Config/GoodRun", "0");
    const QString linkedFile = box.link(box.ini(), QStringLiteral("linked.ini"));
    const QString linkedFolder = box.link(box.dir, QStringLiteral("folder")) + QStringLiteral("/q.ini");
    ASSERT_TRUE(QDir().mkpath(box.dir + QStringLiteral("/elsewhere")));
    const QString hardLinked = box.hardLink(box.ini(), QStringLiteral("elsewhere/hard.ini"));
    const QString otherRuntime = box.dir + QStringLiteral("/other-runtime");
    ASSERT_TRUE(QDir().mkpath(otherRuntime));
    platform::SingleInstance running(box.ini());
    ASSERT_TRUE(running.acquire());
    ASSERT_TRUE(running.listen());
    int raises = 0;
    QObject::connect(&running, &platform::SingleInstance::raiseRequested, [&] { ++raises; });

    struct Case {
        const char* name;
        QString settings;
        QString runtime;
        QString workingDir;
    };
    const Case cases[] = {
        {"a link to the file", linkedFile, QString(), QString()},
        {"a link to its folder", linkedFolder, QString(), QString()},
        {"a relative path", QStringLiteral("folder/q.ini"), QString(), box.dir},
        {"another session's runtime folder", box.ini(), otherRuntime, QString()},
        {"a session without a runtime folder", linkedFile, QStringLiteral("-"), QString()},
        {"a hard link to the file", hardLinked, QString(), QString()},
        {"a hard link from another session", hardLinked, otherRuntime, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Through the store, which keeps the file one file under both its names.
        platform::SettingsStore(box.ini()).deleteKey(QStringLiteral("Config"),
                                                     QStringLiteral("PathFileToOpen"));
        const int before = raises;
        QString taken;
        EXPECT_EQ(box.runSecondCopy({box.record()}, box.environment(c.settings, c.runtime), &taken, c.workingDir), 0);
        QTRY_COMPARE_WITH_TIMEOUT(raises, before + 1, 300000);
        EXPECT_EQ(taken, box.record());
        EXPECT_EQ(QSettings(box.ini(), QSettings::IniFormat).value("Config/GoodRun").toString(), "0");
        EXPECT_TRUE(QFileInfo(linkedFile).isSymLink());
        EXPECT_EQ(inodeOf(hardLinked), inodeOf(box.ini()));
    }
    EXPECT_FALSE(QFile::exists(box.dir + QStringLiteral("/Quandrell.log")));
    EXPECT_FALSE(QFile::exists(box.dir + QStringLiteral("/boxes.txt")));
}

// The running copy's hold on its settings file follows the file when the store writes it anew
// (a new file renamed into place, or the first file made): a hard link made to it afterwards
// still reaches a file held by the running copy.
TEST(SecondCopy, TheRunningCopysHoldFollowsTheSettingsFileItWrites)
{
    for (const bool fileAtStart : {false, true}) {
        SCOPED_TRACE(fileAtStart ? "a settings file at the start" : "no settings file yet");
        const ProgramSandbox box;
        if (fileAtStart) QSettings(box.ini(), QSettings::IniFormat).setValue("Config/GoodRun", "1");
        platform::SingleInstance running(box.ini());
        ASSERT_TRUE(running.acquire());
        const ino_t before = inodeOf(box.ini());
        {
            platform::SettingsStore store(box.ini());
            store.writeText(QStringLiteral("Config"), QStringLiteral("GoodRun"), QStringLiteral("0"));
            store.sync();
        }
        ASSERT_NE(inodeOf(box.ini()), before);  // a new file took the old one's place
        const QString hard = box.hardLink(box.ini(), QStringLiteral("hard.ini"));
        platform::SingleInstance second(hard);
        EXPECT_FALSE(second.acquire());
    }
}

// A lock whose owner has ended is cleared: the next copy runs as the first one.
TEST(SecondCopy, AStaleLockIsCleared)
{
    const ProgramSandbox box;
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForStarted(10000));
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished(300000));
    {
        QFile lock(platform::instanceLockPath(box.ini()));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(deadPid) + "\nQuandrell\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    platform::SingleInstance next(box.ini());
    EXPECT_TRUE(next.acquire());
    platform::SingleInstance another(box.ini());
    EXPECT_FALSE(another.acquire());
}

// A start clears a hand-over that nobody waits on any more (a copy that left it was killed, or
// did not wait), and leaves one that a copy still waits on, reaching the settings by this name or
// by a hard link, for the hand-over timer.
TEST(SecondCopy, AStartClearsOnlyAHandOverNobodyWaitsOn)
{
    struct Case {
        const char* name;
        const char* waiting;  // the name the waiting copy reaches the settings by; none: nobody waits
    };
    const Case cases[] = {
        {"nobody waits", nullptr},
        {"a copy waits", "q.ini"},
        {"a copy waits through a hard link", "hard.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramSandbox box;
        {
            platform::SettingsStore store(box.ini());
            store.writeText(QStringLiteral("Config"), QStringLiteral("PathFileToOpen"), box.record());
        }
        const QString hard = box.hardLink(box.ini(), QStringLiteral("hard.ini"));
        std::unique_ptr<platform::SingleInstance> waiting;
        if (c.waiting) {
            waiting = std::make_unique<platform::SingleInstance>(box.dir + u'/' + QLatin1String(c.waiting));
            ASSERT_EQ(waiting->takeHandOverTurn(false), platform::SingleInstance::Turn::Taken);
        }
        platform::SingleInstance first(box.ini());
        ASSERT_TRUE(first.acquire());
        platform::SettingsStore store(box.ini());
        EXPECT_EQ(setup::ClearStaleHandOver(store, first), !c.waiting);
        EXPECT_EQ(platform::SettingsStore(hard).readText(QStringLiteral("Config"), QStringLiteral("PathFileToOpen")),
                  c.waiting ? box.record() : QString());
        // The turn is free again for the copies to come.
        if (waiting) waiting->releaseHandOverTurn();
        platform::SingleInstance next(box.ini());
        EXPECT_EQ(next.takeHandOverTurn(false), platform::SingleInstance::Turn::Taken);
    }
}

// Settings on a disk that cannot be written: no hand-over turn can be taken, and the copy hears
// why (the lock file and the system's reason) instead of running as if it held it.
TEST(SecondCopy, ATurnWhoseLockCannotBeMadeIsNotTaken)
{
    const ProgramSandbox box;
    const QString folder = box.dir + QStringLiteral("/read-only");
    const testsupport::ReadOnlyDisk disk(folder, {}, {QStringLiteral("q.ini")});
    if (!disk.made()) GTEST_SKIP() << "no read-only disk can be made here";
    platform::SingleInstance copy(folder + QStringLiteral("/q.ini"));
    EXPECT_EQ(copy.takeHandOverTurn(false), platform::SingleInstance::Turn::Unavailable);
    EXPECT_TRUE(copy.turnFailure().startsWith(platform::handOverLockPath(folder + QStringLiteral("/q.ini")) +
                                              QStringLiteral(": ")))
        << copy.turnFailure().toStdString();
    EXPECT_GT(copy.turnFailure().size(), platform::handOverLockPath(folder + QStringLiteral("/q.ini")).size() + 2);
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
    ASSERT_TRUE(box.startFirstCopy(first)) << first.readAllStandardError().constData();

    EXPECT_EQ(box.runSecondCopy({u'"' + box.record() + u'"'}), 0);
    EXPECT_TRUE(box.logHolds(box.openEntry(), 1)) << box.log().constData();
    EXPECT_EQ(first.state(), QProcess::Running);
    box.endFirstCopy(first);
}

// Two real copies on one settings file, the second reaching it by another name (a symbolic link
// to the file, or a hard link in another folder) and from another session: the second hands its
// file over and ends at once; the first opens it, shows no countdown and keeps the settings it
// runs with, and the file keeps its names.
TEST(SecondCopy, ASecondCopyThroughALinkedSettingsPathHandsOverAndEnds)
{
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "a hard link" : "a symbolic link");
        const ProgramSandbox box;
        {
            QSettings ini(box.ini(), QSettings::IniFormat);
            ini.setValue("Config/GoodRun", "1");
            ini.setValue("Config/Agregat", "3");
        }
        ASSERT_TRUE(QDir().mkpath(box.dir + QStringLiteral("/elsewhere")));
        const QString linked = hard ? box.hardLink(box.ini(), QStringLiteral("elsewhere/hard.ini"))
                                    : box.link(box.ini(), QStringLiteral("linked.ini"));
        const QString otherRuntime = box.dir + QStringLiteral("/other-runtime");
        ASSERT_TRUE(QDir().mkpath(otherRuntime));
        QProcess first;
        ASSERT_TRUE(box.startFirstCopy(first)) << first.readAllStandardError().constData();

        EXPECT_EQ(box.runSecondCopy({box.record()}, box.environment(linked, otherRuntime)), 0);
        EXPECT_TRUE(box.logHolds(box.openEntry(), 1)) << box.log().constData();
        EXPECT_EQ(first.state(), QProcess::Running);
        box.endFirstCopy(first);
        // One program ran, with the unit it started with, and ended cleanly.
        EXPECT_EQ(QSettings(box.ini(), QSettings::IniFormat).value("Config/Agregat").toString(), "3");
        EXPECT_EQ(QSettings(box.ini(), QSettings::IniFormat).value("Config/GoodRun").toString(), "1");
        if (hard)
            EXPECT_EQ(inodeOf(linked), inodeOf(box.ini()));
        else
            EXPECT_TRUE(QFileInfo(linked).isSymLink());
    }
}
