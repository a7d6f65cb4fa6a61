// The angle ruler (its angle under a pointer put with QCursor::setPos, the caption set only when
// the pointer's x changes, the stored place restored only when it passes the ruler's rules, the
// cut-away inside), the text console reached through OutConsole, and the variables window's
// case-blind lookup, also as the main window reaches it from the about box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <memory>

#include "AppTestContext.h"
#include "Names.h"
#include "ProgramUnderTest.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "frmMain.h"
#include "mainwin/Launchers.h"
#include "model/LongTexts.h"
#include "model/frmAbout.h"
#include "model/modConsole.h"
#include "settings/SettingsStore.h"
#include "signal/frmServiceLineka.h"
#include "signal/frmViewConsole.h"
#include "signal/frmViewValue.h"
#include "ui/MessageBox.h"

using signalview::frmServiceLineka;
using signalview::LinekaCaption;

namespace {

// Decodes the literal as UTF-8, which the Cyrillic captions and the degree sign in this file need.
QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// The settings group under which the ruler's four place values are read and written below.
const QString kLineka = QStringLiteral("Lineka");

// Gives each test a context of its own, so settings, flags and globals changed by one test do not
// reach the next.
class SmallTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist before a test creates its first widget, so it is
        // requested ahead of the context.
        testsupport::qtApp();
        t = std::make_unique<apptest::AppTestContext>();
    }
    // Outlives the windows the tests build on t->ctx: those are locals of the test body or deleted
    // in it, while this goes with the fixture.
    std::unique_ptr<apptest::AppTestContext> t;
};

}  // namespace

TEST(LinekaCaptionRule, ThreeHundredSixtyOneEqualSharesAcrossTheInnerWidth)
{
    struct Case {
        double x;
        int width;
        const char* caption;
    };
    // The angle is x * 361 / width with the fraction cut off: 200 of 400 gives 180.5 and shows
    // 180°, 997 of 1000 gives 359.9 and shows 359°. Dividing into 361 shares lets the last pixel
    // reach 360°: 399 of 400 gives 360.09. An x below 0, an x equal to the width and a width of 0
    // give the plain caption without an angle.
    const Case cases[] = {
        {0, 400, "0°"},          {399, 400, "360°"},  {-1, 400, "Линейка"},  {400, 400, "Линейка"},
        {200, 400, "180°"},      {1.2, 361, "1°"},    {360, 361, "360°"},    {0.99, 361, "0°"},
        {5, 0, "Линейка"},       {100, 1000, "36°"},  {999, 1000, "360°"},   {997, 1000, "359°"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinekaCaption(c.x, c.width), S(c.caption)) << c.x << " of " << c.width;
}

TEST_F(SmallTools, TheRulerShowsTheAngleUnderThePointerAndChangesItsCaptionOnlyWithX)
{
    frmServiceLineka ruler(t->ctx);
    // The flag is already set by construction, before the window is shown.
    EXPECT_TRUE(t->g.ServiceLinekaOpen);
    ruler.show();
    ruler.move(100, 120);
    ruler.resize(400, 50);
    // Lets the move and the resize take effect before the inner origin is mapped to the screen; a
    // stale origin would shift every angle below.
    QApplication::processEvents();
    EXPECT_TRUE(ruler.Timer1->isActive());
    EXPECT_LE(ruler.Timer1->interval(), 20);
    const QPoint inner = ruler.mapToGlobal(QPoint(0, 0));

    QCursor::setPos(inner + QPoint(0, 10));
    // The handler is called directly, and no events run between here and the waiting loop, so each
    // caption follows from the pointer position just set and not from a timer tick in between.
    ruler.Timer1_Timer();
    EXPECT_EQ(ruler.windowTitle(), S("0°"));
    QCursor::setPos(inner + QPoint(399, 10));
    ruler.Timer1_Timer();
    EXPECT_EQ(ruler.windowTitle(), S("360°"));
    // Taken while the pointer is at x = 399. The next two positions differ from it in y alone, so
    // the count must not move, even though the handler runs twice.
    const int changes = ruler.captionChanges();
    // Straight up and down, far above the ruler: the caption stays as it is.
    QCursor::setPos(inner + QPoint(399, -90));
    ruler.Timer1_Timer();
    QCursor::setPos(inner + QPoint(399, 300));
    ruler.Timer1_Timer();
    EXPECT_EQ(ruler.captionChanges(), changes);
    EXPECT_EQ(ruler.windowTitle(), S("360°"));
    // Inner x runs from 0 to 399 at this width, so 400 is the first position past the right edge
    // and -1 the first before the left one.
    QCursor::setPos(inner + QPoint(400, 10));
    ruler.Timer1_Timer();
    EXPECT_EQ(ruler.windowTitle(), S("Линейка"));
    QCursor::setPos(inner + QPoint(-1, 10));
    ruler.Timer1_Timer();
    EXPECT_EQ(ruler.windowTitle(), S("Линейка"));
    // The timer polls by itself.
    QCursor::setPos(inner + QPoint(200, 10));
    // Here the handler is not called by hand. Each round runs an event loop for about 5 ms so the
    // ruler's own timer can fire; with an interval of at most 20 ms, 100 rounds leave room for
    // many ticks, and the loop ends as soon as the caption arrives.
    for (int i = 0; i < 100 && ruler.windowTitle() != S("180°"); ++i) {
        QEventLoop wait;
        QTimer::singleShot(5, &wait, &QEventLoop::quit);
        wait.exec();
    }
    EXPECT_EQ(ruler.windowTitle(), S("180°"));
}

TEST_F(SmallTools, TheRulersInsideIsCutAwayAndItsEdgeRemains)
{
    frmServiceLineka ruler(t->ctx);
    ruler.show();
    ruler.resize(300, 60);
    QApplication::processEvents();
    // The checks below count from the window's own corner and expect a cut-away inside, so they
    // make sense only for a see-through ruler; the test stops here otherwise.
    ASSERT_TRUE(ruler.seeThrough()) << "the offscreen platform gives windows a frame";
    const QRegion mask = ruler.mask();
    EXPECT_TRUE(mask.contains(QPoint(0, 0)));
    EXPECT_TRUE(mask.contains(QPoint(299, 59)));
    EXPECT_TRUE(mask.contains(QPoint(150, 1)));
    EXPECT_FALSE(mask.contains(QPoint(150, 30)));
    // The edge covers the pixels 0 to EdgeWidth - 1 on the left and at the top, so this point is
    // the first one inside both and must already be cut away.
    EXPECT_FALSE(mask.contains(QPoint(modLineka::EdgeWidth, modLineka::EdgeWidth)));
    EXPECT_EQ(mask, modLineka::WindowRegion(&ruler));
}

TEST_F(SmallTools, TheRulersPlaceIsStoredAndRestoredOnlyUnderItsRules)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QRect stored;
    {
        frmServiceLineka ruler(t->ctx);
        ruler.show();
        QApplication::processEvents();
        ruler.move(20, 30);
        ruler.resize(200, 40);
        QApplication::processEvents();
        // Read before the window closes, because the expected settings are computed from this
        // frame rectangle.
        stored = ruler.frameGeometry();
        ruler.close();
    }
    EXPECT_FALSE(t->g.ServiceLinekaOpen);
    EXPECT_EQ(stored.topLeft(), QPoint(20, 30));
    // Places are stored in units of 15 per pixel, so x = 20 is stored as 300. The default of -1
    // makes a value that was never written fail the comparison.
    EXPECT_EQ(t->store.readInt32(kLineka, S("LinekaL"), -1), stored.x() * 15);
    EXPECT_EQ(t->store.readInt32(kLineka, S("LinekaT"), -1), stored.y() * 15);
    EXPECT_EQ(t->store.readInt32(kLineka, S("LinekaW"), -1), stored.width() * 15);
    EXPECT_EQ(t->store.readInt32(kLineka, S("LinekaH"), -1), stored.height() * 15);

    struct Case {
        int l, top, w, h;
        bool restored;
    };
    const int sw = screen.width() * 15, sh = screen.height() * 15;
    // The limits, in stored units: a width of 1680 (112 pixels) is refused and 1695 (113)
    // accepted, and a height of 405 (27 pixels) is refused. Left and top may not be negative. Left
    // plus width must stay below the screen width: sw - 3000 plus 3000 equals it and is refused,
    // one pixel less passes. The bottom edge is refused at equality too.
    const Case cases[] = {
        {300, 450, 3000, 600, true},
        {300, 450, 1680, 600, false},  // too narrow
        {300, 450, 1695, 600, true},
        {300, 450, 3000, 405, false},  // too low
        {-15, 450, 3000, 600, false},
        {300, -15, 3000, 600, false},
        {sw - 3000, 450, 3000, 600, false},  // reaches the screen's right edge
        {sw - 3015, 450, 3000, 600, true},
        {300, sh - 600, 3000, 600, false},
    };
    for (const Case& c : cases) {
        // All four values are written anew before each ruler is built, so nothing an earlier ruler
        // left in the store can decide a later case.
        t->store.writeInt(kLineka, S("LinekaL"), c.l);
        t->store.writeInt(kLineka, S("LinekaT"), c.top);
        t->store.writeInt(kLineka, S("LinekaW"), c.w);
        t->store.writeInt(kLineka, S("LinekaH"), c.h);
        frmServiceLineka ruler(t->ctx);
        ruler.show();
        QApplication::processEvents();
        const QRect f = ruler.frameGeometry();
        if (c.restored)
            EXPECT_EQ(f, QRect(c.l / 15, c.top / 15, c.w / 15, c.h / 15)) << c.l << "," << c.top << " " << c.w << "x" << c.h;
        else
            EXPECT_EQ(ruler.size(), QSize(5880 / 15, 750 / 15)) << c.l << "," << c.top << " " << c.w << "x" << c.h;
    }
}

TEST_F(SmallTools, OutConsoleFillsTheConsoleAndItsStatusLine)
{
    signalview::frmViewConsole* console = nullptr;
    int opened = 0;
    // The callback runs for each OutConsole call, not just the first, so it has to keep the
    // existing window; that is why opened ends at 2 with a single console.
    signalview::ConsoleWindowOutput output([&] {
        ++opened;
        if (!console) console = new signalview::frmViewConsole(t->ctx);
    });
    modMain::setConsoleOutput(&output);
    modMain::OutConsole(S("Форма ротора"), S("Полюс\t1ф\r\n№01\t1,00"));
    modMain::OutConsole(S("Второй"), S("только это"));
    // The output is a local object registered by pointer, so it is unregistered before it goes out
    // of scope.
    modMain::setConsoleOutput(nullptr);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(t->g.ViewConsoleOpen);
    EXPECT_EQ(console->windowTitle(), S("Консоль"));
    // The second call replaces the first text instead of adding to it, and its title goes to the
    // status line, not to the window caption.
    EXPECT_EQ(console->text(), S("только это"));
    EXPECT_EQ(console->status(), S("Второй"));
    EXPECT_TRUE(console->txtConsole->isReadOnly());
    EXPECT_EQ(console->txtConsole->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(console->txtConsole->palette().color(QPalette::Text), QColor(Qt::white));

    // The text box fills the window above the status bar; a window shorter than the bar keeps
    // the text box's height.
    console->show();
    console->resize(300, 200);
    QApplication::processEvents();
    const int bar = console->StatusBar->height();
    EXPECT_EQ(console->txtConsole->geometry(), QRect(0, 0, 300, 200 - bar));
    // Subtracting the bar from this height would give -2, so the text box must keep the 200 - bar
    // it had before.
    console->resize(300, bar - 2);
    QApplication::processEvents();
    EXPECT_EQ(console->txtConsole->height(), 200 - bar);
    // The test owns the console. Deleting it without closing it first must clear the open flag as
    // well.
    delete console;
    EXPECT_FALSE(t->g.ViewConsoleOpen);
}

TEST_F(SmallTools, TheVariablesWindowFindsANameWhateverItsLetterCase)
{
    t->g.PathFileData = S("/data/unit4.qdl");
    t->g.DataSave = true;
    t->g.ScanTime = 1500;
    t->g.NameValScaleY = S("мкм");
    signalview::frmViewValue w(t->ctx);
    EXPECT_EQ(w.windowTitle(), S("Переменные"));
    ASSERT_EQ(w.cmbValue->count(), 9);
    QStringList listed;
    for (int i = 0; i < w.cmbValue->count(); ++i) listed << w.cmbValue->itemText(i);
    // The order matters as well as the names: index 6, chosen further down, is Pi.
    EXPECT_EQ(listed, (QStringList{S("DataNGlobal"), S("DataSave"), S("Imposition"), S("MinSizeWindow"),
                                   S("NameValScaleY"), S("PathFileData"), S("Pi"), S("ScanTime"), S("ViewScan")}));
    struct Case {
        const char* typed;
        const char* shown;
    };
    // The answer uses the listed spelling whatever was typed. Names must match whole: "p" begins
    // both PathFileData and Pi, yet finds neither, and empty text finds nothing. Numbers use a
    // decimal comma.
    const Case cases[] = {
        {"pi", "Pi = 3,14159265358"},
        {"DATANGLOBAL", "DataNGlobal = 1048576"},
        {"minsizewindow", "MinSizeWindow = 50"},
        {"PathFileData", "PathFileData = /data/unit4.qdl"},
        {"datasave", "DataSave = True"},
        {"Imposition", "Imposition = False"},
        {"viewscan", "ViewScan = False"},
        {"scantime", "ScanTime = 1500"},
        {"namevalscaley", "NameValScaleY = мкм"},
        {"p", "Unknown value ..."},
        {"", "Unknown value ..."},
    };
    for (const Case& c : cases) {
        // Changing the edit text is enough to refresh the answer; no list entry has to be chosen.
        w.cmbValue->setEditText(S(c.typed));
        EXPECT_EQ(w.txtInfo->text(), S(c.shown)) << c.typed;
    }
    w.cmbValue->setCurrentIndex(6);
    EXPECT_EQ(w.txtInfo->text(), S("Pi = 3,14159265358"));
    EXPECT_TRUE(w.txtInfo->isReadOnly());
}

// The path of a data file in a deep folder is shown whole: the window widens to it, within the
// screen. One longer than the screen is wide shows its end, the file's name.
TEST_F(SmallTools, TheVariablesWindowShowsTheWholePathOfTheDataFile)
{
    // Owner of the long-text rule, declared first so that it outlives the windows made in the
    // loop.
    QObject rules;
    modMain::KeepLongTextsReadable(&rules);  // as in the program: a box shows its text's start
    const QString deep = S("/home/engineer/Измерения/ГЭС-4/Агрегат 4/после ремонта/");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The paths are 75 and 460 characters long, which is what the limit of 200 further down tells
    // apart.
    for (const QString& path : {deep + S("ГА4_холостой ход.qdl"), deep.repeated(8) + S("ГА4_холостой ход.qdl")}) {
        SCOPED_TRACE(path.size());
        t->g.PathFileData = path;
        signalview::frmViewValue w(t->ctx);
        w.show();
        QApplication::processEvents();
        // The width before a name is chosen, against which the widening is measured.
        const int narrow = w.txtInfo->width();
        w.cmbValue->setCurrentIndex(static_cast<int>(signalview::ValueNames().indexOf(S("PathFileData"))));
        QApplication::processEvents();
        const QString text = S("PathFileData = ") + path;
        ASSERT_EQ(w.txtInfo->text(), text);
        EXPECT_GT(w.txtInfo->width(), narrow);
        const QRect frame = w.frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height() << " on " << screen.width() << "x" << screen.height();
        // What the box shows of its text: from the character at its left edge to the one at its
        // right edge.
        const QRect inside = w.txtInfo->contentsRect();
        const QString shown = path.size() < 200 ? text : S("после ремонта/ГА4_холостой ход.qdl");
        // Four pixels in from each side, at mid-height, so the probe falls on the text and not on
        // the box's border.
        const int left = w.txtInfo->cursorPositionAt(inside.topLeft() + QPoint(4, inside.height() / 2));
        const int right = w.txtInfo->cursorPositionAt(inside.topRight() + QPoint(-4, inside.height() / 2));
        // For the short path this limit is 0, so the text must be visible from its first
        // character. For the long one the text has 475 characters and the expected tail 34, so the
        // first visible character may be at most number 441.
        EXPECT_LE(left, text.size() - shown.size()) << text.mid(left, right - left).toStdString();
        EXPECT_GE(right, text.size() - 1) << text.mid(left, right - left).toStdString();
    }
}

// The program's own wiring: the about box's picture opens the variables window, OutConsole opens
// the console as a child window of the main window, and the ruler opens from its menu item.
TEST(SmallToolsInTheProgram, TheAboutBoxTheConsoleAndTheRulerAreReached)
{
    {
        // Lives in an inner block so that the main window is gone before the console output is
        // checked at the end.
        testsupport::ProgramUnderTest program;
        program.start();
        frmMain& w = *program.w;
        auto& g = program.g;
        w.UpdateAvailability();

        w.launchWindow(names::frmAbout);
        auto* about = qobject_cast<modMain::frmAbout*>(mainwin::FindWindow(names::frmAbout, &w, nullptr));
        ASSERT_NE(about, nullptr);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        // sendEvent delivers the double click before it returns, so the variables window can be
        // looked up at once.
        QApplication::sendEvent(about->Picture, &dbl);
        EXPECT_NE(mainwin::FindWindow(names::frmViewValue, &w, nullptr), nullptr);

        // No output is registered by this test; the call relies on the one the running program has
        // set up.
        modMain::OutConsole(S("Форма ротора"), S("текст"));
        auto* mdi = w.findChild<QMdiArea*>();
        ASSERT_NE(mdi, nullptr);
        auto* console = qobject_cast<signalview::frmViewConsole*>(mainwin::FindWindow(names::frmViewConsole, &w, mdi));
        ASSERT_NE(console, nullptr);
        EXPECT_TRUE(g->ViewConsoleOpen);
        EXPECT_EQ(console->text(), S("текст"));
        modMain::OutConsole(S("снова"), S("другой"));
        // The second output must reuse the console: the area still holds one child window, now
        // with the new status text.
        EXPECT_EQ(mdi->subWindowList().size(), 1);
        EXPECT_EQ(console->status(), S("снова"));

        w.Click(QStringLiteral("mnuServiceLineka"));
        EXPECT_TRUE(g->ServiceLinekaOpen);
        EXPECT_NE(mainwin::FindWindow(names::frmServiceLineka, &w, mdi), nullptr);
    }
    // The output went with the main window.
    EXPECT_EQ(modMain::consoleOutput(), nullptr);
}
