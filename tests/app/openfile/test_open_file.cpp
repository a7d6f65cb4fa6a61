// The open of any file through the main window (frmMain.OpenFile), the recent-file list, the
// hand-over of a file from a second copy, the channel import and the WAVE export, with the
// program's modules registered as the program registers them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

#include "AppTestContext.h"
#include "E140Simulator.h"
#include "Names.h"
#include "ProgramUnderTest.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "files/ChannelImport.h"
#include "files/FileHandOver.h"
#include "files/FileHooks.h"
#include "files/RecentFiles.h"
#include "files/frmImport.h"
#include "files/modFile.h"
#include "files/modFileWave.h"
#include "frmMain.h"
#include "mainwin/Launchers.h"
#include "mainwin/MenuTable.h"
#include "mainwin/StatusPanels.h"
#include "model/StateProcedures.h"
#include "model/modCopyHeader.h"
#include "model/modStart.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "shell/DataFolder.h"
#include "shell/SingleInstance.h"
#include "ui/MessageBox.h"

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A record in memory of the given channels (codes 100 x channel + frame), saved as an own data
// file at path through a state of its own.
// `adjust`, when given, changes the record before it is saved.
void writeRecord(const QString& path, std::initializer_list<int> channels, int32_t dataN, int16_t base = 0,
                 const std::function<void(modMain::GlobalState&)>& adjust = {})
{
    auto g = std::make_unique<modMain::GlobalState>();
    modMain::InitData(*g);
    for (int c : channels) {
        g->ChannelOn[modMain::ChannelSlot(c)] = 1;
        g->ChannelType[modMain::ChannelSlot(c)] = 5;
        g->ChannelPlace[modMain::ChannelSlot(c)] = S("ВГП");
        g->ChannelDirection[modMain::ChannelSlot(c)] = S("ЛБ");
        g->ChannelSens[modMain::ChannelSlot(c)] = 2.5f + c;
        for (int32_t f = 1; f <= dataN; ++f)
            g->DataSignal[modMain::FrameSlot(f, c)] = static_cast<int16_t>(base + 100 * c + f % 50);
        for (int j = 1; j <= 64; ++j) g->ProbeFreq[modMain::ProbeSlot(c, j)] = static_cast<float>(c * 1000 + j);
    }
    g->ActiveChannel = *channels.begin();
    g->ChannelView[modMain::ChannelSlot(g->ActiveChannel)] = 1;
    g->DataN = dataN;
    g->ModeRec = 2;
    g->FreqDesc = g->FreqDescR = 2000;
    g->StepDesc = 2000.0 / dataN;
    g->DurationRecord = dataN / 2000.0;
    g->FreqNominal = 125;
    g->FreqHarmonic1 = 125 / 60.0;
    g->Polus = 48;
    g->FreqSety = 50;
    g->BlockSizeFFT = g->BlockSizeFFTa = g->BlockSizeFFTr = 1048576;
    g->StationName = S("Красноярская");
    g->PathFileData = path;
    if (adjust) adjust(*g);
    modFile::DataFileRecords f;
    ASSERT_TRUE(modFile::SaveDataFile(*g, f));
}

// A continuous record (channels 2 and 7 at 20,000 Hz over both) of `frames` frames as a recording
// leaves it: the header, then the frames; frame n of channel index k holds solidCode(k, n).
int16_t solidCode(int k, std::int64_t n)
{
    return static_cast<int16_t>(((n * 7 + k * 501) % 20000) - 10000);
}

void writeContinuousRecord(const QString& path, std::int64_t frames)
{
    auto g = std::make_unique<modMain::GlobalState>();
    modMain::InitData(*g);
    for (int c : {2, 7}) {
        g->ChannelOn[modMain::ChannelSlot(c)] = 1;
        g->ChannelView[modMain::ChannelSlot(c)] = 1;
    }
    modMain::AccountChannelOnN(*g);
    g->ActiveChannel = 2;
    g->ModeRec = 0;
    g->FreqADC = 20000;
    g->Polus = 48;
    g->FreqSety = 50;
    modFile::DataFileRecords f;
    modFile::BuildHeader(*g, f);
    QFile::remove(path);
    ASSERT_TRUE(modFile::SaveHeader(f, path));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::Append));
    std::vector<int16_t> chunk;
    for (std::int64_t n = 0; n < frames;) {
        chunk.clear();
        for (int i = 0; i < 65536 && n < frames; ++i, ++n) {
            chunk.push_back(solidCode(1, n));
            chunk.push_back(solidCode(6, n));
        }
        ASSERT_EQ(out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<qint64>(chunk.size() * 2)),
                  static_cast<qint64>(chunk.size() * 2));
    }
}

// The main window of a started program, its modules registered, every box recorded.
class OpenFileTest : public ::testing::Test, protected testsupport::ProgramUnderTest {
protected:
    void SetUp() override
    {
        start({.library = &library, .beforeStart = [](platform::SettingsStore& settings) {
                   // A clean last run and no tip of the day: the load goes straight through.
                   settings.writeText(S("Config"), S("GoodRun"), S("1"));
                   settings.writeText(S("Config"), S("Advice"), S("False"));
               }});
        w->UpdateAvailability();
    }
    void TearDown() override { stop(); }

    bool open(const QString& path)
    {
        g->PathFileData = path;
        return w->OpenFile();
    }
    QString recent(int n) const { return store->readText(settingskeys::Recent, QString::number(n), QString()); }
    QAction* recentItem(int n) const
    {
        return w->menus().action(mainwin::IndexedName(S("mnuFileRecentFile"), n));
    }

    // Opens the record held in memory `first.qdl` (channels 1 and 3, 4096 frames) with its views
    // and saves it once over its own file: what a refused open must leave as it was.
    void openFirstRecord()
    {
        w->Form_Load();
        kept.path = dir + S("/first.qdl");
        writeRecord(kept.path, {1, 3}, 4096);
        ASSERT_TRUE(open(kept.path));
        w->files().SetFileDialog([this](const FileDialogRequest& r) {
            kept.requests.push_back(r);
            return kept.path;
        });
        boxes.answers = {platform::MrOk};
        w->Click(S("mnuFileSave"));
        kept.saved = readAll(kept.path);
        ASSERT_GT(kept.saved.size(), 23100);
        QApplication::processEvents();
        ASSERT_FALSE(w->mdiArea()->subWindowList().isEmpty());
        kept.views = w->mdiArea()->grab().toImage();
        kept.store.assign(g->DataSignal.begin(), g->DataSignal.end());
        kept.pathPanel = w->panels().panel(S("FileData"))->text();
        boxes.shown.clear();
    }

    // The open of `refused` told the user only that the file could not be read, and the record of
    // openFirstRecord is still the one in memory and in the views.
    void expectReadErrorAndFirstRecordKept(const QString& refused)
    {
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, S("Ошибка чтения файла данных:\n") + refused);
        EXPECT_EQ(boxes.shown[0].title, S("Открытие"));
        EXPECT_EQ(boxes.shown[0].icon(), platform::MbCritical);
        QApplication::processEvents();
        EXPECT_EQ(w->mdiArea()->grab().toImage(), kept.views) << "the views show the open record as before";
        EXPECT_EQ(g->PathFileData, kept.path);
        EXPECT_EQ(w->panels().panel(S("FileData"))->text(), kept.pathPanel);
        EXPECT_EQ(g->ModeRec, 2);
        EXPECT_EQ(g->DataN, 4096);
        EXPECT_EQ(w->menus().txtBlock()->text(), QString()) << "blocks of the refused record are offered";
        EXPECT_TRUE(std::equal(kept.store.begin(), kept.store.end(), g->DataSignal.begin()))
            << "the sample store changed";
    }

    // Save proposes the file of openFirstRecord; replaced, it holds the same bytes as before.
    void expectSaveWritesFirstRecord()
    {
        kept.requests.clear();
        boxes.shown.clear();
        boxes.answers = {platform::MrOk};
        w->Click(S("mnuFileSave"));
        ASSERT_EQ(kept.requests.size(), 1u);
        EXPECT_EQ(kept.requests[0].fileName, S("first.qdl"));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, S("Файл с таким именем уже существует. Заменить?"));
        EXPECT_TRUE(readAll(kept.path) == kept.saved) << "the saved file differs from the open record's";
    }

    // The environment of the real program started as a second copy of this process, the running
    // copy: its settings, a runtime folder of its own, its boxes written to boxes.txt.
    QProcessEnvironment secondCopyEnvironment() const
    {
        const QString runtime = dir + S("/runtime");
        QDir().mkpath(runtime);
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(S("QT_QPA_PLATFORM"), S("offscreen"));
        env.insert(S("QUANDRELL_SETTINGS"), store->path());
        env.insert(S("QUANDRELL_MESSAGE_LOG"), dir + S("/boxes.txt"));
        env.insert(S("QUANDRELL_E140"), S("none"));
        env.insert(S("XDG_RUNTIME_DIR"), runtime);
        return env;
    }

    apptest::RecordingLibrary library;
    struct {
        QString path;
        QByteArray saved;
        QImage views;
        std::vector<int16_t> store;
        QString pathPanel;
        std::vector<FileDialogRequest> requests;
    } kept;
};

}  // namespace

TEST_F(OpenFileTest, TheEndingPicksTheReaderAndARefusalStopsTheOpen)
{
    // "X.QDL": the own reader, then the whole open (marker detection, recompute).
    const QString upper = dir + S("/X.QDL");
    writeRecord(upper, {2, 5}, 256);
    ASSERT_TRUE(open(upper));
    EXPECT_EQ(g->DataN, 256);
    EXPECT_EQ(g->ChannelOnN, 2);
    EXPECT_TRUE(library.calls.contains(S("Otmetchick")));
    EXPECT_EQ(g->InitDirOpen, upper);
    EXPECT_EQ(store->readText(S("Config"), S("PathFileData"), QString()), upper);
    EXPECT_EQ(g->DataSignalFloat[modMain::FrameSlot(3, 5)], 503.0);

    // "a.txt": message 42 titled with message 5; the path is nevertheless the newest recent
    // file and in the usage log; nothing after the refusal runs.
    const QString text = dir + S("/a.txt");
    QFile(text).open(QIODevice::WriteOnly);
    library.calls.clear();
    boxes.shown.clear();
    g->SelectBegin = 7;
    EXPECT_FALSE(open(text));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, modText::TextMessage(42));
    EXPECT_EQ(boxes.shown[0].title, modText::TextMessage(5));
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);
    EXPECT_EQ(recent(1), text);
    EXPECT_EQ(recent(2), upper);
    EXPECT_TRUE(readAll(platform::logFilePath()).contains((S(", Open file: ") + text).toUtf8()));
    EXPECT_TRUE(library.calls.isEmpty()) << library.calls.join(u',').toStdString();
    EXPECT_EQ(g->SelectBegin, 7);
    EXPECT_EQ(g->PathFileData, upper) << "the path names the data in memory again";
    EXPECT_EQ(store->readText(S("Config"), S("PathFileData"), QString()), upper);
}

TEST_F(OpenFileTest, AWaveFileOpensAndTheExportWritesItsOwnPath)
{
    const QString source = dir + S("/record.qdl");
    writeRecord(source, {2, 5}, 300);
    ASSERT_TRUE(open(source));
    const QString wav = dir + S("/export.wav");
    w->files().SetFileDialog([wav](const FileDialogRequest&) { return wav; });
    w->Click(S("mnuFileExport"));
    EXPECT_EQ(g->PathFileData, source);
    ASSERT_TRUE(QFile::exists(wav));

    // The exported file opens as a two-channel record, channel 2's codes first.
    ASSERT_TRUE(open(wav));
    EXPECT_EQ(g->ChannelOnN, 2);
    EXPECT_EQ(g->DataN, 512);
    EXPECT_EQ(g->DataSignal[modMain::FrameSlot(1, 1)], 201);
    EXPECT_EQ(g->DataSignal[modMain::FrameSlot(1, 2)], 501);

    // A record without a switched-on channel is not exported.
    g->ChannelOn.fill(0);
    QFile::remove(wav);
    boxes.shown.clear();
    w->Click(S("mnuFileExport"));
    EXPECT_FALSE(QFile::exists(wav));
    ASSERT_EQ(boxes.shown.size(), 1u);
}

// A 64 MiB record that another program cuts short while it is read (a copy still running, a
// share that goes away): the user is told that the file could not be read, and that is all that
// happens. The views show the open record as before, its path stays, the store holds its
// samples, and a Save over its file writes the same bytes as before the failed open.
TEST_F(OpenFileTest, ARecordCutShortWhileItIsReadLeavesTheOpenRecordAsItWas)
{
    const QString big = dir + S("/big.qdl");
    writeRecord(big, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                      17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32},
                1048576);
    const std::int64_t header = 23100, samples = std::int64_t{64} << 20;
    ASSERT_EQ(QFile(big).size(), header + samples);
    openFirstRecord();

    // The last channel's run loses its second half: the frames before that point are read whole
    // before the read meets the cut.
    files::setBeforeSamplesRead([&big, header, samples](const QString&) {
        ASSERT_EQ(::truncate(QFile::encodeName(big).constData(), header + samples - samples / 64), 0);
    });
    EXPECT_FALSE(open(big));
    files::setBeforeSamplesRead({});
    expectReadErrorAndFirstRecordKept(big);
    expectSaveWritesFirstRecord();
}

// A continuous record that another program cuts short while it is opened, after the open took its
// length: once refused as a record held in memory is refused when cut while it is read, never
// shown as a block of zeros. The record shown before stays: its samples, its path, its views and
// a later Save. The same record whole opens at its first block of three.
TEST_F(OpenFileTest, AContinuousRecordCutWhileItIsOpenedIsRefused)
{
    openFirstRecord();
    const QString solid = dir + S("/solid.qdl");
    constexpr std::int64_t header = 23100, frameBytes = 4, block = 1048576;
    const std::int64_t frames = 2 * block + 300000;
    const struct {
        const char* moment;
        std::int64_t keep;  // bytes left in the file
    } cuts[] = {
        {"to 0 bytes", 0},
        {"inside the header", 10000},
        {"inside the first block", header + frameBytes * 500000},
        {"between the first and the second block", header + frameBytes * block},
        {"inside the last block", header + frameBytes * (2 * block + 1000)},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.moment);
        writeContinuousRecord(solid, frames);
        files::setBeforeSamplesRead([&solid, &cut](const QString& reading) {
            ASSERT_EQ(reading, solid);
            ASSERT_EQ(::truncate(QFile::encodeName(solid).constData(), cut.keep), 0);
        });
        boxes.shown.clear();
        EXPECT_FALSE(open(solid));
        files::setBeforeSamplesRead({});
        expectReadErrorAndFirstRecordKept(solid);
    }
    expectSaveWritesFirstRecord();

    // Whole, the record opens at its first block, its frames those of the file.
    writeContinuousRecord(solid, frames);
    boxes.shown.clear();
    ASSERT_TRUE(open(solid));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(g->SolidBlockN, 3);
    EXPECT_EQ(g->SolidBlock, 1);
    EXPECT_EQ(w->menus().txtBlock()->text(), S("1 / 3"));
    for (std::int64_t n : {std::int64_t{0}, std::int64_t{777}, block - 1}) {
        EXPECT_EQ(g->DataSignal[modMain::FrameSlot(static_cast<int32_t>(n + 1), 2)], solidCode(1, n)) << n;
        EXPECT_EQ(g->DataSignal[modMain::FrameSlot(static_cast<int32_t>(n + 1), 7)], solidCode(6, n)) << n;
    }
}

// "Частота вращения" of "Копировать значения" and of the picture copies is the speed of the
// record in memory: a record whose marker channel turns at 150 rpm prints it, whether or not a
// view drew it; a record opened after it without a marker channel prints none.
TEST_F(OpenFileTest, TheCopiesPrintTheSpeedOfTheRecordInMemoryOrNone)
{
    w->Form_Load();
    const QString marked = dir + S("/marked.qdl"), plain = dir + S("/plain.qdl");
    // Channel 1 a marker: a pulse of 16 frames every 800 frames, 2.5 revolutions a second at 2000 Hz.
    writeRecord(marked, {1, 2}, 16384, 0, [](modMain::GlobalState& r) {
        r.ChannelType[0] = 3;
        for (int32_t f = 1; f <= r.DataN; ++f) r.DataSignal[modMain::FrameSlot(f, 1)] = f % 800 < 16 ? 4000 : 0;
    });
    writeRecord(plain, {2, 5}, 16384);
    const auto speedLine = [this] {
        QGuiApplication::clipboard()->clear();
        w->Click(S("mnuSignalCopyData"));
        const QStringList lines = QGuiApplication::clipboard()->text().split(S("\r\n"));
        return lines.value(5);
    };
    for (const bool viewsOpen : {true, false}) {
        SCOPED_TRACE(viewsOpen ? "views open" : "no view open");
        ASSERT_TRUE(open(marked));
        if (!viewsOpen) {
            w->mdiArea()->closeAllSubWindows();
            QApplication::processEvents();
            ASSERT_FALSE(g->ViewSignalOpen);
            ASSERT_FALSE(g->ViewParametersOpen);
        }
        const QString marker = speedLine();
        EXPECT_TRUE(marker.startsWith(S("Частота вращения: 150 об/мин; 2,5 Гц; "))) << marker.toStdString();

        ASSERT_TRUE(open(plain));
        EXPECT_EQ(speedLine(), S("Частота вращения: "));
        EXPECT_EQ(modMain::CopyHeaderLines(*g, S("Спектр"), QString())[2].text, S("Частота вращения: "));
    }
}

TEST(RecentFiles, ListOrderAndCaptions)
{
    testsupport::qtApp();
    platform::SettingsStore store(QString::fromStdString(testsupport::makeTempDir()) + S("/q.ini"));
    const auto entries = [&store] { return files::ReadRecentEntries(store); };
    for (int n = 1; n <= 9; ++n) files::AddRecentEntry(store, S("/f%1").arg(n));
    EXPECT_EQ(entries(), (QStringList{S("/f9"), S("/f8"), S("/f7"), S("/f6"), S("/f5"), S("/f4"), S("/f3"),
                                      S("/f2"), S("/f1")}));
    // Entry 5 again: entries 1..4 move down, 6..9 stay.
    files::AddRecentEntry(store, S("/f5"));
    EXPECT_EQ(entries(), (QStringList{S("/f5"), S("/f9"), S("/f8"), S("/f7"), S("/f6"), S("/f4"), S("/f3"),
                                      S("/f2"), S("/f1")}));
    // A tenth distinct file drops entry 9; the comparison is exact ("/F4" is another file).
    files::AddRecentEntry(store, S("/F4"));
    EXPECT_EQ(entries(), (QStringList{S("/F4"), S("/f5"), S("/f9"), S("/f8"), S("/f7"), S("/f6"), S("/f4"),
                                      S("/f3"), S("/f2")}));

    const QString fifty = S("/data/") + QString(40, u'a') + S(".qdl");
    ASSERT_EQ(fifty.size(), 50);
    const QString sixty = S("/data/") + QString(50, u'b') + S(".qdl");
    ASSERT_EQ(sixty.size(), 60);
    EXPECT_EQ(files::RecentFileCaption(3, fifty), S("&3 ") + fifty);
    EXPECT_EQ(files::RecentFileCaption(7, sixty), S("&7 ") + sixty.left(10) + S(" ... ") + sixty.right(36));
    EXPECT_EQ(files::RecentFileCaption(1, S("/R&D/a&b.qdl")), S("&1 /R&&D/a&&b.qdl"));
    EXPECT_EQ(files::RecentFileCaption(2, QString()), QString());
}

TEST_F(OpenFileTest, TheMenuShowsTheListAndHidesTheEmptyItems)
{
    // Nothing stored: every item and the separator above them are hidden.
    w->Form_Load();
    const QList<QAction*> file = w->menus().menu(S("mnuFile"))->actions();
    QAction* separator = file[file.indexOf(recentItem(1)) - 1];
    ASSERT_TRUE(separator->isSeparator());
    EXPECT_FALSE(separator->isVisible());
    for (int n = 1; n <= 9; ++n) EXPECT_FALSE(recentItem(n)->isVisible()) << n;

    const QString first = dir + S("/R&D record.qdl"), second = dir + S("/second.qdl");
    writeRecord(first, {1}, 64);
    writeRecord(second, {1}, 64);
    ASSERT_TRUE(open(first));
    ASSERT_TRUE(open(second));
    EXPECT_TRUE(separator->isVisible());
    EXPECT_EQ(recentItem(1)->text(), files::RecentFileCaption(1, second));
    EXPECT_EQ(recentItem(2)->text(), files::RecentFileCaption(2, first));
    EXPECT_TRUE(recentItem(2)->text().contains(S("R&&D")));
    EXPECT_TRUE(recentItem(2)->isVisible());
    EXPECT_FALSE(recentItem(3)->isVisible());

    // Item 2 opens the first file again, which moves to the top.
    w->Click(mainwin::IndexedName(S("mnuFileRecentFile"), 2));
    EXPECT_EQ(g->PathFileData, first);
    EXPECT_EQ(recent(1), first);
    EXPECT_EQ(recent(2), second);
}

// ---- The hand-over --------------------------------------------------------------------------

TEST(FileHandOver, TickOpensOnlyWhenIdleAndAlwaysClearsTheKey)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    const QString record = t.dir + S("/handed.qdl");
    QFile(record).open(QIODevice::WriteOnly);
    bool busy = false;
    bool held = false;
    files::FileHandOver handOver(t.ctx, [&busy] { return busy; }, [&held] { return held; });
    const auto hand = [&t](const QString& path) {
        t.store.writeText(settingskeys::Config, settingskeys::PathFileToOpen, path);
        t.store.sync();
    };
    const auto key = [&t] {
        t.store.sync();
        return t.store.readText(settingskeys::Config, settingskeys::PathFileToOpen, S("missing"));
    };

    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString path;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"idle", [] {}, record, true},
        {"measuring", [&t] { t.run.setPhase(modMain::RunState::Phase::Measuring); }, record, false},
        {"a measurement stops", [&t] { t.run.setPhase(modMain::RunState::Phase::Stopping); }, record, false},
        {"wait window", [&t] { t.g.WaitOpen = true; }, record, false},
        {"warning bubble", [&t] { t.g.WarningOpen = true; }, record, false},
        {"a report", [&busy] { busy = true; }, record, false},
        {"a missing file", [] {}, t.dir + S("/gone.qdl"), false},
        {"nothing handed over", [] {}, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.run.setPhase(modMain::RunState::Phase::Idle);
        t.g.WaitOpen = t.g.WarningOpen = busy = false;
        t.host.calls.clear();
        t.g.PathFileData = S("/the/open/record.qdl");
        c.arrange();
        hand(c.path);
        handOver.Tick();
        EXPECT_EQ(t.host.calls.contains(S("OpenFile")), c.opens);
        EXPECT_EQ(t.g.PathFileData, c.opens ? c.path : S("/the/open/record.qdl"));
        EXPECT_EQ(key(), QString()) << "the key is cleared";
    }

    // Before the open, the set-up dialogs and the file properties that are open are closed.
    t.host.calls.clear();
    t.g.SetupChannelsOpen = t.g.ConfigOpen = t.g.PlayerSoundOpen = true;
    hand(record);
    handOver.Tick();
    EXPECT_EQ(t.host.calls, (QStringList{S("unload frmSetupChannels"), S("unload frmConfig"),
                                         S("unload frmPlayerSound"), S("OpenFile")}));
    // The same file handed over twice before a tick is opened once.
    t.host.calls.clear();
    hand(record);
    hand(record);
    handOver.Tick();
    handOver.Tick();
    EXPECT_EQ(t.host.calls.count(S("OpenFile")), 1);
}

// A file handed over while a box waits for an answer is taken (the second copy ends) and opened
// once the box has been answered; files handed over meanwhile follow one a tick, in their order,
// the same file twice in a row once. A measurement started before they are opened drops them,
// as it drops a file handed over while it runs.
TEST(FileHandOver, AFileHandedOverWhileABoxWaitsIsOpenedOnceItIsAnswered)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    const QString first = t.dir + S("/first.qdl"), second = t.dir + S("/second.qdl");
    QFile(first).open(QIODevice::WriteOnly);
    QFile(second).open(QIODevice::WriteOnly);
    bool held = true;
    files::FileHandOver handOver(t.ctx, {}, [&held] { return held; });
    const auto tick = [&](const QString& handed) {
        t.store.writeText(settingskeys::Config, settingskeys::PathFileToOpen, handed);
        t.store.sync();
        t.host.calls.clear();
        handOver.Tick();
        t.store.sync();
        EXPECT_EQ(t.store.readText(settingskeys::Config, settingskeys::PathFileToOpen, S("missing")), QString())
            << "taken at once";
        return t.host.calls.contains(S("OpenFile")) ? t.g.PathFileData : QString();
    };

    EXPECT_EQ(tick(first), QString());
    EXPECT_EQ(tick(QString()), QString()) << "still waiting for the answer";
    EXPECT_EQ(tick(first), QString());
    EXPECT_EQ(tick(second), QString());
    held = false;
    EXPECT_EQ(tick(QString()), first);
    EXPECT_EQ(tick(QString()), second);
    EXPECT_EQ(tick(QString()), QString()) << "the same file twice in a row is opened once";

    held = true;
    EXPECT_EQ(tick(first), QString());
    held = false;
    t.run.setPhase(modMain::RunState::Phase::Measuring);
    EXPECT_EQ(tick(QString()), QString());
    t.run.setPhase(modMain::RunState::Phase::Idle);
    EXPECT_EQ(tick(QString()), QString()) << "dropped by the measurement";
}

// A handed-over file replaces the data in memory only after the unsaved-data question, as every
// open does: "Нет" keeps the record and its windows and drops the file; the key is cleared
// either way.
TEST_F(OpenFileTest, AHandOverOverUnsavedDataAsksFirst)
{
    w->Form_Load();
    const QString kept = dir + S("/kept.qdl"), handed = dir + S("/handed.qdl");
    writeRecord(kept, {1, 3}, 512);
    writeRecord(handed, {4}, 128);
    ASSERT_TRUE(open(kept));
    w->Click(S("mnuSetupChannels"));
    ASSERT_TRUE(g->SetupChannelsOpen);
    g->DataSave = false;
    g->ReminderFileSave = true;
    g->ModeRec = 2;
    const auto handOver = [&] {
        store->writeText(settingskeys::Config, settingskeys::PathFileToOpen, handed);
        store->sync();
        boxes.shown.clear();
        w->TimerFileOpen->fire();
        store->sync();
        EXPECT_EQ(store->readText(S("Config"), settingskeys::PathFileToOpen, S("missing")), QString());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, S("Данные не сохранены, продолжить?"));
        EXPECT_EQ(boxes.shown[0].title, S("Внимание"));
        EXPECT_EQ(boxes.shown[0].buttons(), platform::MbYesNo);
    };

    boxes.answers = {platform::MrNo};
    handOver();
    EXPECT_EQ(g->PathFileData, kept);
    EXPECT_EQ(g->DataN, 512);
    EXPECT_EQ(g->ChannelOnN, 2);
    EXPECT_EQ(g->DataSignal[modMain::FrameSlot(7, 3)], 300 + 7);
    EXPECT_FALSE(g->DataSave);
    EXPECT_TRUE(g->SetupChannelsOpen) << "nothing is closed for a file that is not opened";
    EXPECT_EQ(recent(1), kept);

    boxes.answers = {platform::MrYes};
    handOver();
    EXPECT_EQ(g->PathFileData, handed);
    EXPECT_EQ(g->DataN, 128);
    EXPECT_FALSE(g->SetupChannelsOpen);
}

// Once the end is under way the timer takes no hand-over and stops: the key stays for the second
// copy, which waits and opens the file itself when this copy has ended.
TEST_F(OpenFileTest, NoHandOverIsTakenOnceTheEndIsUnderWay)
{
    w->Form_Load();
    const QString handed = dir + S("/handed.qdl");
    writeRecord(handed, {4}, 128);
    const QString before = g->PathFileData;
    w->SetEndRequested();
    store->writeText(settingskeys::Config, settingskeys::PathFileToOpen, handed);
    store->sync();
    w->TimerFileOpen->fire();
    store->sync();
    EXPECT_EQ(store->readText(S("Config"), settingskeys::PathFileToOpen), handed);
    EXPECT_EQ(g->PathFileData, before);
    EXPECT_EQ(w->TimerFileOpen->interval(), 0);
}

// A second copy of the program hands a file over; this process, the running copy, opens it with
// its hand-over timer within two ticks, and the second copy then ends.
TEST_F(OpenFileTest, AFileHandedOverByASecondCopyIsOpenedWithinTwoTicks)
{
    const QString bin = QString::fromStdString(testsupport::binDir());
    const QString record = dir + S("/handed over.qdl");
    writeRecord(record, {4}, 128);
    store->sync();
    platform::SingleInstance running(store->path());
    ASSERT_TRUE(running.acquire());
    w->Form_Load();
    ASSERT_EQ(w->TimerFileOpen->interval(), 1000);
    // The hand-over's ticks, counted as the timer runs them.
    int ticks = 0;
    const mainwin::CommandHook* handOver = w->registry().command(names::TimerFileOpen);
    ASSERT_NE(handOver, nullptr);
    w->registry().registerCommand(names::TimerFileOpen, [&ticks, tick = *handOver](int index) {
        ++ticks;
        tick(index);
    });

    QProcess second;
    second.setProcessEnvironment(secondCopyEnvironment());
    second.start(bin + S("/Quandrell"), {record});
    // The second copy waits until its file is taken; no tick runs until it has handed it over,
    // so the count starts with the file handed over.
    QElapsedTimer waited;
    waited.start();
    while (QSettings(store->path(), QSettings::IniFormat).value(S("Config/PathFileToOpen")).toString() != record &&
           second.state() != QProcess::NotRunning && waited.elapsed() < 5 * 60 * 1000)  // only a hang
        QThread::msleep(20);
    ticks = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return g->PathFileData == record || ticks > 2; }, 5 * 60 * 1000))
        << "the timer stopped";
    ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(300000));
    ASSERT_EQ(second.exitCode(), 0);
    EXPECT_EQ(g->PathFileData, record);
    EXPECT_LE(ticks, 2);
    EXPECT_EQ(g->ChannelOnN, 1);
    EXPECT_EQ(g->DataN, 128);
    EXPECT_EQ(recent(1), record);
    EXPECT_EQ(w->TimerFileOpen->interval(), 1000) << "the timer runs again after its tick";
    store->sync();
    EXPECT_EQ(store->readText(S("Config"), settingskeys::PathFileToOpen, QString()), QString());
}

// A box waits for an answer (the recording set-up without a module: «Внимание») when a second
// copy of the program hands a file over: the second copy ends at once, its file taken, and the
// file is opened once the box has been answered (the recording set-up closed first).
TEST_F(OpenFileTest, AFileHandedOverWhileABoxWaitsIsOpenedOnceItIsAnswered)
{
    const QString bin = QString::fromStdString(testsupport::binDir());
    const QString record = dir + S("/handed over.qdl");
    writeRecord(record, {4}, 128);
    ASSERT_EQ(E140SimConfigure("attached = no"), 1);
    store->sync();
    platform::SingleInstance running(store->path());
    ASSERT_TRUE(running.acquire());
    w->Form_Load();
    const QString before = g->PathFileData;
    platform::WidgetMessageSink realBoxes;
    platform::setMessageSink(&realBoxes);

    QProcess second;
    second.setProcessEnvironment(secondCopyEnvironment());
    // While the box is open: the second copy is started, and once it has ended, what it left and
    // what is open are noted and the box is answered.
    QString boxText, pendingAtItsEnd = S("not ended"), openWhileTheBoxWaits;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        if (second.state() == QProcess::NotRunning && boxText.isEmpty()) {
            const auto* text = box->findChild<QTextEdit*>(S("txtMessage"));
            boxText = text ? text->toPlainText() : S("?");
            second.start(bin + S("/Quandrell"), {record});
        } else if (second.state() == QProcess::NotRunning) {
            pendingAtItsEnd = QSettings(store->path(), QSettings::IniFormat).value(S("Config/PathFileToOpen")).toString();
            openWhileTheBoxWaits = g->PathFileData;
            look.stop();
            box->findChild<QDialogButtonBox*>(S("buttons"))->button(QDialogButtonBox::Ok)->click();
        }
    });
    look.start(50);
    w->Click(S("mnuSetupRecord"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !look.isActive(); }, 5 * 60 * 1000)) << "no box";  // only a hang
    look.stop();
    platform::setMessageSink(&boxes);
    E140SimConfigure(nullptr);
    EXPECT_EQ(boxText.simplified(), modText::TextMessage(1).simplified());  // the box shows CR LF as one break
    ASSERT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(pendingAtItsEnd, QString()) << "the second copy ended without its file taken";
    EXPECT_EQ(openWhileTheBoxWaits, before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return g->PathFileData == record; }, 5 * 60 * 1000))  // only a hang
        << "the file was not opened after the answer";
    EXPECT_EQ(g->DataN, 128);
    EXPECT_FALSE(g->SetupRecOpen);
    EXPECT_FALSE(QFile::exists(dir + S("/boxes.txt"))) << "the second copy said something";
}

// ---- The import -------------------------------------------------------------------------------

class ImportTest : public OpenFileTest {
protected:
    void SetUp() override
    {
        OpenFileTest::SetUp();
        destination = dir + S("/destination.qdl");
        writeRecord(destination, {1, 3}, 512);
        ASSERT_TRUE(open(destination));
        g->DataSave = true;
    }

    // The dialog as the program shows it, the source chosen by the test.
    std::unique_ptr<files::frmImport> dialog(const QString& source)
    {
        auto d = std::make_unique<files::frmImport>(w->context(), nullptr, [source] { return source; });
        d->OpenSource();
        return d;
    }

    QString destination;
};

TEST_F(ImportTest, RefusedSourcesChangeNothing)
{
    const QString wrongKind = dir + S("/a.mmk");
    const QString foreign = dir + S("/foreign.qdl");
    QFile f(foreign);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(30000, 'x'));
    f.close();
    const QString shorter = dir + S("/shorter.qdl");
    writeRecord(shorter, {2}, 256);
    const QString continuous = dir + S("/continuous.qdl");
    writeRecord(continuous, {2}, 512);
    {
        QFile c(continuous);  // record mode 0 in the header
        c.open(QIODevice::ReadWrite);
        c.seek(15038);
        c.write(QByteArray(4, '\0'));
    }
    const QString truncated = dir + S("/truncated.qdl");
    writeRecord(truncated, {2, 4}, 512);
    QFile::resize(truncated, QFile(truncated).size() - 2);
    const QString older = dir + S("/older.qdl");
    writeRecord(older, {2}, 512);
    {
        QFile o(older);
        o.open(QIODevice::ReadWrite);
        o.seek(14);
        const int32_t layout = 19;
        o.write(reinterpret_cast<const char*>(&layout), 4);
    }
    struct Case {
        const char* name;
        QString path;
        const char* message;  // a part of the text
    };
    const Case cases[] = {
        {"another kind", wrongKind, "Файл неподдерживаемого формата для импорта."},
        {"not an own data file", foreign, "Указанный файл не является файлом данных Quandrell!"},
        {"layout 19", older, "Файл данных сформирован в младшей версии (v1.19) программы, чем текущая.\nИмпорт невозможен."},
        {"another frame count", shorter, "Размерность данных источника отличается от приемника.\nИмпорт невозможен."},
        {"a continuous record", continuous, "непрерывную запись"},
        {"samples missing", truncated, "меньше отсчетов"},
    };
    const QByteArray before = readAll(store->path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        boxes.answers = {platform::MrYes};  // any difference question is answered Yes
        auto d = dialog(c.path);
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_TRUE(boxes.shown.back().text.contains(S(c.message))) << boxes.shown.back().text.toStdString();
        EXPECT_EQ(boxes.shown.back().title, S("Импорт"));
        EXPECT_FALSE(d->cmdOK->isEnabled());
        EXPECT_EQ(d->lstSource->count(), 0);
        EXPECT_EQ(g->ChannelOnN, 2);
        EXPECT_TRUE(g->DataSave);
    }
    // The record in memory is a continuous record: no import into it.
    g->ModeRec = 0;
    boxes.shown.clear();
    auto d = dialog(dir + S("/any.qdl"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(S("непрерывная запись")));
}

TEST_F(ImportTest, AChannelIsCopiedWithItsConfigurationAndSamples)
{
    const QString source = dir + S("/source.qdl");
    writeRecord(source, {2, 6}, 512, 7000);
    g->SaveProbe = true;
    const float keptProbe = g->ProbeFreq[modMain::ProbeSlot(5, 1)];
    auto d = dialog(source);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
    ASSERT_TRUE(d->cmdOK->isEnabled());
    EXPECT_EQ(d->lstSource->count(), 2);
    EXPECT_EQ(d->lstSource->item(1)->text(), S("Канал №06 Напряжение ВГП ЛБ"));
    EXPECT_EQ(d->lstSource->toolTip(), source);
    EXPECT_EQ(d->lstDestination->count(), 32);
    EXPECT_EQ(d->lstDestination->item(1)->text(), S("Канал №02"));
    EXPECT_EQ(g->InitDirOpen, source);

    // Source channel 6 into the switched-off channel 5: no question.
    d->lstSource->setCurrentRow(1);
    d->lstDestination->setCurrentRow(4);
    d->ImportChannel();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(g->ChannelOnN, 3);
    EXPECT_EQ(g->ChannelOn[4], 1);
    EXPECT_EQ(g->ChannelType[4], 5);
    EXPECT_EQ(g->ChannelSens[4], 8.5f);
    EXPECT_EQ(g->ChannelPlace[4], S("ВГП"));
    EXPECT_EQ(g->ProbeFreq[modMain::ProbeSlot(5, 1)], keptProbe) << "SaveProbe keeps the destination's table";
    for (int32_t f : {1, 2, 300, 512}) {
        EXPECT_EQ(g->DataSignal[modMain::FrameSlot(f, 5)], 7000 + 600 + f % 50) << f;
        EXPECT_EQ(g->DataSignalFloat[modMain::FrameSlot(f, 5)], 7000 + 600 + f % 50) << f;
    }
    EXPECT_FALSE(g->DataSave);
    EXPECT_EQ(g->PathFileData, destination);
    EXPECT_TRUE(d->lstDestination->item(4)->text().startsWith(S("Канал №05 Напряжение")));

    // Into the switched-on channel 1: asked first; No changes nothing.
    const int16_t before = g->DataSignal[modMain::FrameSlot(1, 1)];
    d->lstDestination->setCurrentRow(0);
    boxes.answers = {platform::MrNo};
    d->ImportChannel();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, S("Импортировать данные в канал №1"));
    EXPECT_EQ(g->DataSignal[modMain::FrameSlot(1, 1)], before);
}

TEST_F(ImportTest, DifferencesAreAskedAboutAndDifferentialInputsOfferSixteenChannels)
{
    const QString source = dir + S("/other station.qdl");
    writeRecord(source, {2}, 512);
    g->StationName = S("Саяно-Шушенская");
    g->Polus = 40;
    boxes.answers = {platform::MrNo};
    auto d = dialog(source);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, S("Источник отличается от приемника!\n\n"
                                     "Количество полюсов ротора генератора: 48/40\n"
                                     "Станция: Красноярская") +
                                       QString(38, u' ') + S("/Саяно-Шушенская\n\nПродолжить?"));
    EXPECT_FALSE(d->cmdOK->isEnabled());

    g->ChannelDifferential = 1;
    boxes.answers = {platform::MrYes};
    d->OpenSource();
    EXPECT_TRUE(d->cmdOK->isEnabled());
    EXPECT_EQ(d->lstDestination->count(), 16);
}
