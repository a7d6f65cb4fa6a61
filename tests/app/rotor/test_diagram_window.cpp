// The per-pole diagram's window: what it is called and where it keeps its picture, the picture
// of the selected form at the selected scale with the options of its popup menu's marks, the
// table of deviations that its View command puts on the clipboard, and its registrations.
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include "Names.h"
#include "RotorViewsFixture.h"
#include "analysis/RotorViewsModule.h"
#include "analysis/frmViewFormaRotorDiagram.h"
#include "mainwin/Launchers.h"
#include "signal/PictureBox.h"

using namespace rotortest;
using rotorview::DiagramForm;
using rotorview::frmViewFormaRotorDiagram;

class RotorDiagramWindowTest : public RotorFixture {
protected:
    void SetUp() override
    {
        RotorFixture::SetUp();
        // Six poles over three revolutions, each form its own profile.
        FillShape(g(), 6, 3, [](int32_t f, int32_t k) { return (k - 3.5) * (f + 1); });
        for (int32_t k = 1; k <= 6; ++k) {
            g().FormaPoleMin[k] = (k - 3.5) - 1;
            g().FormaPoleMax[k] = (k - 3.5) + 2;
        }
    }
    void TearDown() override
    {
        view.reset();
        RotorFixture::TearDown();
    }
    void open()
    {
        view = std::make_unique<frmViewFormaRotorDiagram>(t->ctx);
        view->resize(420, 320);
        view->FormResize();
        view->flushBuild();
    }
    // The picture as the diagram draws form f at scale s with the options of the marks now.
    QImage expected(int32_t f, int32_t s)
    {
        QImage image = view->picture().background().copy();
        rotorview::DrawRotorDiagram(image, DiagramForm::Of(view->shape(), f), s, view->options());
        return image;
    }
    std::unique_ptr<frmViewFormaRotorDiagram> view;
};

TEST_F(RotorDiagramWindowTest, ItDrawsTheSelectedFormAtTheSelectedScaleWithTheMarkedOptions)
{
    open();
    EXPECT_EQ(view->objectName(), names::frmViewFormaRotorDiagram);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Диаграмма формы ротора"));
    EXPECT_EQ(view->picture().objectName(), QStringLiteral("pctDiagrama"));
    EXPECT_TRUE(g().ViewFormaRotorDiagramOpen);
    ASSERT_NE(view->VScroll(), nullptr);
    EXPECT_EQ(view->VScroll()->value(), 5);
    EXPECT_EQ(view->HScroll().maximum(), 3);

    // Without marks: the bars of the standard display in level colours.
    const rotorview::DiagramOptions plain = view->options();
    EXPECT_EQ(plain.viewType, 1);
    EXPECT_EQ(plain.view, 1);
    EXPECT_FALSE(plain.monotone || plain.limits || plain.values);
    EXPECT_EQ(plain.colorGrid, kGrid);
    EXPECT_TRUE(view->picture().image() == expected(0, 5));
    EXPECT_GT(CountColor(view->picture().image(), kGreen), 0);  // poles within +-3 %

    // Every mark of the popup menu reaches the drawing.
    t->host.checked << QStringLiteral("mnuDiagramaViewType(2)") << QStringLiteral("mnuDiagramaView(2)")
                    << QStringLiteral("mnuDiagramaViewColor") << QStringLiteral("mnuDiagramaViewScale")
                    << QStringLiteral("mnuDiagramaValue");
    const rotorview::DiagramOptions marked = view->options();
    EXPECT_EQ(marked.viewType, 2);
    EXPECT_EQ(marked.view, 2);
    EXPECT_TRUE(marked.monotone && marked.limits && marked.values);
    view->BuildFormaRotorDiagram();
    view->flushBuild();
    EXPECT_TRUE(view->picture().image() == expected(0, 5));
    EXPECT_EQ(CountColor(view->picture().image(), kGreen), 0);  // "Монотонная"
    EXPECT_GT(CountColor(view->picture().image(), kCyan), 0);

    // A right click on the picture shows the diagram's popup menu of the main window.
    QTest::mousePress(&view->picture(), Qt::RightButton, {}, QPoint(30, 30));
    EXPECT_TRUE(t->host.calls.contains(QStringLiteral("popup mnuFormaRotorDiagrams")));

    // The scroll bars: revolution 2 at a full scale of 8 %.
    view->HScroll().setValue(2);
    view->VScroll()->setValue(8);
    view->flushBuild();
    EXPECT_TRUE(view->picture().image() == expected(2, 8));
    EXPECT_FALSE(view->picture().image() == expected(0, 8));
}

TEST_F(RotorDiagramWindowTest, TheTableOfDeviationsHoldsEveryRevolutionByPoleForASpreadsheet)
{
    g().FormaN = 2;
    g().Polus = 3;
    for (int r = 0; r <= 2; ++r)
        for (int p = 1; p <= 3; ++p) g().FormaData[modMain::FormaSlot(r, p)] = r * 10 + p;
    // The number texts of every copy: decimal comma, no grouping, "E" exponents.
    g().FormaData[modMain::FormaSlot(1, 1)] = -12345.5;
    g().FormaData[modMain::FormaSlot(2, 3)] = 1.5e-5;
    const QString table = QStringLiteral("-12345,5\t12\t13\t\r\n21\t22\t1,5E-05\t\r\n");  // no mean form
    EXPECT_EQ(rotorview::DeviationTable(g()), table);

    // The main window runs the module's command once it has computed the shape afresh.
    mainwin::Registry registry;
    rotorview::RegisterRotorViews(registry, t->ctx);
    ASSERT_NE(registry.command(names::FormaRotorDiagramTable), nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    (*registry.command(names::FormaRotorDiagramTable))(-1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), table);

    // Counts the tables cannot hold are taken up to the tables' ends, no further.
    g().FormaN = 150;
    g().Polus = 250;
    const QStringList rows = rotorview::DeviationTable(g()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(rows.size(), 100);  // 99 rows and the empty text after the last CR LF
    EXPECT_EQ(rows.front().count(QLatin1Char('\t')), 199);
    EXPECT_EQ(rotorview::DeviationTable(modMain::GlobalState{}), QString());
}

TEST_F(RotorDiagramWindowTest, TheDiagramAndTheSpectrumAreRegisteredWithTheirCopies)
{
    mainwin::Registry registry;
    rotorview::RegisterRotorViews(registry, t->ctx);
    EXPECT_TRUE(registry.hasWindow(names::frmViewFormaRotorDiagram));
    EXPECT_TRUE(registry.hasWindow(names::frmViewFormaRotorSpectr));
    EXPECT_NE(registry.copy(QStringLiteral("ViewFormaRotorDiagram")), nullptr);
    EXPECT_NE(registry.copy(QStringLiteral("ViewFormaRotorSpectr")), nullptr);
    // The copy of the open diagram: its picture below the header, on plain white.
    QImage canvas;
    (*registry.copy(QStringLiteral("ViewFormaRotorDiagram")))(canvas);
    EXPECT_TRUE(canvas.isNull());  // no diagram open
    open();
    (*registry.copy(QStringLiteral("ViewFormaRotorDiagram")))(canvas);
    ASSERT_FALSE(canvas.isNull());
    EXPECT_EQ(canvas.width(), view->pictureWidth());
    EXPECT_GT(canvas.height(), view->pictureHeight());
    EXPECT_GT(CountColor(canvas, kGreen), 0);
    EXPECT_TRUE(IsColor(canvas, 1, canvas.height() - 2, kWhite));

    const mainwin::Launcher* diagram = mainwin::LauncherForAction(QStringLiteral("mnuViewFormaRotorDiagram"));
    const mainwin::Launcher* spectr = mainwin::LauncherForAction(QStringLiteral("mnuViewFormaRotorSpectr"));
    ASSERT_TRUE(diagram && spectr);
    EXPECT_EQ(diagram->window, names::frmViewFormaRotorDiagram);
    EXPECT_EQ(diagram->tag, QStringLiteral("ViewFormaRotorDiagram"));
    EXPECT_EQ(spectr->window, names::frmViewFormaRotorSpectr);
    EXPECT_EQ(spectr->tag, QStringLiteral("ViewFormaRotorSpectr"));
}

TEST_F(RotorDiagramWindowTest, ItsViewCommandShowsItAtItsFirstSizeInTheWorkspace)
{
    mainwin::Registry registry;
    rotorview::RegisterRotorViews(registry, t->ctx);
    QMdiArea mdi;
    mdi.resize(1000, 700);
    mdi.show();
    const std::pair<const char*, QSize> views[] = {{"mnuViewFormaRotorDiagram", QSize(321, 246)},
                                                   {"mnuViewFormaRotorSpectr", QSize(305, 243)}};
    for (const auto& [action, size] : views) {
        SCOPED_TRACE(action);
        QWidget* w = mainwin::Launch(*mainwin::LauncherForAction(QLatin1String(action)), registry, nullptr, &mdi);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->size(), size);
        EXPECT_EQ(mdi.activeSubWindow()->widget(), w);
    }
    mdi.closeAllSubWindows();
}
