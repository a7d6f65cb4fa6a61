// The views' options in the main window's context menus, the channel selection in single and
// overlay mode, the right click on the channel toolbar and channel scanning.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QToolBar>

#include "MainWindowFixture.h"
#include "Names.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "mainwin/MainRules.h"
#include "mainwin/MenuTable.h"
#include "mainwin/ViewOptions.h"
#include "model/ConfigStore.h"
#include "model/OpenViews.h"
#include "model/StateProcedures.h"
#include "signal/SignalMenu.h"

using namespace mainwintest;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// A view of the recompute that records which follow-up an option asked of it.
class FollowUpLog : public modMain::IRefreshTarget {
public:
    FollowUpLog(QString name, QStringList& log) : name_(std::move(name)), log_(log) {}
    void refreshAll(const modMain::RefreshPass&) override { log_ << name_ + S(" refresh"); }
    void rebuild() override { log_ << name_ + S(" build"); }
    void relayout() override { log_ << name_ + S(" layout"); }

private:
    QString name_;
    QStringList& log_;
};

class ViewOptionTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        registerWindows();
        mainwin::RegisterViewOptions(w->registry(), w->context());
        signalview::RegisterSignalMenu(w->registry(), w->context());
        w->UpdateAvailability();
        store->writeText(S("Config"), S("GoodRun"), S("1"));
    }
    bool checked(const QString& item) const { return w->menus().isChecked(item); }
    QString stored(const char* section, const char* key) const
    {
        return store->readText(S(section), S(key), S("<missing>"));
    }
};

// One row per option: the item clicked, where it is stored, the item the start ticks (empty:
// none of the option's items), and the text stored after one click from the start state.
struct OptionRow {
    const char* item;
    const char* section;
    const char* key;
    const char* def;            // the stored default, as the text a missing key stands for
    const char* tickedAtStart;  // item ticked at start (for a toggle: the item itself or "")
    const char* afterClick;
};

const OptionRow kOptions[] = {
    {"mnuSignalStatusBarParameter", "Signal", "StatusBarParameter", "1", "mnuSignalStatusBarParameter",
     "False"},
    {"mnuSignalControl", "Signal", "Control", "1", "mnuSignalControl", "False"},
    {"mnuSignalStatusBar", "Signal", "StatusBar", "1", "mnuSignalStatusBar", "False"},
    {"mnuSignalCursor(0)", "Signal", "Cursor", "-1", "", "0"},
    {"mnuSignalScaleX", "Signal", "ScaleX", "1", "mnuSignalScaleX", "False"},
    {"mnuSignalScaleY1", "Signal", "ScaleY1", "1", "mnuSignalScaleY1", "False"},
    {"mnuSignalScaleYall", "Signal", "ScaleYall", "0", "", "True"},
    {"mnuSignalLineCenter", "Signal", "LineCenter", "0", "", "True"},
    {"mnuSignalLineZero", "Signal", "LineZero", "1", "mnuSignalLineZero", "False"},
    {"mnuSignalOtmetchickLine", "Signal", "OtmetchickLine", "1", "mnuSignalOtmetchickLine", "False"},
    {"mnuSignalBeginPoint", "Signal", "BeginPoint", "0", "", "True"},
    {"mnuSignalOtmetchick", "Signal", "Otmetchick", "1", "mnuSignalOtmetchick", "False"},
    {"mnuSignalViewColorProperty", "Signal", "SignalViewColorProperty", "1", "mnuSignalViewColorProperty",
     "False"},
    {"mnuSpectrStatusBarParameter", "Spectr", "StatusBarParameter", "1", "mnuSpectrStatusBarParameter",
     "False"},
    {"mnuSpectrStatusBar", "Spectr", "StatusBar", "1", "mnuSpectrStatusBar", "False"},
    {"mnuSpectrCursor(1)", "Spectr", "Cursor", "-1", "", "1"},
    {"mnuSpectrGarmonicaN(20)", "Spectr", "ViewGarmonic", "0", "mnuSpectrGarmonicaN(0)", "20"},
    {"mnuSpectrLinesProbeFreq", "Spectr", "ViewLinesProbeFreq", "0", "", "True"},
    {"mnuSpectrViewType(0)", "Spectr", "SpectrViewType", "1", "mnuSpectrViewType(1)", "0"},
    {"mnuSpectrEvaluation(2)", "Spectr", "Evaluation", "0", "", "2"},
    {"mnuSpectrumStatusBar", "Spectrum", "StatusBar", "1", "mnuSpectrumStatusBar", "False"},
    {"mnuSpectrumViewType(0)", "Spectrum", "SpectrumViewType", "1", "mnuSpectrumViewType(1)", "0"},
    {"mnuTraectoriaStatusBar", "Traectoria", "StatusBar", "1", "mnuTraectoriaStatusBar", "False"},
    {"mnuTraectoriaCursor", "Traectoria", "Cursor", "0", "", "True"},
    {"mnuTraectoriaFirstGarmonic", "Traectoria", "TraectoriaFirstGarmonic", "0", "", "True"},
    {"mnuTraectoriaCenterRotor", "Traectoria", "CenterRotor", "1", "mnuTraectoriaCenterRotor", "False"},
    {"mnuTraectoriaOtmetchick", "Traectoria", "TraectoriaOtmetchick", "1", "mnuTraectoriaOtmetchick",
     "False"},
    {"mnuTraectoriaBeginPoint", "Traectoria", "BeginPoint", "1", "mnuTraectoriaBeginPoint", "False"},
    {"mnuFormaView(0)", "FormaRotor", "FormaView", "1", "mnuFormaView(1)", "0"},
    {"mnuFormaViewColor", "FormaRotor", "FormaViewColor", "0", "", "True"},
    {"mnuFormaViewScale", "FormaRotor", "FormaViewScale", "0", "", "True"},
    {"mnuFormaValue", "FormaRotor", "FormaValue", "0", "", "True"},
    {"mnuDiagramaViewType(2)", "FormaRotor", "DiagramaViewType", "1", "mnuDiagramaViewType(1)", "2"},
    {"mnuDiagramaView(2)", "FormaRotor", "DiagramaView", "1", "mnuDiagramaView(1)", "2"},
    {"mnuDiagramaViewColor", "FormaRotor", "DiagramaViewColor", "0", "", "True"},
    {"mnuDiagramaViewScale", "FormaRotor", "DiagramaViewScale", "0", "", "True"},
    {"mnuDiagramaValue", "FormaRotor", "DiagramaValue", "0", "", "True"},
    {"mnuSpectrFormsValue", "FormaRotor", "SpectrFormsValue", "0", "", "True"},
    // The table's columns: ticked at start, never stored.
    {"mnuTableViewCol(4)", "", "", "", "*", ""},
};

// Reads the settings file with Python's configparser and compares every key of `expected`
// (section, key, text; a value in INI quotes is compared by what stands inside them).
void checkIniWithConfigparser(const QString& iniPath, const QJsonArray& expected)
{
    const QString dir = QString::fromStdString(testsupport::makeTempDir());
    QFile json(dir + S("/expected.json"));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(QJsonDocument(expected).toJson());
    json.close();
    const QString script = S(R"py(
import configparser, json, sys
cp = configparser.ConfigParser(interpolation=None)
cp.optionxform = str
cp.read(sys.argv[1], encoding='utf-8')
bad = []
for section, key, want in json.load(open(sys.argv[2], encoding='utf-8')):
    got = cp.get(section, key, fallback=None)
    if got is not None and len(got) >= 2 and got[0] == got[-1] == '"':
        got = got[1:-1]
    if got != want:
        bad.append('%s\\%s: %r, expected %r' % (section, key, got, want))
print('\n'.join(bad))
sys.exit(1 if bad else 0)
)py");
    QProcess py;
    py.start(S("python3"), {S("-c"), script, iniPath, json.fileName()});
    ASSERT_TRUE(py.waitForFinished(300000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardOutput().toStdString()
                                << py.readAllStandardError().toStdString();
}

}  // namespace

// Every option of the context menus: its start state from a fresh store, its key and default
// (the same as the configuration load's), and what one click stores, read back from the file.
TEST_F(ViewOptionTest, EachOptionStartsAtItsDefaultAndAClickStoresItsKey)
{
    if (QStandardPaths::findExecutable(S("python3")).isEmpty()) GTEST_SKIP() << "no python3";
    modMain::LoadConfigReg(*g, *store, *w);
    w->Click(S("mnuViewImposition"));  // "Окно каналов" is an overlay item

    // The rows cover the whole option table, with its keys and defaults.
    QStringList covered;
    for (const OptionRow& r : kOptions) {
        const mainwin::ViewOption* o = mainwin::FindViewOption(S(r.item));
        ASSERT_NE(o, nullptr) << r.item;
        covered << o->item;
        EXPECT_EQ(o->section, S(r.section)) << r.item;
        EXPECT_EQ(o->key, S(r.key)) << r.item;
        EXPECT_EQ(mainwin::OptionDefault(*o), S(r.def)) << r.item;
    }
    for (const mainwin::ViewOption& o : mainwin::ViewOptions())
        EXPECT_TRUE(covered.contains(o.item)) << o.item.toStdString() << " has no row";

    QJsonArray expected;
    for (const OptionRow& r : kOptions) {
        const mainwin::ViewOption& o = *mainwin::FindViewOption(S(r.item));
        for (int k = std::max(o.first, -1); k <= std::max(o.last, -1); ++k) {
            const QString item = mainwin::OptionItem(o, k);
            const bool ticked = item == S(r.tickedAtStart) || S(r.tickedAtStart) == S("*");
            EXPECT_EQ(checked(item), ticked) << item.toStdString() << " at start";
        }
        EXPECT_TRUE(w->menus().action(S(r.item))->isEnabled()) << r.item;
        const bool before = checked(S(r.item));
        w->Click(S(r.item));
        if (o.kind == mainwin::OptionKind::Toggle) {
            EXPECT_NE(checked(S(r.item)), before) << r.item;
        }
        if (*r.key) expected.append(QJsonArray{S(r.section), S(r.key), S(r.afterClick)});
    }
    EXPECT_TRUE(store->keys(S("Table")).isEmpty());  // the table's columns are stored nowhere
    EXPECT_FALSE(g->TraectoriaOtmetchick);
    EXPECT_EQ(g->SpectrViewType, 0);
    EXPECT_EQ(g->SpectrumViewType, 0);
    store->sync();
    checkIniWithConfigparser(store->path(), expected);
}

// A value that indexes no item falls back to the default at start.
TEST_F(ViewOptionTest, AStoredValueOutsideItsItemsGivesTheDefault)
{
    store->writeText(S("Signal"), S("Cursor"), S("7"));
    store->writeText(S("Spectr"), S("ViewGarmonic"), S("25"));
    store->writeText(S("Spectr"), S("Evaluation"), S("9"));
    store->writeText(S("Config"), S("ViewStyle"), S("12"));
    modMain::LoadConfigReg(*g, *store, *w);
    EXPECT_FALSE(checked(S("mnuSignalCursor(0)")));
    EXPECT_FALSE(checked(S("mnuSignalCursor(1)")));
    for (int k = 0; k <= 20; ++k)
        EXPECT_EQ(checked(mainwin::IndexedName(S("mnuSpectrGarmonicaN"), k)), k == 0) << k;
    for (int k = 1; k <= 3; ++k)
        EXPECT_FALSE(checked(mainwin::IndexedName(S("mnuSpectrEvaluation"), k))) << k;
    EXPECT_EQ(g->ViewStyle, 1);
    // The harmonic list: "Нет", then "1" .. "20".
    EXPECT_EQ(w->menus().action(S("mnuSpectrGarmonicaN(0)"))->text(), S("Нет"));
    EXPECT_EQ(w->menus().action(S("mnuSpectrGarmonicaN(20)"))->text(), S("20"));
}

// A click on the ticked cursor kind switches the cursor off; the signal view's selection goes
// with it, the spectrum's has none. A click on the other kind moves the tick.
TEST_F(ViewOptionTest, TheTickedCursorKindClickedAgainSwitchesTheCursorOff)
{
    struct Case {
        const char* family;
        const char* section;
        bool clearsSelection;
    };
    for (const Case c : {Case{"mnuSignalCursor", "Signal", true}, Case{"mnuSpectrCursor", "Spectr", false}}) {
        const QString free = mainwin::IndexedName(S(c.family), 0),
                      bound = mainwin::IndexedName(S(c.family), 1);
        g->SelectBegin = 10;
        g->SelectEnd = 20;
        w->Click(free);
        EXPECT_TRUE(checked(free));
        EXPECT_EQ(stored(c.section, "Cursor"), S("0"));
        w->Click(bound);
        EXPECT_FALSE(checked(free));
        EXPECT_TRUE(checked(bound));
        EXPECT_EQ(stored(c.section, "Cursor"), S("1"));
        EXPECT_EQ(g->SelectEnd, 20) << c.family;  // moving the tick keeps the selection
        w->Click(bound);
        EXPECT_FALSE(checked(free));
        EXPECT_FALSE(checked(bound));
        EXPECT_EQ(stored(c.section, "Cursor"), S("-1"));
        EXPECT_EQ(g->SelectBegin == 0 && g->SelectEnd == 0, c.clearsSelection) << c.family;
    }
    // The assessment: the same rule, and "0" when none is ticked.
    w->Click(S("mnuSpectrEvaluation(3)"));
    EXPECT_EQ(stored("Spectr", "Evaluation"), S("3"));
    w->Click(S("mnuSpectrEvaluation(1)"));
    EXPECT_FALSE(checked(S("mnuSpectrEvaluation(3)")));
    w->Click(S("mnuSpectrEvaluation(1)"));
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(checked(mainwin::IndexedName(S("mnuSpectrEvaluation"), k)));
    EXPECT_EQ(stored("Spectr", "Evaluation"), S("0"));
    // The procedures that the views' status bars run do what the items do.
    mainwin::SetTypeCursorViewSpectr(w->context(), 0);
    EXPECT_TRUE(checked(S("mnuSpectrCursor(0)")));
    mainwin::TraectoriaCursorChange(w->context());
    EXPECT_TRUE(checked(S("mnuTraectoriaCursor")));
    EXPECT_EQ(stored("Traectoria", "Cursor"), S("True"));
    mainwin::TraectoriaBeginPointView(w->context());
    EXPECT_EQ(stored("Traectoria", "BeginPoint"),
              checked(S("mnuTraectoriaBeginPoint")) ? S("True") : S("False"));
    // A harmonic choice clicked again stays ticked.
    w->Click(S("mnuSpectrGarmonicaN(4)"));
    w->Click(S("mnuSpectrGarmonicaN(4)"));
    EXPECT_TRUE(checked(S("mnuSpectrGarmonicaN(4)")));
    EXPECT_EQ(stored("Spectr", "ViewGarmonic"), S("4"));
}

// "Один канал" and "Все каналы" are never both ticked (both may be clear), whatever the clicks,
// and the keys say what the marks say.
TEST_F(ViewOptionTest, OneAndAllYScalesAreNeverBothTicked)
{
    modMain::LoadConfigReg(*g, *store, *w);
    const QString one = S("mnuSignalScaleY1"), all = S("mnuSignalScaleYall");
    QRandomGenerator random(18);
    bool sawBothClear = false;
    for (int i = 0; i < 60; ++i) {
        w->Click(random.bounded(2) ? one : all);
        EXPECT_FALSE(checked(one) && checked(all)) << i;
        sawBothClear = sawBothClear || (!checked(one) && !checked(all));
        EXPECT_EQ(stored("Signal", "ScaleY1"), checked(one) ? S("True") : S("False")) << i;
        EXPECT_EQ(stored("Signal", "ScaleYall"), checked(all) ? S("True") : S("False")) << i;
    }
    EXPECT_TRUE(sawBothClear);
}

// Each option reaches its own view, when that view is open: the bars lay the window out again,
// the other options draw it again; the legend opens and closes with its mark.
TEST_F(ViewOptionTest, AnOptionAsksItsOpenViewToLayOutOrDrawAgain)
{
    using modMain::ViewKind;
    modMain::LoadConfigReg(*g, *store, *w);
    QStringList log;
    std::vector<std::unique_ptr<FollowUpLog>> views;
    const std::pair<ViewKind, const char*> kinds[] = {
        {ViewKind::Signal, "signal"},
        {ViewKind::Spectr, "spectrum"},
        {ViewKind::Spectrum, "cascade"},
        {ViewKind::Traectoria, "orbit"},
        {ViewKind::FormaRotor, "chart"},
        {ViewKind::FormaRotorDiagram, "diagram"},
        {ViewKind::FormaRotorSpectr, "harmonics"},
        {ViewKind::Table, "table"},
    };
    for (const auto& [kind, name] : kinds) {
        views.push_back(std::make_unique<FollowUpLog>(S(name), log));
        w->context().views.attach(kind, views.back().get());
    }
    const std::pair<const char*, const char*> cases[] = {
        {"mnuSignalStatusBarParameter", "signal layout"},
        {"mnuSignalControl", "signal layout"},
        {"mnuSignalScaleX", "signal build"},
        {"mnuSignalLineZero", "signal build"},
        {"mnuSpectrStatusBar", "spectrum layout"},
        {"mnuSpectrGarmonicaN(3)", "spectrum build"},
        {"mnuSpectrEvaluation(1)", "spectrum build"},
        {"mnuSpectrViewType(0)", "spectrum build"},
        {"mnuSpectrumStatusBar", "cascade layout"},
        {"mnuSpectrumViewType(0)", "cascade build"},
        {"mnuTraectoriaStatusBar", "orbit layout"},
        {"mnuTraectoriaCenterRotor", "orbit build"},
        {"mnuFormaView(0)", "chart build"},
        {"mnuDiagramaView(2)", "diagram build"},
        {"mnuSpectrFormsValue", "harmonics build"},
        {"mnuTableViewCol(0)", "table build"},
    };
    for (const auto& [item, followUp] : cases) {
        log.clear();
        w->Click(S(item));
        EXPECT_EQ(log, QStringList{S(followUp)}) << item;
    }

    // A view that is not open is not created; the drawing type's key and global change anyway.
    w->context().views.detach(ViewKind::Spectr, views[1].get());
    log.clear();
    w->Click(S("mnuSpectrViewType(1)"));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(g->SpectrViewType, 1);
    EXPECT_EQ(stored("Spectr", "SpectrViewType"), S("1"));
    for (std::size_t i = 0; i < views.size(); ++i) w->context().views.detach(kinds[i].first, views[i].get());

    // The legend of overlay mode.
    w->registry().registerWindow(names::frmViewColorProperty, [](QWidget*) { return new QWidget; });
    w->Click(S("mnuViewImposition"));
    EXPECT_NE(w->findChild<QWidget*>(names::frmViewColorProperty), nullptr);  // ticked at start
    w->Click(S("mnuSignalViewColorProperty"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* legend = w->findChild<QWidget*>(names::frmViewColorProperty);
    EXPECT_TRUE(legend == nullptr || !legend->isVisible());
    w->Click(S("mnuSignalViewColorProperty"));
    legend = w->findChild<QWidget*>(names::frmViewColorProperty);
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->isVisible());
}

// ---- Channel selection -------------------------------------------------------------------------

class SelectionTest : public ViewOptionTest {
protected:
    int shownCount() const { return modMain::AccountChannelViewN(*g); }
    bool shown(int n) const { return g->ChannelView[modMain::ChannelSlot(n)] == 1; }
    // The invariant of the selection: single mode shows exactly the active channel; overlay
    // shows the active channel among at least one.
    void expectInvariant(const std::string& where) const
    {
        ASSERT_TRUE(modMain::IsChannelNumber(g->ActiveChannel)) << where;
        EXPECT_TRUE(shown(g->ActiveChannel)) << where;
        if (!g->Imposition) {
            EXPECT_EQ(shownCount(), 1) << where;
        }
        for (int n = 1; n <= 32; ++n)
            EXPECT_EQ(w->menus().isChecked(mainwin::ChannelItem(n)), shown(n)) << where << " item " << n;
    }
};

TEST_F(SelectionTest, HidingAChannelInOverlayMakesTheLowestShownOneActiveAndKeepsTheLastShown)
{
    for (int n : {3, 5, 7}) channel(n, 0);
    g->ActiveChannel = 3;
    w->Click(S("mnuViewImposition"));
    w->SelectActiveChannel(5);
    w->SelectActiveChannel(7);
    EXPECT_EQ(g->ActiveChannel, 7);
    EXPECT_EQ(shownCount(), 3);

    w->SelectActiveChannel(5);  // hides 5: the lowest shown channel becomes active, not 7
    EXPECT_EQ(g->ActiveChannel, 3);
    EXPECT_FALSE(shown(5));
    EXPECT_EQ(stored("Channel", "Active5"), S("0"));
    EXPECT_EQ(stored("Config", "FirstChannelActive"), S("3"));

    w->SelectActiveChannel(3);
    EXPECT_EQ(g->ActiveChannel, 7);
    w->SelectActiveChannel(7);  // the last shown channel stays shown and active
    EXPECT_TRUE(shown(7));
    EXPECT_EQ(g->ActiveChannel, 7);
    EXPECT_EQ(stored("Channel", "Active7"), S("1"));
    EXPECT_TRUE(checked(mainwin::ChannelItem(7)));
    expectInvariant("overlay");

    // A number that is no channel changes nothing.
    for (int bad : {0, 33, -1}) {
        w->SelectActiveChannel(bad);
        EXPECT_EQ(g->ActiveChannel, 7) << bad;
        EXPECT_EQ(shownCount(), 1) << bad;
    }
}

TEST_F(SelectionTest, SingleModeStoresEveryShownKeyAndShowsOnlyTheChosenChannel)
{
    for (int n : {2, 9}) channel(n, 0);
    for (int n = 1; n <= 32; ++n) store->writeText(S("Channel"), S("Active") + QString::number(n), S("1"));
    g->ChannelView.fill(1);
    w->SelectActiveChannel(9);
    for (int n = 1; n <= 32; ++n)
        EXPECT_EQ(store->readText(S("Channel"), S("Active") + QString::number(n)), n == 9 ? S("1") : S("0"))
            << n;
    EXPECT_EQ(g->ActiveChannel, 9);
    EXPECT_EQ(stored("Config", "FirstChannelActive"), S("9"));
    expectInvariant("single");
}

// Random clicks on channels, the overlay switch and the toolbar's right click keep the
// invariant; the stored shown keys always say what the state says.
TEST_F(SelectionTest, RandomClicksKeepTheSelectionInvariant)
{
    QRandomGenerator random(1804);
    for (int n = 1; n <= 32; ++n) channel(n, 1, random.bounded(3) != 0);
    channel(1, 1);
    g->ActiveChannel = 1;
    w->SelectActiveChannel(1);
    QAction* rightClickTarget = w->channelToolbar().channelButton(1);
    for (int step = 0; step < 300; ++step) {
        const int what = static_cast<int>(random.bounded(10));
        if (what == 0) {
            w->Click(S("mnuViewImposition"));
        } else if (what == 1) {
            QWidget* button = w->channelToolbar().toolbar()->widgetForAction(rightClickTarget);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::RightButton,
                                Qt::NoButton, random.bounded(2) ? Qt::ShiftModifier : Qt::NoModifier);
            QCoreApplication::sendEvent(button, &release);
        } else {
            w->Click(mainwin::ChannelItem(static_cast<int>(random.bounded(1, 33))));
        }
        expectInvariant("step " + std::to_string(step));
        for (int n = 1; n <= 32; ++n) {
            const QString key = S("Active") + QString::number(n);
            if (store->contains(S("Channel"), key)) {
                ASSERT_EQ(store->readText(S("Channel"), key), shown(n) ? S("1") : S("0"))
                    << "step " << step << " channel " << n;
            }
        }
    }
}

// ---- Cycling: the right click and the scan ---------------------------------------------------

TEST(ChannelCycling, RightClickMovesUpOrWithAModifierDownWithWrapAround)
{
    auto g = std::make_unique<modMain::GlobalState>();
    for (int n : {2, 9, 17}) g->ChannelOn[modMain::ChannelSlot(n)] = 1;
    struct Case {
        int active;
        bool imposition, back;
        int expected;
    };
    const Case cases[] = {
        {9, false, false, 17}, {17, false, false, 2},  // upward, wrapping after 32
        {9, false, true, 2},   {2, false, true, 17},   // downward, wrapping below 1
        {5, false, false, 9},  {5, false, true, 2},    // from a channel that is off
        {9, true, false, 0},   {9, true, true, 0},     // overlay: nothing
    };
    for (const Case& c : cases) {
        g->ActiveChannel = c.active;
        EXPECT_EQ(mainwin::RightClickChannel(*g, c.imposition, c.back), c.expected)
            << c.active << (c.back ? " back" : "") << (c.imposition ? " overlay" : "");
    }
    g->ChannelOn.fill(0);
    g->ChannelOn[modMain::ChannelSlot(9)] = 1;
    g->ActiveChannel = 9;
    EXPECT_EQ(mainwin::RightClickChannel(*g, false, false), 0);  // alone: nothing
    EXPECT_EQ(mainwin::RightClickChannel(*g, false, true), 0);
    EXPECT_EQ(mainwin::PreviousChannelOn(*g, 9), 9);
    EXPECT_EQ(mainwin::PreviousChannelOn(*g, 0), 9);
}

TEST_F(SelectionTest, TheToolbarsRightClickSelectsThroughTheChannelItem)
{
    for (int n : {2, 9, 17}) channel(n, 0);
    w->SelectActiveChannel(9);
    QWidget* button = w->channelToolbar().toolbar()->widgetForAction(w->channelToolbar().channelButton(2));
    auto release = [&](Qt::MouseButton b, Qt::KeyboardModifiers m) {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), b, Qt::NoButton, m);
        QCoreApplication::sendEvent(button, &e);
    };
    release(Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(g->ActiveChannel, 17);
    release(Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(g->ActiveChannel, 2);
    for (const auto m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        const int before = g->ActiveChannel;
        release(Qt::RightButton, m);
        EXPECT_EQ(g->ActiveChannel, mainwin::PreviousChannelOn(*g, before)) << static_cast<int>(m);
        EXPECT_NE(g->ActiveChannel, before);
    }
    const int now = g->ActiveChannel;
    release(Qt::LeftButton, Qt::NoModifier);  // another button: nothing
    EXPECT_EQ(g->ActiveChannel, now);
    w->Click(S("mnuViewImposition"));
    release(Qt::RightButton, Qt::NoModifier);  // overlay: nothing
    EXPECT_EQ(g->ActiveChannel, now);
}

TEST_F(SelectionTest, AScanTickTakesTheNextChannelAndOverlayStopsTheScan)
{
    QStringList log;
    FollowUpLog signalView(S("signal"), log);
    w->context().views.attach(modMain::ViewKind::Signal, &signalView);
    for (int n : {4, 30}) channel(n, 0);
    w->SelectActiveChannel(4);
    g->ScanTime = 0;  // would fire without pause
    w->Click(S("mnuViewScan"));
    EXPECT_EQ(w->TimerScan->interval(), mainwin::MinScanTime);
    w->TimerScan->fire();
    EXPECT_EQ(g->ActiveChannel, 30);
    w->TimerScan->fire();
    EXPECT_EQ(g->ActiveChannel, 4);
    expectInvariant("scan");

    // A single switched-on channel: every tick selects it again and recomputes.
    channel(30, 0, false);
    log.clear();
    w->TimerScan->fire();
    w->TimerScan->fire();
    EXPECT_EQ(g->ActiveChannel, 4);
    EXPECT_EQ(log.count(S("signal refresh")), 2);

    // Overlay on: the scan stops and its key says so.
    w->Click(S("mnuViewImposition"));
    EXPECT_TRUE(g->Imposition);
    EXPECT_FALSE(g->ViewScan);
    EXPECT_FALSE(checked(S("mnuViewScan")));
    EXPECT_FALSE(w->TimerScan->running());
    EXPECT_EQ(stored("Config", "ViewScan"), S("False"));
    w->context().views.detach(modMain::ViewKind::Signal, &signalView);
}
