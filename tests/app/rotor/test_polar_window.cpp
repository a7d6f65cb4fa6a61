// The polar chart as a window: the popup menu's marks and the spoke settings reach the drawing,
// the background is the chart's own gradient mode 2 wherever it is painted (the background
// scheme command included), the spokes dialog (its lists, choices, Apply, OK, Cancel, settings
// out of the lists, Apply after the chart was closed), and the chart in the main window (Ctrl+F5,
// its tag for the copy, the popup items).
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>

#include "Names.h"
#include "ProgramUnderTest.h"
#include "RotorFixture.h"
#include "analysis/frmSetupFormaRotorSpicaView.h"
#include "analysis/frmViewFormaRotor.h"
#include "frmMain.h"
#include "mainwin/MainMenus.h"
#include "mainwin/MenuTable.h"
#include "model/StateProcedures.h"
#include "model/modDisplayState.h"
#include "signal/PictureBox.h"
#include "text/Numbers.h"
#include "model/Refresh.h"

using namespace rotortest;
using rotorview::frmSetupFormaRotorSpicaView;
using rotorview::frmViewFormaRotor;

namespace {

const QString kSection = QStringLiteral("FormaRotor");

// Test shape of 8 poles and 3 revolutions, shared by both fixtures. For f = 0 the values run 0, 1,
// -1 over k = 1, 2, 3 and then repeat, low enough to be drawn in green, which the colour counts
// below rely on.
void shapeOf(modMain::GlobalState& g)
{
    FillShape(g, 8, 3, [](int32_t f, int32_t k) { return f + (k % 3) - 1.0; });
    g.FormaSpectrAmp[modMain::FormaSlot(0, 1)] = 1.5;
    g.FormaSpectrPhase[modMain::FormaSlot(0, 1)] = 30;
    g.FormaPrPi[0] = 1;
    g.FormaFreq[0] = 150;
}

// Builds the expected background with the program's own routine, so a test can compare whole
// images for equality. The size must be that of the chart's picture, or the images differ whatever
// their colours.
QImage gradient(modMain::GlobalState& g, QSize size, int mode)
{
    QImage image;
    modMain::BuildBackground(g, image, size, mode);
    return image;
}

}  // namespace

// Chart and dialog without the main window. SetUp only prepares the state; each test opens the
// windows itself, so it can still change settings that the first build is to see.
class PolarWindow : public RotorFixture {
protected:
    void SetUp() override
    {
        RotorFixture::SetUp();
        // 8 spokes, the first on pole 1, direction 1 ("правое" in the dialog), visible. Tests that
        // expect white pixels or the dialog's first texts depend on these values.
        g().SpicaN = 8;
        g().SpicaP = 1;
        g().SpicaD = 1;
        g().SpicaV = 1;
        shapeOf(g());
    }
    // Both windows were built on t->ctx, so they go before the base class takes its part down.
    void TearDown() override
    {
        dialog.reset();
        view.reset();
        RotorFixture::TearDown();
    }
    // The window is not shown here, so the layout is called by hand. flushBuild() then carries out
    // the waiting build at once; without it the picture could not be read straight away.
    void open()
    {
        view = std::make_unique<frmViewFormaRotor>(t->ctx);
        view->resize(420, 340);
        view->FormResize();
        view->flushBuild();
    }
    std::unique_ptr<frmViewFormaRotor> view;
    std::unique_ptr<frmSetupFormaRotorSpicaView> dialog;
};

TEST_F(PolarWindow, ThePopupMarksAndTheSpokeSettingsReachTheDrawing)
{
    colouredBackground();
    open();
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Форма ротора"));
    EXPECT_EQ(view->setup().tag, QStringLiteral("ViewFormaRotor"));
    EXPECT_EQ(view->picture().objectName(), QStringLiteral("pctForma"));
    rotorview::PolarOptions o = view->options();
    EXPECT_FALSE(o.stepped || o.mono || o.limits || o.values);
    EXPECT_EQ(o.spokes.n, 8);
    EXPECT_GT(CountColor(view->picture().image(), rotorview::kGreen), 0);
    EXPECT_GT(CountColor(view->picture().image(), rotorview::kWhite), 0);

    // The host's list holds the names of the ticked menu items. options() reads it and the spoke
    // settings anew at each call, so the new values show before anything is redrawn.
    t->host.checked << QStringLiteral("mnuFormaView(0)") << QStringLiteral("mnuFormaViewColor")
                    << QStringLiteral("mnuFormaViewScale") << QStringLiteral("mnuFormaValue");
    g().SpicaV = 0;
    o = view->options();
    EXPECT_TRUE(o.stepped && o.mono && o.limits && o.values);
    // Neither the list nor the plain assignment to SpicaV asks for a drawing, hence the explicit
    // rebuild() before the flush.
    view->rebuild();
    view->flushBuild();
    // Green alone is checked to be gone, not yellow or red, because the limit rings were switched
    // on too and those are their colours.
    EXPECT_EQ(CountColor(view->picture().image(), rotorview::kGreen), 0);
    EXPECT_GT(CountColor(view->picture().image(), rotorview::kCyan), 0);
    EXPECT_EQ(CountColor(view->picture().image(), rotorview::kWhite), 0);
}

TEST_F(PolarWindow, TheBackgroundIsGradientModeTwoWhereverItIsPainted)
{
    colouredBackground();
    open();
    const QSize size(view->pictureWidth(), view->pictureHeight());
    const QImage mode2 = gradient(g(), size, 2);
    // Guards the test itself: if modes 0 and 2 gave the same image, the comparisons below would
    // pass for a chart painted in the wrong mode.
    ASSERT_NE(mode2, gradient(g(), size, 0));
    EXPECT_EQ(view->picture().background(), mode2);  // load and resize
    view->OutError(1);
    EXPECT_EQ(view->picture().image(), mode2);  // the error state: the background alone
    modMain::RefreshAll(t->ctx, 0);
    EXPECT_EQ(view->picture().background(), mode2);  // InitData
    // Another scheme: the main window's background command rebuilds every open view.
    g().ColorBackKit[modMain::BackKitSlot(1, 0)] = 200;
    // There is no flushBuild() after this, so the new background has to be in place as soon as
    // rebuild() returns, not only after the delayed drawing.
    t->views.forEach([](modMain::IRefreshTarget& v) { v.rebuild(); });
    // The expected image is built again because mode2 still holds the colours from before the
    // change.
    EXPECT_EQ(view->picture().background(), gradient(g(), size, 2));
}

TEST_F(PolarWindow, TheSpokesDialogShowsTheSettingsAndAChoiceTakesEffectAtOnce)
{
    open();
    dialog = std::make_unique<frmSetupFormaRotorSpicaView>(t->ctx);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Установка спиц ротора"));
    EXPECT_EQ(dialog->cmbSpicaN->count(), 36);
    EXPECT_EQ(dialog->cmbSpicaPolus->count(), 360);
    EXPECT_EQ(dialog->cmbSpicaN->currentText(), QStringLiteral("8"));
    EXPECT_EQ(dialog->cmbSpicaPolus->currentText(), QStringLiteral("1"));
    EXPECT_EQ(dialog->cmbSpicaDirection->currentText(), QStringLiteral("правое"));
    EXPECT_TRUE(dialog->chkVisible->isChecked());
    EXPECT_TRUE(dialog->cmdOK->isDefault());

    // The list starts at 1, so index 11 is the item "12".
    dialog->cmbSpicaN->setCurrentIndex(11);
    dialog->cmbSpicaPolus->setCurrentText(QStringLiteral("19"));
    dialog->cmbSpicaDirection->setCurrentText(QStringLiteral("левое"));
    // click() acts as the user does and emits clicked(), which setChecked() would not. The box was
    // ticked, so this turns SpicaV from 1 to 0.
    dialog->chkVisible->click();
    EXPECT_EQ(g().SpicaN, 12);
    EXPECT_EQ(g().SpicaP, 19);
    EXPECT_EQ(g().SpicaD, 0);
    EXPECT_EQ(g().SpicaV, 0);
    // Nothing saved until Apply.
    EXPECT_FALSE(t->store.contains(kSection, QStringLiteral("SpicaN")));
}

TEST_F(PolarWindow, ApplySavesAndRedrawsTheOpenChartOkClosesCancelKeepsTheChoiceUnsaved)
{
    open();
    dialog = std::make_unique<frmSetupFormaRotorSpicaView>(t->ctx);
    // Taken after open() has flushed its build, so the difference further down counts only what
    // the choice and the Apply cause.
    const int builds = view->buildCount();
    dialog->cmbSpicaN->setCurrentText(QStringLiteral("4"));
    dialog->cmdApply->click();
    EXPECT_EQ(t->store.readText(kSection, QStringLiteral("SpicaN"), QString()), QStringLiteral("4"));
    // Only the number of spokes was changed, yet Apply writes all four settings, as text.
    EXPECT_EQ(t->store.readText(kSection, QStringLiteral("SpicaP"), QString()), QStringLiteral("1"));
    EXPECT_EQ(t->store.readText(kSection, QStringLiteral("SpicaD"), QString()), QStringLiteral("1"));
    EXPECT_EQ(t->store.readText(kSection, QStringLiteral("SpicaV"), QString()), QStringLiteral("1"));
    // Apply only requests the drawing. The flush then makes exactly one build.
    EXPECT_TRUE(view->buildPending());
    view->flushBuild();
    EXPECT_EQ(view->buildCount(), builds + 1);

    dialog->cmbSpicaN->setCurrentText(QStringLiteral("6"));
    // Shown first because a dialog that was never shown is invisible anyway, and the check after
    // OK would prove nothing.
    dialog->show();
    dialog->cmdOK->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(t->store.readText(kSection, QStringLiteral("SpicaN"), QString()), QStringLiteral("6"));

    // Cancel after choosing 12 spokes: 12 in effect, 6 still saved.
    dialog = std::make_unique<frmSetupFormaRotorSpicaView>(t->ctx);
    dialog->cmbSpicaN->setCurrentText(QStringLiteral("12"));
    dialog->cmdCancel->click();
    EXPECT_EQ(g().SpicaN, 12);
    EXPECT_EQ(view->options().spokes.n, 12);
    EXPECT_EQ(t->store.readText(kSection, QStringLiteral("SpicaN"), QString()), QStringLiteral("6"));
}

TEST_F(PolarWindow, ApplyAfterTheChartWasClosedSavesAndOpensNothing)
{
    open();
    dialog = std::make_unique<frmSetupFormaRotorSpicaView>(t->ctx);
    // The dialog outlives the chart here, so Apply must not rely on a chart pointer kept from when
    // the dialog was made.
    view.reset();
    dialog->cmbSpicaN->setCurrentText(QStringLiteral("3"));
    dialog->cmdApply->click();
    EXPECT_EQ(t->store.readText(kSection, QStringLiteral("SpicaN"), QString()), QStringLiteral("3"));
    EXPECT_FALSE(g().ViewFormaRotorOpen);
    EXPECT_TRUE(t->host.calls.filter(QStringLiteral("launch")).isEmpty());
}

TEST_F(PolarWindow, SpokeSettingsOutOfTheListsShowTheNearestItem)
{
    // Numbers are clamped to the lists: 37 spokes become 36, pole 361 becomes 360, and 0 or less
    // becomes 1. Direction 0 is "левое", while 1 and 7 both show "правое".
    struct Case {
        int32_t N, P, D, V;
        const char *n, *p, *d;
        bool visible;
    } cases[] = {
        {0, 0, 0, 0, "1", "1", "левое", false},
        {37, 361, 7, 2, "36", "360", "правое", false},  // only 1 ticks the box
        {-5, -1, 1, 1, "1", "1", "правое", true},
    };
    for (const Case& c : cases) {
        g().SpicaN = c.N;
        g().SpicaP = c.P;
        g().SpicaD = c.D;
        g().SpicaV = c.V;
        // Constructing the dialog is enough to correct the state: with SpicaN = 37 it shows "36"
        // and g().SpicaN is 36 afterwards, with no choice made.
        frmSetupFormaRotorSpicaView d(t->ctx);
        EXPECT_EQ(d.cmbSpicaN->currentText(), QLatin1String(c.n)) << c.N;
        EXPECT_EQ(d.cmbSpicaPolus->currentText(), QLatin1String(c.p)) << c.P;
        EXPECT_EQ(d.cmbSpicaDirection->currentText(), QString::fromUtf8(c.d)) << c.D;
        EXPECT_EQ(d.chkVisible->isChecked(), c.visible) << c.V;
        // The state agrees with what the lists show (an Apply saves what is shown).
        EXPECT_EQ(vb::intText(g().SpicaN), d.cmbSpicaN->currentText());
        EXPECT_EQ(vb::intText(g().SpicaP), d.cmbSpicaPolus->currentText());
    }
}

// The chart in the program's main window, with the modules registered as at the start.
class PolarInMainWindow : public ::testing::Test, protected testsupport::ProgramUnderTest {
protected:
    // Replaces the real computation. A result of 0 means success and fills in the test shape;
    // another value is returned as a failure and leaves the state untouched. Failed calls are
    // counted too.
    class Library : public modMain::AnalysisLibrary {
    public:
        int32_t result = 0;
        int calls = 0;
        int32_t FormaRotorAccount(modMain::GlobalState& g) override
        {
            ++calls;
            if (result == 0) shapeOf(g);
            return result;
        }
    };
    void SetUp() override
    {
        testsupport::ProgramOptions options;
        // The program gets a pointer to the fixture's member, which stays valid because TearDown
        // stops the program before the fixture is destroyed.
        options.library = &library;
        start(options);
        w->UpdateAvailability();
        // A coil channel is the active one: the rotor-shape items are enabled for it.
        g->ChannelOn[0] = 1;
        g->ChannelType[0] = 4;
        g->ActiveChannel = 1;
        // The channel was written straight into the state, so the menus have to be refreshed
        // before the rotor-shape item can be triggered.
        w->RefreshToolbarMainMenu();
    }
    void TearDown() override { stop(); }
    // Looks the chart up at each call and gives null when none is open. Don't keep the pointer
    // across a layout change, which may replace the window.
    frmViewFormaRotor* chart() const
    {
        return dynamic_cast<frmViewFormaRotor*>(w->context().views.get(modMain::ViewKind::FormaRotor));
    }

    Library library;
};

TEST_F(PolarInMainWindow, CtrlF5OpensTheChartOnlyAfterASuccessfulComputation)
{
    QAction* item = w->menus().action(QStringLiteral("mnuViewFormaRotor"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+F5")));
    library.result = 1;
    item->trigger();
    EXPECT_EQ(chart(), nullptr);
    EXPECT_TRUE(boxes.shown.empty());
    library.result = 0;
    item->trigger();
    ASSERT_NE(chart(), nullptr);
    // One failed and one successful call.
    EXPECT_EQ(library.calls, 2);
    QMdiSubWindow* sub = w->mdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->property("Tag").toString(), QStringLiteral("ViewFormaRotor"));
    EXPECT_EQ(chart()->shape().poles(), 8);
    // Again: brought to the front, not computed again.
    item->trigger();
    EXPECT_EQ(library.calls, 2);
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 1);
}

TEST_F(PolarInMainWindow, ThePopupItemsReachTheChart)
{
    w->Click(QStringLiteral("mnuViewFormaRotor"));
    ASSERT_NE(chart(), nullptr);
    chart()->resize(420, 340);
    chart()->FormResize();
    chart()->flushBuild();
    ASSERT_GT(CountColor(chart()->picture().image(), rotorview::kGreen), 0);
    // "Монотонная": saved at once, the chart drawn in cyan.
    w->Click(QStringLiteral("mnuFormaViewColor"));
    EXPECT_EQ(store->readText(kSection, QStringLiteral("FormaViewColor"), QString()), QStringLiteral("True"));
    // No rebuild() here: the menu command itself must have requested the drawing.
    chart()->flushBuild();
    EXPECT_EQ(CountColor(chart()->picture().image(), rotorview::kGreen), 0);
    EXPECT_GT(CountColor(chart()->picture().image(), rotorview::kCyan), 0);
    // "Спицы" shows the dialog, owned by the main window.
    w->Click(QStringLiteral("mnuFormRotorSpica"));
    // findChild() searches the main window's children, so finding the dialog there also proves who
    // owns it.
    auto* spokes = w->findChild<frmSetupFormaRotorSpicaView*>(names::frmSetupFormaRotorSpicaView);
    ASSERT_NE(spokes, nullptr);
    EXPECT_TRUE(spokes->isVisible());
    EXPECT_FALSE(spokes->isModal());
    spokes->close();
    // "Копировать": the chart's copy on the clipboard.
    QGuiApplication::clipboard()->clear();
    w->Click(QStringLiteral("mnuFormaCopy"));
    const QImage copy = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ(copy.width(), chart()->pictureWidth());
    EXPECT_GT(copy.height(), chart()->pictureHeight());
}

// A layout chosen from the menu on a loaded record shows the rotor shape computed once for all
// of its rotor windows, or their error state when the computation fails; the parameter layouts
// open the program's own parameter windows.
TEST_F(PolarInMainWindow, ALayoutShowsTheRotorShapeComputedForItsWindows)
{
    // Windows closed with deleteLater() wait for an event loop that the test does not run.
    // Delivering the deferred deletes here keeps chart() from finding a window of the previous
    // layout.
    auto layout = [this](int k) {
        w->Click(mainwin::IndexedName(QStringLiteral("mnuViewStyle"), k));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto diagram = [this] {
        return dynamic_cast<rotorview::RotorFrame*>(
            w->context().views.get(modMain::ViewKind::FormaRotorDiagram));
    };
    layout(5);
    ASSERT_NE(chart(), nullptr);
    ASSERT_NE(diagram(), nullptr);
    EXPECT_EQ(library.calls, 1);
    // The cast gives both list elements one type, which the braced list needs.
    for (const rotorview::RotorFrame* view : {static_cast<rotorview::RotorFrame*>(chart()), diagram()}) {
        EXPECT_FALSE(view->errorState());
        EXPECT_EQ(view->shape().poles(), 8);
    }

    library.result = 1;
    // Unlike Ctrl+F5, a layout opens its chart even when the computation fails, and the chart then
    // shows the error state.
    layout(4);
    ASSERT_NE(chart(), nullptr);
    EXPECT_EQ(library.calls, 2);
    EXPECT_TRUE(chart()->errorState());

    // Layouts 7 and 8 open the parameters window, 9 the table, and none of them keeps the chart
    // left by layout 4.
    for (int k : {7, 8, 9}) {
        layout(k);
        EXPECT_EQ(chart(), nullptr) << k;
        EXPECT_EQ(g->ViewParametersOpen, k != 9) << k;
        EXPECT_EQ(g->ViewTableOpen, k == 9) << k;
        const modMain::ViewKind kind = k == 9 ? modMain::ViewKind::Table : modMain::ViewKind::Parameters;
        EXPECT_NE(w->context().views.get(kind), nullptr) << k;
    }
}
