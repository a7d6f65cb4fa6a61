// The about box's lines and its picture's double click, and the help viewer: the text it shows,
// the box fitted to the window with its margins, and its modal life over the dialog that opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "model/frmAbout.h"
#include "model/frmHelp.h"

using namespace modMain;

// Opens the about box and the help window on test state and reads their widgets back. Each test
// calls qtApp first, because Qt needs its application object before a widget is built. The about
// box reports what it opens through the context's host, which records the call instead of showing
// a window. The help window takes its text from GlobalState, and is either shown directly or run
// by ShowModal, which returns only after the window is closed.
TEST(About, ShowsTheProgramAndLibraryVersionsAndOpensTheVariablesOnADoubleClick)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    frmAbout w(t.ctx);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(w.lblText->text().split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("Quandrell v1.20.630"), QString(),
                           QStringLiteral("Библиотека libQuandrell.so версии 3.4.20.630"),
                           QStringLiteral("Библиотека libLusbapi.so версии 3.4.0.2")}));
    QTest::mouseClick(w.Picture, Qt::LeftButton);
    // A single click must launch nothing; checking here also shows that the one call recorded
    // below comes from the double click.
    EXPECT_TRUE(t.host.calls.isEmpty());
    QTest::mouseDClick(w.Picture, Qt::LeftButton);
    EXPECT_EQ(t.host.calls, QStringList{QStringLiteral("launch frmViewValue")});
}

TEST(Help, ShowsHelpTextInABoxThatFollowsTheWindowLessItsMargins)
{
    testsupport::qtApp();
    auto g = std::make_unique<GlobalState>();
    g->HelpText = QStringLiteral("Первый абзац.\r\n\r\nВторой абзац.\r\n\r\n");
    frmHelp w(*g);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Помощь"));
    // The text box gives its line breaks back as a single \n, whatever the source used; the empty
    // lines at the end are kept.
    EXPECT_EQ(w.txtHelp->toPlainText(), QStringLiteral("Первый абзац.\n\nВторой абзац.\n\n"));
    EXPECT_TRUE(w.txtHelp->isReadOnly());
    // Shown before the resizing, since Qt holds back resize events for a hidden widget.
    w.show();
    struct Case {
        QSize window;
        QRect box;
    };
    // A margin of 8 on every side takes 16 off each dimension: 400 x 300 leaves 384 x 284. A
    // window 101 wide and high is still fitted, one 100 wide is not. The cases share one window,
    // so their order matters: the two skipped sizes expect the 85 x 85 box left by the case before
    // them.
    const Case cases[] = {
        {{400, 300}, {8, 8, 384, 284}},
        {{101, 101}, {8, 8, 85, 85}},
        {{100, 300}, {8, 8, 85, 85}},  // too narrow: the box stays as it was
        {{300, 90}, {8, 8, 85, 85}},   // too low
        {{500, 200}, {8, 8, 484, 184}},
    };
    for (const Case& c : cases) {
        w.resize(c.window);
        QApplication::processEvents();
        EXPECT_EQ(w.txtHelp->geometry(), c.box) << c.window.width() << 'x' << c.window.height();
    }
}

TEST(Help, RunsModallyOverTheDialogThatOpensIt)
{
    testsupport::qtApp();
    auto g = std::make_unique<GlobalState>();
    g->HelpText = QStringLiteral("Текст помощи");
    QWidget filter;
    filter.show();
    bool seen = false;
    // Queued before ShowModal, because that call blocks: the lambda runs inside its event loop and
    // closes the window from there.
    QTimer::singleShot(0, [&] {
        auto* help = qobject_cast<frmHelp*>(QApplication::activeModalWidget());
        if (help) {
            seen = help->parentWidget() == &filter && help->txtHelp->toPlainText() == QStringLiteral("Текст помощи");
            help->close();
        } else if (QWidget* other = QApplication::activeModalWidget()) {
            // Some other modal window would keep the event loop running and hang the test, so it
            // is closed too; seen then stays false and the test fails.
            other->close();
        }
    });
    frmHelp::ShowModal(*g, &filter);
    EXPECT_TRUE(seen);
    // The help window must not live on as a child of the dialog after it is closed.
    EXPECT_EQ(filter.findChild<frmHelp*>(), nullptr);
}
