// The bars of panels of the views and of the main window when they are narrower than their
// texts: the room shared out by what the user needs most, a text that cannot fit shortened with
// "…" and shown whole in its tooltip, a panel without room left out until there is room again,
// and a file path that keeps its file name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include "PanelBarFaults.h"
#include "QtTestApp.h"
#include "signal/PanelBar.h"

namespace {

using signalview::BarPanel;
using signalview::FitPanelWidths;
using signalview::PanelBar;
using signalview::PanelNeed;

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

TEST(FitPanelWidths, SharesTheRoomOutByRank)
{
    const struct {
        const char* what;
        std::vector<PanelNeed> needs;  // natural, least, rank, spring
        int room;
        std::vector<int> widths;
    } cases[] = {
        {"all fit: the spring takes the rest",
         {{50, 20, 0, false}, {40, 20, 1, true}, {30, 20, 2, false}},
         200,
         {50, 116, 30}},
        {"all fit, no spring: the rest stays empty", {{50, 20, 0, false}, {40, 20, 1, false}}, 200, {50, 40}},
        {"a little short: the panel needed least is shortened",
         {{50, 20, 2, false}, {40, 20, 0, false}, {30, 20, 1, false}},
         110,
         {36, 40, 30}},
        {"its rest below its least: left out, the next one tried whole",
         {{60, 40, 0, false}, {60, 40, 1, false}, {50, 30, 2, false}, {20, 10, 3, false}},
         150,
         {60, 60, 0, 20}},
        {"rank, not place: the rightmost panel needed most keeps its text",
         {{80, 20, 2, false}, {80, 20, 1, false}, {80, 20, 0, false}},
         170,
         {0, 80, 80}},
        {"the panel needed most gets a place even below its least",
         {{300, 100, 0, false}, {20, 10, 1, false}},
         60,
         {60, 0}},
        {"a spring without room is left out like any other, and takes nothing then",
         {{50, 20, 0, false}, {60, 60, 1, true}, {40, 20, 2, false}},
         96,
         {50, 0, 40}},
        {"no room at all", {{50, 20, 0, false}}, 0, {0}},
    };
    for (const auto& c : cases) EXPECT_EQ(FitPanelWidths(c.needs, c.room, 2), c.widths) << c.what;
}

TEST(ElidePath, KeepsTheFileNameAndTheFoldersNearestIt)
{
    testsupport::qtApp();
    const QFontMetrics fm(QApplication::font());
    const QString path =
        S("/home/инженер/Измерения/Гидроагрегат 4/2024-12-13 14-35-12 Номинальная нагрузка.qdl");
    const QString name = S("2024-12-13 14-35-12 Номинальная нагрузка.qdl");
    const int whole = fm.horizontalAdvance(path);
    const int nearest = fm.horizontalAdvance(S("…/Гидроагрегат 4/") + name);
    const int nameOnly = fm.horizontalAdvance(S("…/") + name);
    const struct {
        int width;
        QString shown;
    } cases[] = {
        {whole, path},
        {whole - 1, S("…/инженер/Измерения/Гидроагрегат 4/") + name},
        {nearest, S("…/Гидроагрегат 4/") + name},
        {nearest - 1, S("…/") + name},
        {nameOnly, S("…/") + name},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(signalview::ElidePath(path, fm, c.width), c.shown);
        EXPECT_LE(fm.horizontalAdvance(c.shown), c.width);
    }
    // Narrower than the name: the name's end, never a dash; down to nothing but the mark.
    for (int width :
         {nameOnly - 1, nameOnly / 2, fm.horizontalAdvance(S("…qdl")), fm.horizontalAdvance(S("…"))}) {
        SCOPED_TRACE(width);
        const QString shown = signalview::ElidePath(path, fm, width);
        EXPECT_TRUE(shown.startsWith(S("…"))) << shown.toStdString();
        EXPECT_TRUE(testsupport::ShortenedWithMark(shown, path)) << shown.toStdString();
        EXPECT_LE(fm.horizontalAdvance(shown), width);
    }
    EXPECT_EQ(signalview::ElidePath(S("запись.qdl"), fm, fm.horizontalAdvance(S("запись.qdl"))),
              S("запись.qdl"));
}

// A bar of a signal window's kind, narrowed and widened again as a user resizes the window.
class NarrowBar : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        window.resize(900, 40);
        bar = new PanelBar(&window);
        bar->setObjectName(S("StatusBar1"));
        for (const auto& [key, tip, text] :
             {std::tuple{"Dimension", "Размерность", "Размерность: 32 мм "},
              std::tuple{"Window", "Диапазон окна", "W: 0:00:00 - 0:00:16.384 "},
              std::tuple{"Cursor", "Тип курсора", "Курсор: свободный (0:00:03.125) "},
              std::tuple{"Level", "Уровень позиции курсора", "V: 1 115 мкм "}})
            bar->addPanel(S(key), S(tip))->setText(S(text));
        bar->setPriorities({S("Level"), S("Cursor"), S("Dimension"), S("Window")});
        window.show();
        resize(900);
    }
    void resize(int width)
    {
        bar->setGeometry(0, 0, width, 20);
        QApplication::processEvents();
    }
    BarPanel* panel(const char* key) const { return bar->panel(S(key)); }
    int natural(const char* key) const { return panel(key)->naturalWidth(); }

    QWidget window;
    PanelBar* bar = nullptr;
};

TEST_F(NarrowBar, GivesWayByWhatTheUserNeedsMostAndComesBackWhole)
{
    // Wide: every text whole, side by side in the bar's order.
    EXPECT_EQ(testsupport::PanelBarFaults(*bar, S("bar")).join(u'\n'), QString());
    for (const char* key : {"Dimension", "Window", "Cursor", "Level"}) {
        EXPECT_EQ(panel(key)->shownText(), panel(key)->text()) << key;
        EXPECT_TRUE(panel(key)->isVisible()) << key;
    }
    EXPECT_LT(panel("Dimension")->x(), panel("Window")->x());
    EXPECT_LT(panel("Cursor")->x(), panel("Level")->x());

    // Room for the level, the cursor and part of the unit: the window's range is left out, the
    // unit shortened with its mark; the program still shows both.
    resize(natural("Level") + natural("Cursor") + natural("Dimension") / 2 + 4);
    EXPECT_EQ(testsupport::PanelBarFaults(*bar, S("bar")).join(u'\n'), QString());
    EXPECT_EQ(panel("Level")->shownText(), S("V: 1 115 мкм "));
    EXPECT_EQ(panel("Cursor")->shownText(), S("Курсор: свободный (0:00:03.125) "));
    EXPECT_TRUE(panel("Dimension")->isElided());
    EXPECT_TRUE(panel("Dimension")->shownText().endsWith(S("…")))
        << panel("Dimension")->shownText().toStdString();
    EXPECT_EQ(panel("Dimension")->text(), S("Размерность: 32 мм "));
    EXPECT_TRUE(panel("Window")->isLeftOut());
    EXPECT_TRUE(panel("Window")->isHidden());
    EXPECT_TRUE(panel("Window")->isPanelShown());

    // The shortened panel's tooltip: its own, then the whole text, as the user sees it.
    BarPanel* dimension = panel("Dimension");
    EXPECT_EQ(dimension->shownToolTip(), S("Размерность\nРазмерность: 32 мм "));
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), dimension->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(dimension, &help);
    EXPECT_EQ(QToolTip::text(), S("Размерность\nРазмерность: 32 мм "));
    QToolTip::hideText();

    // A text written while shortened is kept whole; the panel fits it again.
    dimension->setText(S("Размерность: 5 000 мкм "));
    EXPECT_EQ(dimension->text(), S("Размерность: 5 000 мкм "));
    EXPECT_TRUE(testsupport::ShortenedWithMark(dimension->shownText(), dimension->text()));

    // Wide again: every panel back with its whole text, and no tooltip but its own.
    resize(900);
    for (const char* key : {"Dimension", "Window", "Cursor", "Level"}) {
        EXPECT_FALSE(panel(key)->isLeftOut()) << key;
        EXPECT_TRUE(panel(key)->isVisible()) << key;
        EXPECT_EQ(panel(key)->shownText(), panel(key)->text()) << key;
    }
    EXPECT_EQ(dimension->shownToolTip(), S("Размерность"));
}

TEST_F(NarrowBar, APanelTheProgramHidesStaysHiddenAndGivesItsRoomToTheOthers)
{
    const int room = natural("Level") + natural("Cursor") + natural("Dimension") + 4;
    resize(room);
    EXPECT_TRUE(panel("Window")->isLeftOut());
    // The program hides the level: its room goes to the window's range, shortened.
    panel("Level")->setVisible(false);
    QApplication::processEvents();
    EXPECT_TRUE(panel("Level")->isHidden());
    EXPECT_FALSE(panel("Level")->isPanelShown());
    EXPECT_EQ(panel("Dimension")->shownText(), panel("Dimension")->text());
    EXPECT_EQ(panel("Cursor")->shownText(), panel("Cursor")->text());
    EXPECT_FALSE(panel("Window")->isLeftOut());  // shortened into the level's room
    EXPECT_EQ(testsupport::PanelBarFaults(*bar, S("bar")).join(u'\n'), QString());
    // Widened, the hidden panel stays hidden; shown again, it takes its place.
    resize(900);
    EXPECT_TRUE(panel("Level")->isHidden());
    panel("Level")->setVisible(true);
    QApplication::processEvents();
    EXPECT_TRUE(panel("Level")->isVisible());
    EXPECT_EQ(panel("Level")->shownText(), panel("Level")->text());
}

// The check of the bars finds each kind of fault it is meant for.
TEST(PanelBarFaults, NamesACutWithoutItsMarkAndATooltipWithoutTheWholeText)
{
    EXPECT_TRUE(testsupport::ShortenedWithMark(S("Размерность: 3…"), S("Размерность: 32 мм ")));
    EXPECT_TRUE(testsupport::ShortenedWithMark(S("…/a/b.qdl"), S("/x/a/b.qdl")));
    EXPECT_TRUE(testsupport::ShortenedWithMark(S("W: 0"), S("W: 0")));
    EXPECT_FALSE(testsupport::ShortenedWithMark(S("Размерность: 3"), S("Размерность: 32 мм ")));  // no mark
    EXPECT_FALSE(testsupport::ShortenedWithMark(S("Разм…мм"), S("Размерность: 32 мм ")));  // not its end
    EXPECT_FALSE(testsupport::ShortenedWithMark(S("…"), S("")));
}

}  // namespace
