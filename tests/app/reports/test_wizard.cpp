// The report wizard: its rules without widgets (captions, parameters by type, the ordered lists,
// the messages of step 1, the summary, the navigation) and its five dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "ReportTestSupport.h"
#include "TestSupport.h"
#include "reports/ReportWizard.h"
#include "model/StateProcedures.h"
#include "reports/frmReportWizard.h"
#include "ui/MessageBox.h"

using namespace reports;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

void channel(modMain::GlobalState& g, int n, int type, const char* place, const char* direction, int on = 1)
{
    const auto s = modMain::ChannelSlot(n);
    g.ChannelOn[s] = on;
    g.ChannelType[s] = type;
    g.ChannelPlace[s] = S(place);
    g.ChannelDirection[s] = S(direction);
}

}  // namespace

TEST(WizardRules, ChannelCaptions)
{
    apptest::AppTestContext t;
    struct Case {
        int n, type;
        const char* caption;
    } cases[] = {
        {5, 0, "Канал №05: Биение - ВГП - ЛБ"},
        {7, 1, "Канал №07: Виброперемещение - ВГП - ЛБ"},
        {12, 5, "Канал №12: ВГП - ЛБ"},
        {1, 2, "Канал №01: Тензо - ВГП - ЛБ"},
        {30, 3, "Канал №30: Отметчик - ВГП - ЛБ"},
        {9, 4, "Канал №09: Виток - ВГП - ЛБ"},
        {10, 14, "Канал №10: Виброскорость - ВГП - ЛБ"},
        {32, 15, "Канал №32: Виброускорение - ВГП - ЛБ"},
        {16, 12, "Канал №16: ВГП - ЛБ"},
    };
    for (const Case& c : cases) {
        channel(t.g, c.n, c.type, "ВГП", "ЛБ");
        EXPECT_EQ(ChannelCaption(t.g, c.n), S(c.caption)) << c.n;
        EXPECT_EQ(CaptionChannel(S(c.caption)), c.n);
    }
    EXPECT_EQ(CaptionChannel(S("Канал №xy: ВГП - ЛБ")), 0);

    // The switched-on channels in channel order.
    t.g.ChannelOn.fill(0);
    channel(t.g, 9, 1, "Подшипник", "ПБ");
    channel(t.g, 2, 0, "ВГП", "НБ", 2);  // any value other than 0 counts
    EXPECT_EQ(SwitchedOnCaptions(t.g),
              (QStringList{S("Канал №02: Биение - ВГП - НБ"), S("Канал №09: Виброперемещение - Подшипник - ПБ")}));
}

TEST(WizardRules, ParametersOfferedByType)
{
    const QStringList runout{S("0-20 Гц"), S("1 гармоника (Амплитуда)"), S("1 гармоника (Фаза)"), S("Смещение")};
    const QStringList vibration{S("ОУ (макс.)"),      S("ОУ (сред.)"),      S("0-1 Гц (макс.)"),
                                S("0-1 Гц (сред.)"),  S("1-30 Гц (макс.)"), S("1-30 Гц (сред.)"),
                                S("30-200 Гц (макс.)"), S("30-200 Гц (сред.)")};
    const QStringList marker{S("Частота вращения"), S("Количество оборотов")};
    for (int type = -1; type <= 17; ++type) {
        QStringList want;
        if (type == 0) want = runout;
        if (type == 1 || type == 14 || type == 15) want = vibration;
        if (type == 3) want = marker;
        EXPECT_EQ(OfferedParameters(type), want) << type;
    }
}

TEST(WizardRules, OrderedListMovesRemovesAndLocks)
{
    OrderedList list({S("a"), S("b"), S("c")});
    EXPECT_EQ(list.selected(), 0);
    EXPECT_FALSE(list.canUp());
    EXPECT_TRUE(list.canDown());
    list.down();
    EXPECT_EQ(list.items(), (QStringList{S("b"), S("a"), S("c")}));
    EXPECT_EQ(list.selected(), 1);
    EXPECT_TRUE(list.canUp() && list.canDown());
    list.up();
    EXPECT_EQ(list.items(), (QStringList{S("a"), S("b"), S("c")}));
    EXPECT_EQ(list.selected(), 0);

    // Remove keeps the index: the entry that moves up into it is selected.
    list.select(1);
    list.remove();
    EXPECT_EQ(list.items(), (QStringList{S("a"), S("c")}));
    EXPECT_EQ(list.selected(), 1);
    // The last entry removed: the new last one is selected.
    list.remove();
    EXPECT_EQ(list.items(), QStringList{S("a")});
    EXPECT_EQ(list.selected(), 0);
    // One entry: neither up nor down.
    EXPECT_FALSE(list.canUp());
    EXPECT_FALSE(list.canDown());
    // The only entry removed: nothing to remove, and the files or channels cannot be left empty.
    list.remove();
    EXPECT_TRUE(list.items().isEmpty());
    EXPECT_EQ(list.selected(), -1);
    EXPECT_FALSE(list.canRemove());
    EXPECT_FALSE(list.canLeave());
    list.remove();  // nothing happens
    EXPECT_TRUE(list.items().isEmpty());

    // A channel's parameter list may be left empty.
    OrderedList parameters({S("x")}, true);
    parameters.remove();
    EXPECT_TRUE(parameters.canLeave());
    EXPECT_TRUE(OrderedList({}, true).canLeave());
    EXPECT_FALSE(OrderedList({}, true).canRemove());
}

TEST(WizardRules, FolderFilesOfStepOne)
{
    platform::RecordingMessageSink boxes;
    platform::setMessageSink(&boxes);
    WizardState w;
    w.ReportPath = S("/old");
    SetFileList(w, {S("old.qdl")});

    // The empty list: the message, and the step stays as it was.
    EXPECT_FALSE(AcceptFolderFiles(w, S("/data"), {}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, S("Отсутствуют файлы для формирования протокола!"));
    EXPECT_EQ(boxes.shown[0].title, S("Мастер протокола"));
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);
    EXPECT_EQ(boxes.shown[0].buttons(), platform::MbOkOnly);
    EXPECT_EQ(w.ReportPath, S("/old"));
    EXPECT_EQ(FileList(w), QStringList{S("old.qdl")});

    // More files than the wizard holds: the first 101, and the user is told.
    QStringList many;
    for (int i = 0; i < 120; ++i) many << S("f%1.qdl").arg(i, 3, 10, QLatin1Char('0'));
    boxes.shown.clear();
    EXPECT_TRUE(AcceptFolderFiles(w, S("/data"), many));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(S("101"))) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(w.ReportFilesN, 101);
    EXPECT_EQ(FileList(w), many.mid(0, 101));
    EXPECT_EQ(w.ReportPath, S("/data"));

    boxes.shown.clear();
    EXPECT_TRUE(AcceptFolderFiles(w, S("/d2"), {S("b.qdl"), S("a.qdl")}));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(FileList(w), (QStringList{S("b.qdl"), S("a.qdl")}));
    platform::setMessageSink(nullptr);
}

TEST(WizardRules, ParametersOfAChannelEndWithAnEmptyEntry)
{
    WizardState w;
    SetChannelParameters(w, 3, {S("a"), S("b")});
    EXPECT_EQ(w.ReportParameters[2][3], QString());
    EXPECT_EQ(ChannelParameters(w, 3), (QStringList{S("a"), S("b")}));
    // An empty list is an end mark only; a longer one than fits keeps ten names.
    SetChannelParameters(w, 3, {});
    EXPECT_TRUE(ChannelParameters(w, 3).isEmpty());
    QStringList twelve;
    for (int i = 0; i < 12; ++i) twelve << S("p%1").arg(i);
    SetChannelParameters(w, 0, twelve);
    EXPECT_EQ(ChannelParameters(w, 0), twelve.mid(0, 10));
}

TEST(WizardRules, SummaryText)
{
    WizardState w;
    SetFileList(w, {S("a.qdl"), S("b.qdl")});
    SetChannelList(w, {S("Канал №02: Биение - ВГП - ЛБ"), S("Канал №06: Шкаф - ЛБ")});
    SetChannelParameters(w, 0, {S("Смещение"), S("0-20 Гц")});
    EXPECT_EQ(SummaryText(w), S("Обрабатываемые файлы:\r\na.qdl\r\nb.qdl\r\n\r\n"
                                "Обрабатываемые каналы:\r\nКанал №02: Биение - ВГП - ЛБ\r\nКанал №06: Шкаф - ЛБ\r\n\r\n"
                                "Обрабатываемые параметры:\r\n"
                                "Канал №02: Биение - ВГП - ЛБ\r\nСмещение\t0-20 Гц\t\r\n\r\n"
                                "Канал №06: Шкаф - ЛБ\r\n\r\n\r\n"
                                "\r\n"));
}

// The navigation, from scripted answers: each answer is how the user leaves the step shown.
TEST(WizardRules, Navigation)
{
    enum Answer { Next, Back, Cancel };
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        bool result;
        const char* steps;  // step numbers shown, "4.2" = step 4 for the second channel
    } cases[] = {
        {"straight through", {Next, Next, Next, Next, Next, Next}, true, "1 2 3 4.1 4.2 5"},
        {"back in step 5 starts the channels again", {Next, Next, Next, Next, Next, Back, Next, Next, Next},
         true, "1 2 3 4.1 4.2 5 4.1 4.2 5"},
        {"back in step 4 for the first channel returns to step 3", {Next, Next, Next, Back, Next, Next, Next, Next},
         true, "1 2 3 4.1 3 4.1 4.2 5"},
        {"back in step 4 for the second channel", {Next, Next, Next, Next, Back, Next, Next, Next}, true,
         "1 2 3 4.1 4.2 4.1 4.2 5"},
        {"back in steps 3 and 2", {Next, Next, Back, Back, Next, Next, Next, Next, Next, Next}, true,
         "1 2 3 2 1 2 3 4.1 4.2 5"},
        {"cancel in step 2", {Next, Cancel}, false, "1 2"},
        {"cancel in step 4", {Next, Next, Next, Next, Cancel}, false, "1 2 3 4.1 4.2"},
        {"cancel in step 5", {Next, Next, Next, Next, Next, Cancel}, false, "1 2 3 4.1 4.2 5"},
    };
    for (const Case& c : cases) {
        WizardState w;
        SetChannelList(w, {S("Канал №01: a - b"), S("Канал №02: a - b")});
        std::size_t at = 0;
        QStringList shown;
        const bool result = RunWizard(w, [&](WizardStep step) {
            EXPECT_FALSE(w.ReportNext || w.ReportBack) << c.name << ": flags are cleared before a step";
            shown << (step == WizardStep::SelectParameters ? S("4.%1").arg(w.ReportChannelIndex)
                                                           : QString::number(static_cast<int>(step)));
            ASSERT_LT(at, c.answers.size()) << c.name;
            const Answer a = c.answers[at++];
            w.ReportNext = a != Cancel;
            w.ReportBack = a == Back;
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(shown.join(u' '), S(c.steps)) << c.name;
        EXPECT_EQ(at, c.answers.size()) << c.name;
    }
}

// ---- The dialogs ----------------------------------------------------------------------------

TEST(WizardDialogs, StepOneListsTheDataFilesOfAFolderInAnyLetterCase)
{
    testsupport::qtApp();
    const QString folder = QString::fromStdString(testsupport::makeTempDir());
    for (const char* name : {"b.qdl", "A.QDL", "notes.txt"}) QFile(folder + u'/' + S(name)).open(QIODevice::WriteOnly);
    platform::RecordingMessageSink boxes;
    platform::setMessageSink(&boxes);
    WizardState w;
    frmReport01Files step(w);
    EXPECT_EQ(step.windowTitle(), S("Мастер протокола (Шаг 1)"));
    EXPECT_TRUE(step.cmdPrevious->isHidden());
    EXPECT_EQ(step.cmbTypeFiles->count(), 2);
    step.setFolder(folder);
    auto names = [&step] {
        QStringList out;
        for (int i = 0; i < step.filListReport->count(); ++i) out << step.filListReport->item(i)->text();
        return out;
    };
    EXPECT_EQ(names(), (QStringList{S("A.QDL"), S("b.qdl")}));
    step.cmbTypeFiles->setCurrentIndex(1);
    EXPECT_EQ(names(), (QStringList{S("A.QDL"), S("b.qdl"), S("notes.txt")}));
    step.cmbTypeFiles->setCurrentIndex(0);
    step.cmdNext->click();
    EXPECT_TRUE(w.ReportNext);
    EXPECT_FALSE(w.ReportBack);
    EXPECT_EQ(FileList(w), (QStringList{S("A.QDL"), S("b.qdl")}));
    EXPECT_EQ(w.ReportPath, QDir::cleanPath(folder));

    // A folder without data files: the message, and the step stays open.
    w = WizardState{};
    frmReport01Files again(w);
    again.setFolder(QString::fromStdString(testsupport::makeTempDir()));
    again.cmdNext->click();
    EXPECT_FALSE(w.ReportNext);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, S("Отсутствуют файлы для формирования протокола!"));
    platform::setMessageSink(nullptr);
}

// A folder that takes new files all the time (a measurement writing its records into it) does
// not keep step 1 busy: the folders of the tree are read as they are opened, not again at every
// change of their contents.
TEST(WizardDialogs, StepOneReadsABusyFolderOnceNotAtEveryNewFile)
{
    testsupport::qtApp();
    const QString folder = QDir::cleanPath(QString::fromStdString(testsupport::makeTempDir()));
    const QString busy = folder + S("/busy");
    ASSERT_TRUE(QDir().mkpath(busy + S("/sub")));
    WizardState w;
    frmReport01Files step(w);
    auto* folders = qobject_cast<QFileSystemModel*>(step.dirListReport->model());
    ASSERT_NE(folders, nullptr);
    QStringList read;
    QObject::connect(folders, &QFileSystemModel::directoryLoaded, &step, [&read](const QString& path) { read << path; });
    step.setFolder(busy);
    step.dirListReport->expand(folders->index(busy));
    QElapsedTimer clock;
    clock.start();
    while (!read.contains(busy) && clock.elapsed() < 5 * 60 * 1000) QTest::qWait(10);  // only a hang
    ASSERT_TRUE(read.contains(busy)) << "the folder was never shown";
    EXPECT_TRUE(folders->index(busy + S("/sub")).isValid());

    // A second of new files, one every few milliseconds, in the folder shown and the one above it.
    read.clear();
    int made = 0;
    clock.restart();
    while (clock.elapsed() < 1000) {
        for (const QString& in : {busy, folder}) QFile(in + S("/r%1.qdl").arg(made)).open(QIODevice::WriteOnly);
        ++made;
        QTest::qWait(2);
    }
    QTest::qWait(300);
    EXPECT_TRUE(read.isEmpty()) << read.size() << " folders read again while " << made << " files were made in each";
    // What the list of files shows is read when the folder is chosen.
    step.setFolder(busy);
    EXPECT_EQ(step.filListReport->count(), made);
}

// Step 1 as the keyboard drives it: the folder highlighted is the one chosen, whose files
// "Далее >" takes (the arrow keys and Enter, not only a click, choose it); back from step 2 it
// opens at the folder chosen, a new run at the working folder; and folders and files made while
// it is open show once the user is back in the window.
TEST(WizardDialogs, StepOneTakesTheFolderHighlightedFromTheKeyboard)
{
    testsupport::qtApp();
    const QString top = QDir::cleanPath(QString::fromStdString(testsupport::makeTempDir()));
    for (const char* file : {"a/a1.qdl", "b/b1.qdl", "b/b2.qdl", "c/c1.qdl"}) {
        const QString path = top + u'/' + S(file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile(path).open(QIODevice::WriteOnly);
    }
    // The folders the tree shows under `top`, in its order.
    auto shownUnderTop = [&top](const frmReport01Files& step) {
        const auto* folders = qobject_cast<const QFileSystemModel*>(step.dirListReport->model());
        const QModelIndex parent = folders->index(top);
        QStringList out;
        for (int r = 0; r < folders->rowCount(parent); ++r)
            out << folders->index(r, 0, parent).data().toString();
        return out;
    };
    // The folders are read in the background: event loop turns until they are there.
    auto settle = [](const std::function<bool()>& done) {
        for (int tick = 0; tick < 4000 && !done(); ++tick) QTest::qWait(5);
        return done();
    };
    auto files = [](const frmReport01Files& step) {
        QStringList out;
        for (int i = 0; i < step.filListReport->count(); ++i) out << step.filListReport->item(i)->text();
        return out;
    };

    const struct {
        const char* what;
        std::vector<Qt::Key> keys;
        const char* folder;
        QStringList files;
    } cases[] = {
        {"no key: the folder chosen before", {}, "a", {S("a1.qdl")}},
        {"down", {Qt::Key_Down}, "b", {S("b1.qdl"), S("b2.qdl")}},
        {"down twice", {Qt::Key_Down, Qt::Key_Down}, "c", {S("c1.qdl")}},
        {"down twice and up", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, "b", {S("b1.qdl"), S("b2.qdl")}},
        {"down and Enter", {Qt::Key_Down, Qt::Key_Return}, "b", {S("b1.qdl"), S("b2.qdl")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WizardState w;
        w.ReportPath = top + S("/a");  // as "< Назад" in step 2 leaves it
        frmReport01Files step(w);
        step.show();
        EXPECT_EQ(step.folder(), top + S("/a"));
        ASSERT_TRUE(settle([&] { return shownUnderTop(step) == QStringList({S("a"), S("b"), S("c")}); }))
            << shownUnderTop(step).join(u' ').toStdString();
        step.dirListReport->setFocus();
        for (const Qt::Key key : c.keys) QTest::keyClick(step.dirListReport, key);
        const QString chosen = top + u'/' + S(c.folder);
        EXPECT_EQ(QDir::cleanPath(step.dirListReport->model()->data(step.dirListReport->currentIndex(),
                                                                   QFileSystemModel::FilePathRole)
                                      .toString()),
                  chosen);
        EXPECT_EQ(files(step), c.files);
        QTest::keyClick(step.cmdNext, Qt::Key_Space);
        EXPECT_TRUE(w.ReportNext);
        EXPECT_EQ(w.ReportPath, chosen);
        EXPECT_EQ(FileList(w), c.files);
    }

    // Made while the window is open (in a file manager, say): shown once the user is back.
    {
        WizardState w;
        w.ReportPath = top + S("/a");
        frmReport01Files step(w);
        step.show();
        ASSERT_TRUE(settle([&] { return shownUnderTop(step).size() == 3; }));
        ASSERT_TRUE(QDir().mkpath(top + S("/d")));
        QFile(top + S("/a/a2.qdl")).open(QIODevice::WriteOnly);
        QEvent back(QEvent::WindowActivate);
        QApplication::sendEvent(&step, &back);
        EXPECT_TRUE(settle([&] { return shownUnderTop(step).contains(S("d")); }))
            << shownUnderTop(step).join(u' ').toStdString();
        EXPECT_EQ(files(step), (QStringList{S("a1.qdl"), S("a2.qdl")}));
    }

    // Through the wizard: a new run opens step 1 at the working folder, "< Назад" in step 2 at
    // the folder chosen.
    WizardState w;
    w.ReportPath = top + S("/a");  // left by an earlier run
    QStringList opened;
    RunWizard(w, [&](WizardStep s) {
        if (s == WizardStep::SelectFiles) {
            w.ReportNext = w.ReportBack = true;
            return;
        }
        frmReport01Files step(w);
        opened << step.folder();
        if (opened.size() == 1) {
            step.setFolder(top + S("/c"));
            step.cmdNext->click();
        }
    });
    EXPECT_EQ(opened, (QStringList{QDir::currentPath(), top + S("/c")}));
}

TEST(WizardDialogs, ListStepsFollowTheirList)
{
    testsupport::qtApp();
    auto g = std::make_unique<modMain::GlobalState>();
    WizardState w;
    SetFileList(w, {S("one.qdl")});
    {
        // One file: neither up nor down once it is selected; removing it locks "Далее >".
        frmReport02SelectFiles step(*g, w);
        EXPECT_EQ(step.lstList->currentRow(), 0);
        EXPECT_FALSE(step.cmdUp->isEnabled());
        EXPECT_FALSE(step.cmdDown->isEnabled());
        EXPECT_TRUE(step.cmdRemove->isEnabled());
        EXPECT_EQ(step.cmdUp->toolTip(), S("Переместить вверх"));
        step.cmdRemove->click();
        EXPECT_EQ(step.lstList->count(), 0);
        EXPECT_FALSE(step.cmdRemove->isEnabled());
        EXPECT_FALSE(step.cmdNext->isEnabled());
        EXPECT_EQ(w.ReportFilesN, 0) << "the wizard's list follows the dialog's";
    }

    // Step 3: moves are the wizard's too; "< Назад" sets both flags.
    SetChannelList(w, {S("Канал №01: a - b"), S("Канал №02: c - d"), S("Канал №03: e - f")});
    {
        frmReport03SelectChannels step(w);
        step.lstList->setCurrentRow(2);
        EXPECT_TRUE(step.cmdUp->isEnabled());
        EXPECT_FALSE(step.cmdDown->isEnabled());
        step.cmdUp->click();
        EXPECT_EQ(step.lstList->currentRow(), 1);
        EXPECT_EQ(ChannelList(w), (QStringList{S("Канал №01: a - b"), S("Канал №03: e - f"), S("Канал №02: c - d")}));
        step.cmdPrevious->click();
        EXPECT_TRUE(w.ReportNext && w.ReportBack);
    }
}

TEST(WizardDialogs, StepFourOffersTheParametersOfTheChannelsType)
{
    testsupport::qtApp();
    auto g = std::make_unique<modMain::GlobalState>();
    channel(*g, 4, 5, "Шкаф", "ЛБ");   // voltage
    channel(*g, 7, 0, "ВГП", "ЛБ");    // runout
    WizardState w;
    SetChannelList(w, {ChannelCaption(*g, 7), ChannelCaption(*g, 4)});
    SetChannelParameters(w, 1, {S("stale")});

    w.ReportChannelIndex = 2;
    {
        frmReport04SelectParameters step(*g, w);
        EXPECT_EQ(step.windowTitle(), S("Мастер протокола (Шаг 4/2-2)"));
        EXPECT_EQ(step.lblInfo->text(), S("Выберите и отсортируйте необходимые параметры: Канал №04: Шкаф - ЛБ"));
        EXPECT_EQ(step.lstList->count(), 0);
        EXPECT_TRUE(step.cmdNext->isEnabled());
        step.cmdNext->click();
        EXPECT_TRUE(ChannelParameters(w, 1).isEmpty()) << "an empty parameter list for the voltage channel";
    }
    w.ReportChannelIndex = 1;
    {
        frmReport04SelectParameters step(*g, w);
        ASSERT_EQ(step.lstList->count(), 4);
        step.lstList->setCurrentRow(3);
        step.cmdUp->click();
        step.lstList->setCurrentRow(0);
        step.cmdRemove->click();
        EXPECT_TRUE(ChannelParameters(w, 0).isEmpty()) << "nothing is stored before \"Далее >\"";
        step.cmdNext->click();
        EXPECT_EQ(ChannelParameters(w, 0),
                  (QStringList{S("1 гармоника (Амплитуда)"), S("Смещение"), S("1 гармоника (Фаза)")}));
    }
}

TEST(WizardDialogs, StepFiveShowsTheSummary)
{
    testsupport::qtApp();
    WizardState w;
    SetFileList(w, {S("a.qdl")});
    SetChannelList(w, {S("Канал №02: Биение - ВГП - ЛБ")});
    frmReport05OK step(w);
    EXPECT_EQ(step.windowTitle(), S("Мастер протокола"));
    EXPECT_EQ(step.txtInfo->toPlainText(), SummaryText(w).replace(S("\r\n"), S("\n")));
    EXPECT_TRUE(step.txtInfo->isReadOnly());
    EXPECT_EQ(step.cmdNext->text(), S("OK"));
    EXPECT_TRUE(step.cmdNext->isDefault());
    step.cmdCancel->click();
    EXPECT_FALSE(w.ReportNext);
}

TEST(WizardDialogs, StepTwoReadsTheFirstFilesChannels)
{
    testsupport::qtApp();
    const QString folder = reporttest::writeReportFolder();
    platform::RecordingMessageSink boxes;
    platform::setMessageSink(&boxes);
    auto g = std::make_unique<modMain::GlobalState>();
    modMain::InitData(*g);
    g->PathFileData = S("/before.qdl");
    WizardState w;
    w.ReportPath = folder;

    // A first file that the readers refuse: its message, and the step stays.
    SetFileList(w, {reporttest::BrokenFile, reporttest::FirstFile});
    {
        frmReport02SelectFiles step(*g, w);
        step.cmdNext->click();
        EXPECT_FALSE(w.ReportNext);
        EXPECT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(g->PathFileData, S("/before.qdl"));
        EXPECT_FALSE(w.DataReplaced);
        // The user moves the good file first.
        step.lstList->setCurrentRow(1);
        step.cmdUp->click();
        step.cmdNext->click();
    }
    EXPECT_TRUE(w.ReportNext);
    EXPECT_TRUE(w.DataReplaced);
    EXPECT_EQ(g->PathFileData, QDir::cleanPath(folder) + u'/' + reporttest::FirstFile);
    EXPECT_EQ(g->DataN, 8000);
    EXPECT_EQ(ChannelList(w), (QStringList{S("Канал №01: Отметчик - Вал - ВБ"), S("Канал №02: Биение - ВГП - ЛБ"),
                                          S("Канал №03: Виброперемещение - Подшипник - ПБ"),
                                          S("Канал №04: Виброскорость - Крышка - ВБ"),
                                          S("Канал №05: Виброускорение - Крышка - НБ"), S("Канал №06: Шкаф - ЛБ")}));
    platform::setMessageSink(nullptr);
}
