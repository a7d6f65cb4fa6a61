// Qt's own texts are Russian whatever the machine's language: the program's message box shows
// "Да"/"Нет"/"Отмена", the open and save dialogs are Russian down to the sizes, dates and types
// of their file list, whose columns show their texts whole, and the record date editor's
// calendar names the month and the weekdays in Russian. Each language is tried in a child run
// of this test program started with that LANG, as the program itself would be started.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>

#include "AppTestContext.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "model/frmEditDateTime.h"
#include "text/DateTime.h"
#include "ui/FileDialog.h"
#include "ui/Language.h"
#include "ui/MessageBox.h"

namespace {

const char* const kProbeVariable = "QUANDRELL_LANGUAGE_PROBE";

void say(const QString& key, const QString& value)
{
    std::printf("%s=%s\n", key.toUtf8().constData(), value.toUtf8().constData());
    std::fflush(stdout);
}

QString withoutAmpersand(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The texts of the visible push buttons and labels of a window.
void sayButtonsAndLabels(const QString& prefix, QWidget* window)
{
    QStringList buttons, labels;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (qobject_cast<QPushButton*>(b) && b->isVisible()) buttons << withoutAmpersand(b->text());
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty()) labels << withoutAmpersand(l->text());
    say(prefix + QStringLiteral("buttons"), buttons.join(QLatin1Char('|')));
    say(prefix + QStringLiteral("labels"), labels.join(QLatin1Char('|')));
}

// The texts of the modal window in front when the event loop next runs, then the window closes.
void readModalWindow(const QString& prefix)
{
    QTimer::singleShot(0, [prefix] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window) return;
        sayButtonsAndLabels(prefix, window);
        if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
        else window->close();
    });
}

// A station's folder as the file dialogs list it: a folder, a data file of 4,215,000 bytes and
// a short text file, all last written on 01.05.2024 at 14:37.
QString stationFolder()
{
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    QDir(dir).mkdir(QStringLiteral("Статор 1 стык"));
    const QDateTime written(QDate(2024, 5, 1), QTime(14, 37));
    const struct {
        const char* name;
        qint64 size;
    } files[] = {{"Верхний генераторный подшипник.qdl", 4215000},
                 {"Датчик ВК-1 бесконтактный вихретоковый.txt", 512}};
    for (const auto& f : files) {
        QFile file(dir + QLatin1Char('/') + QString::fromUtf8(f.name));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(f.size)) return QString();
        file.setFileTime(written, QFileDevice::FileModificationTime);
    }
    const timespec times[2] = {{written.toSecsSinceEpoch(), 0}, {written.toSecsSinceEpoch(), 0}};
    if (utimensat(AT_FDCWD, QFile::encodeName(dir + QStringLiteral("/Статор 1 стык")).constData(), times, 0) != 0)
        return QString();
    return dir;
}

// Once the file dialog in front lists the entries of the station's folder its filter lets
// through and has fitted its columns: its texts, its detail list row by row ("name|size|type|date"), whether every
// column shows its texts whole and the list all its columns, then the dialog closes.
void readFileDialog(const QString& prefix, int entries, const QString& choose = QString())
{
    auto* poll = new QTimer;
    auto waited = std::make_shared<QElapsedTimer>();
    auto completeTicks = std::make_shared<int>(0);
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [prefix, entries, choose, poll, waited, completeTicks] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* tree = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        if (!tree) return;
        QAbstractItemModel* list = tree->model();
        const QModelIndex root = tree->rootIndex();
        bool complete = list->rowCount(root) == entries;
        for (int r = 0; complete && r < entries; ++r)
            complete = !list->index(r, 3, root).data().toString().isEmpty();
        // The columns are fitted on a turn after the folder was read.
        if (complete) ++*completeTicks;
        if (*completeTicks < 3 && waited->elapsed() < 5 * 60 * 1000) return;
        poll->stop();
        poll->deleteLater();
        QStringList rows, cut;
        QHeaderView* header = tree->header();
        QStringList headings;
        for (int c = 0; c < header->count(); ++c) {
            headings << list->headerData(c, Qt::Horizontal).toString();
            if (header->sectionSize(c) < header->sectionSizeHint(c))
                cut << QStringLiteral("heading %1").arg(c);
            if (header->sectionSize(c) < static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(c))
                cut << QStringLiteral("column %1").arg(c);
        }
        for (int r = 0; r < list->rowCount(root); ++r) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(root); ++c)
                cells << list->index(r, c, root).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        say(prefix + QStringLiteral("headings"), headings.join(QLatin1Char('|')));
        say(prefix + QStringLiteral("rows"), rows.join(QLatin1Char('/')));
        say(prefix + QStringLiteral("cut"), cut.join(QLatin1Char(',')));
        // Every column shows, unless the dialog already takes the whole width of the screen.
        const int screen = dialog->screen()->availableGeometry().width();
        const bool allShown =
            header->length() <= tree->viewport()->width() || dialog->frameGeometry().width() >= screen;
        say(prefix + QStringLiteral("allshown"), allShown ? QStringLiteral("1") : QStringLiteral("0"));
        say(prefix + QStringLiteral("onscreen"),
            dialog->screen()->availableGeometry().contains(dialog->frameGeometry()) ? QStringLiteral("1")
                                                                                    : QStringLiteral("0"));
        sayButtonsAndLabels(prefix, dialog);
        say(prefix + QStringLiteral("filters"), dialog->nameFilters().join(QLatin1Char('|')));
        // The file to choose is clicked in the list and taken with the dialog's button, as the user
        // does; otherwise the dialog is cancelled.
        for (int r = 0; r < list->rowCount(root) && !choose.isEmpty(); ++r) {
            const QModelIndex name = list->index(r, 0, root);
            if (name.data().toString() != choose) continue;
            tree->scrollTo(name);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(name).center());
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                if (QPushButton* take = buttons->button(QDialogButtonBox::Open)) take->click();
            break;
        }
        if (dialog->isVisible()) dialog->reject();
    });
    poll->start(50);
}

// Runs the child with LANG set (and every other language variable removed); its lines
// "key=value" by key.
QMap<QString, QString> childRun(const QString& lang)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LC_TIME", "LANGUAGE"}) env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("LANG"), lang);
    env.insert(QString::fromLatin1(kProbeVariable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RussianTextsChild.*")});
    EXPECT_TRUE(child.waitForFinished(300000)) << lang.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    QMap<QString, QString> out;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0) out.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return out;
}

}  // namespace

// The child: what the user sees of Qt's own texts in this run's language.
TEST(RussianTextsChild, ShowsTheStandardDialogs)
{
    if (!qEnvironmentVariableIsSet(kProbeVariable)) GTEST_SKIP() << "run by RussianTexts";
    testsupport::qtApp();
    // As the program's start does.
    say(QStringLiteral("translation"), platform::UseRussianLanguage() ? QStringLiteral("1") : QStringLiteral("0"));

    readModalWindow(QStringLiteral("box."));
    platform::WidgetMessageSink().show({QStringLiteral("Сохранить?"), QStringLiteral("Внимание"),
                                        platform::MbYesNoCancel | platform::MbQuestion});

    // The dialogs of File > Open and File > Save over a station's folder.
    const QString folder = stationFolder();
    say(QStringLiteral("textfile.type"),
        QMimeDatabase()
            .mimeTypeForFile(folder + QStringLiteral("/Датчик ВК-1 бесконтактный вихретоковый.txt"))
            .comment());
    readFileDialog(QStringLiteral("open."), 3, QStringLiteral("Верхний генераторный подшипник.qdl"));
    const QString chosen =
        platform::openFileName(nullptr, QStringLiteral("Открыть"), folder, QStringLiteral("Все файлы (*)"));
    say(QStringLiteral("open.chosen"), QDir(folder).relativeFilePath(chosen));
    readFileDialog(QStringLiteral("save."), 2);
    platform::saveFileName(
        nullptr, QStringLiteral("Сохранение"), folder,
        platform::nameFiltersFromPairs(QStringLiteral("Файлы данных (*.qdl)|*.qdl|Все файлы (*.*)|*.*")));

    apptest::AppTestContext t;
    t.g.DateTimeRecord = vb::toOleDate(QDate(2021, 12, 6), QTime(10, 0, 0));
    modMain::frmEditDateTime editor(t.ctx);
    editor.show();
    auto* month = editor.calDate->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    say(QStringLiteral("calendar.month"), month ? month->text() : QString());
    auto* days = editor.calDate->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    say(QStringLiteral("calendar.monday"),
        days ? days->model()->data(days->model()->index(0, 1)).toString() : QString());
}

TEST(RussianTexts, MessageBoxFileDialogAndCalendarAreRussianWhateverTheLanguage)
{
    testsupport::qtApp();
    for (const QString lang : {QStringLiteral("C.UTF-8"), QStringLiteral("en_US.UTF-8")}) {
        SCOPED_TRACE(lang.toStdString());
        const QMap<QString, QString> seen = childRun(lang);
        EXPECT_EQ(seen.value(QStringLiteral("translation")), QStringLiteral("1"));
        EXPECT_EQ(seen.value(QStringLiteral("box.buttons")).split(QLatin1Char('|')),
                  (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
        const QString openButtons = seen.value(QStringLiteral("open.buttons"));
        const QString openLabels = seen.value(QStringLiteral("open.labels"));
        EXPECT_TRUE(openButtons.contains(QStringLiteral("Открыть"))) << openButtons.toStdString();
        EXPECT_TRUE(openButtons.contains(QStringLiteral("Отмена"))) << openButtons.toStdString();
        EXPECT_TRUE(openLabels.contains(QStringLiteral("Имя файла:"))) << openLabels.toStdString();
        EXPECT_FALSE(openLabels.contains(QStringLiteral("Look in"))) << openLabels.toStdString();
        EXPECT_FALSE(openLabels.contains(QStringLiteral("File name"))) << openLabels.toStdString();
        // The list of the open dialog: the folder first, then the files by name.
        const QString textType = seen.value(QStringLiteral("textfile.type"));
        const QStringList rows = seen.value(QStringLiteral("open.rows")).split(QLatin1Char('/'));
        ASSERT_EQ(rows.size(), 3) << seen.value(QStringLiteral("open.rows")).toStdString();
        EXPECT_EQ(rows[0], QStringLiteral("Статор 1 стык||Папка|01.05.2024 14:37"));
        EXPECT_TRUE(rows[1].startsWith(QStringLiteral("Верхний генераторный подшипник.qdl|4,02 Мб|")))
            << rows[1].toStdString();
        EXPECT_TRUE(rows[1].endsWith(QStringLiteral("|01.05.2024 14:37"))) << rows[1].toStdString();
        EXPECT_EQ(rows[2], QStringLiteral("Датчик ВК-1 бесконтактный вихретоковый.txt|512 байт|") + textType +
                               QStringLiteral("|01.05.2024 14:37"));
        // The machine's MIME descriptions of plain text are Russian here too.
        EXPECT_TRUE(textType.contains(QRegularExpression(QStringLiteral("[а-яА-Я]"))))
            << textType.toStdString();
        EXPECT_EQ(seen.value(QStringLiteral("open.headings")),
                  QStringLiteral("Имя|Размер|Тип|Дата изменения"));
        for (const QString& dialog : {QStringLiteral("open."), QStringLiteral("save.")}) {
            EXPECT_EQ(seen.value(dialog + QStringLiteral("cut")), QString()) << dialog.toStdString();
            EXPECT_EQ(seen.value(dialog + QStringLiteral("allshown")), QStringLiteral("1"))
                << dialog.toStdString();
            EXPECT_EQ(seen.value(dialog + QStringLiteral("onscreen")), QStringLiteral("1"))
                << dialog.toStdString();
        }
        EXPECT_EQ(seen.value(QStringLiteral("save.rows")), rows.mid(0, 2).join(QLatin1Char('/')));
        // Through the Russian list the dialog still hands back the file the user picked.
        EXPECT_EQ(seen.value(QStringLiteral("open.chosen")), QStringLiteral("Верхний генераторный подшипник.qdl"));
        // Each filter names its patterns once.
        EXPECT_EQ(seen.value(QStringLiteral("save.filters")),
                  QStringLiteral("Файлы данных (*.qdl)|Все файлы (*.*)"));
        EXPECT_TRUE(seen.value(QStringLiteral("save.buttons")).contains(QStringLiteral("Сохранить")));
        EXPECT_EQ(seen.value(QStringLiteral("calendar.month")).toLower(), QStringLiteral("декабрь"));
        EXPECT_EQ(seen.value(QStringLiteral("calendar.monday")).toLower(), QStringLiteral("пн"));
    }
}
