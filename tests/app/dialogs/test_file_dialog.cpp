// The open and save dialogs as the user works them: a filter chosen in the dialog refits the
// columns to the entries it lets through, a name typed into the save dialog without the ending of
// the file type offered is given it, and the open dialog lists what was saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "ProgramUnderTest.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "model/StateProcedures.h"
#include "ui/FileDialog.h"

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QTreeView* detailList(QFileDialog* dialog)
{
    return dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
}

// Runs `step` on the file dialog in front once its list shows `entries` rows (any number when
// negative), a few turns of the event loop later (the columns are fitted on a turn after the rows came); then does the same
// for the next step, until every step ran. A step that finds no dialog for minutes is skipped.
void onDialog(std::vector<std::pair<int, std::function<void(QFileDialog*)>>> steps)
{
    auto* poll = new QTimer;
    auto waited = std::make_shared<QElapsedTimer>();
    auto ticks = std::make_shared<int>(0);
    auto left = std::make_shared<decltype(steps)>(std::move(steps));
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, ticks, left] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QTreeView* tree = detailList(dialog);
        if (!tree && waited->elapsed() < 5 * 60 * 1000) return;
        const int entries = left->front().first;
        if (tree && (entries < 0 || tree->model()->rowCount(tree->rootIndex()) == entries)) ++*ticks;
        if (*ticks < 4 && waited->elapsed() < 5 * 60 * 1000) return;
        const auto step = left->front().second;
        left->erase(left->begin());
        *ticks = 0;
        waited->restart();
        if (left->empty()) {
            poll->stop();
            poll->deleteLater();
        }
        if (dialog) step(dialog);
    });
    poll->start(30);
}

// The columns of the list that do not show their texts whole ("name", "size", ...), as far as
// the name column may take: half the screen.
QStringList cutColumns(QFileDialog* dialog)
{
    QTreeView* tree = detailList(dialog);
    QHeaderView* header = tree->header();
    const int half = dialog->screen()->availableGeometry().width() / 2;
    QStringList cut;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c)) continue;
        int want = std::max(header->sectionSizeHint(c), static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(c));
        if (c == 0) want = std::min(want, half);
        if (header->sectionSize(c) < want) cut << tree->model()->headerData(c, Qt::Horizontal).toString();
    }
    return cut;
}

// Types `text` into the dialog's name box as a user does, key by key (Cyrillic letters too, which
// keyClicks cannot send), and presses the dialog's `button`.
void typeNameAndPress(QFileDialog* dialog, const QString& text, QDialogButtonBox::StandardButton button)
{
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->clear();
    for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(button)->click();
}

// The names the dialog's list shows, in its order.
QStringList listedNames(QFileDialog* dialog)
{
    QTreeView* tree = detailList(dialog);
    QStringList names;
    for (int row = 0; row < tree->model()->rowCount(tree->rootIndex()); ++row)
        names << tree->model()->index(row, 0, tree->rootIndex()).data().toString();
    return names;
}

// A started program holding a record of two channels, never saved.
void holdRecord(testsupport::ProgramUnderTest& program)
{
    modMain::GlobalState& g = *program.g;
    for (int c = 1; c <= 32; ++c) g.ChannelOn[modMain::ChannelSlot(c)] = c <= 2 ? 1 : 0;
    modMain::AccountChannelOnN(g);
    g.ModeRec = 2;
    g.DataN = 1024;
    g.FreqDesc = g.FreqDescR = 2000;
}

}  // namespace

TEST(FileDialog, ChoosingAnotherFilterRefitsTheColumnsToItsEntries)
{
    testsupport::qtApp();
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    for (const char* name : {"ГА-2.qdl", "Протокол измерений вибрации верхнего генераторного подшипника.txt"})
        ASSERT_TRUE(QFile(dir + QLatin1Char('/') + S(name)).open(QIODevice::WriteOnly));

    QStringList cutWithData, cutWithAll;
    int rowsWithAll = 0;
    onDialog({{1,
               [&cutWithData](QFileDialog* dialog) {
                   cutWithData = cutColumns(dialog);
                   // The user picks the next filter in the list, with the keyboard.
                   auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                   ASSERT_NE(types, nullptr);
                   types->setFocus();
                   QTest::keyClick(types, Qt::Key_Down);
               }},
              {2, [&cutWithAll, &rowsWithAll](QFileDialog* dialog) {
                   QTreeView* tree = detailList(dialog);
                   rowsWithAll = tree->model()->rowCount(tree->rootIndex());
                   cutWithAll = cutColumns(dialog);
                   dialog->reject();
               }}});
    platform::openFileName(nullptr, S("Открыть"), dir, S("Quandrell (*.qdl);;Все файлы (*)"));

    EXPECT_EQ(cutWithData, QStringList());
    EXPECT_EQ(rowsWithAll, 2);
    EXPECT_EQ(cutWithAll, QStringList()) << "the long name of the other filter is cut";
}

// "Сохранить" and "Экспорт" through the program's own dialogs: the user types a name and presses
// the dialog's button. A name without an ending is written with the ending of the type the
// dialog offers, so that the open dialog lists the file and the open takes it; a name with its
// ending keeps it as it is.
TEST(FileDialog, ANameTypedWithoutAnEndingIsWrittenWithTheEndingOfItsType)
{
    testsupport::qtApp();
    testsupport::ProgramUnderTest program;
    program.start();
    modMain::GlobalState& g = *program.g;
    const QString folder = program.dir + S("/Записи");
    ASSERT_TRUE(QDir().mkpath(folder));
    holdRecord(program);

    const struct {
        const char* command;
        const char* typed;
        const char* written;
    } cases[] = {
        {"mnuFileSave", "Запись ГА-2", "Запись ГА-2.qdl"},
        {"mnuFileSave", "Холостой ход.qdl", "Холостой ход.qdl"},
        {"mnuFileExport", "Звук ГА-2", "Звук ГА-2.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        g.InitDirOpen = folder;
        onDialog({{-1, [&c](QFileDialog* dialog) { typeNameAndPress(dialog, S(c.typed), QDialogButtonBox::Save); }}});
        program.boxes.shown.clear();
        program.w->Click(S(c.command));
        EXPECT_TRUE(program.boxes.shown.empty()) << program.boxes.shown[0].text.toStdString();
        const QString written = folder + QLatin1Char('/') + S(c.written);
        EXPECT_TRUE(QFile::exists(written)) << QDir(folder).entryList(QDir::Files).join(u',').toStdString();
        // The open takes the file by its ending.
        const QString before = g.PathFileData;
        g.PathFileData = written;
        EXPECT_TRUE(program.w->OpenFile());
        EXPECT_TRUE(program.boxes.shown.empty()) << program.boxes.shown[0].text.toStdString();
        EXPECT_EQ(g.ChannelOnN, 2);
        g.PathFileData = before;
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
}

// Russian names carry dates with dots. Saved and exported as typed, they get their type's ending
// all the same (a dot at the end is no ending; an ending in capitals is one), the export proposes
// the record's name as a WAVE file's, and the open dialog lists every file under the filter of
// the supported types and opens it again.
TEST(FileDialog, NamesWithDotsGetTheirTypesEndingAreListedAndOpenAgain)
{
    testsupport::qtApp();
    testsupport::ProgramUnderTest program;
    program.start();
    modMain::GlobalState& g = *program.g;
    const QString folder = program.dir + S("/Агрегат 2");
    ASSERT_TRUE(QDir().mkpath(folder));
    holdRecord(program);

    const struct {
        const char* command;
        const char* typed;
        const char* written;
        const char* proposed;  // the name the dialog proposes ("" for no matter)
    } cases[] = {
        {"mnuFileSave", "ГА-2 12.05.2026", "ГА-2 12.05.2026.qdl", ""},
        {"mnuFileExport", "звук 12.05", "звук 12.05.wav", "ГА-2 12.05.2026.wav"},
        {"mnuFileSave", "проба.", "проба.qdl", ""},
        {"mnuFileSave", "x.QDL", "x.QDL", ""},
    };
    g.InitDirOpen = folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QString proposed;
        onDialog({{-1, [&c, &proposed](QFileDialog* dialog) {
                       proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                       typeNameAndPress(dialog, S(c.typed), QDialogButtonBox::Save);
                   }}});
        program.boxes.shown.clear();
        program.w->Click(S(c.command));
        EXPECT_TRUE(program.boxes.shown.empty()) << program.boxes.shown[0].text.toStdString();
        EXPECT_TRUE(QFileInfo(folder + QLatin1Char('/') + S(c.written)).isFile())
            << QDir(folder).entryList(QDir::Files).join(u',').toStdString();
        if (*c.proposed) EXPECT_EQ(proposed, S(c.proposed));
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 4);

    // "Открыть": the filter of all supported types, offered first, lists them all; that of the
    // data files lists the data files, whatever the case of their ending.
    QStringList supported, dataFiles;
    onDialog({{4,
               [&supported](QFileDialog* dialog) {
                   supported = listedNames(dialog);
                   auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                   ASSERT_NE(types, nullptr);
                   types->setFocus();
                   QTest::keyClick(types, Qt::Key_Down);
               }},
              {3, [&dataFiles](QFileDialog* dialog) {
                   dataFiles = listedNames(dialog);
                   dialog->reject();
               }}});
    program.w->Click(S("mnuFileOpen"));
    supported.sort();
    dataFiles.sort();
    EXPECT_EQ(supported, (QStringList{S("x.QDL"), S("ГА-2 12.05.2026.qdl"), S("звук 12.05.wav"), S("проба.qdl")}));
    EXPECT_EQ(dataFiles, (QStringList{S("x.QDL"), S("ГА-2 12.05.2026.qdl"), S("проба.qdl")}));

    // Each opens again, chosen in the dialog by its name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        onDialog({{-1, [&c](QFileDialog* dialog) { typeNameAndPress(dialog, S(c.written), QDialogButtonBox::Open); }}});
        g.ChannelOnN = 0;
        program.boxes.shown.clear();
        program.w->Click(S("mnuFileOpen"));
        EXPECT_TRUE(program.boxes.shown.empty()) << program.boxes.shown[0].text.toStdString();
        EXPECT_EQ(g.PathFileData, folder + QLatin1Char('/') + S(c.written));
        EXPECT_EQ(g.ChannelOnN, 2);
    }
}
