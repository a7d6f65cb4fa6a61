// Start-up, shut-down and the commands of the main window's own menus.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "MainWindowFixture.h"
#include "Names.h"
#include "QtPrinters.h"
#include "mainwin/MenuTable.h"
#include "model/OpenViews.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "model/modStart.h"

using namespace mainwintest;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

}  // namespace

class StartUpTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        store->writeText(S("Config"), S("GoodRun"), S("1"));
        store->writeText(S("Config"), S("Advice"), S("False"));
        w->files().SetOpenFileHandler([this] {
            opened << g->PathFileData;
            return true;
        });
    }
    QStringList opened;
};

TEST_F(StartUpTest, CommandLineFileOrElseTheLastFile)
{
    const QString spaced = dir + S("/my record.qdl"), last = dir + S("/last.qdl");
    touch(spaced);
    touch(last);
    const struct {
        QString line;
        bool lastFileLoad;
        QString opens;  // empty: nothing opened
    } cases[] = {
        {QLatin1Char('"') + spaced + QLatin1Char('"'), true, spaced},
        {S("   ") + spaced + S("  "), false, spaced},
        {QLatin1Char('"') + spaced, true, last},  // a quote at one end only stays: no such file
        {S("   "), true, last},
        {dir + S("/missing.qdl"), true, last},
        {dir + S("/missing.qdl"), false, QString()},
        {QString(), false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        opened.clear();
        w = std::make_unique<frmMain>(*g, *store);
        w->files().SetOpenFileHandler([this] {
            opened << g->PathFileData;
            return true;
        });
        g->PathFileData.clear();
        store->writeText(S("Config"), S("GoodRun"), S("1"));
        store->writeText(S("Config"), S("PathFileData"), last);
        store->writeText(S("Parameters"), S("FileLastLoad"), c.lastFileLoad ? S("True") : S("False"));
        w->Form_Load(c.line);
        EXPECT_EQ(opened, c.opens.isEmpty() ? QStringList() : QStringList{c.opens});
        EXPECT_EQ(g->PathFileData, c.opens);
    }
}

// The load's steps that reach other modules, in their order: the recent files before the file
// of the command line, the layout and the recompute after it, and the commands' states then
// follow the opened file's active channel.
TEST_F(StartUpTest, LoadRunsItsStepsInOrder)
{
    QStringList steps;
    for (const char* name : {"ReadRecentFile", "SetViewStyle"})
        w->registry().registerCommand(S(name), [&steps, name](int index) {
            steps << S(name) + (index >= 0 ? QLatin1Char(' ') + QString::number(index) : QString());
        });
    // The recompute reaches an open window: one stands in for them all.
    struct Probe : modMain::IRefreshTarget {
        QStringList* steps;
        void refreshAll(const modMain::RefreshPass& p) override { *steps << S("RefreshAll %1").arg(p.mode); }
    } probe;
    probe.steps = &steps;
    modMain::OpenWindowScope open(*g, nullptr, &w->context().views, modMain::ViewKind::Marker, &probe);
    w->registry().registerWindow(S("frmViewSpectr"), [](QWidget*) { return new QWidget; });
    w->UpdateAvailability();
    const QString file = dir + S("/record.qdl");
    touch(file);
    w->files().SetOpenFileHandler([&] {
        steps << S("open");
        channel(3, 3);  // the file's active channel is a marker channel: no spectrum
        g->ActiveChannel = 3;
        return true;
    });
    w->Form_Load(file);
    EXPECT_EQ(steps, (QStringList{S("ReadRecentFile"), S("open"), S("SetViewStyle"), S("RefreshAll 1")}));
    EXPECT_FALSE(w->menus().action(S("mnuViewSpectr"))->isEnabled());
}

TEST_F(StartUpTest, LoadLeavesTheWindowInItsStartState)
{
    w->Form_Load();
    EXPECT_TRUE(w->isMaximized());
    EXPECT_TRUE(w->windowTitle().startsWith(S("Quandrell v1.20.630")));
    EXPECT_EQ(w->TimerFileOpen->interval(), 1000);
    EXPECT_FALSE(w->TimerRecordTime->running());
    EXPECT_FALSE(w->panels().isShown(S("Start")));
    EXPECT_FALSE(w->menus().action(S("mnuViewStatusFile"))->isEnabled());
    for (const char* edit :
         {"mnuSignalDelete", "mnuSignalSmoothly", "mnuSignalZero", "mnuSignalMemory", "mnuSignalPaste"})
        EXPECT_FALSE(w->menus().isEnabled(S(edit))) << edit;
    EXPECT_EQ(g->IconTrayN, 2);
    EXPECT_EQ(store->readText(S("Config"), S("VersionRevision"), QString()), S("630"));
    // Toolbars and status bar follow their stored switches (on by default).
    EXPECT_TRUE(w->menus().isChecked(S("mnuViewToolbarMain")));
    EXPECT_FALSE(w->menus().toolbarMain()->isHidden());
    // Overlay is off at start: the legend item is disabled.
    EXPECT_FALSE(w->menus().isEnabled(S("mnuSignalViewColorProperty")));
}

TEST_F(StartUpTest, CloseIsRefusedWhileMeasuringAndAsksAboutUnsavedData)
{
    w->Form_Load();
    EXPECT_EQ(store->readText(S("Config"), S("GoodRun"), QString()), S("0"));

    w->SetMeasuring(true);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(boxes.shown.empty());  // refused without a message
    w->SetMeasuring(false);
    w->TimerRecord->setInterval(1);  // the polling loop still runs
    EXPECT_FALSE(w->close());
    w->TimerRecord->setInterval(0);

    // Samples in memory, not saved (the store of the start, still empty, holds nothing to lose).
    g->DataSignal[modMain::FrameSlot(1, 1)] = 1;
    w->events().notifySamplesReplaced();
    g->DataSave = false;
    g->ReminderFileSave = true;
    g->ModeRec = 1;
    boxes.answers = {platform::MrNo};
    EXPECT_FALSE(w->close());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, S("Данные не сохранены, закончить работу с программой?"));
    EXPECT_EQ(boxes.shown[0].title, S("Внимание"));
    EXPECT_EQ(store->readText(S("Config"), S("GoodRun"), QString()), S("0"));

    boxes.answers = {platform::MrYes};
    EXPECT_TRUE(w->close());
    EXPECT_EQ(store->readText(S("Config"), S("GoodRun"), QString()), S("1"));
    QFile log(dir + S("/Quandrell.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().endsWith(", Off\r\n\"\r\n"));
}

TEST_F(StartUpTest, AContinuousRecordAsksNothingOnClose)
{
    w->Form_Load();
    g->DataSave = false;
    g->ReminderFileSave = true;
    g->ModeRec = 0;
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(StartUpTest, BackgroundSchemesAreStoredAndARandomOneSurvivesARestart)
{
    w->Form_Load();
    w->Click(S("mnuViewColorBack(0)"));
    EXPECT_EQ(g->ColorBackKitSel, 0);
    EXPECT_EQ(store->readText(S("Config"), S("ColorBackKitSel"), QString()), S("0"));
    EXPECT_EQ(store->readText(S("Config"), S("ColorBackKit1"), S("none")), S("none"));
    EXPECT_TRUE(w->menus().isChecked(S("mnuViewColorBack(0)")));

    w->Click(S("mnuViewColorBack(3)"));
    EXPECT_EQ(store->readText(S("Config"), S("ColorBackKit2"), QString()),
              S("57"));  // "Осциллограф": 8, 57, 25, ...
    EXPECT_FALSE(w->menus().isChecked(S("mnuViewColorBack(0)")));

    auto scheme5 = [this] {
        std::array<int32_t, 6> v{};
        for (int i = 0; i < 6; ++i)
            v[static_cast<std::size_t>(i)] = g->ColorBackKit[modMain::BackKitSlot(5, i)];
        return v;
    };
    w->Click(S("mnuViewColorBack(5)"));
    const auto first = scheme5();
    w->Click(S("mnuViewColorBack(5)"));
    const auto second = scheme5();
    EXPECT_NE(first, second);
    for (int32_t v : second) EXPECT_TRUE(v >= 0 && v <= 255) << v;
    EXPECT_TRUE(w->close());

    auto g2 = std::make_unique<modMain::GlobalState>();
    modMain::StartProgram(*g2, *store);
    frmMain again(*g2, *store);
    again.Form_Load();
    EXPECT_EQ(g2->ColorBackKitSel, 5);
    EXPECT_TRUE(again.menus().isChecked(S("mnuViewColorBack(5)")));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g2->ColorBackKit[modMain::BackKitSlot(5, i)], second[static_cast<std::size_t>(i)]) << i;
    // The fixed schemes are the program's own, not the stored ones.
    EXPECT_EQ(g2->ColorBackKit[modMain::BackKitSlot(3, 1)], 57);
    again.close();
}

class CommandTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        registerEverything();
    }
};

// Qt toggles a checkable action before it reports the click; the program toggles its own state
// once, and the mark mirrors that state.
TEST_F(CommandTest, ACheckItemTogglesOnceWhetherClickedByTheUserOrByCode)
{
    QAction* overlay = w->menus().action(S("mnuViewImposition"));
    overlay->trigger();
    EXPECT_TRUE(g->Imposition);
    EXPECT_TRUE(overlay->isChecked());
    EXPECT_EQ(store->readText(S("Config"), S("Imposition"), QString()), S("True"));
    w->Click(S("mnuViewImposition"));
    EXPECT_FALSE(g->Imposition);
    EXPECT_FALSE(overlay->isChecked());

    // The measuring flag is set by the measurement run only: a click leaves it to its command.
    QAction* record = w->menus().action(S("mnuFileRecord"));
    record->trigger();
    EXPECT_FALSE(w->IsMeasuring());
    EXPECT_FALSE(record->isChecked());
    EXPECT_EQ(hooksRun, QStringList{S("mnuFileRecord")});
    w->SetMeasuring(true);
    EXPECT_TRUE(record->isChecked());
}

TEST_F(CommandTest, OverlayOffLeavesTheActiveChannelAloneAndScanSwitchesOverlayOff)
{
    for (int n : {2, 4, 6}) {
        channel(n, 0);
        g->ChannelView[modMain::ChannelSlot(n)] = 1;
    }
    g->ActiveChannel = 4;
    w->Click(S("mnuViewImposition"));  // on
    w->Click(S("mnuViewImposition"));  // off
    EXPECT_EQ(modMain::AccountChannelViewN(*g), 1);
    EXPECT_EQ(g->ChannelView[modMain::ChannelSlot(4)], 1);
    EXPECT_EQ(store->readText(S("Channel"), S("Active2"), QString()), S("0"));
    EXPECT_EQ(store->readText(S("Channel"), S("Active4"), QString()), S("1"));
    EXPECT_TRUE(w->menus().isChecked(mainwin::ChannelItem(4)));
    EXPECT_FALSE(w->menus().isChecked(mainwin::ChannelItem(2)));

    w->Click(S("mnuViewImposition"));  // on again
    g->ChannelView[modMain::ChannelSlot(6)] = 1;
    g->ScanTime = 250;
    w->Click(S("mnuViewScan"));
    EXPECT_FALSE(g->Imposition);
    EXPECT_FALSE(w->menus().isChecked(S("mnuViewImposition")));
    EXPECT_EQ(store->readText(S("Config"), S("Imposition"), QString()), S("False"));
    EXPECT_EQ(g->ChannelView[modMain::ChannelSlot(6)], 1);  // nothing else of the overlay switch ran
    EXPECT_TRUE(g->ViewScan);
    EXPECT_EQ(w->TimerScan->interval(), 250);
    w->TimerScan->fire();
    EXPECT_EQ(g->ActiveChannel, 6);
    w->Click(S("mnuViewScan"));
    EXPECT_FALSE(w->TimerScan->running());
}

TEST_F(CommandTest, ChannelSetUpMakesASwitchedOnChannelActive)
{
    channel(5, 1);
    channel(9, 1);
    g->ActiveChannel = 0;  // none, as after clearing the data
    w->Click(S("mnuSetupChannels"));
    EXPECT_EQ(g->ActiveChannel, 5);
    EXPECT_NE(mainwin::FindWindow(S("frmSetupChannels"), w.get(), w->mdiArea()), nullptr);
    g->ActiveChannel = 9;
    w->Click(S("mnuSetupChannels"));
    EXPECT_EQ(g->ActiveChannel, 9);
}

TEST_F(CommandTest, StatusPanelsOpenTheirDialogsWithTheFieldToFocus)
{
    emit w->panels().panel(S("Agregat"))->clicked();
    EXPECT_EQ(g->SetupObjectFocus, 2);
    EXPECT_NE(mainwin::FindWindow(S("frmSetupObject"), w.get(), w->mdiArea()), nullptr);
    emit w->panels().panel(S("Volume"))->clicked();
    EXPECT_EQ(g->SetupChannelsFocus, 4);
    EXPECT_NE(mainwin::FindWindow(S("frmSetupChannels"), w.get(), w->mdiArea()), nullptr);
}

TEST_F(CommandTest, WindowsExistOnceAndChildrenCarryTheirTag)
{
    w->Click(S("mnuPluginVodovod"));
    w->Click(S("mnuPluginVodovod"));
    w->Click(S("mnuViewSignal"));
    ASSERT_EQ(w->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(w->mdiArea()->currentSubWindow()->property("Tag").toString(), S("ViewSignal"));
    w->Click(S("mnuPluginBasein"));
    w->Click(S("mnuPluginBasein"));
    int basein = 0;
    for (QWidget* c : w->findChildren<QWidget*>(S("frmPluginBasein"), Qt::FindDirectChildrenOnly))
        basein += c ? 1 : 0;
    EXPECT_EQ(basein, 1);
}

TEST_F(CommandTest, TilingPutsTheActiveWindowFirst)
{
    w->resize(900, 700);
    w->show();
    for (const char* v : {"mnuViewSignal", "mnuViewSpectr", "mnuViewTable"}) w->Click(S(v));
    QMdiSubWindow* signal = w->mdiArea()->subWindowList().at(0);
    w->mdiArea()->setActiveSubWindow(signal);
    const QRect area = w->mdiArea()->viewport()->rect();

    w->Click(S("mnuWindowArrange(1)"));
    EXPECT_EQ(signal->geometry().top(), 0);
    int heights = 0;
    for (QMdiSubWindow* s : w->mdiArea()->subWindowList()) {
        EXPECT_EQ(s->geometry().width(), area.width());
        heights += s->geometry().height();
    }
    EXPECT_EQ(heights, area.height());

    w->Click(S("mnuWindowArrange(2)"));
    EXPECT_EQ(signal->geometry().left(), 0);
    for (QMdiSubWindow* s : w->mdiArea()->subWindowList()) EXPECT_EQ(s->geometry().height(), area.height());
    EXPECT_GT(w->mdiArea()->subWindowList().at(2)->geometry().left(), signal->geometry().left());
}

TEST_F(CommandTest, CopyAsksTheCurrentChildByItsTag)
{
    w->registry().registerCopy(S("ViewSignal"), [](QImage& canvas) {
        canvas = QImage(200, 100, QImage::Format_RGB32);
        canvas.fill(Qt::red);
    });
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(S("before"));
    w->Click(S("mnuFileCopy"));  // no child window: nothing happens
    EXPECT_EQ(clipboard->text(), S("before"));

    w->show();
    w->Click(S("mnuViewSignal"));
    // A floating tool window takes the focus; the signal view stays the current child.
    w->Click(S("mnuServiceLineka"));
    w->Click(S("mnuFileCopy"));
    const QImage picture = clipboard->image();
    ASSERT_EQ(picture.size(), QSize(200, 100));
    EXPECT_EQ(picture.pixelColor(5, 95), QColor(Qt::red));
    // The product line is printed at the top right.
    bool text = false;
    for (int x = 100; x < 200 && !text; ++x)
        for (int y = 0; y < 20 && !text; ++y) text = picture.pixelColor(x, y) != QColor(Qt::red);
    EXPECT_TRUE(text);

    // A child without a tag: a canvas with the product line only.
    w->Click(S("mnuViewTable"));
    w->Click(S("mnuFileCopy"));
    EXPECT_FALSE(clipboard->image().isNull());
    EXPECT_NE(clipboard->image().pixelColor(0, clipboard->image().height() - 1), QColor(Qt::red));
}

class FileCommandTest : public CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        w->files().SetFileDialog([this](const FileDialogRequest& r) {
            requests.push_back(r);
            return answers.empty() ? QString() : answers.takeFirst();
        });
        channel(1, 0);
        g->DataN = 16;
        g->FreqDesc = 1000;
        g->ActiveChannel = 1;
    }
    std::vector<FileDialogRequest> requests;
    QStringList answers;
};

// A save that cannot be written is reported and leaves the record's path and its unsaved state.
TEST_F(FileCommandTest, AFailedSaveKeepsPathAndUnsavedState)
{
    g->ModeRec = 1;
    g->DataSave = false;
    g->PathFileData = dir + S("/old.qdl");
    answers = {dir + S("/no such folder/new.qdl")};
    w->Click(S("mnuFileSave"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].title, S("Сохранение"));
    EXPECT_FALSE(g->DataSave);
    EXPECT_EQ(g->PathFileData, dir + S("/old.qdl"));
    EXPECT_FALSE(boxes.shown.empty());  // the failure was reported

    boxes.shown.clear();
    answers = {dir + S("/new.qdl")};
    w->Click(S("mnuFileSave"));
    EXPECT_TRUE(g->DataSave);
    EXPECT_EQ(g->PathFileData, dir + S("/new.qdl"));
    EXPECT_TRUE(QFile::exists(dir + S("/new.qdl")));
    EXPECT_EQ(store->readText(S("Config"), S("InitDirOpen"), QString()), dir + S("/new.qdl"));

    // Read back through the Open command: the record and its path are the data in memory.
    g->DataN = 0;
    g->ChannelOn[0] = 0;
    answers = {dir + S("/new.qdl")};
    w->Click(S("mnuFileOpen"));
    EXPECT_EQ(g->PathFileData, dir + S("/new.qdl"));
    EXPECT_EQ(g->DataN, 16);
    EXPECT_EQ(g->ChannelOn[0], 1);
    EXPECT_EQ(w->panels().panel(S("FileData"))->text().isEmpty(), false);
}

TEST_F(FileCommandTest, AnExistingTargetIsAskedAboutAndCancelShowsTheDialogAgain)
{
    g->ModeRec = 1;
    const QString target = dir + S("/there.qdl");
    touch(target);
    answers = {target, target};
    boxes.answers = {platform::MrCancel, platform::MrOk};
    w->Click(S("mnuFileSave"));
    EXPECT_EQ(requests.size(), 2u);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, S("Файл с таким именем уже существует. Заменить?"));
    EXPECT_EQ(boxes.shown[0].title, S("Сохранение"));
    EXPECT_EQ(g->PathFileData, target);
    EXPECT_GT(QFileInfo(target).size(), 1);  // replaced by the record
}

// The export writes the file it is given; a later header rewrite or block read still finds the
// record's own file.
TEST_F(FileCommandTest, ExportLeavesTheRecordsPath)
{
    QString exported;
    w->files().SetExportHandler([&exported](const QString& path) {
        exported = path;
        return true;
    });
    g->PathFileData = dir + S("/record.qdl");
    answers = {dir + S("/sound.wav")};
    w->Click(S("mnuFileExport"));
    EXPECT_EQ(requests.at(0).title, S("Экспорт"));
    EXPECT_EQ(exported, dir + S("/sound.wav"));
    EXPECT_EQ(g->PathFileData, dir + S("/record.qdl"));
}

// The export proposes the record's name as a WAVE file's; without a record file, the name that
// Open would propose, as a WAVE file's.
TEST_F(FileCommandTest, ExportProposesTheRecordsNameAsAWaveFiles)
{
    touch(dir + S("/old.mmk"));
    const struct {
        const char* record;
        const char* proposed;
    } cases[] = {
        {"rec.qdl", "rec.wav"},
        {"ГА-2 12.05.2026.QDL", "ГА-2 12.05.2026.wav"},
        {"звук.wav", "звук.wav"},
        {"", "old.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        g->PathFileData = *c.record ? dir + u'/' + S(c.record) : QString();
        g->InitDirOpen = dir + S("/old.mmk");
        requests.clear();
        w->Click(S("mnuFileExport"));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].fileName, S(c.proposed));
        EXPECT_EQ(requests[0].filter, S("WAVE (*.wav)|*.wav|Все файлы (*.*)|*.*"));
    }
}

// A WAVE is never written over the data file that is open, whatever name leads to it: a hard or a
// symbolic link, another spelling of its path, its name typed without the ending. A message says
// why, before any question about replacing; nothing is written and the dialog's folder is kept.
TEST_F(FileCommandTest, ExportNeverWritesOverTheOpenDataFile)
{
    g->ModeRec = 1;
    const QString record = dir + S("/rec.qdl");
    const QString wave = dir + S("/rec.wav");
    answers = {record};
    w->Click(S("mnuFileSave"));
    touch(wave);  // a WAVE record, as the program opens one too
    ASSERT_TRUE(QFile::exists(record));
    ASSERT_TRUE(QDir(dir).mkdir(S("sub")));
    ASSERT_EQ(::link(QFile::encodeName(record).constData(), QFile::encodeName(dir + S("/hard.wav")).constData()), 0);
    ASSERT_TRUE(QFile::link(record, dir + S("/sym.wav")));
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    const struct {
        const QString& open;
        const char* chosen;
    } cases[] = {
        {record, "hard.wav"},
        {record, "sym.wav"},
        {wave, "sub/../rec.wav"},
        {wave, "rec"},
        {wave, "rec."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        g->PathFileData = c.open;
        g->InitDirOpen = dir + S("/sub");
        const QByteArray before = bytes(c.open);
        const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::System);
        boxes.shown.clear();
        answers = {dir + u'/' + S(c.chosen)};
        w->Click(S("mnuFileExport"));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.contains(S("это открытый файл данных"))) << boxes.shown[0].text.toStdString();
        EXPECT_EQ(boxes.shown[0].title, S("Экспорт"));
        EXPECT_EQ(bytes(c.open), before);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::System), entries);
        EXPECT_EQ(g->PathFileData, c.open);
        EXPECT_EQ(g->InitDirOpen, dir + S("/sub"));
    }

    // Any other file is written.
    QString exported;
    w->files().SetExportHandler([&exported](const QString& path) {
        exported = path;
        return true;
    });
    boxes.shown.clear();
    answers = {dir + S("/другой 12.05")};
    w->Click(S("mnuFileExport"));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(exported, dir + S("/другой 12.05.wav"));
}

// The "FileData" panel saves also where the menu item is disabled; for a continuous record it
// rewrites only the header of the record loaded from that very file, and never while measuring.
TEST_F(FileCommandTest, HeaderRewriteOnlyForTheLoadedContinuousRecord)
{
    g->ModeRec = 0;
    const QString other = dir + S("/other.qdl");
    touch(other);
    g->PathFileData = other;
    emit w->panels().panel(S("FileData"))->clicked();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(QFileInfo(other).size(), 1);

    boxes.shown.clear();
    w->files().SetContinuousRecordFile(other);
    w->SetMeasuring(true);
    emit w->panels().panel(S("FileData"))->clicked();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(QFileInfo(other).size(), 1);

    // Loaded from that file and not measuring: the rewrite is tried (and refused by the header
    // check, since the file is no record).
    boxes.shown.clear();
    w->SetMeasuring(false);
    emit w->panels().panel(S("FileData"))->clicked();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(S("Заголовок файла непрерывной записи")));
}

// Opening a file whose overlay mode differs from the program's runs the overlay switch, also
// though the channel refresh presses the shared "Imposition" button for the file's mode first.
TEST_F(FileCommandTest, OpeningAFileAppliesItsOverlayMode)
{
    w->registry().registerWindow(S("frmViewColorProperty"), [](QWidget*) -> QWidget* { return new QWidget; });
    struct Case {
        const char* name;
        bool programOverlay;
        bool fileOverlay;
    };
    for (const Case& tc : std::vector<Case>{{"overlay on, file without overlay", true, false},
                                           {"overlay off, file with overlay", false, true}}) {
        SCOPED_TRACE(tc.name);
        // The file: channels 1 and 2 shown, channel 1 active, in the file's overlay mode.
        channel(2, 0);
        g->ModeRec = 1;
        g->ChannelView[modMain::ChannelSlot(1)] = 1;
        g->ChannelView[modMain::ChannelSlot(2)] = 1;
        g->Imposition = tc.fileOverlay;
        const QString path = dir + S("/overlay-") + QString::number(tc.fileOverlay) + S(".qdl");
        answers = {path};
        w->Click(S("mnuFileSave"));
        ASSERT_TRUE(QFile::exists(path));

        // The program in the other mode, the legend's "Окно каналов" ticked.
        g->Imposition = w->ImpositionChecked();
        if (w->ImpositionChecked() != tc.programOverlay) w->Click(S("mnuViewImposition"));
        ASSERT_EQ(g->Imposition, tc.programOverlay);
        w->menus().setChecked(S("mnuSignalViewColorProperty"), true);
        mainwin::Unload(S("frmViewColorProperty"), w.get(), w->mdiArea());

        answers = {path};
        w->Click(S("mnuFileOpen"));
        EXPECT_EQ(g->Imposition, tc.fileOverlay);
        EXPECT_EQ(w->ImpositionChecked(), tc.fileOverlay);
        EXPECT_EQ(w->menus().isChecked(S("mnuViewImposition")), tc.fileOverlay);
        EXPECT_EQ(store->readText(S("Config"), S("Imposition"), QString()), tc.fileOverlay ? S("True") : S("False"));
        // Single mode shows the active channel only; overlay keeps the file's shown channels.
        EXPECT_EQ(modMain::AccountChannelViewN(*g), tc.fileOverlay ? 2 : 1);
        EXPECT_EQ(g->ChannelView[modMain::ChannelSlot(1)], 1);
        EXPECT_EQ(w->menus().isEnabled(S("mnuSignalViewColorProperty")), tc.fileOverlay);
        EXPECT_EQ(mainwin::FindWindow(S("frmViewColorProperty"), w.get(), w->mdiArea()) != nullptr,
                  tc.fileOverlay);
    }
}

TEST_F(FileCommandTest, OpenRecentAndPropertiesMessages)
{
    // A refused file leaves the path of the data in memory.
    g->PathFileData.clear();
    const QString junk = dir + S("/junk.qdl");
    touch(junk);
    answers = {junk};
    w->Click(S("mnuFileOpen"));
    EXPECT_EQ(requests.at(0).title, S("Открыть"));
    EXPECT_TRUE(g->PathFileData.isEmpty());

    boxes.shown.clear();
    store->writeText(S("Recent"), S("3"), dir + S("/gone.qdl"));
    w->Click(S("mnuFileRecentFile(3)"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, S("Файл по указанному Вами пути отсутствует."));
    EXPECT_EQ(boxes.shown[0].title, S("Открытие"));
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbCritical);

    boxes.shown.clear();
    g->PathFileData.clear();
    w->Click(S("mnuFileProperty"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, S("Нет открытого файла!"));
    EXPECT_EQ(boxes.shown[0].title, S("Свойства"));

    // Unsaved data: "No" ends the open before its dialog.
    boxes.shown.clear();
    requests.clear();
    g->DataSave = false;
    g->ReminderFileSave = true;
    g->ModeRec = 1;
    boxes.answers = {platform::MrNo};
    w->Click(S("mnuFileOpen"));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(requests.empty());
}

TEST_F(MainWindowTest, LaunchersWithoutTheirWindowStayDisabled)
{
    channel(1, 0);
    g->ActiveChannel = 1;
    w->RefreshToolbarMainMenu();
    EXPECT_FALSE(
        w->menus().action(S("mnuViewSpectr"))->isEnabled());  // the type allows it, the window is missing
    EXPECT_TRUE(w->menus().isEnabled(S("mnuViewSpectr")));
    EXPECT_TRUE(w->menus().action(S("mnuFileExport"))->isEnabled());  // the WAVE writer is always there
    EXPECT_TRUE(w->menus().action(S("mnuFileOpen"))->isEnabled());
    w->Click(S("mnuViewSpectr"));
    EXPECT_TRUE(w->mdiArea()->subWindowList().isEmpty());

    w->registry().registerWindow(S("frmViewSpectr"), [](QWidget*) { return new QWidget; });
    w->UpdateAvailability();
    EXPECT_TRUE(w->menus().action(S("mnuViewSpectr"))->isEnabled());
    EXPECT_TRUE(w->menus().button(S("Spectr"))->isEnabled());
}

TEST(MainTimer, IntervalZeroMeansStoppedAndTicksNeverOverlap)
{
    app();
    mainwin::MainTimer timer(S("TimerTest"), nullptr);
    int ticks = 0;
    timer.setTick([&] { ++ticks; });
    // A QTimer of interval 0 would fire on every pass of the event loop.
    timer.setInterval(0);
    EXPECT_FALSE(timer.running());
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 0);

    // A tick that opens a nested event loop (a message box, processEvents) and is run again from
    // inside (another tick, a command) is not entered a second time.
    int depth = 0, deepest = 0, ticksInFirst = 0;
    timer.setTick([&] {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        timer.fire();
        QEventLoop nested;
        QTimer::singleShot(0, &nested, &QEventLoop::quit);
        nested.exec();
        if (ticks == 1) ticksInFirst = ticks;
        --depth;
    });
    timer.setInterval(1);
    EXPECT_TRUE(timer.running());
    while (ticks == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(ticksInFirst, 1);
    EXPECT_FALSE(timer.inTick());

    // Stopped by interval 0: no further tick, however long the loop runs.
    timer.setInterval(0);
    const int stopped = ticks;
    QEventLoop wait;
    QTimer::singleShot(3, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(ticks, stopped);
}

// The window as the user sees it after start-up, saved for review (build/screenshots).
TEST_F(StartUpTest, ScreenshotOfTheStartedWindow)
{
    store->writeText(S("Object"), S("StationName"), S("Жигулёвская ГЭС"));
    w->Form_Load();
    for (int n = 1; n <= 8; ++n) channel(n, n <= 4 ? 0 : (n <= 6 ? 1 : 3));
    for (int n = 1; n <= 8; ++n) g->ChannelPlace[modMain::ChannelSlot(n)] = S("ВБ");
    g->ActiveChannel = 2;
    g->UnitNumber = 4;
    g->StationName = S("Жигулёвская ГЭС");
    g->ModeText = S("Холостой ход");
    g->DateTimeRecord = 46000.5;
    g->PathFileData = dir + S("/records/unit4/holostoy_hod_2026_12_12.qdl");
    w->RefreshToolbarChannels();
    w->RefreshToolbarMainMenu();
    w->RefreshStatusBar();
    QApplication::processEvents();
    EXPECT_TRUE(w->isMaximized());
    const QImage shot = w->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(S(MAINWIN_SCREENSHOT_DIR));
    EXPECT_TRUE(shot.save(S(MAINWIN_SCREENSHOT_DIR) + S("/frmMain.png")));
    EXPECT_TRUE(w->close());
}

// The three rotor-shape windows share one shape: it is computed for the first of them only, and
// the diagram's module then puts the revolution-by-pole table on the clipboard.
TEST_F(CommandTest, RotorShapeIsComputedOnceForItsThreeWindows)
{
    int computed = 0;
    int32_t result = 5;
    library.formaRotor = [&] {
        ++computed;
        return result;
    };
    QStringList tables;
    w->registry().registerCommand(names::FormaRotorDiagramTable, [&](int) { tables << S("table"); });
    w->Click(S("mnuViewFormaRotorDiagram"));  // the computation fails: nothing opens
    EXPECT_EQ(computed, 1);
    EXPECT_TRUE(w->mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(tables.isEmpty());

    result = 0;
    w->Click(S("mnuViewFormaRotorDiagram"));
    EXPECT_EQ(computed, 2);
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(tables.size(), 1);

    g->ViewFormaRotorDiagramOpen = true;  // as the window's load sets it
    w->Click(S("mnuViewFormaRotor"));
    EXPECT_EQ(computed, 2);  // shares the shape of the open diagram
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(tables.size(), 1);
}

TEST_F(StartUpTest, ADroppedFileIsOpenedAndSeveralAreRefused)
{
    w->Form_Load();
    const QString path = dir + S("/dropped.qdl");
    touch(path);
    auto drop = [this](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &event);
    };
    drop({QUrl::fromLocalFile(path)});
    EXPECT_EQ(opened, QStringList{path});
    drop({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)});
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(boxes.shown.size(), 1u);

    // While measuring the samples in memory belong to the measurement: a drop is refused, as
    // the open command is, without a message.
    w->SetMeasuring(true);
    drop({QUrl::fromLocalFile(path)});
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// The window menu ends with the open child windows: a child closed in the background leaves it,
// and a window opened later joins it.
TEST_F(CommandTest, WindowMenuListsTheOpenChildWindows)
{
    w->show();
    for (const char* v : {"mnuViewSignal", "mnuViewSpectr", "mnuViewTable"}) w->Click(S(v));
    QMdiSubWindow* signal = w->mdiArea()->subWindowList().at(0);
    w->mdiArea()->setActiveSubWindow(signal);
    auto listed = [this] {
        QMenu* menu = w->menus().menu(S("mnuWindow"));
        emit menu->aboutToShow();
        QStringList titles;
        for (QAction* a : menu->actions())
            if (a->property("ChildWindow").isValid()) titles << a->text().section(QLatin1Char(' '), 1);
        return titles;
    };
    EXPECT_EQ(listed().size(), 3);
    mainwin::Unload(S("frmViewSpectr"), w.get(), w->mdiArea());  // not the active one
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList titles = listed();
    EXPECT_EQ(titles.size(), 2) << titles.join(S(", ")).toStdString();
    EXPECT_FALSE(titles.contains(S("frmViewSpectr")));
    // Choosing an entry activates its window.
    for (QAction* a : w->menus().menu(S("mnuWindow"))->actions())
        if (a->property("ChildWindow").isValid() && a->text().endsWith(S("frmViewTable"))) a->trigger();
    EXPECT_EQ(w->mdiArea()->currentSubWindow()->widget()->objectName(), S("frmViewTable"));
}

// "Стационарный режим" is modal: the command returns when the window closes, whether the
// window is a dialog or a plain window, and the window is gone then.
TEST_F(CommandTest, TheModalWindowReturnsWhenItCloses)
{
    for (bool dialog : {true, false}) {
        SCOPED_TRACE(dialog ? "dialog" : "plain window");
        QPointer<QWidget> made;
        bool wasModal = false;
        w->registry().registerWindow(S("frmServiceStationaryMode"), [&](QWidget* owner) -> QWidget* {
            EXPECT_EQ(owner, nullptr);  // without an owner
            QWidget* window = dialog ? new QDialog : new QWidget;
            made = window;
            QTimer::singleShot(0, window, [&wasModal, window] {
                wasModal = QApplication::activeModalWidget() == window;
                window->close();
            });
            return window;
        });
        w->UpdateAvailability();
        w->Click(S("mnuServiceStationaryMode"));
        EXPECT_TRUE(wasModal);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(made.isNull());
    }
}
