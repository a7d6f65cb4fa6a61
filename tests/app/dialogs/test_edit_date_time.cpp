// The record date editor: it opens on the record's start, the spin bars count up with their
// upper arrow and stop at their ends, ОК writes the calendar's day at the three numbers (also
// under a locale that writes the month first) and marks the data as not saved, Закрыть changes
// nothing, and the modal form tells its caller which button ended it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "model/frmEditDateTime.h"
#include "text/DateTime.h"

using namespace modMain;

namespace {

// A click on the bar's upper or lower arrow, as the user makes it.
void clickArrow(QScrollBar* bar, bool up)
{
    const QPoint at(bar->width() / 2, up ? 2 : bar->height() - 3);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
}

QStringList numbers(const frmEditDateTime& w)
{
    return {w.lblHour->text(), w.lblMinute->text(), w.lblSecond->text()};
}

double lastSecondOf2020()
{
    return vb::toOleDate(QDate(2020, 12, 31), QTime(23, 59, 59));
}

}  // namespace

TEST(EditDateTime, OpensOnTheRecordStartAndOkWithoutChangesWritesTheSameMoment)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    t.g.DateTimeRecord = lastSecondOf2020();
    t.g.DataSave = true;
    frmEditDateTime w(t.ctx);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Дата и время"));
    EXPECT_EQ(numbers(w), (QStringList{QStringLiteral("23"), QStringLiteral("59"), QStringLiteral("59")}));
    EXPECT_EQ(w.calDate->selectedDate(), QDate(2020, 12, 31));
    EXPECT_EQ(w.lblHour->toolTip(), QStringLiteral("Часы"));

    // Up at the top end stays there.
    clickArrow(w.vsbHour, true);
    clickArrow(w.vsbSecond, true);
    EXPECT_EQ(numbers(w), (QStringList{QStringLiteral("23"), QStringLiteral("59"), QStringLiteral("59")}));

    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    EXPECT_EQ(t.g.DateTimeRecord, lastSecondOf2020());
    EXPECT_FALSE(t.g.DataSave);
    EXPECT_EQ(t.host.calls, QStringList{QStringLiteral("RefreshStatusBar")});
    EXPECT_FALSE(w.isVisible());
}

TEST(EditDateTime, TheBarsCountWithTheirArrowsAndOkComposesTheMomentWhateverTheLocale)
{
    testsupport::qtApp();
    const QLocale saved;
    // A locale that would read "3.2.2021" as the 2nd of March.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    apptest::AppTestContext t;
    t.g.DateTimeRecord = vb::toOleDate(QDate(2021, 1, 1), QTime(0, 0, 0));
    frmEditDateTime w(t.ctx);
    w.show();
    EXPECT_EQ(numbers(w), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    clickArrow(w.vsbHour, false);  // down at 0 stays
    clickArrow(w.vsbHour, true);
    clickArrow(w.vsbHour, true);
    clickArrow(w.vsbMinute, true);
    clickArrow(w.vsbSecond, true);
    clickArrow(w.vsbSecond, true);
    clickArrow(w.vsbSecond, true);
    clickArrow(w.vsbSecond, false);
    EXPECT_EQ(numbers(w), (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2")}));
    w.calDate->setSelectedDate(QDate(2021, 2, 3));
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    QLocale::setDefault(saved);
    EXPECT_EQ(t.g.DateTimeRecord, vb::toOleDate(QDate(2021, 2, 3), QTime(2, 1, 2)));
}

TEST(EditDateTime, CloseChangesNothing)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    t.g.DateTimeRecord = lastSecondOf2020();
    t.g.DataSave = true;
    frmEditDateTime w(t.ctx);
    w.show();
    clickArrow(w.vsbMinute, false);
    w.calDate->setSelectedDate(QDate(2019, 5, 6));
    QTest::mouseClick(w.cmdClose, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(t.g.DateTimeRecord, lastSecondOf2020());
    EXPECT_TRUE(t.g.DataSave);
    EXPECT_TRUE(t.host.calls.isEmpty());
}

TEST(EditDateTime, TheModalEditorTellsItsCallerWhichButtonEndedIt)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    QWidget caller;
    for (const bool ok : {true, false}) {
        t.g.DateTimeRecord = lastSecondOf2020();
        QTimer::singleShot(0, [ok] {
            auto* editor = qobject_cast<frmEditDateTime*>(QApplication::activeModalWidget());
            if (!editor) {
                ADD_FAILURE() << "no modal date editor";
                if (QWidget* other = QApplication::activeModalWidget()) other->close();
                return;
            }
            clickArrow(editor->vsbHour, false);
            QTest::mouseClick(ok ? editor->cmdOK : editor->cmdClose, Qt::LeftButton);
        });
        EXPECT_EQ(frmEditDateTime::EditModal(t.ctx, &caller), ok);
        EXPECT_EQ(t.g.DateTimeRecord,
                  ok ? vb::toOleDate(QDate(2020, 12, 31), QTime(22, 59, 59)) : lastSecondOf2020());
    }
}
