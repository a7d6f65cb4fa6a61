// Qt's own texts are Russian whatever the machine's language: the program's message box shows
// "Да"/"Нет"/"Отмена", the open dialog is Russian and the record date editor's calendar names
// the month and the weekdays in Russian. Each language is tried in a child run of this test
// program started with that LANG, as the program itself would be started.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "AppTestContext.h"
#include "QtTestApp.h"
#include "model/frmEditDateTime.h"
#include "text/DateTime.h"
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

// The texts of the modal window in front when the event loop next runs, then the window closes.
void readModalWindow(const QString& prefix)
{
    QTimer::singleShot(0, [prefix] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window) return;
        QStringList buttons, labels;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (qobject_cast<QPushButton*>(b) && b->isVisible()) buttons << withoutAmpersand(b->text());
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty()) labels << withoutAmpersand(l->text());
        say(prefix + QStringLiteral("buttons"), buttons.join(QLatin1Char('|')));
        say(prefix + QStringLiteral("labels"), labels.join(QLatin1Char('|')));
        if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
        else window->close();
    });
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
    EXPECT_TRUE(child.waitForFinished(120000)) << lang.toStdString();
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

    readModalWindow(QStringLiteral("open."));
    QFileDialog::getOpenFileName(nullptr, QStringLiteral("Открыть"), QDir::tempPath(), QStringLiteral("Все файлы (*)"),
                                 nullptr, QFileDialog::DontUseNativeDialog);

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
        EXPECT_EQ(seen.value(QStringLiteral("calendar.month")).toLower(), QStringLiteral("декабрь"));
        EXPECT_EQ(seen.value(QStringLiteral("calendar.monday")).toLower(), QStringLiteral("пн"));
    }
}
