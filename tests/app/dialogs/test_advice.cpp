// The tip of the day: which tip a stored number opens on, the round through the fourteen tips
// with both buttons, what is stored at every tip, and that the number stored after the last
// tip survives a configuration load, so the next start shows tip 1.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "model/ConfigStore.h"
#include "model/frmAdvice.h"

using namespace modMain;

namespace {

// Reads the tip number off the window's title, so the tests compare what is shown with what is
// stored. The two differ by one: as soon as a tip appears, at opening or after a button click,
// AdviceN becomes its number plus 1, and opening also writes that to the store. After tip 14 the
// number is 15, which is stored as it is and only turned into tip 1 when a window next opens. The
// prefix is 8 characters long, and a title without a number after it would read as 0, which is no
// tip.
int shownTip(const frmAdvice& w)
{
    const QString title = w.txtTitle->text();
    EXPECT_TRUE(title.startsWith(QStringLiteral(" Совет №"))) << title.toStdString();
    return title.mid(8).toInt();
}

}  // namespace

TEST(Advice, OpensOnTheStoredTipWrappedAndStoresTheNext)
{
    testsupport::qtApp();
    struct Case {
        int32_t stored;
        int shown;
    };
    // Numbers 1 to 14 open their own tip. Anything below 1 opens the last tip and anything above
    // 14 the first, so 0 and -3 show 14, while 15 and 40 show 1.
    const Case cases[] = {{0, 14}, {1, 1}, {7, 7}, {14, 14}, {15, 1}, {40, 1}, {-3, 14}};
    for (const Case& c : cases) {
        apptest::AppTestContext t;
        t.g.AdviceN = c.stored;
        frmAdvice w(t.ctx);
        EXPECT_EQ(shownTip(w), c.shown) << "stored " << c.stored;
        // AdviceText separates lines with \r\n, but the text box returns \n, so the expected text
        // is converted before comparing.
        EXPECT_EQ(w.txtAdvice->toPlainText(), AdviceText(c.shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_EQ(t.g.AdviceN, c.shown + 1);
        // Read while the window is still open: the next number is saved at opening and does not
        // depend on how the window is closed.
        EXPECT_EQ(t.store.readText(QStringLiteral("Config"), QStringLiteral("AdviceN")), QString::number(c.shown + 1));
    }
}

TEST(Advice, NextAndPreviousStepThroughTheTipsAndWrap)
{
    testsupport::qtApp();
    struct Case {
        int32_t stored;
        const char* clicks;  // N: "Следующий >", P: "< Предыдущий"
        std::vector<int> tips;  // the tip shown after each click
    };
    // In the third case the window opens on 5, goes up to 6 and 7, then down to 6, 5 and 4. A step
    // is counted from the tip shown, not from AdviceN, which is already one ahead: at tip 7 it
    // holds 8, and Previous must give 6.
    const Case cases[] = {
        {14, "NN", {1, 2}},
        {1, "PP", {14, 13}},
        {5, "NNPPP", {6, 7, 6, 5, 4}},
        {0, "N", {1}},  // opened on 14
    };
    for (const Case& c : cases) {
        apptest::AppTestContext t;
        t.g.AdviceN = c.stored;
        frmAdvice w(t.ctx);
        EXPECT_EQ(w.cmdPrevious->text(), QStringLiteral("< Предыдущий"));
        EXPECT_EQ(w.cmdNext->text(), QStringLiteral("Следующий >"));
        // Runs to the end of the click string, so tips needs one entry for each letter.
        for (std::size_t i = 0; c.clicks[i]; ++i) {
            QTest::mouseClick(c.clicks[i] == 'N' ? w.cmdNext : w.cmdPrevious, Qt::LeftButton);
            EXPECT_EQ(shownTip(w), c.tips[i]) << "stored " << c.stored << ", click " << i;
            EXPECT_EQ(t.g.AdviceN, c.tips[i] + 1);
        }
    }
}

TEST(Advice, TheNumberStoredAfterTheLastTipStartsTheNextRunOnTipOne)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    t.g.AdviceN = 0;
    { frmAdvice w(t.ctx); }  // fresh settings: tip 14, 15 stored
    // A second, fresh state loaded from the same store plays the part of the next program start.
    auto next = std::make_unique<GlobalState>();
    ConfigLoadHost host;
    LoadConfigReg(*next, t.store, host);
    // 15 is not the number of a tip, yet loading must keep it. If it were replaced by 0, the next
    // start would show tip 14 again.
    EXPECT_EQ(next->AdviceN, 15);
    // The window works on the context's state, so the loaded number has to be carried over to it.
    t.g.AdviceN = next->AdviceN;
    frmAdvice w(t.ctx);
    EXPECT_EQ(shownTip(w), 1);
}

TEST(Advice, TheCheckBoxFollowsAndStoresTheStartFlag)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    t.g.Advice = true;
    frmAdvice w(t.ctx);
    EXPECT_TRUE(w.chkShow->isChecked());
    EXPECT_EQ(w.chkShow->text(), QStringLiteral("Показывать при запуске"));
    QTest::mouseClick(w.chkShow, Qt::LeftButton);
    EXPECT_FALSE(t.g.Advice);
    // The flag is written at the click itself, as the text True or False, without waiting for the
    // window to close.
    EXPECT_EQ(t.store.readText(QStringLiteral("Config"), QStringLiteral("Advice")), QStringLiteral("False"));
    QTest::mouseClick(w.chkShow, Qt::LeftButton);
    EXPECT_TRUE(t.g.Advice);
    EXPECT_EQ(t.store.readText(QStringLiteral("Config"), QStringLiteral("Advice")), QStringLiteral("True"));
}

TEST(Advice, MultiLineTipsShowOneLinePerLine)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    // The key list: its heading and one line per key.
    t.g.AdviceN = 9;
    frmAdvice w(t.ctx);
    // One text block per line: the heading and 26 keys.
    EXPECT_EQ(w.txtAdvice->document()->blockCount(), 27);
    EXPECT_EQ(w.txtAdvice->document()->firstBlock().text(), QStringLiteral("Кнопки быстрого доступа:"));
    EXPECT_EQ(w.txtAdvice->document()->lastBlock().text(),
              QStringLiteral("Shift + F7 - Стиль: отображение окна формы ротора и сигнала"));
    // Two breaks, so three lines.
    EXPECT_EQ(AdviceText(14).count(QStringLiteral("\r\n")), 2);
    EXPECT_TRUE(AdviceText(7).contains(QStringLiteral("\"длинный\"")));
    // The numbers just outside 1 to 14 have no text, so a stored 0 or 15 must be mapped to a real
    // tip before the text is fetched.
    EXPECT_TRUE(AdviceText(0).isEmpty());
    EXPECT_TRUE(AdviceText(15).isEmpty());
}
