// The start screen: the picture rotation, its texts and outlines, which clicks end it, and the
// program start that follows it exactly once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <memory>

#include "QtPrinters.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "model/GlobalState.h"
#include "settings/SettingsStore.h"
#include "setup/StartRules.h"
#include "setup/frmStart.h"

namespace {

struct StartScreenTest : ::testing::Test {
    StartScreenTest()
        : dir(QString::fromStdString(testsupport::makeTempDir())), store(dir + QStringLiteral("/q.ini"))
    {
        testsupport::qtApp();
    }

    // A start screen whose two program steps are counted.
    std::unique_ptr<setup::frmStart> screen(std::function<void()> controlLibrary = {})
    {
        return std::make_unique<setup::frmStart>(
            g, store,
            setup::frmStart::Program{[this, controlLibrary] {
                                         ++checks;
                                         if (controlLibrary) controlLibrary();
                                     },
                                     [this] { ++starts; }});
    }

    QString stored() { return store.readText(QStringLiteral("Config"), QStringLiteral("StartUpPicture")); }

    QString dir;
    platform::SettingsStore store;
    modMain::GlobalState g;
    int checks = 0;
    int starts = 0;
};

}  // namespace

TEST(StartPicture, AWholeIndexWithinTheListIsShownAnythingElseShowsPictureOne)
{
    struct Case {
        const char* stored;
        int pictures;
        int shown;
    };
    const Case cases[] = {
        {"1", 1, 1}, {"5", 1, 1},  {"2", 3, 2},  {"3", 3, 3},   {"4", 3, 1},  {"0", 3, 1},
        {"-2", 3, 1}, {"1,5", 3, 1}, {"2,0", 3, 2}, {"abc", 3, 1}, {"", 3, 1}, {" 2 ", 3, 2},
        {"99999999999999", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(setup::StartPictureIndex(QString::fromUtf8(c.stored), c.pictures), c.shown);
    }
}

TEST_F(StartScreenTest, AFreshStartShowsPictureOneWithoutStationLineAndStoresTwo)
{
    auto s = screen();
    s->Form_Load();
    EXPECT_EQ(s->pictureIndex(), 1);
    EXPECT_EQ(stored(), QStringLiteral("2"));
    EXPECT_TRUE(s->lblHPE[0]->text().isEmpty());
    EXPECT_TRUE(g.StartOpen);
    EXPECT_TRUE(s->isVisible());

    // A stored 5 with the one delivered picture: picture 1 again, and "2" for the next start.
    store.writeText(QStringLiteral("Config"), QStringLiteral("StartUpPicture"), QStringLiteral("5"));
    auto again = screen();
    again->Form_Load();
    EXPECT_EQ(again->pictureIndex(), 1);
    EXPECT_EQ(stored(), QStringLiteral("2"));
}

TEST_F(StartScreenTest, TextsAndTheirOutlines)
{
    auto s = screen();
    s->Form_Load();
    EXPECT_EQ(s->size(), QSize(500, 300));
    // The rounded shape starts 6 pixels inside the window at 15 twips a pixel.
    EXPECT_EQ(s->mask().boundingRect().topLeft(), QPoint(6, 6));
    EXPECT_EQ(s->lblVer[0]->text(), QStringLiteral("v 1.20.630"));
    EXPECT_EQ(s->lblNameProduct[0]->text(), QStringLiteral("QUANDRELL"));
    EXPECT_EQ(s->lblRemark[0]->text(), QStringLiteral("Жикварон ЖКВ-9"));
    EXPECT_EQ(s->lblNameProduct[0]->geometry(), QRect(24, 32, 473, 33));  // 360, 480, 7095 x 495 twips
    EXPECT_TRUE(s->lblNameProduct[0]->font().bold());

    const QPoint offsets[] = {{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (auto* family : {&s->lblNameProduct, &s->lblRemark, &s->lblVer, &s->lblPropertyMain, &s->lblProperty,
                         &s->lblHPE}) {
        const bool station = family == &s->lblHPE;
        const QColor outline = station ? QColor(64, 64, 64) : QColor(0, 0, 64);
        for (int m = 1; m <= 4; ++m) {
            QLabel* copy = (*family)[static_cast<std::size_t>(m)];
            SCOPED_TRACE(copy->objectName().toStdString());
            EXPECT_EQ(copy->text(), (*family)[0]->text());
            EXPECT_EQ(copy->pos(), (*family)[0]->pos() + offsets[m]);
            EXPECT_EQ(copy->palette().color(QPalette::WindowText), outline);
            EXPECT_EQ(copy->alignment(), (*family)[0]->alignment());
        }
        EXPECT_EQ((*family)[0]->palette().color(QPalette::WindowText),
                  station ? QColor(192, 192, 192) : QColor(255, 255, 255));
    }
}

// The window, every text but the station line and the progress bar end the screen at once.
TEST_F(StartScreenTest, ClicksEndTheScreenExceptOnTheStationLine)
{
    struct Case {
        const char* target;
        bool ends;
    };
    const Case cases[] = {{"window", true},         {"lblNameProduct(0)", true}, {"lblVer(3)", true},
                          {"lblRemark(0)", true},   {"lblPropertyMain(1)", true}, {"lblProperty(0)", true},
                          {"ProgressBar1", true},   {"lblHPE(0)", false},        {"lblHPE(2)", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        starts = 0;
        auto s = screen();
        s->Form_Load();
        QWidget* target = QLatin1String(c.target) == QLatin1String("window")
                              ? s.get()
                              : s->findChild<QWidget*>(QString::fromLatin1(c.target));
        ASSERT_NE(target, nullptr);
        const QPoint at = target == s.get() ? QPoint(250, 150) : target->rect().center();
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        EXPECT_EQ(starts, c.ends ? 1 : 0);
        EXPECT_EQ(s->isVisible(), !c.ends);
        EXPECT_EQ(g.StartOpen, !c.ends);
    }
}

// The full bar ends the screen after a pause that keeps the window responsive.
TEST_F(StartScreenTest, TheFullBarStartsTheProgramAfterAPauseThatAClickShortens)
{
    auto s = screen();
    s->Form_Load();
    s->Timer1->stop();
    // On a busy machine the timer may have ticked before it was stopped: the bar is run up to
    // one short of full tick by tick.
    for (int i = 0; i < 300 && s->ProgressBar1->value() < 299; ++i) s->Timer1Tick();
    EXPECT_EQ(s->ProgressBar1->value(), 299);
    EXPECT_EQ(starts, 0);
    s->Timer1Tick();
    EXPECT_EQ(s->ProgressBar1->value(), 300);
    EXPECT_EQ(starts, 0);  // the pause runs
    QTest::mouseClick(s.get(), Qt::LeftButton, {}, QPoint(250, 150));
    EXPECT_EQ(starts, 1);

    auto waited = screen();
    waited->Form_Load();
    waited->Timer1->stop();
    for (int i = 0; i < 300 && waited->ProgressBar1->value() < 300; ++i) waited->Timer1Tick();
    ASSERT_EQ(waited->ProgressBar1->value(), 300);
    QTRY_COMPARE_WITH_TIMEOUT(starts, 2, 300000);
}

// While a box of the library check is open the bar runs on, the pause ends and further clicks
// arrive: the program still starts once.
TEST_F(StartScreenTest, TheProgramStartsOnceWhileALibraryBoxIsOpen)
{
    std::unique_ptr<setup::frmStart> s;
    s = screen([&] {
        for (int i = 0; i < 320; ++i) s->Timer1Tick();
        QTest::mouseClick(s.get(), Qt::LeftButton, {}, QPoint(250, 150));
        QTest::qWait(setup::frmStart::FullBarPauseMs + 300);
        s->SpeedLoad();
    });
    s->Form_Load();
    QTest::mouseClick(s.get(), Qt::LeftButton, {}, QPoint(250, 150));
    QTest::qWait(setup::frmStart::FullBarPauseMs + 300);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(s->programStarts(), 1);
}

TEST_F(StartScreenTest, TheClipboardIsLeftAlone)
{
    QApplication::clipboard()->setText(QStringLiteral("из другой программы"));
    auto s = screen();
    s->Form_Load();
    s->SpeedLoad();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("из другой программы"));
}
