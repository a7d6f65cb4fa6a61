// The bubble's layout and life, the wait window's Cancel, the two countdowns driven tick by tick,
// the recording status texts and bar, and the countdown inside the configuration load. Windows
// run on the offscreen platform and are never left in a modal loop: a modal window is ended by
// a click that a zero timer delivers. Screenshots of the bubble, the wait window and the
// recording status are saved for review.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <set>

#include "DisplayTestSupport.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "model/ConfigStore.h"
#include "model/DisplayConfigHost.h"
#include "model/StateProcedures.h"
#include "model/WindowParts.h"
#include "model/frmCountdown.h"
#include "model/frmStatusFileRecord.h"
#include "model/frmWait.h"
#include "model/frmWarning.h"
#include "model/modDisplay.h"
#include "settings/SettingsStore.h"
#include "text/Text.h"

using namespace modMain;

namespace {

// sendEvent hands the key straight to w and returns once it has been handled, so a test can check
// the effect on its next line. Keyboard focus and the event queue play no part.
void pressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// grab renders the widget into a pixmap by itself, so this also works on the offscreen platform. A
// failed save marks the test as failed but lets it run on, because EXPECT is used and not ASSERT.
void saveScreenshot(QWidget* w, const QString& name)
{
    const QString path = displaytest::screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(w->grab().save(path)) << path.toStdString();
}

// Metrics of a fake font: 100 twips per character, 'W' 300; 240 twips per line.
int fakeWidth(const QString& t)
{
    // "abc" measures 300 and "WWW" 900, so two texts with the same character count can differ in
    // width, which the tie case below needs.
    int w = 0;
    for (QChar c : t) w += c == QLatin1Char('W') ? 300 : 100;
    return w;
}
int fakeHeight(const QString&)
{
    return 240;
}

}  // namespace

// With the fake metrics the expected values can be worked out by hand. The width is the measuring
// text plus 900 and the height is 240 per shown line plus 480: "bbbb" gives 400 + 900 = 1300, and
// three lines give 720 + 480 = 1200. Shown lines start at 240 and follow in steps of 240. An empty
// text takes no slot, so in "first and third" the third text moves up to 480.
TEST(WarningLayout, FollowsTheLongestTextAndStacksTheShownLines)
{
    struct Case {
        const char* what;
        std::array<QString, 3> texts;
        int width, height;
        std::array<int, 3> y;  // -1: not shown
        // A line is centred by its own width: "aa" in a bubble of 1300 starts at (1300 - 200) / 2
        // = 550. The 0 of a line that is not shown is a filler and is not compared.
        std::array<int, 3> x;
    };
    // In the tie case "abc" sets the width to 300 + 900 = 1200, and the wider "WWW" still fits
    // with (1200 - 900) / 2 = 150 on either side.
    const Case cases[] = {
        {"second only", {QString(), QStringLiteral("abc"), QString()}, 1200, 720, {-1, 240, -1}, {0, 450, 0}},
        {"second longest",
         {QStringLiteral("aa"), QStringLiteral("bbbb"), QStringLiteral("cc")},
         1300,
         1200,
         {240, 480, 720},
         {550, 450, 550}},
        // Equal character counts: the earlier text measures, even when a later one is wider.
        {"tie",
         {QStringLiteral("abc"), QStringLiteral("WWW"), QString()},
         1200,
         960,
         {240, 480, -1},
         {450, 150, 0}},
        {"first and third",
         {QStringLiteral("aaaa"), QString(), QStringLiteral("bb")},
         1300,
         960,
         {240, -1, 480},
         {450, 0, 550}},
        {"third only", {QString(), QString(), QStringLiteral("x")}, 1000, 720, {-1, -1, 240}, {0, 0, 450}},
    };
    for (const auto& c : cases) {
        // The screen size is passed in, so the result does not depend on the machine. A bubble of
        // 1200 by 720 lands at left (19200 - 1200) / 2 = 9000 and top (14400 - 720) / 3 = 4560,
        // which is above the middle.
        const WarningLayout l = LayoutWarning(c.texts, fakeWidth, fakeHeight, 19200, 14400);
        EXPECT_EQ(l.width, c.width) << c.what;
        EXPECT_EQ(l.height, c.height) << c.what;
        EXPECT_EQ(l.left, (19200 - c.width) / 2) << c.what;
        EXPECT_EQ(l.top, (14400 - c.height) / 3) << c.what;
        EXPECT_EQ(l.closeLeft, c.width - 345) << c.what;
        EXPECT_EQ(l.closeTop, 180) << c.what;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(l.shown[i], c.y[i] >= 0) << c.what << " line " << i;
            if (!l.shown[i]) continue;
            EXPECT_EQ(l.y[i], c.y[i]) << c.what << " line " << i;
            EXPECT_EQ(l.x[i], c.x[i]) << c.what << " line " << i;
        }
    }
}

// Load creates the bubble and raises the flag but leaves it fully transparent; after TextWarning
// it is laid out, visible and half opaque. Both ways of closing, Unload and the close picture,
// must lower WarningOpen again, or the state would claim a bubble that is gone.
TEST(Warning, LoadTextAndUnloadKeepWarningOpenInStep)
{
    auto g = std::make_unique<GlobalState>();
    QWidget owner;
    frmWarning* bubble = frmWarning::Load(&owner, *g);
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(g->WarningOpen);
    EXPECT_DOUBLE_EQ(bubble->windowOpacity(), 0.0);
    EXPECT_EQ(frmWarning::Load(&owner, *g), bubble);  // one bubble at a time

    bubble->TextWarning(QStringLiteral("Подождите, идет чтение данных ..."), QString(),
                        QStringLiteral("Файл 1 из 3"));
    EXPECT_TRUE(bubble->isVisible());
    // 128 of 255 is about 0.502; the tolerance leaves room for rounding of the stored opacity.
    EXPECT_NEAR(bubble->windowOpacity(), 128 / 255.0, 0.01);
    const double dpi = logicalDpi(bubble);
    const WarningLayout& l = bubble->layout();
    // The layout is in twips, 1440 to the inch, and is converted with the widget's own DPI. At 96
    // DPI a pixel is 15 twips, so the 345 twips of the close picture's inset become 23 pixels.
    EXPECT_EQ(bubble->size(), QSize(twipsToPixels(l.width, dpi), twipsToPixels(l.height, dpi)));
    EXPECT_EQ(bubble->imgClose()->pos(), QPoint(twipsToPixels(l.width - 345, dpi), twipsToPixels(180, dpi)));
    EXPECT_EQ(bubble->imgClose()->toolTip(), QStringLiteral("Закрыть"));
    const int t = TwipsPerPixel(bubble);
    // A QRect built from two points includes both of them, so its width is one more than the
    // difference of the x values. The divisions are integer ones: with 15 twips per pixel, 100 / t
    // is 6.
    EXPECT_EQ(bubble->RegionHandle(), QRect(QPoint(100 / t, 100 / t), QPoint(l.width / t, l.height / t)));
    EXPECT_FALSE(bubble->mask().isEmpty());
    // Rounded: the region's corner pixel is cut off, its middle kept.
    EXPECT_FALSE(bubble->mask().contains(bubble->RegionHandle().topLeft()));
    EXPECT_TRUE(bubble->mask().contains(bubble->RegionHandle().center()));
    // The text is drawn in the bubble's colour.
    bool drawn = false;
    // Any green above zero counts as text, and the search stops at the first such pixel. This
    // works only while the background has no green part, so a new background colour needs another
    // criterion here.
    const QImage& picture = bubble->picture();
    for (int y = 0; y < picture.height() && !drawn; ++y)
        for (int x = 0; x < picture.width() && !drawn; ++x) drawn = qGreen(picture.pixel(x, y)) > 0;
    EXPECT_TRUE(drawn);
    saveScreenshot(bubble, QStringLiteral("frmWarning"));

    frmWarning::Unload();
    // The flag is down as soon as Unload returns, before any event has run. The instance is looked
    // up only after processEvents.
    EXPECT_FALSE(g->WarningOpen);
    QApplication::processEvents();
    EXPECT_EQ(frmWarning::Instance(), nullptr);
    frmWarning::Unload();  // nothing loaded: nothing happens

    // Closed by the user with the close picture: the flag follows.
    frmWarning::Load(&owner, *g)->TextWarning(QStringLiteral("ПЕРЕГРУЗКА !!!"), QString(), QString());
    // Invokes clicked directly instead of sending mouse events, so the check does not depend on
    // where the picture lies.
    frmWarning::Instance()->imgClose()->clicked();
    EXPECT_FALSE(g->WarningOpen);
    // Lets events left by the close run while owner and the state still exist.
    QApplication::processEvents();
}

// Esc, the Cancel button and a close request have the same effect: WaitCancel is raised while the
// window stays open. The caller can therefore go on using the window and its progress bar until it
// calls Unload itself.
TEST(Wait, CancelOnlySetsTheFlagAndTheCallerUnloads)
{
    auto g = std::make_unique<GlobalState>();
    QWidget owner;
    g->WaitText = QStringLiteral("Копирование значений ...");
    g->WaitCancel = true;  // left over from an earlier loop
    frmWait* wait = frmWait::Load(&owner, *g);
    EXPECT_TRUE(g->WaitOpen);
    // Load has to lower the flag, or a new wait would look cancelled before it began.
    EXPECT_FALSE(g->WaitCancel);
    EXPECT_EQ(wait->lblInfo->text(), g->WaitText);
    EXPECT_EQ(wait->cmdCancel->text(), QStringLiteral("Отмена"));
    wait->ProgressBar->setRange(0, 10);
    wait->ProgressBar->setValue(4);
    saveScreenshot(wait, QStringLiteral("frmWait"));

    pressKey(wait, Qt::Key_Escape);
    EXPECT_TRUE(g->WaitCancel);
    EXPECT_TRUE(wait->isVisible());

    // The flag is lowered again before the next route is tried, so the check that follows proves
    // that this route raises it.
    g->WaitCancel = false;
    wait->cmdCancel->click();
    EXPECT_TRUE(g->WaitCancel);
    EXPECT_TRUE(g->WaitOpen);

    // A close through the window system is a Cancel; the window waits for its caller.
    g->WaitCancel = false;
    wait->close();
    EXPECT_TRUE(g->WaitCancel);
    EXPECT_TRUE(g->WaitOpen);
    EXPECT_TRUE(wait->isVisible());

    frmWait::Unload();
    EXPECT_FALSE(g->WaitOpen);
    QApplication::processEvents();
    EXPECT_EQ(frmWait::Instance(), nullptr);
}

// The window is not shown and Tick is called by hand, so three seconds pass without waiting. One
// tick stands for 10 ms: the first leaves about 2.99 s, which is cut to 2, so the text never says
// 3. After 300 ticks the elapsed value must still be below 3.0, which is why the start falls on
// tick 301.
TEST(Countdown, AutoRecordStartsOnTick301AndNeverShowsThree)
{
    auto g = std::make_unique<GlobalState>();
    frmWaitAutoRecord window(nullptr, *g);
    // A set keeps one copy of each text, so 300 ticks shrink to the distinct labels, and one
    // unexpected text is enough to fail the comparison.
    std::set<QString> labels;
    for (int tick = 1; tick <= 300; ++tick) {
        window.Tick();
        labels.insert(window.lblInfo->text());
    }
    EXPECT_LT(window.ElapsedSeconds(), 3.0);
    EXPECT_FALSE(g->AutoRecordStart);
    // 0 is the result of a dialog that has not ended, but also the value of QDialog::Rejected, so
    // the start flag is checked along with it.
    EXPECT_EQ(window.result(), 0);
    const std::set<QString> expected = {
        QStringLiteral("Автоматический запуск измерений начнётся через 2 секунд"),
        QStringLiteral("Автоматический запуск измерений начнётся через 1 секунд"),
        QStringLiteral("Автоматический запуск измерений начнётся через 0 секунд"),
    };
    EXPECT_EQ(labels, expected);

    window.Tick();
    EXPECT_TRUE(g->AutoRecordStart);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Nothing of an ended window runs any more.
    const double elapsed = window.ElapsedSeconds();
    // A late tick must not count on or start the recording again; the unchanged elapsed time shows
    // that it has no effect.
    window.Tick();
    EXPECT_EQ(window.ElapsedSeconds(), elapsed);
    EXPECT_FALSE(window.Timer->isActive());
}

TEST(Countdown, AutoRecordButtonsAndEsc)
{
    auto g = std::make_unique<GlobalState>();
    {
        frmWaitAutoRecord window(nullptr, *g);
        window.show();
        EXPECT_TRUE(window.Timer->isActive());
        // The interval ties tick counts to time: at 10 ms, 300 ticks are 3 seconds. With another
        // interval the counts used in these tests would stand for other times.
        EXPECT_EQ(window.Timer->interval(), 10);
        window.cmdOk->click();
        EXPECT_TRUE(g->AutoRecordStart);
        EXPECT_FALSE(window.Timer->isActive());
    }
    for (bool viaEsc : {false, true}) {
        // Raised beforehand, so that finding it lowered afterwards proves that cancelling writes
        // the flag and does not merely leave it alone.
        g->AutoRecordStart = true;
        frmWaitAutoRecord window(nullptr, *g);
        window.show();
        window.Tick();
        if (viaEsc)
            pressKey(&window, Qt::Key_Escape);
        else
            window.cmdCancel->click();
        EXPECT_FALSE(g->AutoRecordStart) << viaEsc;
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.Timer->isActive());
    }
}

// The countdown is 30 s in ticks of 10 ms. The first tick leaves 29.99 s, shown as 29; tick 2999
// leaves 0.01 s, which already reads 0 while the dialog is still open. Tick 3000 accepts it, and
// running out of time counts as OK, so the reset callback is not called.
TEST(Countdown, LoadConfigEndsOnTick3000WithoutReset)
{
    int resets = 0;
    frmWaitLoadConfig window(nullptr, [&] { ++resets; });
    window.Tick();
    EXPECT_EQ(
        window.lblInfo->text(),
        QStringLiteral("Последний раз программа была завершена не корректно, возможно необходима загрузка "
                       "программы в защищенном режиме.\nНажмите \"ОК\" для загрузки программы с "
                       "пользовательскими настройками или \"Отмена\" для загрузки программы в защищенном "
                       "режиме.\n\nЧерез 29 секунд программа загрузится с пользовательскими настройками."));
    // Starts at 2 because one tick has already been spent on the text check.
    for (int tick = 2; tick <= 2999; ++tick) window.Tick();
    EXPECT_EQ(window.result(), 0);
    EXPECT_EQ(window.SecondsLeft(), 0);
    window.Tick();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.ResetChosen());
    EXPECT_EQ(resets, 0);
}

// The first-start countdown shows its whole text and both buttons: the label is as high as its
// wrapped lines need, the bar below it, the buttons below the bar and inside the window, each
// as wide as its caption; the designed size stays the least size.
TEST(Countdown, LoadConfigShowsItsWholeTextAndBothButtonsInsideTheWindow)
{
    frmWaitLoadConfig window(nullptr, [] {});
    window.show();
    // The tick fills in the countdown text and processEvents lets pending layout work finish.
    // Geometry read earlier could belong to a label without its final text.
    window.Tick();
    QApplication::processEvents();
    const double dpi = logicalDpi(&window);
    // At 96 DPI the least size of 7485 by 2070 twips is 499 by 138 pixels. The window may be
    // larger, since a wider font wraps the text into more lines.
    EXPECT_GE(window.width(), twipsToPixels(7485, dpi));
    EXPECT_GE(window.height(), twipsToPixels(2430 - 360, dpi));
    const QLabel* label = window.lblInfo;
    // heightForWidth tells how high the wrapped text is at the label's present width; a lower
    // label would cut off its last lines.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    const QRect bar = window.ProgressBar->geometry();
    // QRect::bottom and QRect::right name the last pixel inside the rectangle, so a strict
    // comparison means that two neighbours share no pixel row or column.
    EXPECT_GT(bar.top(), label->geometry().bottom());
    for (const QPushButton* b : {window.cmdOk, window.cmdCancel}) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_TRUE(window.rect().contains(b->geometry()));
        EXPECT_GT(b->geometry().top(), bar.bottom());
        EXPECT_GE(b->height(), b->fontMetrics().height() + 4);
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 8);
    }
    EXPECT_LT(window.cmdOk->geometry().right(), window.cmdCancel->geometry().left());
}

// Dismissing this window keeps the user's settings, unlike the automatic recording window, where
// Esc counts as Cancel. A reset needs a deliberate click on the Cancel button.
TEST(Countdown, LoadConfigOnlyCancelResets)
{
    struct Case {
        const char* what;
        std::function<void(frmWaitLoadConfig&)> act;
        bool reset;
    };
    const Case cases[] = {
        {"Esc", [](frmWaitLoadConfig& w) { pressKey(&w, Qt::Key_Escape); }, false},
        {"Enter", [](frmWaitLoadConfig& w) { pressKey(&w, Qt::Key_Return); }, false},
        {"OK", [](frmWaitLoadConfig& w) { w.cmdOk->click(); }, false},
        {"close", [](frmWaitLoadConfig& w) { w.close(); }, false},
        {"Отмена", [](frmWaitLoadConfig& w) { w.cmdCancel->click(); }, true},
    };
    for (const auto& c : cases) {
        int resets = 0;
        frmWaitLoadConfig window(nullptr, [&] { ++resets; });
        window.show();
        window.Tick();
        c.act(window);
        EXPECT_FALSE(window.isVisible()) << c.what;
        EXPECT_FALSE(window.Timer->isActive()) << c.what;
        EXPECT_EQ(window.ResetChosen(), c.reset) << c.what;
        // Counting the calls also catches a reset that runs twice, which ResetChosen alone would
        // not show.
        EXPECT_EQ(resets, c.reset ? 1 : 0) << c.what;
    }
}

TEST(Countdown, ConfigLoadShowsTheCountdownAndCancelResetsTheStore)
{
    for (bool cancel : {false, true}) {
        // A new folder for each pass keeps the reset of one pass out of the settings read by the
        // other.
        const QString dir = QString::fromStdString(testsupport::makeTempDir());
        platform::SettingsStore store(dir + QStringLiteral("/Quandrell.ini"));
        store.writeText(QStringLiteral("Config"), QStringLiteral("ScaleSpectr"), QStringLiteral("1"));
        store.sync();
        auto g = std::make_unique<GlobalState>();
        InitData(*g);
        DisplayConfigLoadHost host(*g, nullptr);
        bool shown = false;
        // The modal countdown is answered as soon as its loop runs.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<frmWaitLoadConfig*>(QApplication::activeModalWidget());
            shown = w != nullptr;
            if (!w) return;
            if (cancel)
                w->cmdCancel->click();
            else
                w->cmdOk->click();
        });
        LoadConfig(*g, store, host);
        EXPECT_TRUE(shown) << cancel;
        // The spectrum range read by the load sets its divisions through the display helper.
        // The reset leaves the default range 2; the user's 1 survives "OK".
        EXPECT_EQ(g->ScaleSpectr, cancel ? 2 : 1) << cancel;
        EXPECT_EQ(g->SpectrDivisions, cancel ? 28 : 19) << cancel;
    }
}

TEST(RecordingStatus, TextsBarAndThreshold)
{
    // The same moment serves as start and as current time, so the duration is zero and only length
    // and free space decide the results.
    const double start = vb::toOleDate(QDate(2024, 1, 5), QTime(10, 0, 0));
    struct Case {
        const char* what;
        double length;
        std::optional<double> free;
        const char* share;
        int bar;
        bool red;
    };
    // The bar is the share of 360, rounded: 8999 of 10000 gives 323.96, hence 324, the same length
    // as for 9000. Only the colour tells the two apart, as red begins at exactly 90 %. Above 100 %
    // the text goes on to 300,00% while the bar stops at 360. Where no share can be computed, the
    // text shows "?" and the bar is full and red, so the unknown case warns.
    const Case cases[] = {
        {"89.99 %", 8999, 10000.0, "Занимаемое место на диске: 89,99%", 324, false},
        {"90 %", 9000, 10000.0, "Занимаемое место на диске: 90,00%", 324, true},
        {"small", 1536, 1e9, "Занимаемое место на диске: 0,00%", 0, false},
        {"longer than the free space", 30000, 10000.0, "Занимаемое место на диске: 300,00%", 360, true},
        {"no free space", 1536, 0.0, "Занимаемое место на диске: ?%", 360, true},
        {"free space unknown", 1536, std::nullopt, "Занимаемое место на диске: ?%", 360, true},
        {"large", 5e11, 1e15, "Занимаемое место на диске: 0,05%", 0, false},
    };
    for (const auto& c : cases) {
        const FileRecordStatus s = ComputeFileRecordStatus(c.length, c.free, 360, start, start);
        EXPECT_EQ(s.freeSpace, QString::fromUtf8(c.share)) << c.what;
        EXPECT_EQ(s.barLength, c.bar) << c.what;
        EXPECT_EQ(s.red, c.red) << c.what;
    }
    // The short size is rounded to whole units of 1024: 1536 bytes are 1.5 and show as 2, and
    // 123456789012 bytes are about 114.98 units of 1024 cubed and show as 115. The exact count
    // follows, grouped in threes.
    EXPECT_EQ(ComputeFileRecordStatus(1536, 1e9, 360, start, start).info,
              QStringLiteral("Длина файла данных: 2 Кб (1 536 байт)"));
    EXPECT_EQ(ComputeFileRecordStatus(123456789012.0, 1e15, 360, start, start).info,
              QStringLiteral("Длина файла данных: 115 Гб (123 456 789 012 байт)"));
}

TEST(RecordingStatus, DurationCountsAcrossMidnightAndDays)
{
    const double before = vb::toOleDate(QDate(2024, 1, 5), QTime(23, 59, 50));
    struct Case {
        const char* what;
        double now;
        const char* text;
    };
    // Fractions of a second are cut: 9.9 s shows as 09. Hours are not wrapped into days, so from
    // 23:59:50 to 00:59:50 two dates later gives 25:00:00. A current time before the start leaves
    // the duration blank instead of showing a negative one.
    const Case cases[] = {
        {"same day", vb::toOleDate(QDate(2024, 1, 5), QTime(23, 59, 59, 900)), "Продолжительность: 00:00:09"},
        {"past midnight", vb::toOleDate(QDate(2024, 1, 6), QTime(0, 0, 20)), "Продолжительность: 00:00:30"},
        {"a day later", vb::toOleDate(QDate(2024, 1, 7), QTime(0, 59, 50)), "Продолжительность: 25:00:00"},
        {"clock set back", vb::toOleDate(QDate(2024, 1, 5), QTime(23, 0, 0)), "Продолжительность: "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeFileRecordStatus(0, 1e9, 360, before, c.now).duration, QString::fromUtf8(c.text))
            << c.what;
}

namespace {

// The defaults describe a running recording at the red limit: 9000 bytes against 10000 free. It
// began at 23:59:00 and the clock stands at 00:01:05 the next day, which makes 00:02:05.
struct StatusFixture {
    QString dir = QString::fromStdString(testsupport::makeTempDir());
    platform::SettingsStore store{dir + QStringLiteral("/Quandrell.ini")};
    std::unique_ptr<GlobalState> g = std::make_unique<GlobalState>();
    bool measuring = true;
    double length = 9000;

    StatusFixture()
    {
        g->InitDirOpen = dir + QStringLiteral("/record.qdl");
        g->DateTimeRecord = vb::toOleDate(QDate(2024, 1, 5), QTime(23, 59, 0));
    }
    // The length and measuring functions capture this and read the members when called, so a test
    // can change the fixture between ticks. For the same reason the fixture must outlive a window
    // that uses the source.
    RecordingStatusSource source()
    {
        RecordingStatusSource s;
        s.fileLength = [this] { return length; };
        s.measuring = [this] { return measuring; };
        s.now = [] { return vb::toOleDate(QDate(2024, 1, 6), QTime(0, 1, 5)); };
        s.freeSpace = [](const QString&) { return std::optional<double>(10000); };
        return s;
    }
};

}  // namespace

// Each Tick asks the source again, so growth of the file, a change of colour and the end of the
// measurement are played through by changing the fixture and ticking by hand.
TEST(RecordingStatus, WindowUpdatesEverySecondAndUnloadsWhenTheMeasurementEnds)
{
    StatusFixture f;
    QWidget owner;
    frmStatusFileRecord* w = frmStatusFileRecord::Load(&owner, *f.g, f.source(), f.store);
    EXPECT_TRUE(f.g->StatusFileRecordOpen);
    EXPECT_EQ(w->Timer1->interval(), 1000);
    EXPECT_TRUE(w->Timer1->isActive());
    // 5400 twips are 360 pixels at 96 DPI, the bar length used in the computations above.
    EXPECT_EQ(w->ProgressWidth(), twipsToPixels(5400, logicalDpi(w)));
    // Before the first tick the bar is empty. Rows 0 and 5 are sampled because the bar is shaded
    // from top to bottom, so the expected colour depends on the row.
    EXPECT_EQ(w->bar().pixel(0, 0), qRgb(43, 43, 43));
    EXPECT_EQ(w->bar().pixel(0, 5), qRgb(68, 68, 68));

    w->Tick();
    EXPECT_EQ(f.g->DiskFreeSpace, 10000);
    EXPECT_EQ(w->lblFreeSpase->text(), QStringLiteral("Занимаемое место на диске: 90,00%"));
    EXPECT_EQ(w->txtTimeRecord->text(), QStringLiteral("Продолжительность: 00:02:05"));
    EXPECT_EQ(w->bar().pixel(0, 0), qRgb(255, 153, 153));
    EXPECT_EQ(w->bar().pixel(w->ProgressWidth() - 1, 0), qRgb(43, 43, 43));  // bar ends at 90 %
    saveScreenshot(w, QStringLiteral("frmStatusFileRecord"));

    // One byte below 90 % the next tick must change the bar from red back to its normal colour.
    f.length = 8999;
    w->Tick();
    EXPECT_EQ(w->bar().pixel(0, 5), qRgb(83, 115, 138));

    f.measuring = false;
    // With the measurement over, this tick unloads the window itself, so w must not be used once
    // events have run.
    w->Tick();
    EXPECT_FALSE(f.g->StatusFileRecordOpen);
    QApplication::processEvents();
    EXPECT_EQ(frmStatusFileRecord::Instance(), nullptr);
    // The position is written to the settings during the unload, although the user has not moved
    // the window.
    EXPECT_TRUE(f.store.contains(QStringLiteral("Config"), QStringLiteral("ViewStatusFileRecordX")));
}

// A saved place counts only if neither coordinate is negative and more than 600 twips remain to
// the right and bottom edges; otherwise the window is centred. This keeps it reachable after a
// change to a smaller screen.
TEST(RecordingStatus, SavedPlaceIsUsedOnlyWellInsideTheScreen)
{
    QWidget probe;
    const double dpi = logicalDpi(&probe);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int screenW = pixelsToTwips(screen.width(), dpi), screenH = pixelsToTwips(screen.height(), dpi);
    struct Case {
        const char* what;
        int x, y;
        bool used;
    };
    // At 96 DPI, 15 twips are one pixel, so -15 is one pixel off the screen. A distance of exactly
    // 600 is refused, and 615, one pixel more, is accepted.
    const Case cases[] = {
        {"inside", 1500, 600, true},
        {"negative", -15, 600, false},
        {"near the right edge", screenW - 600, 600, false},
        {"near the bottom", 600, screenH - 600, false},
        {"just inside", screenW - 615, screenH - 615, true},
    };
    for (const auto& c : cases) {
        StatusFixture f;
        f.store.writeInt(QStringLiteral("Config"), QStringLiteral("ViewStatusFileRecordX"), c.x);
        f.store.writeInt(QStringLiteral("Config"), QStringLiteral("ViewStatusFileRecordY"), c.y);
        QWidget owner;
        frmStatusFileRecord* w = frmStatusFileRecord::Load(&owner, *f.g, f.source(), f.store);
        const QPoint expected =
            c.used ? screen.topLeft() + QPoint(twipsToPixels(c.x, dpi), twipsToPixels(c.y, dpi))
                   : screen.center() - w->rect().center();
        EXPECT_EQ(w->pos(), expected) << c.what;
        // Unloaded before the pass ends, since the window was given functions that point into f
        // and a reference to its store.
        frmStatusFileRecord::Unload();
        QApplication::processEvents();
    }
}

// The chain is top, middle, main: the icon must reach the outermost owner and skip the one in
// between.
TEST(TaskIcon, TheTopOwnerTakesTheMainWindowsIcon)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    const QIcon icon(picture);

    QWidget top;
    QWidget middle(&top, Qt::Window);
    QWidget main(&middle, Qt::Window);
    main.setWindowIcon(icon);
    SetTaskIcon(&main);
    // windowIcon falls back to the application's icon when a widget has none of its own, so the
    // attribute is what proves that an icon was set here. Equal cache keys show that it is the
    // same icon.
    EXPECT_TRUE(top.testAttribute(Qt::WA_SetWindowIcon));
    EXPECT_EQ(top.windowIcon().cacheKey(), icon.cacheKey());
    EXPECT_FALSE(middle.testAttribute(Qt::WA_SetWindowIcon));

    QWidget alone;  // without owner nothing happens
    SetTaskIcon(&alone);
    EXPECT_FALSE(alone.testAttribute(Qt::WA_SetWindowIcon));
}
