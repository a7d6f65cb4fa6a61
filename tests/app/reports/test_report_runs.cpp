// The reports as the main window runs them, on data files of the independent writer, with the
// workbooks read back by openpyxl: the protocol of a folder cancelled midway, the protocol master
// through its real dialogs, the questions before a run, and what a run locks and leaves behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <csignal>

#include "AppTestContext.h"
#include "Names.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "ReportTestSupport.h"
#include "TestSupport.h"
#include "files/FileHooks.h"
#include "files/modFile.h"
#include "mainwin/FileCommands.h"
#include "mainwin/EndRequests.h"
#include "mainwin/MainMenus.h"
#include "model/OpenViews.h"
#include "model/Refresh.h"
#include "model/frmWait.h"
#include "reports/FolderProtocol.h"
#include "reports/ProtocolMaster.h"
#include "reports/frmReportWizard.h"
#include "settings/SettingsKeys.h"
#include "setup/frmSetupRec.h"

using namespace reports;
using reporttest::BrokenFile;
using reporttest::FirstFile;
using reporttest::SecondFile;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Keeps the wanted entries of a list step, in the wanted order, with the step's own buttons.
void arrange(frmReportListStep& step, const QStringList& wanted)
{
    for (int row = step.lstList->count() - 1; row >= 0; --row) {
        if (wanted.contains(step.lstList->item(row)->text())) continue;
        step.lstList->setCurrentRow(row);
        step.cmdRemove->click();
    }
    for (int k = 0; k < wanted.size(); ++k) {
        int at = step.list().items().indexOf(wanted[k]);
        ASSERT_GE(at, k) << wanted[k].toStdString();
        step.lstList->setCurrentRow(at);
        for (; at > k; --at) step.cmdUp->click();
    }
    ASSERT_EQ(step.list().items(), wanted);
}

// Once the run lets events through, another program makes a file of its own at path (as the
// protocol's name is taken meanwhile); *took tells whether it could.
void takeNameMeanwhile(QObject* context, const QString& path, bool* took)
{
    QTimer::singleShot(0, context, [path, took] {
        QFile other(path);
        *took = other.open(QIODevice::NewOnly);
        other.write("другой протокол");
    });
}

}  // namespace

namespace reporttest {

class ReportRunTest : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        folder = writeReportFolder();
        report = folder + u'/' + ProtocolFileName;
    }

    // The protocol master's wizard, answered through its real dialogs: the report folder's
    // files in their order; channels 3, 2, 6 and 1 with the parameters of report_oracle.py's
    // master check; stops (as "Отмена" does) at step `stopAt`.
    void masterWizard(WizardState& wz, WizardStep step, int stopAt = 0)
    {
        if (static_cast<int>(step) == stopAt) return;
        modMain::GlobalState& state = *g;
        switch (step) {
            case WizardStep::Files: {
                frmReport01Files d(wz);
                d.setFolder(folder);
                d.cmdNext->click();
                break;
            }
            case WizardStep::SelectFiles: {
                frmReport02SelectFiles d(state, wz);
                EXPECT_EQ(d.list().items(), (QStringList{FirstFile, BrokenFile, SecondFile}));
                d.cmdNext->click();
                break;
            }
            case WizardStep::SelectChannels: {
                frmReport03SelectChannels d(wz);
                arrange(d, {S("Канал №03: Виброперемещение - Подшипник - ПБ"), S("Канал №02: Биение - ВГП - ЛБ"),
                            S("Канал №06: Шкаф - ЛБ"), S("Канал №01: Отметчик - Вал - ВБ")});
                d.cmdNext->click();
                break;
            }
            case WizardStep::SelectParameters: {
                frmReport04SelectParameters d(state, wz);
                const QStringList wanted[] = {{S("ОУ (макс.)"), S("1-30 Гц (сред.)")},
                                              {S("Смещение"), S("0-20 Гц")},
                                              {},
                                              {S("Количество оборотов"), S("Частота вращения")}};
                arrange(d, wanted[wz.ReportChannelIndex - 1]);
                d.cmdNext->click();
                break;
            }
            case WizardStep::Summary: {
                frmReport05OK d(wz);
                d.cmdNext->click();
                break;
            }
        }
    }

    ReportOutcome runMaster(WizardState& wz, int stopAt = 0)
    {
        return RunProtocolMaster(w->context(), wz, [&](WizardStep step) { masterWizard(wz, step, stopAt); });
    }

    QString usageLog() const
    {
        QFile f(dir + S("/Quandrell.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString folder;
    QString report;
};

TEST_F(ReportRunTest, TheMenuItemsAreRegisteredAndLockedWhileMeasuring)
{
    for (const char* item : {"mnuReportMaster", "mnuReportProtokol", "mnuReportPattern"})
        EXPECT_TRUE(w->menus().action(S(item))->isEnabled()) << item;
    w->SetMeasuring(true);
    w->RefreshToolbarMainMenu();
    EXPECT_FALSE(w->menus().action(S("mnuReport"))->isEnabled());
    w->SetMeasuring(false);
    w->RefreshToolbarMainMenu();
}

// Cancel after the first channel of the first file: the rows written so far are saved, marked
// incomplete, and offered, never as a success. While the run lets events through, the commands are locked, no view is redrawn and the file
// reader and the hand-over see the report running.
TEST_F(ReportRunTest, FolderProtocolCancelledAfterTheFirstChannel)
{
    QStringList viewLog;
    apptest::RecordingView view(S("spectrum"), viewLog);
    w->context().views.attach(modMain::ViewKind::Spectr, &view);
    g->PathFileData = folder + u'/' + SecondFile;

    bool checkedDuringRun = false;
    QTimer::singleShot(0, w.get(), [&] {
        checkedDuringRun = true;
        EXPECT_TRUE(g->ReportRun);
        EXPECT_TRUE(files::fileHooks().reportRunning());
        EXPECT_FALSE(w->menuBar()->isEnabled());
        EXPECT_FALSE(w->mdiArea()->isEnabled());
        EXPECT_TRUE(viewLog.isEmpty()) << viewLog.join(u',').toStdString();
        EXPECT_TRUE(g->WaitOpen);
        // A second report from the menu (or any command) waits for this one.
        const std::size_t boxesBefore = boxes.shown.size();
        w->Click(S("mnuReportProtokol"));
        EXPECT_EQ(boxes.shown.size(), boxesBefore);
        modMain::frmWait::Instance()->cmdCancel->click();
    });
    w->Click(S("mnuReportProtokol"));
    EXPECT_TRUE(checkedDuringRun);

    ASSERT_GE(boxes.shown.size(), 3u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(S("Вы выбрали функцию формирования протокола.")));
    EXPECT_TRUE(boxes.shown[0].text.endsWith(S("\r\n\r\nСформировать протокол?")));
    // The program writes the workbook itself: no spreadsheet program is asked for.
    EXPECT_TRUE(boxes.shown[0].text.contains(
        S("Протокол формируется в формате Microsoft Excel (.xlsx) самой программой, установка Microsoft Excel не "
          "требуется.")));
    EXPECT_EQ(boxes.shown[0].title, S("Протокол"));
    EXPECT_EQ(boxes.shown[1].text,
              S("Формирование протокола будет осуществлено по данным файлов находящихся в папке:\r\n") +
                  QDir::cleanPath(folder) + u'/');
    EXPECT_EQ(boxes.shown.back().text, S("Формирование протокола прервано: в протокол вошли полностью 0 из 3 файлов "
                                         "данных, файл «1_first.qdl» — не полностью.\r\n\r\nФайл незавершенного "
                                         "протокола: ") +
                                           QDir::cleanPath(folder) + S("/Report.xlsx\r\n\r\nОткрыть данный файл?"));
    EXPECT_TRUE(boxTexts().filter(S("успешно")).isEmpty());
    EXPECT_EQ(boxes.shown.back().buttons(), platform::MbOkCancel);
    EXPECT_TRUE(oracle({"cancelled", report.toStdString()}));

    // The run is over: the lock is off, the first file stays loaded and the windows were brought
    // up to date once.
    EXPECT_FALSE(g->ReportRun);
    EXPECT_FALSE(g->WaitOpen);
    EXPECT_TRUE(w->menuBar()->isEnabled());
    EXPECT_EQ(g->PathFileData, QDir::cleanPath(folder) + u'/' + FirstFile);
    EXPECT_EQ(viewLog, QStringList{S("spectrum all 1")});
    w->context().views.detach(modMain::ViewKind::Spectr, &view);
}

// The protocol of a folder of five files cut short in the third, by the close of its wait window
// (as the user closes it) or by the system's request to end the program: the box says it was cut
// short, never a success; the file kept says in its first cell that it is incomplete and how many
// files it covers (openpyxl), and the usage log names it.
TEST_F(ReportRunTest, AProtocolCutShortSaysSoInTheBoxTheFileAndTheLog)
{
    const struct {
        const char* how;
        bool signal;
    } cases[] = {{"the wait window closed", false}, {"SIGTERM", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const QString five = QString::fromStdString(testsupport::makeTempDir());
        for (int n = 1; n <= 5; ++n)
            ASSERT_TRUE(QFile::copy(folder + u'/' + FirstFile, five + S("/0%1.qdl").arg(n)));
        g->PathFileData = five + S("/01.qdl");
        if (c.signal) mainwin::CloseOnTerminationSignals(*w);
        bool cut = false;
        QTimer third;
        QObject::connect(&third, &QTimer::timeout, [&] {
            if (cut || !g->PathFileData.endsWith(S("/03.qdl")) || !modMain::frmWait::Instance()) return;
            cut = true;
            if (c.signal)
                ::raise(SIGTERM);
            else
                modMain::frmWait::Instance()->close();
        });
        third.start(0);
        boxes.shown.clear();
        const ReportOutcome out = RunFolderProtocol(w->context());
        third.stop();
        ASSERT_TRUE(cut);
        const QString path = five + u'/' + ProtocolFileName;
        ASSERT_EQ(out.kind, ReportOutcome::Kind::Partial) << out.message.toStdString();
        EXPECT_EQ(out.path, path);
        EXPECT_TRUE(boxTexts().filter(S("успешно")).isEmpty()) << boxTexts().join(u'|').toStdString();
        EXPECT_TRUE(boxes.shown.back().text.startsWith(S("Формирование протокола прервано: в протокол вошли полностью ")))
            << boxes.shown.back().text.toStdString();
        EXPECT_TRUE(boxes.shown.back().text.contains(S("Файл незавершенного протокола: ") + path));
        if (c.signal) {
            EXPECT_TRUE(oracle({"cut", path.toStdString(), "5", "-", "-"}));
            EXPECT_TRUE(w->EndRequested());
        } else {
            EXPECT_TRUE(oracle({"cut", path.toStdString(), "5", "2", "03.qdl"}));
            EXPECT_TRUE(usageLog().contains(S(", Report not complete: ") + path + S(", 2 of 5 data files")))
                << usageLog().toStdString();
        }
        EXPECT_TRUE(usageLog().contains(S(", Report not complete: ") + path)) << usageLog().toStdString();
        EXPECT_FALSE(g->ReportRun);
        EXPECT_FALSE(g->WaitOpen);
    }
}

// A folder in the place of "Report.xlsx": the user is told, and the protocol is saved under the
// next name that no folder has.
TEST_F(ReportRunTest, AFolderInTheProtocolsPlaceIsToldAndTheNextNameTaken)
{
    g->PathFileData = folder + u'/' + FirstFile;
    for (const char* taken : {"Report.xlsx", "Report (2).xlsx"}) ASSERT_TRUE(QDir(folder).mkdir(S(taken)));
    const ReportOutcome out = RunFolderProtocol(w->context());
    const QString next = QDir::cleanPath(folder) + S("/Report (3).xlsx");
    ASSERT_EQ(out.kind, ReportOutcome::Kind::Written) << out.message.toStdString();
    EXPECT_EQ(out.path, next);
    EXPECT_TRUE(boxTexts().contains(S("Имя файла протокола занято папкой:\r\n") + QDir::cleanPath(folder) +
                                    S("/Report.xlsx\r\n\r\nПротокол будет сохранен в файле:\r\n") + next))
        << boxTexts().join(u'|').toStdString();
    EXPECT_TRUE(boxTexts().filter(S("Заменить")).isEmpty());
    EXPECT_TRUE(oracle({"folder", next.toStdString(), "0"}));

    // That name taken by another file while the protocol is made: the protocol goes on in the
    // row of "Report.xlsx", and the file is kept.
    ASSERT_TRUE(QFile::remove(next));
    bool tookTheName = false;
    takeNameMeanwhile(w.get(), next, &tookTheName);
    const ReportOutcome later = RunFolderProtocol(w->context());
    ASSERT_TRUE(tookTheName);
    ASSERT_EQ(later.kind, ReportOutcome::Kind::Written) << later.message.toStdString();
    EXPECT_EQ(later.path, QDir::cleanPath(folder) + S("/Report (4).xlsx"));
    EXPECT_TRUE(oracle({"folder", later.path.toStdString(), "0"}));
    QFile kept(next);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("другой протокол"));
}

TEST_F(ReportRunTest, ProtocolMasterThroughItsDialogs)
{
    WizardState wz;
    const ReportOutcome out = runMaster(wz);
    ASSERT_EQ(out.kind, ReportOutcome::Kind::Written) << out.message.toStdString();
    EXPECT_EQ(QFileInfo(out.path), QFileInfo(report));
    EXPECT_TRUE(oracle({"master", report.toStdString()}));
    // The refused file was reported by the reader; the last file stays loaded.
    EXPECT_TRUE(boxTexts().filter(S("не является файлом данных")).size() >= 1) << boxTexts().join(u'|').toStdString();
    EXPECT_EQ(g->PathFileData, QDir::cleanPath(folder) + u'/' + SecondFile);
    EXPECT_FALSE(g->ReportRun);
    // The wizard's choices stay for the next run.
    EXPECT_EQ(wz.ReportChannelsN, 4);
    EXPECT_EQ(ChannelParameters(wz, 3), (QStringList{S("Количество оборотов"), S("Частота вращения")}));
}

TEST_F(ReportRunTest, ProtocolMasterCancelledWritesNothing)
{
    // In the wait window: no workbook; the box and the usage log say how far it came.
    WizardState wz;
    QTimer::singleShot(0, w.get(), [] { modMain::frmWait::Instance()->cmdCancel->click(); });
    EXPECT_EQ(runMaster(wz).kind, ReportOutcome::Kind::Stopped);
    EXPECT_FALSE(QFile::exists(report));
    EXPECT_TRUE(boxTexts().filter(S("успешно")).isEmpty());
    EXPECT_EQ(boxes.shown.back().text, S("Формирование протокола прервано: в протокол вошли полностью 0 из 3 файлов "
                                         "данных, файл «1_first.qdl» — не полностью. Незавершенный протокол не "
                                         "сохранен."));
    EXPECT_TRUE(usageLog().contains(S(", Report cut short, not saved: ") + QDir::cleanPath(report) +
                                    S(", 0 of 3 data files")))
        << usageLog().toStdString();
    EXPECT_FALSE(g->ReportRun);
    EXPECT_FALSE(g->WaitOpen);
}

TEST_F(ReportRunTest, AWizardGivenUpAfterStepTwoOpensTheFileItRead)
{
    const QString first = QDir::cleanPath(folder) + u'/' + FirstFile;
    WizardState wz;
    library.calls.clear();
    EXPECT_EQ(runMaster(wz, static_cast<int>(WizardStep::SelectChannels)).kind, ReportOutcome::Kind::Stopped);
    EXPECT_TRUE(wz.DataReplaced);
    EXPECT_FALSE(g->ReportRun);
    // The ordinary open ran on the file step 2 read: marker detection, recent files, the state.
    EXPECT_EQ(g->PathFileData, first);
    EXPECT_TRUE(library.calls.contains(S("Otmetchick")));
    EXPECT_EQ(store->readText(settingskeys::Recent, S("1"), QString()), first);
    EXPECT_FALSE(QFile::exists(report));

    // Given up in step 1: nothing was read, nothing is opened.
    library.calls.clear();
    g->PathFileData.clear();
    WizardState again;
    EXPECT_EQ(runMaster(again, static_cast<int>(WizardStep::Files)).kind, ReportOutcome::Kind::Stopped);
    EXPECT_FALSE(again.DataReplaced);
    EXPECT_TRUE(library.calls.isEmpty());
    EXPECT_TRUE(g->PathFileData.isEmpty());
}

// The row "N" of each file gives that file's revolutions per record (17 and 23), not those of
// a cut to whole revolutions made on another record before the run (the second file's 32
// pulses give 31).
TEST_F(ReportRunTest, TheRevolutionsOfEachFileAreItsOwnAfterACutOfAnotherRecord)
{
    g->PathFileData = folder + u'/' + SecondFile;
    ASSERT_TRUE(w->OpenFile());
    w->Click(S("mnuSetupReAccount"));
    ASSERT_EQ(g->CutTurnN, 31);
    g->DataSave = true;

    const ReportOutcome out = RunFolderProtocol(w->context());
    ASSERT_EQ(out.kind, ReportOutcome::Kind::Written) << out.message.toStdString();
    EXPECT_TRUE(oracle({"folder", report.toStdString(), "0"}));
}

// Data not saved: both reports ask first; "Нет" stops them before anything is replaced.
TEST_F(ReportRunTest, UnsavedDataAreAskedAbout)
{
    // A measured record in memory, not yet saved.
    w->events().notifySamplesReplaced();
    g->DataSave = false;
    g->ModeRec = 2;
    g->PathFileData = folder + u'/' + FirstFile;
    const QString question = S("Данные не сохранены, продолжить?");
    boxes.answer = [&](const platform::MessageRequest& r) { return r.text == question ? platform::MrNo : 0; };

    EXPECT_EQ(RunFolderProtocol(w->context()).kind, ReportOutcome::Kind::Stopped);
    EXPECT_EQ(boxTexts().last(), question);
    WizardState wz;
    bool wizardShown = false;
    EXPECT_EQ(RunProtocolMaster(w->context(), wz, [&](WizardStep) { wizardShown = true; }).kind,
              ReportOutcome::Kind::Stopped);
    EXPECT_FALSE(wizardShown);
    EXPECT_EQ(boxTexts().count(question), 2);
    EXPECT_FALSE(QFile::exists(report));
    EXPECT_FALSE(g->ReportRun);
    EXPECT_EQ(g->PathFileData, folder + u'/' + FirstFile);
}

// The files the protocol read are their files' records, nothing in them unsaved: the recording
// set-up's OK afterwards asks nothing and says once that the record was closed; the empty store it
// leaves is asked about by nothing either.
TEST_F(ReportRunTest, TheRecordingSetUpAsksNothingAboutTheFilesTheProtocolRead)
{
    // The empty store as an earlier Apply of the recording set-up left it: marked unsaved.
    g->DataSave = false;
    w->context().events.markStoreEmpty();
    g->PathFileData = folder + u'/' + FirstFile;
    const ReportOutcome out = RunFolderProtocol(w->context());
    ASSERT_EQ(out.kind, ReportOutcome::Kind::Written) << out.message.toStdString();

    const QString question = S("Данные не сохранены, продолжить?");
    frmSetupRec setup(w->context());
    setup.SSTab->setCurrentIndex(1);
    boxes.shown.clear();
    EXPECT_TRUE(setup.Apply());
    EXPECT_EQ(boxTexts().count(question), 0);
    EXPECT_EQ(boxTexts().count(setup::RecordClosedText), 1);
    boxes.shown.clear();
    EXPECT_TRUE(setup.Apply());
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'|').toStdString();
    EXPECT_TRUE(w->files().UnsavedDataQuestion()) << "the question of F9 and File → Open";
    EXPECT_TRUE(boxTexts().isEmpty());
}

// An existing workbook is replaced only when the user says so, one open elsewhere not at all,
// and a save that fails is reported as a failure.
TEST_F(ReportRunTest, AnExistingOrLockedWorkbook)
{
    g->PathFileData = folder + u'/' + FirstFile;
    {
        QFile old(report);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    boxes.answer = [](const platform::MessageRequest& r) {
        return r.text.startsWith(S("Файл протокола уже существует:")) ? platform::MrNo : 0;
    };
    EXPECT_EQ(RunFolderProtocol(w->context()).kind, ReportOutcome::Kind::Stopped);
    EXPECT_EQ(boxes.shown.back().buttons(), platform::MbYesNo);
    QFile kept(report);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    EXPECT_FALSE(g->WaitOpen);

    // Open in an office program (its lock file beside it): "Отмена" stops.
    const QString lock = folder + S("/.~lock.Report.xlsx#");
    QFile(lock).open(QIODevice::WriteOnly);
    boxes.answer = nullptr;
    EXPECT_EQ(RunFolderProtocol(w->context()).kind, ReportOutcome::Kind::Stopped);
    EXPECT_TRUE(boxes.shown.back().text.startsWith(S("Файл протокола открыт в другой программе:")));
    QFile::remove(lock);

    // A workbook that cannot be made (its path, unlike its data file's, past the longest path):
    // the run ends with the reason, after "Отмена" of the retry.
    const QString deep =
        QFile::decodeName(QByteArray::fromStdString(testsupport::makeFolderOfLength(testsupport::makeTempDir(), 4089)));
    ASSERT_TRUE(QFile::copy(folder + u'/' + FirstFile, deep + S("/a.qdl")));
    g->PathFileData = deep + S("/a.qdl");
    const ReportOutcome out = RunFolderProtocol(w->context());
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
    EXPECT_FALSE(out.message.isEmpty());
    EXPECT_EQ(boxes.shown.back().buttons(), platform::MbRetryCancel);
    EXPECT_TRUE(boxTexts().filter(S("Протокол успешно сформирован!")).isEmpty());
    EXPECT_FALSE(g->ReportRun);
    EXPECT_FALSE(g->WaitOpen);
}

// Where no protocol was there to replace, the protocol is a new file: one that another copy of
// the program (or another program) puts under its name while it is made stays, and the protocol
// takes the next number, named in the closing message. One the user agreed to replace is
// replaced.
TEST_F(ReportRunTest, AWorkbookPutInTheProtocolsPlaceMeanwhileIsKept)
{
    g->PathFileData = folder + u'/' + FirstFile;
    bool tookTheName = false;
    takeNameMeanwhile(w.get(), report, &tookTheName);
    const ReportOutcome out = RunFolderProtocol(w->context());
    ASSERT_TRUE(tookTheName) << "the protocol's name was taken before the run let events through";
    ASSERT_EQ(out.kind, ReportOutcome::Kind::Written) << out.message.toStdString();
    const QString numbered = QDir::cleanPath(folder) + S("/Report (2).xlsx");
    EXPECT_EQ(out.path, numbered);
    EXPECT_EQ(boxes.shown.back().text,
              S("Протокол успешно сформирован!\r\n\r\nФайл протокола: ") + numbered + S("\r\n\r\nОткрыть данный файл?"));
    EXPECT_TRUE(oracle({"folder", numbered.toStdString(), "0"}));
    QFile kept(report);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("другой протокол"));
    kept.close();

    // "Заменить его?" answered "Да": that very file is replaced.
    boxes.answer = [](const platform::MessageRequest& r) {
        return r.text.startsWith(S("Файл протокола уже существует:")) ? platform::MrYes : 0;
    };
    const ReportOutcome replaced = RunFolderProtocol(w->context());
    ASSERT_EQ(replaced.kind, ReportOutcome::Kind::Written) << replaced.message.toStdString();
    EXPECT_EQ(QFileInfo(replaced.path), QFileInfo(report));
    EXPECT_TRUE(oracle({"folder", report.toStdString(), "0"}));
    EXPECT_TRUE(oracle({"folder", numbered.toStdString(), "0"}));
    QStringList workbooks = QDir(folder).entryList({S("*.xlsx")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    workbooks.sort();
    EXPECT_EQ(workbooks, (QStringList{S("Report (2).xlsx"), ProtocolFileName}));
}

// A folder whose path leaves just room for "Report.xlsx" within the longest path (4,095 bytes):
// the protocol of its data file is written there.
TEST_F(ReportRunTest, AProtocolInAFolderNearTheLongestPathIsWritten)
{
    const QString deep =
        QFile::decodeName(QByteArray::fromStdString(testsupport::makeFolderOfLength(testsupport::makeTempDir(), 4083)));
    ASSERT_EQ(QFile::encodeName(deep).size(), 4083);
    ASSERT_TRUE(QFile::copy(folder + u'/' + FirstFile, deep + u'/' + FirstFile));
    g->PathFileData = deep + u'/' + FirstFile;
    const ReportOutcome out = RunFolderProtocol(w->context());
    ASSERT_EQ(out.kind, ReportOutcome::Kind::Written) << out.message.toStdString() << boxTexts().join(u'|').toStdString();
    EXPECT_EQ(out.path, deep + u'/' + ProtocolFileName);
    EXPECT_TRUE(QFileInfo(out.path).isFile());
    EXPECT_EQ(QDir(deep).entryList(QDir::Files | QDir::Hidden), (QStringList{FirstFile, ProtocolFileName}));
}

TEST_F(ReportRunTest, NoCurrentFileOrNoDataFiles)
{
    g->PathFileData.clear();
    ReportOutcome out = RunFolderProtocol(w->context());
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
    EXPECT_TRUE(out.message.startsWith(S("Не выбрана папка в которой размещены файлы данных")));
    const QString empty = QString::fromStdString(testsupport::makeTempDir());
    g->PathFileData = empty + S("/gone.qdl");
    out = RunFolderProtocol(w->context());
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
    EXPECT_TRUE(out.message.startsWith(S("В папке нет файлов данных")));
    EXPECT_FALSE(g->ReportRun);
}

}  // namespace reporttest

// While a report runs, the recompute redraws nothing: the report brings the windows up to date
// once when it ends.
TEST(ReportFlag, TheRecomputeWaitsForTheReport)
{
    apptest::AppTestContext t;
    QStringList log;
    apptest::RecordingView view(QStringLiteral("signal"), log);
    t.views.attach(modMain::ViewKind::Signal, &view);
    t.g.ViewSignalOpen = true;
    t.g.ReportRun = true;
    modMain::RefreshAll(t.ctx, 1);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(t.lib.calls.isEmpty());
    EXPECT_TRUE(t.host.calls.isEmpty()) << "no waiting notice either";
    t.g.ReportRun = false;
    modMain::RefreshAll(t.ctx, 1);
    EXPECT_EQ(log, QStringList{QStringLiteral("signal all 1")});
    t.views.detach(modMain::ViewKind::Signal, &view);
}

// A channel's values come from its own full spectrum whatever windows are open (without one the
// levels and lines would be 0 or another channel's); what the computation would leave untouched
// is cleared first.
TEST(ReportFlag, AChannelIsComputedFromItsOwnFullSpectrum)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    t.lib.passThrough = false;
    t.g.DataN = 1024;
    const auto s = modMain::ChannelSlot(5);
    t.g.ParameterMax[s] = {1, 2, 3, 4};
    t.g.ParameterMean[s] = {5, 6, 7, 8};
    t.g.ProbeAmplitude[3] = 9.0f;
    t.g.ProbePhase[3] = 10;
    t.g.ProbeFreqFound[modMain::ProbeSlot(5, 3)] = 11.0f;
    {
        ReportSession run(t.ctx);
        EXPECT_TRUE(t.g.ReportRun);
        run.computeChannel(5);
    }
    EXPECT_EQ(t.lib.calls, (QStringList{QStringLiteral("AccountSpectrFull 5 1"), QStringLiteral("AccountVolumeField 5"),
                                       QStringLiteral("AccountProbe 5 512")}));
    EXPECT_EQ(t.g.ParameterMax[s], (modMain::TypeParameterBand{0, 0, 0, 0}));
    EXPECT_EQ(t.g.ParameterMean[s], (modMain::TypeParameterBand{0, 0, 0, 0}));
    EXPECT_EQ(t.g.ProbeAmplitude[3], 0.0f);
    EXPECT_EQ(t.g.ProbePhase[3], 0);
    EXPECT_EQ(t.g.ProbeFreqFound[modMain::ProbeSlot(5, 3)], 0.0f);
    EXPECT_FALSE(t.g.ReportRun);
}

// The progress stays within the wait window's range (channels above 16 of a differential record
// would pass it), and the end of a run releases the flag, the lock and the wait window.
TEST(ReportFlag, TheProgressStaysWithinItsRange)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    {
        ReportSession run(t.ctx);
        run.showWait(2 * 16);
        EXPECT_TRUE(t.g.WaitOpen);
        QProgressBar* bar = modMain::frmWait::Instance()->ProgressBar;
        EXPECT_EQ(bar->maximum(), 32);
        run.progress(1 * 16 + 20);
        EXPECT_EQ(bar->value(), 32);
        run.progress(17);
        EXPECT_EQ(bar->value(), 17);
        EXPECT_EQ(modMain::frmWait::Instance()->lblInfo->text(), QStringLiteral("Подождите, идет формирование протокола."));
    }
    EXPECT_FALSE(t.g.ReportRun);
    EXPECT_FALSE(t.g.WaitOpen);
    EXPECT_EQ(t.host.calls.count(QStringLiteral("RefreshToolbarMainMenu")), 2) << "locked, then unlocked";
}
