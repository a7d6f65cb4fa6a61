// The end of the program by the system (SIGTERM, SIGHUP, SIGINT) with a record held in memory that
// is not saved: nobody answers the close's question, so the record is written into a data file of
// the data folder (or of the next of the user's folders that takes it) before the close, the
// usage log names it and the next start tells the user once. The file is read back by the
// independent Python reader and compared with the memory. A file-size limit makes writes fail
// with their reason instead of ending the program.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSessionManager>
#include <QSettings>
#include <QTimer>

#include <csignal>
#include <iostream>
#include <memory>
#include <tuple>

#include "E140Simulator.h"
#include "FileSizeLimit.h"
#include "ReadOnlyDisk.h"
#include "RefusedWrites.h"
#include "Modules.h"
#include "RunFixture.h"
#include "TestSupport.h"
#include "files/modFile.h"
#include "mainwin/EndRequests.h"
#include "mainwin/FileCommands.h"
#include "mainwin/KeptRecords.h"
#include "model/RunState.h"
#include "model/modStart.h"
#include "settings/SettingsKeys.h"
#include "shell/DataFolder.h"
#include "shell/TerminationSignals.h"

using namespace runtest;
using testsupport::FileSizeLimit;
using Phase = modMain::RunState::Phase;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The data files in a folder.
QStringList dataFiles(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.qdl")}, QDir::Files, QDir::Name);
}

// An environment variable set for the span of a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value)
        : name_(name), before_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, before_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray before_;
    bool had_;
};

// The next start's texts: a kept file, one that could not be written, and the reason of a file
// past the file-size limit.
const QString kWritten = QStringLiteral("Программа была закрыта системой. Несохранённые данные записаны в файл:\r\n");
const QString kNotWritten =
    QStringLiteral("Программа была закрыта системой. Несохранённые данные не удалось записать в файл:\r\n");
const QString kTooLarge = QStringLiteral("файл слишком велик");

// The boxes of a start that name a path.
int boxesNaming(const std::vector<platform::MessageRequest>& boxes, const QString& path)
{
    int n = 0;
    for (const auto& box : boxes) n += box.text.contains(path) ? 1 : 0;
    return n;
}

class EndRequestTest : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        // A clean last run (no countdown) and no tip of the day.
        store->writeText(settingskeys::Config, settingskeys::GoodRun, QStringLiteral("1"));
        store->writeBool(settingskeys::Config, QStringLiteral("Advice"), false);
        w->Form_Load();
        ASSERT_TRUE(w->IsLoaded());
        g->DataSave = true;
        g->ReminderFileSave = true;
        g->PathFileData = dir + QStringLiteral("/earlier.qdl");
        store->writeText(QStringLiteral("Recent"), QStringLiteral("1"), g->PathFileData);
        store->writeText(settingskeys::Config, QStringLiteral("PathFileData"), g->PathFileData);
    }

    // A record in memory of channels 1, 3 and 6 streamed from the ramp; `stop` ends the
    // measurement through its command, else it still runs. With `failingStop` the module's stop
    // fails.
    void measure(bool stop, bool failingStop = false)
    {
        g->DataSave = true;  // a record saved before: no question at the start
        module("signal = ramp\nclock = virtual");
        if (failingStop) E140SimFailStep(E140StepRelease, 2);  // the revision query releases first
        streaming({1, 3, 6}, 2048, 512);
        pressRecord();
        ASSERT_EQ(w->run().phase(), Phase::Measuring);
        for (int b = 0; b < 5; ++b) feed(512 * 3);
        tick();
        if (!stop) return;
        pressRecord();
        tick();
        ASSERT_EQ(w->run().phase(), Phase::Idle);
        ASSERT_FALSE(g->DataSave);
    }

    // The system's request: the signal to this process (`times` times), then the event loop
    // until the main window has closed. False when it did not close within 20 seconds.
    bool endBy(int signal, int times = 1)
    {
        mainwin::CloseOnTerminationSignals(*w);
        auto* requests = w->findChild<platform::TerminationSignals*>();
        if (!requests || !requests->installed()) return false;
        for (int i = 0; i < times; ++i) ::raise(signal);
        return waitForTheClose();
    }

    bool waitForTheClose()
    {
        QElapsedTimer waited;
        waited.start();
        while (w->isVisible() && waited.elapsed() < 5 * 60 * 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return !w->isVisible();
    }

    // "" when the data file holds exactly the frames in memory of channels 1, 3 and 6 (read by
    // the independent reader); else what differs.
    std::string fileHoldsTheMemory(const QString& file)
    {
        const QString dump = storeDump(QStringLiteral("memory.i16"));
        if (dump.isEmpty()) return "no dump";
        const Oracle o = oracle({QStringLiteral("memory"), file, QStringLiteral("0,2,5"), QString::number(g->DataN), dump});
        return o.code == 0 ? std::string() : o.err + o.out;
    }

    // The next start of the program on the same settings and data folder.
    void startAgain()
    {
        // A window still open is closed as the user closes it (the clean-exit marker again).
        if (w->isVisible()) w->close();
        w.reset();
        boxes.shown.clear();
        w = std::make_unique<frmMain>(*g, *store);
        modules::RegisterAll(w->registry(), w->context());
        w->UpdateAvailability();
        w->Form_Load();
    }
};

struct EndCase {
    int signal;
    bool measuring;  // the request comes while the measurement runs
};

const char* signalName(int signal)
{
    return signal == SIGTERM ? "Term" : signal == SIGHUP ? "Hup" : "Int";
}

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << "SIG" << signalName(c.signal) << (c.measuring ? " while measuring" : "");
}

class EndRequestCases : public EndRequestTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndRequestCases, TheRecordIsKeptInTheDataFolderAndTheNextStartNamesIt)
{
    const EndCase c = GetParam();
    measure(!c.measuring);
    const QString before = g->PathFileData;
    // A second request while the first is handled changes nothing.
    ASSERT_TRUE(endBy(c.signal, 2));
    EXPECT_EQ(w->run().phase(), Phase::Idle);
    EXPECT_EQ(E140SimOpenInstances(), 0);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();

    const QStringList files = dataFiles(dir);
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Quandrell_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.qdl$"))
                    .match(files[0])
                    .hasMatch())
        << files[0].toStdString();
    const QString kept = dir + u'/' + files[0];
    EXPECT_EQ(fileHoldsTheMemory(kept), "");
    // Nothing else changed: the current file, the unsaved state, the recent files.
    EXPECT_EQ(g->PathFileData, before);
    EXPECT_FALSE(g->DataSave);
    EXPECT_EQ(settingsCheck({QStringLiteral("Config/GoodRun=1"), QStringLiteral("Recent/1=") + before,
                             QStringLiteral("Config/PathFileData=") + before}),
              "");
    // The log names the file before its "Off" line.
    const QString log = QString::fromUtf8(readAll(dir + QStringLiteral("/Quandrell.log")));
    const qsizetype saved = log.indexOf(QStringLiteral(", Save file: ") + kept + QStringLiteral("\"\r\n"));
    EXPECT_GE(saved, 0) << log.toStdString();
    EXPECT_GT(log.indexOf(QStringLiteral(", Off\r\n")), saved);

    // The next start tells where the record is, once.
    startAgain();
    ASSERT_EQ(boxesNaming(boxes.shown, kept), 1);
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("Программа была закрыта системой. Несохранённые данные записаны в файл:\r\n") + kept);
    EXPECT_EQ(boxes.shown[0].title, modText::TextMessage(5));
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbInformation);
    EXPECT_NE(g->PathFileData, kept);  // told of, not opened
    startAgain();
    EXPECT_EQ(boxesNaming(boxes.shown, kept), 0);
    EXPECT_TRUE(QFileInfo::exists(kept));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndRequestCases,
                         ::testing::Values(EndCase{SIGTERM, false}, EndCase{SIGHUP, false}, EndCase{SIGINT, false},
                                           EndCase{SIGTERM, true}, EndCase{SIGHUP, true}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return std::string(signalName(info.param.signal)) +
                                    (info.param.measuring ? "WhileMeasuring" : "Idle");
                         });

// The record is kept only where it is held in memory, not saved, and only when it holds samples;
// whether the reminder "Напоминать о сохранении" is on does not matter (it spares the user the
// question; nobody chose to drop the data). Keeping it changes nothing but the new file, the log
// and the list for the next start.
TEST_F(EndRequestTest, OnlyAnUnsavedRecordInMemoryIsKeptAndNothingElseChanges)
{
    measure(true);
    const QDateTime at(QDate(2024, 12, 10), QTime(15, 17, 3));
    struct Case {
        const char* what;
        void (*set)(modMain::GlobalState&);
    };
    const Case nothing[] = {
        {"saved", [](modMain::GlobalState& s) { s.DataSave = true; }},
        {"a continuous record", [](modMain::GlobalState& s) { s.ModeRec = 0; }},
        {"no frame", [](modMain::GlobalState& s) { s.DataN = 0; }},
        {"no channel", [](modMain::GlobalState& s) { s.ChannelOn.fill(0); }},
    };
    const auto unsaved = std::tuple(g->DataSave, g->ModeRec, g->DataN, g->ChannelOn);
    for (const Case& c : nothing) {
        c.set(*g);
        EXPECT_TRUE(mainwin::KeepRecordAtEnd(*g, *store, at).isEmpty()) << c.what;
        std::tie(g->DataSave, g->ModeRec, g->DataN, g->ChannelOn) = unsaved;
    }
    EXPECT_TRUE(dataFiles(dir).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(platform::keptRecordsListPath()));

    store->sync();
    const QByteArray settings = readAll(store->path());
    const auto header = modFile::Records().FileHeader;
    const int32_t version = g->FileVersionMinor = 7;  // as read from an older file
    g->ReminderFileSave = false;
    const QString first = mainwin::KeepRecordAtEnd(*g, *store, at);
    EXPECT_EQ(first, dir + QStringLiteral("/Quandrell_2024-12-10_15-17-03.qdl"));
    EXPECT_EQ(fileHoldsTheMemory(first), "");
    // A second end in the same second takes a name of its own and leaves the first file.
    const QByteArray firstBytes = readAll(first);
    g->ReminderFileSave = true;
    const QString second = mainwin::KeepRecordAtEnd(*g, *store, at);
    EXPECT_EQ(second, dir + QStringLiteral("/Quandrell_2024-12-10_15-17-03_2.qdl"));
    EXPECT_EQ(readAll(first), firstBytes);

    store->sync();
    EXPECT_EQ(readAll(store->path()), settings);
    EXPECT_EQ(g->FileVersionMinor, version);
    EXPECT_TRUE(modFile::Records().FileHeader == header);
    EXPECT_FALSE(g->DataSave);
    EXPECT_EQ(g->PathFileData, dir + QStringLiteral("/earlier.qdl"));
    EXPECT_TRUE(boxes.shown.empty());
    // Both are told of at the next start, in one box.
    mainwin::TellRecordsKeptAtEnd(*store);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxesNaming(boxes.shown, first), 1);
    EXPECT_EQ(boxesNaming(boxes.shown, second), 1);
}

// The empty store the start leaves (as the recording set-up's Apply does) holds nothing to lose:
// an end by the system keeps no file of it, and the next start tells of none.
TEST_F(EndRequestTest, TheEmptyStoreOfTheStartIsNotKept)
{
    g->DataSave = false;
    g->ModeRec = 1;
    ASSERT_GT(g->DataN, 0);
    ASSERT_TRUE(w->events().storeEmpty());
    ASSERT_TRUE(endBy(SIGTERM));
    EXPECT_TRUE(dataFiles(dir).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(platform::keptRecordsListPath()));
    startAgain();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
}

// A file that cannot be written (here: larger than the process may write, as on a full disk)
// leaves no file, not even half of one, in any folder tried; the log and the next start say so
// with the reason, and the end goes on. The limit is met as the program meets it: SIGXFSZ from
// its default action, handled by the program's own start-up step.
TEST_F(EndRequestTest, AFileThatCannotBeWrittenIsLoggedAndToldWithItsReason)
{
    measure(true);
    const QDateTime at(QDate(2024, 12, 10), QTime(15, 17, 3));
    const QString path = dir + QStringLiteral("/Quandrell_2024-12-10_15-17-03.qdl");
    const ScopedEnv userFolders("XDG_DATA_HOME", dir + QStringLiteral("/xdg"));
    QString kept;
    {
        const FileSizeLimit limit(16384);  // the log and the list fit, a header does not
        ASSERT_TRUE(limit.set());
        kept = mainwin::KeepRecordAtEnd(*g, *store, at);
    }

    EXPECT_TRUE(kept.isEmpty());
    for (const QString& folder : {dir, platform::userDataFolder()})
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("Quandrell_*")}, QDir::Files | QDir::Hidden), QStringList())
            << folder.toStdString();
    const QString log = QString::fromUtf8(readAll(dir + QStringLiteral("/Quandrell.log")));
    EXPECT_TRUE(log.contains(QStringLiteral(", Save file failed: ") + path + QStringLiteral(", "))) << log.toStdString();

    mainwin::TellRecordsKeptAtEnd(*store);
    ASSERT_EQ(boxes.shown.size(), 1u);
    const QString named = kNotWritten + path + QStringLiteral("\r\n");
    EXPECT_TRUE(boxes.shown[0].text.startsWith(named)) << boxes.shown[0].text.toStdString();
    EXPECT_GT(boxes.shown[0].text.size(), named.size());  // the reason follows
    EXPECT_TRUE(boxes.shown[0].text.contains(kTooLarge)) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);
    mainwin::TellRecordsKeptAtEnd(*store);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// Where the data folder cannot take the record (removed here), it goes to the next of the user's
// folders that does: the user's data folder (made when missing), then the settings file's folder.
// The list for the next start goes beside it; where no folder takes the record nor the list,
// the settings carry the failure. The next start looks in every folder and tells it once.
TEST_F(EndRequestTest, TheRecordGoesToTheNextFolderThatTakesIt)
{
    measure(true);
    const QDateTime at(QDate(2024, 12, 10), QTime(15, 17, 3));
    const QString name = QStringLiteral("/Quandrell_2024-12-10_15-17-03.qdl");
    enum Where { UserFolder, SettingsFolder, Nowhere };
    struct Case {
        const char* what;
        bool userFolderCanBeMade;
        rlim_t limit;  // a file-size limit, 0 for none
        Where where;
    };
    const Case cases[] = {
        {"the data folder removed", true, 0, UserFolder},
        {"and no user's data folder can be made", false, 0, SettingsFolder},
        {"and nothing as large as the record can be written", false, 16384, Nowhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = dir + u'/' + QString::number(&c - cases);
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/settings")));
        // A file where the user's data folder's parent belongs: no folder can be made there.
        QFile(base + QStringLiteral("/file")).open(QIODevice::WriteOnly);
        const QString xdg = c.userFolderCanBeMade ? QStringLiteral("/xdg") : QStringLiteral("/file/xdg");
        const ScopedEnv userFolders("XDG_DATA_HOME", base + xdg);
        platform::SettingsStore settings(base + QStringLiteral("/settings/q.ini"));
        const QString dataFolder = base + QStringLiteral("/removed");
        platform::setDataFolderOverride(dataFolder);
        const QString userFolder = platform::userDataFolder();
        const QString settingsFolder = base + QStringLiteral("/settings");
        // Where nothing is written, a folder stands where the settings folder's list belongs.
        if (c.where == Nowhere) {
            ASSERT_TRUE(QDir().mkpath(platform::keptRecordsListPath(settingsFolder)));
        }
        QString kept;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.limit) limit = std::make_unique<FileSizeLimit>(c.limit);
            kept = mainwin::KeepRecordAtEnd(*g, settings, at);
        }
        EXPECT_FALSE(QFileInfo::exists(dataFolder));  // not made again

        const QString folder = c.where == UserFolder ? userFolder : settingsFolder;
        if (c.where == Nowhere) {
            EXPECT_TRUE(kept.isEmpty());
            EXPECT_TRUE(dataFiles(settingsFolder).isEmpty());
            EXPECT_TRUE(settings.contains(QStringLiteral("Config"), QStringLiteral("KeptRecords")));
            // In the file as the close saves it.
            settings.sync();
            EXPECT_EQ(QSettings(settings.filePath(), QSettings::IniFormat).value("Config/KeptRecords").toString(),
                      settings.readText(QStringLiteral("Config"), QStringLiteral("KeptRecords")));
        } else {
            EXPECT_EQ(kept, folder + name);
            EXPECT_EQ(fileHoldsTheMemory(kept), "");
            EXPECT_TRUE(QFileInfo(platform::keptRecordsListPath(folder)).isFile());
            EXPECT_FALSE(settings.contains(QStringLiteral("Config"), QStringLiteral("KeptRecords")));
        }

        // The next start, with the program's data folder back in place.
        platform::setDataFolderOverride(dir);
        boxes.shown.clear();
        mainwin::TellRecordsKeptAtEnd(settings);
        ASSERT_EQ(boxes.shown.size(), 1u);
        const QString& text = boxes.shown[0].text;
        if (c.where == Nowhere) {
            // Every folder tried, each with its reason.
            EXPECT_TRUE(text.startsWith(kNotWritten + dataFolder + name + QStringLiteral("\r\n")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(userFolder + name + QStringLiteral("\r\n"))) << text.toStdString();
            EXPECT_TRUE(text.contains(settingsFolder + name + QStringLiteral("\r\n") + kTooLarge))
                << text.toStdString();
            EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);
            EXPECT_FALSE(settings.contains(QStringLiteral("Config"), QStringLiteral("KeptRecords")));
        } else {
            EXPECT_EQ(text, kWritten + kept);
            EXPECT_FALSE(QFileInfo::exists(platform::keptRecordsListPath(folder)));
        }
        mainwin::TellRecordsKeptAtEnd(settings);
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
}

// A user's data folder that cannot be made or written says why as the system tells it: a
// read-only disk, or no permission, not a missing folder. Where no folder takes the record, the
// reasons also go to standard error, and so does the note for the next start when not even the
// settings file takes it.
TEST_F(EndRequestTest, AUserFolderThatRefusesTheRecordIsToldWithTheSystemsReason)
{
    measure(true);
    const QDateTime at(QDate(2024, 12, 10), QTime(15, 17, 3));
    const QString name = QStringLiteral("/Quandrell_2024-12-10_15-17-03.qdl");
    const QString kReadOnly = QStringLiteral("диск доступен только для чтения");
    struct Case {
        const char* what;
        QStringList onDisk;   // folders made on the read-only disk
        bool settingsOnDisk;  // the settings file on the read-only disk too
        bool refused;         // the user's data folder below a folder without permission instead
        QString reason;       // why the user's data folder took no record
    };
    const Case cases[] = {
        {"not made on a read-only disk", {}, false, false, kReadOnly},
        {"on a read-only disk, the settings too", {QStringLiteral("Quandrell")}, true, false, kReadOnly},
        {"not made without permission", {}, false, true, QStringLiteral("нет прав доступа")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = dir + QStringLiteral("/refused") + QString::number(&c - cases);
        const QString settingsFolder = base + QStringLiteral("/settings");
        ASSERT_TRUE(QDir().mkpath(settingsFolder));
        const testsupport::ReadOnlyDisk disk(base + QStringLiteral("/disk"), c.onDisk);
        if (!c.refused && !disk.made()) {
            std::cout << "[ SKIPPED  ] " << c.what << ": no read-only disk can be mounted here\n";
            continue;
        }
        const ScopedEnv userFolders("XDG_DATA_HOME",
                                    c.refused ? testsupport::unwritableFolder(base) : base + QStringLiteral("/disk"));
        const QString userFolder = platform::userDataFolder();
        const QString dataFolder = base + QStringLiteral("/removed");
        platform::setDataFolderOverride(dataFolder);
        const QString settingsFile =
            (c.settingsOnDisk ? base + QStringLiteral("/disk") : settingsFolder) + QStringLiteral("/q.ini");
        platform::SettingsStore settings(settingsFile);
        // The settings file's folder takes no record (the limit) nor a list (a folder in its place).
        ASSERT_TRUE(c.settingsOnDisk || QDir().mkpath(platform::keptRecordsListPath(settingsFolder)));
        testing::internal::CaptureStderr();
        {
            const FileSizeLimit limit(16384);
            EXPECT_TRUE(mainwin::KeepRecordAtEnd(*g, settings, at).isEmpty());
        }
        const QString said = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());

        const QString attempt = userFolder + name + QStringLiteral(": ") + c.reason;
        EXPECT_TRUE(said.contains(QStringLiteral("Quandrell: несохранённые данные не удалось записать в файл: ") +
                                  dataFolder + name + QStringLiteral(": файл или папка не найдены; ") + attempt))
            << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("Quandrell: запись для следующего запуска о несохранённых данных не "
                                               "удалось сохранить")),
                  c.settingsOnDisk)
            << said.toStdString();
        if (c.settingsOnDisk) {
            EXPECT_TRUE(said.contains(kReadOnly + QStringLiteral(" (") + base + QStringLiteral("/disk)")))
                << said.toStdString();
        } else {
            // The next start tells it with the same reasons.
            platform::setDataFolderOverride(dir);
            boxes.shown.clear();
            mainwin::TellRecordsKeptAtEnd(settings);
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_TRUE(boxes.shown[0].text.contains(userFolder + name + QStringLiteral("\r\n") + c.reason))
                << boxes.shown[0].text.toStdString();
        }
        platform::setDataFolderOverride(dir);
    }
}

// A Save that the file-size limit cuts short (SIGXFSZ from its default action, handled by the
// program's own start-up step) is reported with its reason and leaves no file; the record stays
// unsaved and the program goes on: the next Save writes it.
TEST_F(EndRequestTest, ASaveCutShortByAFileSizeLimitIsReportedAndTheProgramGoesOn)
{
    measure(true);
    QStringList answers;
    w->files().SetFileDialog([&answers](const FileDialogRequest&) {
        return answers.isEmpty() ? QString() : answers.takeFirst();
    });
    const QString target = dir + QStringLiteral("/saved.qdl");
    const QString before = g->PathFileData;
    boxes.shown.clear();
    answers = {target};
    {
        const FileSizeLimit limit(16384);
        ASSERT_TRUE(limit.set());
        w->Click(QStringLiteral("mnuFileSave"));
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(target)) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains(kTooLarge)) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*saved*")}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(g->DataSave);
    EXPECT_EQ(g->PathFileData, before);

    answers = {target};
    w->Click(QStringLiteral("mnuFileSave"));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(g->DataSave);
    EXPECT_EQ(g->PathFileData, target);
    EXPECT_EQ(fileHoldsTheMemory(target), "");
}

// The next start passes over what no end wrote: a file the user has removed since, and lines
// that are no entry.
TEST(KeptRecordsText, RemovedFilesAndForeignLinesAreNotTold)
{
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    const QString present = dir + QStringLiteral("/a.qdl");
    QFile(present).open(QIODevice::WriteOnly);
    const QByteArray list = "{\"path\":\"" + present.toUtf8() + "\"}\n" + "{\"path\":\"" + dir.toUtf8() +
                            "/gone.qdl\"}\n" + "not json\n{\"other\":1}\n\n";
    const mainwin::KeptRecordsNotice notice = mainwin::KeptRecordsText(list);
    EXPECT_EQ(notice.text,
              QStringLiteral("Программа была закрыта системой. Несохранённые данные записаны в файл:\r\n") + present);
    EXPECT_FALSE(notice.failed);
    EXPECT_TRUE(mainwin::KeptRecordsText("{\"path\":\"/x/gone.qdl\"}\ngarbage").text.isEmpty());
}

// The request's close waits for nobody: a box open when it comes (the unsaved-data question of
// "Открыть ...") is cancelled, and one that the close itself opens (the failed stop of the
// measurement reports its code) is cancelled too. The record is kept either way. The boxes are
// real windows here.
TEST_F(EndRequestTest, BoxesOpenAtTheRequestOrOpenedByItsCloseAreCancelled)
{
    platform::WidgetMessageSink realBoxes;
    platform::setMessageSink(&realBoxes);
    // A box still open after 15 seconds fails the test instead of holding it.
    bool stuck = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&stuck] {
        stuck = true;
        while (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
    });

    for (const bool failingStop : {false, true}) {
        SCOPED_TRACE(failingStop ? "a failed stop" : "the question of Open");
        if (failingStop) {
            platform::setMessageSink(&boxes);  // the start's notice of the first case
            startAgain();
            platform::setMessageSink(&realBoxes);
            measure(false, true);
            watchdog.start(15000);
            EXPECT_TRUE(endBy(SIGTERM));
        } else {
            measure(true);
            mainwin::CloseOnTerminationSignals(*w);
            QTimer::singleShot(200, [] { ::raise(SIGTERM); });
            watchdog.start(15000);
            w->Click(QStringLiteral("mnuFileOpen"));  // returns once the request has answered No
            EXPECT_TRUE(waitForTheClose());
        }
        watchdog.stop();
        EXPECT_FALSE(stuck);
        EXPECT_EQ(dataFiles(dir).size(), failingStop ? 2 : 1);
    }
    platform::setMessageSink(&boxes);
}

// A request that comes while a file opens (here while the open shows its notice, as a file
// handed over by a second copy does just before a shutdown) ends the program once the open is
// done: the open is not cut short with its windows closed under it, and nothing is shown once
// the main window has closed, which would keep a process without windows running.
TEST_F(EndRequestTest, ARequestDuringAnOpenEndsTheProgramOnceTheOpenHasRun)
{
    const QString path = dir + QStringLiteral("/handed over.qdl");
    writeContinuousRecord(path, {1, 3}, 2000, 3000, 0, [](int c, int64_t n) { return static_cast<int16_t>(c * 100 + n % 50); });
    g->DataSave = true;
    mainwin::CloseOnTerminationSignals(*w);

    // The signal as the open's notice comes up; every window shown from the main window's close on.
    struct Watch : QObject {
        QWidget* main = nullptr;
        bool raised = false;
        bool closed = false;
        QStringList shownAfterClose;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            auto* widget = qobject_cast<QWidget*>(o);
            if (!widget || !widget->isWindow()) return false;
            if (e->type() == QEvent::Show && !raised && o->objectName() == QLatin1String("frmWarning")) {
                raised = true;
                ::raise(SIGTERM);
            } else if (e->type() == QEvent::Hide && o == main) {
                closed = true;
            } else if (e->type() == QEvent::Show && closed) {
                shownAfterClose << o->objectName();
            }
            return false;
        }
    } watch;
    watch.main = w.get();
    qApp->installEventFilter(&watch);

    g->PathFileData = path;
    const bool opened = w->OpenFile();
    const bool openWasWhole = w->isVisible() && !watch.closed;
    const bool requestDuringOpen = w->EndRequested();
    const bool ended = waitForTheClose();
    qApp->removeEventFilter(&watch);

    ASSERT_TRUE(watch.raised) << "the open showed no notice";
    EXPECT_TRUE(requestDuringOpen) << "the request did not reach the program during the open";
    EXPECT_TRUE(opened);
    EXPECT_TRUE(openWasWhole) << "the main window closed in the middle of the open";
    EXPECT_TRUE(ended);
    EXPECT_TRUE(watch.shownAfterClose.isEmpty()) << watch.shownAfterClose.join(u' ').toStdString();
    EXPECT_EQ(g->PathFileData, path);
    // The usage log: the open, then the end, and nothing after it.
    const QString log = QString::fromUtf8(readAll(dir + QStringLiteral("/Quandrell.log")));
    const qsizetype open = log.lastIndexOf(QStringLiteral("Open file: ") + path);
    EXPECT_GE(open, 0);
    EXPECT_TRUE(log.endsWith(QStringLiteral(", Off\r\n\"\r\n")));
    EXPECT_EQ(log.count(QStringLiteral(", Off\r\n")), 1);
    // The record opened is its file, saved: nothing is kept.
    EXPECT_EQ(dataFiles(dir), QStringList{QFileInfo(path).fileName()});
}

// ---- The desktop session's end (a logout through the session manager) ----------------------

const QString kStopped = QStringLiteral("Программа была закрыта системой.");

// The session manager's order to end, as it reaches the application.
void orderToEnd()
{
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
}

class SessionEndTest : public EndRequestTest {
protected:
    // The commit request, answered as the session manager lets it: how often the program asked
    // whether it may ask the user, and whether it cancelled the session's end.
    struct Answer {
        int interactionAsked = 0;
        int cancelled = 0;
    };
    // `sessionEnds`: a logout or a shutdown; else a checkpoint.
    Answer commit(bool allowsInteraction, bool sessionEnds = true)
    {
        Answer a;
        mainwin::AnswerSessionCommit(
            *w, sessionEnds,
            [&a, allowsInteraction] {
                ++a.interactionAsked;
                return allowsInteraction;
            },
            [&a] { ++a.cancelled; });
        return a;
    }

    QString log() { return QString::fromUtf8(readAll(dir + QStringLiteral("/Quandrell.log"))); }
};

struct CommitCase {
    const char* what;
    bool interaction;  // the session manager lets the program ask the user
    bool reminder;     // "Напоминать о сохранении"
    int answer;        // to the unsaved-data question, 0 when none is expected
};

void PrintTo(const CommitCase& c, std::ostream* os)
{
    *os << c.what;
}

class SessionCommitCases : public SessionEndTest, public ::testing::WithParamInterface<CommitCase> {};

// Where nobody may answer, the unsaved record is kept at once; where the user may, the close's
// question is asked (only when the close would ask it) and Yes lets the logout go on, which keeps
// the record too. The order to end that follows closes the program as a request of the system:
// no further question, the same file written again with the record as it is then, the
// clean-exit marker and the "Off" line. The next start names the file once.
TEST_P(SessionCommitCases, TheRecordIsKeptAndTheOrderToEndClosesCleanly)
{
    const CommitCase c = GetParam();
    measure(true);
    g->ReminderFileSave = c.reminder;
    mainwin::FollowTheSession(*w);
    if (c.answer) boxes.answers.push_back(c.answer);

    const Answer a = commit(c.interaction);
    EXPECT_EQ(a.cancelled, 0);
    EXPECT_EQ(a.interactionAsked, c.reminder ? 1 : 0);  // asked only with something to ask
    ASSERT_EQ(boxes.shown.size(), c.answer ? 1u : 0u);
    if (c.answer) {
        EXPECT_EQ(boxes.shown[0].text, modText::TextMessage(2));
        EXPECT_EQ(boxes.shown[0].title, modText::TextMessage(5));
        EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);
    }
    // The program goes on with the record unsaved; the record is in a file of its own already.
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(g->DataSave);
    QStringList files = dataFiles(dir);
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    const QString kept = dir + u'/' + files[0];
    EXPECT_EQ(fileHoldsTheMemory(kept), "");
    EXPECT_EQ(log().count(QStringLiteral(", Save file: ") + kept), 1);

    // The record changes before the session manager orders the end.
    g->DataSignal[0] = static_cast<int16_t>(g->DataSignal[0] + 1);
    boxes.shown.clear();
    orderToEnd();
    ASSERT_TRUE(waitForTheClose());
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    files = dataFiles(dir);
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    EXPECT_EQ(fileHoldsTheMemory(kept), "");
    EXPECT_EQ(settingsCheck({QStringLiteral("Config/GoodRun=1")}), "");
    const QString text = log();
    EXPECT_EQ(text.count(QStringLiteral(", Save file: ") + kept), 2);
    EXPECT_TRUE(text.endsWith(QStringLiteral(", Off\r\n\"\r\n"))) << text.toStdString();

    startAgain();
    ASSERT_EQ(boxesNaming(boxes.shown, kept), 1);
    EXPECT_EQ(boxes.shown[0].text, kWritten + kept);
    startAgain();
    EXPECT_EQ(boxesNaming(boxes.shown, kept), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, SessionCommitCases,
                         ::testing::Values(CommitCase{"NobodyMayAnswer", false, true, 0},
                                           CommitCase{"AnsweredYes", true, true, platform::MrYes},
                                           CommitCase{"ReminderOff", true, false, 0}),
                         [](const ::testing::TestParamInfo<CommitCase>& info) { return info.param.what; });

// No to the question, and a close that would be refused (a measurement runs), cancel the logout
// where the user may answer; nothing is written and the program goes on as it was. Where nobody
// may answer a running measurement is left to the order to end, which stops it and keeps the
// record.
TEST_F(SessionEndTest, NoOrARunningMeasurementCancelsTheLogoutWhereTheUserMayAnswer)
{
    mainwin::FollowTheSession(*w);
    measure(true);
    boxes.answers.push_back(platform::MrNo);
    Answer a = commit(true);
    EXPECT_EQ(a.cancelled, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, modText::TextMessage(2));

    boxes.shown.clear();
    measure(false);
    a = commit(true);
    EXPECT_EQ(a.cancelled, 1);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(w->run().phase(), Phase::Measuring);
    EXPECT_TRUE(dataFiles(dir).isEmpty());

    a = commit(false);
    EXPECT_EQ(a.cancelled, 0);
    EXPECT_EQ(w->run().phase(), Phase::Measuring);
    EXPECT_TRUE(dataFiles(dir).isEmpty());
    orderToEnd();
    ASSERT_TRUE(waitForTheClose());
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(w->run().phase(), Phase::Idle);
    const QStringList files = dataFiles(dir);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(fileHoldsTheMemory(dir + u'/' + files[0]), "");
    EXPECT_EQ(settingsCheck({QStringLiteral("Config/GoodRun=1")}), "");

    startAgain();
    EXPECT_EQ(boxesNaming(boxes.shown, dir + u'/' + files[0]), 1);
}

// A checkpoint (the session saved, nothing ends) asks nothing, keeps nothing and never fails the
// save, whether the user may be asked or not, with the measurement stopped or running; after the
// user's own close the next start tells of no end by the system.
TEST_F(SessionEndTest, ACheckpointAsksNothingAndKeepsNothing)
{
    mainwin::FollowTheSession(*w);
    measure(true);
    for (const bool measuring : {false, true}) {
        if (measuring) {
            // The start's own question about the unsaved record ("продолжить?") is answered Yes.
            pressRecord();
            tick();
            ASSERT_EQ(w->run().phase(), Phase::Measuring);
            boxes.shown.clear();
        }
        for (const bool interaction : {true, false}) {
            SCOPED_TRACE(std::string(measuring ? "measuring" : "stopped") + (interaction ? ", interaction" : ""));
            const Answer a = commit(interaction, false);
            EXPECT_EQ(a.interactionAsked, 0);
            EXPECT_EQ(a.cancelled, 0);
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
            EXPECT_TRUE(dataFiles(dir).isEmpty());
            EXPECT_TRUE(w->isVisible());
        }
    }
    pressRecord();
    tick();
    ASSERT_EQ(w->run().phase(), Phase::Idle);
    ASSERT_FALSE(g->DataSave);

    boxes.answers.push_back(platform::MrYes);
    w->close();
    ASSERT_FALSE(w->isVisible());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, modText::TextMessage(2));
    EXPECT_EQ(settingsCheck({QStringLiteral("Config/GoodRun=1")}), "");
    EXPECT_TRUE(dataFiles(dir).isEmpty());
    startAgain();
    EXPECT_EQ(boxesNaming(boxes.shown, kStopped), 0);
}

// The session's end kept the record, but the end did not come (another program cancelled the
// logout, or the session manager went away): the user's own close later withdraws its note, so the
// next start tells of no end by the system; the file stays, and a note an earlier run left for
// the next start is still told.
TEST_F(SessionEndTest, TheUsersOwnCloseAfterAnEndThatDidNotComeWithdrawsItsNote)
{
    mainwin::FollowTheSession(*w);
    measure(true);
    const QString earlier =
        mainwin::KeepRecordAtEnd(*g, *store, QDateTime(QDate(2024, 12, 10), QTime(15, 17, 3)));
    ASSERT_FALSE(earlier.isEmpty());

    for (const bool interaction : {false, true}) {
        SCOPED_TRACE(interaction ? "answered Yes" : "nobody may answer");
        if (interaction) boxes.answers.push_back(platform::MrYes);
        const Answer a = commit(interaction);
        EXPECT_EQ(a.cancelled, 0);
    }
    const QStringList files = dataFiles(dir);
    ASSERT_EQ(files.size(), 2) << files.join(u' ').toStdString();
    const QString kept = dir + u'/' + (dir + u'/' + files[0] == earlier ? files[1] : files[0]);

    boxes.shown.clear();
    boxes.answers.push_back(platform::MrYes);
    w->close();
    ASSERT_FALSE(w->isVisible());
    EXPECT_EQ(settingsCheck({QStringLiteral("Config/GoodRun=1")}), "");
    EXPECT_TRUE(QFileInfo(kept).isFile());

    startAgain();
    EXPECT_EQ(boxesNaming(boxes.shown, kept), 0);
    ASSERT_EQ(boxesNaming(boxes.shown, earlier), 1);
    EXPECT_EQ(boxes.shown[0].text, kWritten + earlier);
}

// The program answers the application's own commit request, and a saved record (or none) gives
// nothing to keep.
TEST_F(SessionEndTest, TheCommitRequestIsAnsweredAndASavedRecordLeavesNothingToKeep)
{
    EXPECT_FALSE(qApp->disconnect(SIGNAL(commitDataRequest(QSessionManager&)), w.get()));
    mainwin::FollowTheSession(*w);
    EXPECT_TRUE(qApp->disconnect(SIGNAL(commitDataRequest(QSessionManager&)), w.get()));

    measure(true);
    g->DataSave = true;
    const Answer a = commit(true);
    EXPECT_EQ(a.interactionAsked, 0);
    EXPECT_EQ(a.cancelled, 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(dataFiles(dir).isEmpty());
}

// The display lost: Qt reports the broken connection and ends the process at once. Just before,
// the record is kept, the clean-exit marker and the "Off" line are written; a running measurement's
// record is not (its state may be half-way), the marker is.
TEST_F(SessionEndTest, TheReportOfALostDisplayKeepsTheRecordAndMarksACleanEnd)
{
    for (const bool measuring : {false, true}) {
        SCOPED_TRACE(measuring ? "measuring" : "idle");
        if (measuring) startAgain();
        mainwin::FollowTheSession(*w);
        measure(!measuring);
        store->writeText(settingskeys::Config, settingskeys::GoodRun, QStringLiteral("0"));
        store->sync();
        const qsizetype offs = log().count(QStringLiteral(", Off\r\n"));
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        EXPECT_EQ(dataFiles(dir).size(), 1);  // the idle run's file, none for the measuring one
        EXPECT_EQ(settingsCheck({QStringLiteral("Config/GoodRun=1")}), "");
        EXPECT_EQ(log().count(QStringLiteral(", Off\r\n")), offs + 1);
        // Once: a second report writes nothing more.
        qWarning("The X11 connection broke: I/O error (code 1)");
        EXPECT_EQ(log().count(QStringLiteral(", Off\r\n")), offs + 1);
        if (measuring) pressRecord(), tick();
    }
}

}  // namespace
