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

#include "OraclePython.h"
#include "ProgramUnderTest.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "files/modFile.h"
#include "files/modFileWave.h"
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

namespace {

// A name of exactly `bytes` bytes in the file system's encoding (UTF-8) that ends in `ending`:
// Cyrillic words with a date, drawn out with Cyrillic letters (two bytes each) and a Latin one
// where the count is odd.
QString nameOfBytes(int bytes, const QString& ending)
{
    QString name = S("Агрегат 2 пуск 12.05.2026 ");
    const auto length = [&name, &ending] { return int(QFile::encodeName(name + ending).size()); };
    while (length() + 2 <= bytes) name += S("я");
    if (length() < bytes) name += u'x';
    return name + ending;
}

// The record of the two channels holdRecord switched on, its codes drawn from `seed`.
void fillRecord(modMain::GlobalState& g, int seed)
{
    for (int32_t f = 1; f <= g.DataN; ++f)
        for (int32_t c = 1; c <= 2; ++c)
            g.DataSignal[modMain::FrameSlot(f, c)] = int16_t((f * 37 + c * 1009 + seed * 7919) % 8000 - 4000);
}

// The codes of the two channels, frame by frame, as 16-bit little-endian values.
QByteArray recordCodes(const modMain::GlobalState& g)
{
    QByteArray codes;
    for (int32_t f = 1; f <= g.DataN; ++f)
        for (int32_t c = 1; c <= 2; ++c) {
            const auto code = uint16_t(g.DataSignal[modMain::FrameSlot(f, c)]);
            codes += char(code & 0xFF);
            codes += char(code >> 8);
        }
    return codes;
}

// The texts of the message boxes shown, one a line.
std::string shownTexts(const testsupport::ProgramUnderTest& program)
{
    QStringList texts;
    for (const auto& box : program.boxes.shown) texts << box.text;
    return texts.join(u'\n').toStdString();
}

// Everything in the folder, hidden files included.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

// A data file or WAVE whose name takes 249 to 255 bytes (the longest a name may be) is saved by
// "Сохранить" and "Экспорт" through the dialog, saved over through the dialog (the replace
// question answered OK), and written over once more by the record's own writer: each time the
// file holds the last record (the data file read back by the open, the WAVE by Python's wave
// module) and the folder holds that file alone, no temporary file beside it.
TEST(FileDialog, NamesUpToTheLongestAreSavedAndSavedOverAgain)
{
    testsupport::qtApp();
    const QString python = testsupport::pythonWith(QString());
    if (python.isEmpty()) GTEST_SKIP() << "no Python";
    const QString oracle = QString::fromStdString(testsupport::sourceDir()) + S("/tests/app/dialogs/saved_wave_oracle.py");
    testsupport::ProgramUnderTest program;
    program.start();
    modMain::GlobalState& g = *program.g;
    holdRecord(program);

    const struct {
        const char* command;
        const char* ending;
    } kinds[] = {{"mnuFileSave", ".qdl"}, {"mnuFileExport", ".wav"}};
    for (const int bytes : {249, 252, 255}) {
        for (const auto& kind : kinds) {
            const QString name = nameOfBytes(bytes, S(kind.ending));
            ASSERT_EQ(QFile::encodeName(name).size(), bytes);
            const bool data = S(kind.ending) == S(".qdl");
            const QString folder = program.dir + S("/длинные/") + QString::number(bytes) + S(kind.ending);
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString path = folder + u'/' + name;
            SCOPED_TRACE(path.toStdString());
            // What the file holds, read back; the record in memory stays the one written.
            const auto check = [&](const char* step) {
                SCOPED_TRACE(step);
                EXPECT_EQ(folderEntries(folder), QStringList{name});
                const QByteArray written = recordCodes(g);
                if (data) {
                    const QString before = g.PathFileData;
                    g.PathFileData = path;
                    fillRecord(g, 0);
                    EXPECT_TRUE(program.w->OpenFile());
                    EXPECT_EQ(g.ChannelOnN, 2);
                    EXPECT_TRUE(recordCodes(g) == written) << "the data file read back holds other frames";
                    g.PathFileData = before;
                } else {
                    const auto verdict = testsupport::runOracleScript(python, oracle, {path, S("2"), S("2000")}, written);
                    EXPECT_EQ(verdict.value_or(QByteArray()).trimmed().toStdString(), "ok");
                }
            };

            // The first save makes the file under the name typed.
            fillRecord(g, 1);
            g.ModeRec = 2;
            g.InitDirOpen = folder;
            onDialog({{-1, [&name](QFileDialog* dialog) { typeNameAndPress(dialog, name, QDialogButtonBox::Save); }}});
            program.boxes.shown.clear();
            program.w->Click(S(kind.command));
            EXPECT_TRUE(program.boxes.shown.empty()) << shownTexts(program);
            check("saved");

            // Saved over through the dialog: the name chosen again, the question answered OK.
            fillRecord(g, 2);
            g.ModeRec = 2;
            onDialog({{-1, [&name](QFileDialog* dialog) { typeNameAndPress(dialog, name, QDialogButtonBox::Save); }}});
            program.boxes.shown.clear();
            program.boxes.answers = {platform::MrOk};
            program.w->Click(S(kind.command));
            ASSERT_EQ(program.boxes.shown.size(), 1u) << shownTexts(program);
            EXPECT_EQ(program.boxes.shown[0].text, S("Файл с таким именем уже существует. Заменить?"));
            check("saved over through the dialog");

            // Written over by the writer itself.
            fillRecord(g, 3);
            program.boxes.shown.clear();
            if (data) EXPECT_EQ(g.PathFileData, path);
            EXPECT_TRUE(data ? modFile::SaveDataFile(g) : modFileWave::SaveFile(g, path));
            EXPECT_TRUE(program.boxes.shown.empty()) << shownTexts(program);
            check("written over");
        }
    }
}

// "Сохранить" proposes the record's name when its file has gone: moved away, in the folder it was
// in; removed with its folder, in the home folder.
TEST(FileDialog, SaveProposesTheRecordsNameWhenItsFileHasGone)
{
    testsupport::qtApp();
    testsupport::ProgramUnderTest program;
    program.start();
    modMain::GlobalState& g = *program.g;
    holdRecord(program);
    const QString folder = program.dir + S("/Агрегат 2");
    const QString elsewhere = program.dir + S("/Архив");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString name = S("ГА-2 12.05.2026.qdl");
    g.InitDirOpen = folder;
    onDialog({{-1, [&name](QFileDialog* dialog) { typeNameAndPress(dialog, name, QDialogButtonBox::Save); }}});
    program.w->Click(S("mnuFileSave"));
    ASSERT_EQ(g.PathFileData, folder + u'/' + name);
    ASSERT_TRUE(QFile::exists(g.PathFileData));

    const struct {
        const char* gone;
        std::function<void()> make;
        QString shown;  // the dialog's folder
    } cases[] = {
        {"moved", [&] { ASSERT_TRUE(QFile::rename(folder + u'/' + name, elsewhere + u'/' + name)); }, folder},
        {"removed with its folder", [&] { ASSERT_TRUE(QDir(folder).removeRecursively()); }, QDir::homePath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gone);
        c.make();
        QString proposed, shown;
        onDialog({{-1, [&proposed, &shown](QFileDialog* dialog) {
                       proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                       shown = dialog->directory().absolutePath();
                       dialog->reject();
                   }}});
        g.ModeRec = 2;
        program.w->Click(S("mnuFileSave"));
        EXPECT_EQ(proposed, name);
        EXPECT_EQ(shown, QDir(c.shown).absolutePath());
    }
}
