// Dropped files, the dialogs' start folder and the start-up library check.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>

#include "TestSupport.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"
#include "shell/DataFolder.h"
#include "ui/MessageBox.h"

namespace {

// Runs start-up and file-drop functions of modMain on a fresh GlobalState or a settings store in a
// temporary folder, then checks the state, the boxes and the log they leave. Boxes go to a
// recording sink that is set for the whole process while a CapturedBoxes lives. It must therefore
// be created before the call under test, and two must not overlap, since the end of either one
// resets the sink to null. Opening a file is a callback that only counts, so no data file is read.
struct CapturedBoxes {
    platform::RecordingMessageSink sink;
    CapturedBoxes() { platform::setMessageSink(&sink); }
    ~CapturedBoxes() { platform::setMessageSink(nullptr); }
};

}  // namespace

TEST(OpenDragDrop, SeveralFilesAreRefusedAndNothingOpens)
{
    auto g = std::make_unique<modMain::GlobalState>();
    const modMain::StateEvents events;
    CapturedBoxes boxes;
    int opened = 0;
    modMain::OpenDragDrop(*g, events, {QStringLiteral("/a.qdl"), QStringLiteral("/b.qdl")}, [&] { ++opened; });
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(boxes.sink.shown.size(), 1u);
    EXPECT_EQ(boxes.sink.shown[0].text, modText::TextMessage(43));
    EXPECT_EQ(boxes.sink.shown[0].title, QStringLiteral("DragDrop"));
    EXPECT_TRUE(g->PathFileData.isEmpty());

    // An empty drop is ignored silently: the box count stays at 1, which is the box from the first
    // call.
    modMain::OpenDragDrop(*g, events, {}, [&] { ++opened; });
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(boxes.sink.shown.size(), 1u);
}

TEST(OpenDragDrop, UnsavedDataAskFirstExceptInFileRecordMode)
{
    // The question is due only when the data are unsaved, the reminder is on, modeRec is not 0 and
    // the store has changed since it was emptied. The first two rows meet all four conditions and
    // differ in the answer; each later row breaks exactly one of them and must open without
    // asking.
    struct Case {
        bool dataSave;
        bool reminder;
        int modeRec;
        int answer;  // 0: no question expected
        bool opens;
        bool emptyStore = false;  // the samples have not changed since the store was emptied
    };
    const Case cases[] = {
        {false, true, 1, platform::MrNo, false},
        {false, true, 1, platform::MrYes, true},
        {false, true, 0, 0, true},   // record-to-file mode: the data are on disk already
        {false, false, 1, 0, true},  // reminder off
        {true, true, 1, 0, true},    // saved
        {false, true, 1, 0, true, true},  // an empty store: nothing to lose
    };
    for (const auto& c : cases) {
        auto g = std::make_unique<modMain::GlobalState>();
        g->DataSave = c.dataSave;
        g->ReminderFileSave = c.reminder;
        g->ModeRec = c.modeRec;
        modMain::StateEvents events;
        // A new StateEvents does not count as emptied, otherwise the first two rows would never be
        // asked.
        if (c.emptyStore) events.markStoreEmpty();
        CapturedBoxes boxes;
        // The answer has to be queued before the call, because the question is asked and answered
        // inside OpenDragDrop.
        if (c.answer) boxes.sink.answers.push_back(c.answer);
        int opened = 0;
        modMain::OpenDragDrop(*g, events, {QStringLiteral("/x/y.qdl")}, [&] { ++opened; });
        EXPECT_EQ(boxes.sink.shown.size(), c.answer ? 1u : 0u)
            << c.modeRec << c.reminder << c.dataSave << c.emptyStore;
        if (c.answer) {
            EXPECT_EQ(boxes.sink.shown[0].text, QStringLiteral("Данные не сохранены, продолжить?"));
            EXPECT_EQ(boxes.sink.shown[0].buttons(), platform::MbYesNo);
        }
        EXPECT_EQ(opened, c.opens ? 1 : 0);
        // The path is stored only when the file is opened; after a No it stays empty.
        EXPECT_EQ(g->PathFileData, c.opens ? QStringLiteral("/x/y.qdl") : QString());
    }
}

TEST(ControlInitDir, KeepsUsablePathsAndReplacesUnusableOnes)
{
    const QString temp = QString::fromStdString(testsupport::makeTempDir());
    struct Case {
        QString path;
        bool kept;
    };
    // Nothing below temp is created, so a path is kept even if its last parts do not exist, as
    // long as its top-level folder does.
    const Case cases[] = {
        {temp, true},                                         // existing empty folder
        {temp + QStringLiteral("/missing/sub"), true},        // missing folder, existing "drive"
        {temp + QStringLiteral("/file.qdl"), true},           // the last opened file
        {QStringLiteral("/no-such-top-level-folder/x"), false},
        {QStringLiteral("C:\\"), false},                      // a path of another system
        {QStringLiteral("relative/dir"), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        auto g = std::make_unique<modMain::GlobalState>();
        g->InitDirOpen = c.path;
        modMain::ControlInitDir(*g);
        // A kept path stays exactly as it was, not shortened to the nearest existing folder; a
        // replaced one becomes the home folder.
        EXPECT_EQ(g->InitDirOpen, c.kept ? c.path : QDir::homePath()) << c.path.toStdString();
    }
}

TEST(ControlLibrary, ReportsOnlyWhatIsMissing)
{
    platform::SettingsStore store(QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/q.ini"));
    EXPECT_EQ(modMain::ReadFileVersion(QStringLiteral("Quandrell.dll")), QStringLiteral("3.4.20.630"));
    EXPECT_EQ(modMain::ReadFileVersion(QStringLiteral("NoSuchLibrary.dll")), QString());

    CapturedBoxes boxes;
    modMain::ControlLibrary(store);
    // The expected result depends on whether the vendor library lies beside the test binaries, so
    // either kind of build can pass.
    const bool vendorPresent = QFile::exists(QString::fromStdString(testsupport::binDir()) + "/libLusbapi.so");
    if (vendorPresent) {
        EXPECT_TRUE(boxes.sink.shown.empty());
    } else {
        ASSERT_EQ(boxes.sink.shown.size(), 1u);
        EXPECT_EQ(boxes.sink.shown[0].title, QStringLiteral("Ошибка"));
        EXPECT_EQ(boxes.sink.shown[0].icon(), platform::MbCritical);
        EXPECT_EQ(boxes.sink.shown[0].text,
                  QStringLiteral("Невозможно найти файл Lusbapi.dll\r\nДанный файл должен находится в системной "
                                 "папке и иметь версию 3.4.0.2"));
    }
}

TEST(StartProgram, LoadsTheTableAndSetsTheFirstBlock)
{
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    // Set before StartProgram, which writes the log entry read below into this folder.
    platform::setDataFolderOverride(dir);
    platform::SettingsStore store(dir + QStringLiteral("/q.ini"));
    store.writeText(QStringLiteral("Config"), QStringLiteral("Language"), QStringLiteral("1"));
    auto g = std::make_unique<modMain::GlobalState>();
    modMain::StartProgram(*g, store);
    EXPECT_EQ(g->SolidBlock, 1);
    EXPECT_EQ(modText::TextMessage(5), QStringLiteral("Attention"));
    QFile log(dir + QStringLiteral("/Quandrell.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().endsWith(", On\"\r\n"));
    // The text table is shared by the process, so this reload checks the other language and also
    // leaves it loaded for later tests.
    store.writeText(QStringLiteral("Config"), QStringLiteral("Language"), QStringLiteral("0"));
    modText::LoadText(store);
    EXPECT_EQ(modText::TextMessage(5), QStringLiteral("Внимание"));
    platform::setDataFolderOverride(QString());
}
