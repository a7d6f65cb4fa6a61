// The four refreshes: view commands by the active channel's type, the measuring lock, the
// channel buttons and the status-bar texts; and the rules behind them.
#include <QAction>
#include <QStatusBar>

#include "MainWindowFixture.h"
#include "QtPrinters.h"
#include "mainwin/MainRules.h"
#include "mainwin/MenuTable.h"
#include "model/ConfigKeys.h"
#include "model/ConfigStore.h"
#include "model/StateProcedures.h"

using namespace mainwintest;

namespace {

// The literals hold Cyrillic text in UTF-8, which a Latin-1 conversion would garble.
const QString S(const char* s)
{
    return QString::fromUtf8(s);
}

}  // namespace

// Adds to the window fixture the short lookups by item name and a way to put channel 1 into a
// given type. The tests change the global state first, call a refresh, and only then read the
// actions.
class MenuStateTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // GoogleTest does not call the base version by itself, so an override has to do it, and
        // before anything that builds on it.
        MainWindowTest::SetUp();
        registerEverything();
    }
    // The name must be one the window knows, since the returned pointer is used unchecked.
    bool enabled(const char* name) { return w->menus().action(S(name))->isEnabled(); }
    // This reads the action's own visible flag, which does not depend on the window being on
    // screen.
    bool visible(const char* name) { return w->menus().action(S(name))->isVisible(); }
    // Channel 1 active, of type t; channel 2 its orbit partner when `pair`.
    void activeOfType(int t, bool pair)
    {
        channel(1, t);
        // Without `pair`, channel 2 still gets the same type, place and direction; only its being
        // switched on differs. The third argument is that switch.
        channel(2, t, pair);
        // The arrays count from 0 and the channels from 1, so index 0 is channel 1. Equal places
        // with different directions are what lets the two channels count as a pair.
        g->ChannelPlace[0] = g->ChannelPlace[1] = S("ВБ");
        g->ChannelDirection[0] = S("+X");
        g->ChannelDirection[1] = S("+Y");
        g->ActiveChannel = 1;
        w->RefreshToolbarMainMenu();
    }
};

// The per-type table: '+' enabled, '-' disabled, 'p' enabled exactly for an orbit pair;
// conversion buttons: "hide" hidden (enabled states untouched), "off" hidden and disabled, or the
// enabled states of S, V, A when shown.
TEST_F(MenuStateTest, ViewCommandsFollowTheActiveChannelsType)
{
    // Read the row for type 1 as: marker off, spectrum and cascade on, orbit only with a partner,
    // rotor shapes off, parameters and table on; the three conversion buttons are shown, with S
    // disabled and V and A enabled.
    const struct {
        int type;
        char marker, spectrum, cascade, orbit, rotor, parameters;
        const char* sva;
    } rows[] = {
        {0, '-', '+', '+', 'p', '-', '+', "hide"},  {1, '-', '+', '+', 'p', '-', '+', "-++"},
        {2, '-', '+', '+', '-', '-', '-', "hide"},  {3, '+', '-', '-', '-', '-', '-', "hide"},
        {4, '-', '+', '-', '-', '+', '-', "hide"},  {5, '-', '+', '+', '-', '-', '-', "hide"},
        {6, '-', '-', '-', '-', '-', '-', "hide"},  {7, '-', '+', '+', '-', '-', '-', "hide"},
        {8, '-', '-', '-', '-', '-', '-', "hide"},  {9, '-', '+', '+', '-', '-', '-', "hide"},
        {10, '-', '+', '+', '-', '-', '-', "hide"}, {11, '-', '+', '+', '-', '-', '-', "hide"},
        {12, '+', '+', '+', '-', '-', '+', "hide"}, {13, '-', '+', '+', '-', '-', '-', "hide"},
        {14, '-', '+', '+', 'p', '-', '+', "+-+"},  {15, '-', '+', '+', 'p', '-', '+', "++-"},
        {16, '-', '-', '-', '-', '-', '+', "off"},
    };
    for (const auto& r : rows) {
        // Each type runs with and without the partner, so a '+' or '-' also shows that the partner
        // makes no difference to that command.
        for (bool pair : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "type " << r.type << (pair ? " with" : " without") << " partner");
            // Start every case from all enabled, so that "untouched" is visible.
            for (const char* a : {"tbrMainS", "tbrMainV", "tbrMainA"}) w->menus().setEnabled(S(a), true);
            activeOfType(r.type, pair);
            // Types 14 and 15 are marked 'p' as well, but two channels of type 14, or two of type
            // 15, do not form a pair. For them the orbit command is expected to stay disabled in
            // both runs.
            const bool pairsUp = pair && (r.type == 0 || r.type == 1);
            auto want = [&](char c) { return c == '+' || (c == 'p' && pairsUp); };
            EXPECT_EQ(enabled("mnuSignalOtmetchick"), want(r.marker));
            EXPECT_EQ(enabled("mnuViewSpectr"), want(r.spectrum));
            EXPECT_EQ(enabled("mnuViewSpectrum"), want(r.cascade));
            EXPECT_EQ(enabled("mnuViewTraectoia"), want(r.orbit));
            for (const char* a : {"mnuViewFormaRotor", "mnuViewFormaRotorDiagram", "mnuViewFormaRotorSpectr"})
                EXPECT_EQ(enabled(a), want(r.rotor)) << a;
            EXPECT_EQ(enabled("mnuViewParameters"), want(r.parameters));
            EXPECT_EQ(enabled("mnuViewTable"), want(r.parameters));
            // The signal view has no column because it is available for every type in the table.
            EXPECT_TRUE(enabled("mnuViewSignal"));
            const std::string sva = r.sva;
            // Both "hide" and "off" take the buttons and their separator out of sight; they differ
            // only in the enabled states checked below.
            const bool shown = sva != "hide" && sva != "off";
            for (const char* a : {"tbrMainS", "tbrMainV", "tbrMainA", "tbrMainSeparatorSVA"})
                EXPECT_EQ(visible(a), shown) << a;
            const char* const buttons[] = {"tbrMainS", "tbrMainV", "tbrMainA"};
            // The letters of `sva` stand in the same order as the buttons. For "-++" this expects
            // false, true, true; for "hide" three times true, left from the reset at the start of
            // the case; for "off" three times false. The state is asked of menus() because the
            // buttons may be hidden at this point.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(w->menus().isEnabled(S(buttons[i])), sva == "hide" || (shown && sva[i] == '+'))
                    << buttons[i];
            // The shortcut-free toolbar button of a view is the menu item itself.
            EXPECT_EQ(w->menus().button(S("Spectr"))->isEnabled(), want(r.spectrum));
        }
    }
}

TEST_F(MenuStateTest, OrbitFollowsThePartnerAndAnUnknownTypeChangesNothing)
{
    activeOfType(1, true);
    EXPECT_TRUE(enabled("mnuViewTraectoia"));
    g->ChannelDirection[1] = g->ChannelDirection[0];  // same direction: no pair
    w->RefreshToolbarMainMenu();
    EXPECT_FALSE(enabled("mnuViewTraectoia"));

    activeOfType(3, false);  // spectrum off
    g->ChannelType[0] = 17;  // outside the table
    // The refresh must leave the commands as type 3 set them: spectrum disabled and marker
    // enabled. Had the unknown type been treated as some default row, at least one of the two
    // expectations below could turn.
    w->RefreshToolbarMainMenu();
    EXPECT_FALSE(enabled("mnuViewSpectr"));
    EXPECT_TRUE(enabled("mnuSignalOtmetchick"));
    // No active channel (0 after the data were cleared) is not channel 1's neighbour either.
    activeOfType(7, false);
    // Type 7 has just enabled the spectrum. Slot 0 then gets type 3, which would disable it, so a
    // refresh that took "no active channel" for channel 1 would be caught.
    g->ActiveChannel = 0;
    g->ChannelType[0] = 3;
    w->RefreshToolbarMainMenu();
    EXPECT_TRUE(enabled("mnuViewSpectr"));
}

TEST_F(MenuStateTest, MeasuringLocksTheListedCommandsAndRestoresThem)
{
    // Type 0 with no marker channel switched on leaves the whole locked list enabled. That is
    // checked before the lock, so a command disabled for another reason cannot pass as locked.
    activeOfType(0, false);
    const char* const locked[] = {"mnuFileOpen",
                                  "mnuFileFiles",
                                  "mnuFileImport",
                                  "mnuFileExport",
                                  "mnuFileCopy",
                                  "mnuFileProperty",
                                  "mnuFileRecentFile(1)",
                                  "mnuFileRecentFile(5)",
                                  "mnuFileRecentFile(9)",
                                  "mnuFileExit",
                                  "mnuReport",
                                  "mnuSetupReAccount",
                                  "mnuSetupConfigs",
                                  "mnuServiceDetectSensor",
                                  "mnuHelpADC",
                                  "mnuServiceDigitalLines",
                                  "mnuServicePlayerSound",
                                  "mnuServiceStationaryMode",
                                  "mnuServiceOtm"};
    // These are commands of the same menus that must stay usable during a measurement. They guard
    // against a lock that takes in whole menus instead of the listed items.
    const char* const untouched[] = {"mnuServiceDetectSensorIVP",
                                     "mnuServiceGenerator",
                                     "mnuServiceLineka",
                                     "mnuServiceEvaluation",
                                     "mnuSetupObject",
                                     "mnuSetupChannels",
                                     "mnuPluginAF",
                                     "mnuViewSignal",
                                     "mnuViewSpectr",
                                     "mnuWindowClose"};
    for (const char* a : locked) EXPECT_TRUE(enabled(a)) << a;

    w->SetMeasuring(true);
    w->RefreshToolbarMainMenu();
    for (const char* a : locked) EXPECT_FALSE(enabled(a)) << a;
    for (const char* a : untouched) EXPECT_TRUE(enabled(a)) << a;
    // The toolbar buttons are the menu items' own actions, so they must be locked along with them.
    EXPECT_FALSE(w->menus().button(S("Open"))->isEnabled());
    EXPECT_FALSE(w->menus().button(S("ADC"))->isEnabled());
    // Record is not on the locked list, as it also ends the measurement; its tool tip changes from
    // start to stop and back again below.
    EXPECT_EQ(w->menus().button(S("Record"))->toolTip(), S("Останов измерений"));
    // The lock reaches beyond the menus: these two panels of the status bar are disabled as well.
    EXPECT_FALSE(w->panels().panel(S("DateTime"))->isEnabled());
    EXPECT_FALSE(w->panels().panel(S("FileData"))->isEnabled());

    w->SetMeasuring(false);
    w->RefreshToolbarMainMenu();
    for (const char* a : locked) EXPECT_TRUE(enabled(a)) << a;
    EXPECT_TRUE(w->panels().panel(S("FileData"))->isEnabled());
    EXPECT_EQ(w->menus().button(S("Record"))->toolTip(), S("Пуск измерений"));
}

TEST_F(MenuStateTest, ArtificialMarkerOnlyWithoutASwitchedOnMarkerChannel)
{
    activeOfType(0, false);
    // Type 3 is the marker channel. Channel 1 stays the active one, so it is the presence of a
    // switched-on marker channel that counts, not which channel is active.
    channel(3, 3);
    w->RefreshToolbarMainMenu();
    EXPECT_FALSE(enabled("mnuServiceOtm"));
    // The type stays 3 and only the switch goes off, which must be enough to give the command
    // back.
    channel(3, 3, false);
    w->RefreshToolbarMainMenu();
    EXPECT_TRUE(enabled("mnuServiceOtm"));
}

// Refreshes run on every tick of a measurement: a second refresh of an unchanged state must
// not touch a single action.
TEST_F(MenuStateTest, ARepeatedRefreshChangesNoAction)
{
    // A pair, a channel of another type and a running measurement bring many of the refresh rules
    // into play at once.
    activeOfType(1, true);
    channel(5, 4);
    w->SetMeasuring(true);
    // The first round may change actions freely, since it brings them into line with the state.
    // The counter is connected only after it.
    w->RefreshToolbarMainMenu();
    w->RefreshToolbarChannels();
    w->RefreshStatusBar();
    int changes = 0;
    // QAction emits changed() for a new text, tool tip, enabled, visible or checked state, so a
    // single counter covers them all.
    for (QAction* a : w->findChildren<QAction*>())
        QObject::connect(a, &QAction::changed, w.get(), [&changes] { ++changes; });
    w->RefreshToolbarMainMenu();
    w->RefreshToolbarChannels();
    w->RefreshStatusBar();
    EXPECT_EQ(changes, 0);
}

TEST_F(MenuStateTest, ScanCheckMarkFollowsViewScan)
{
    g->ScanTime = 700;
    g->ViewScan = true;  // as a data file sets it
    w->RefreshToolbarMainMenu();
    EXPECT_TRUE(w->menus().isChecked(S("mnuViewScan")));
    // The refresh carries the flag on to the check mark, to the timer with ScanTime as its
    // interval in milliseconds, and to the stored configuration. Clearing the flag must also stop
    // the timer.
    EXPECT_EQ(w->TimerScan->interval(), 700);
    EXPECT_EQ(store->readText(S("Config"), S("ViewScan"), QString()), S("True"));
    g->ViewScan = false;
    w->RefreshToolbarMainMenu();
    EXPECT_FALSE(w->menus().isChecked(S("mnuViewScan")));
    EXPECT_FALSE(w->TimerScan->running());
}

TEST_F(MenuStateTest, ChannelButtonsShowTypeColourNumberAndPlace)
{
    // Three switched-on channels cover three cases: 1 is neither shown nor active, 2 is shown
    // through ChannelView, and 7 is active without being shown. The others, such as 3, are off.
    channel(1, 0);
    channel(2, 0);
    channel(7, 4);
    g->ChannelPlace[6] = S("Ротор");
    g->ChannelDirection[6] = S("+X");
    g->ChannelView[1] = 1;
    g->ActiveChannel = 7;
    g->VisibleChannels = false;
    w->RefreshToolbarChannels();

    mainwin::ChannelToolbar& bar = w->channelToolbar();
    for (int n : {1, 2, 7}) {
        // The colour kit is looked up by the channel's type, not by its number, and counts from 1.
        const int kit = g->ColorTypeKit[static_cast<std::size_t>(g->ChannelType[modMain::ChannelSlot(n)])];
        // Each kit takes a block of 32 pictures, one per channel, after an offset of 2. Kit 2 with
        // channel 7 gives 32 + 7 + 2 = 41.
        EXPECT_EQ(bar.imageIndex(n), (kit - 1) * 32 + n + 2) << n;
    }
    // The two ends of the range: kit 1 with channel 1 gives 0 + 1 + 2 = 3, and kit 64 with channel
    // 32 gives 2016 + 34 = 2050.
    EXPECT_EQ(mainwin::ChannelImageIndex(1, 1), 3);
    EXPECT_EQ(mainwin::ChannelImageIndex(64, 32), 63 * 32 + 34);
    // The tip is put together from the type's name, the place and the direction.
    EXPECT_EQ(bar.channelButton(7)->toolTip(), S("Виток: Ротор +X"));
    EXPECT_EQ(bar.channelButton(3)->toolTip(), QString());
    // Off channels are shown but unusable unless only switched-on channels are to be seen.
    EXPECT_TRUE(bar.channelButton(3)->isVisible());
    EXPECT_FALSE(bar.channelButton(3)->isEnabled());
    EXPECT_TRUE(bar.channelButton(2)->isChecked());  // shown
    EXPECT_TRUE(bar.channelButton(7)->isChecked());  // active, although not shown
    EXPECT_FALSE(bar.channelButton(1)->isChecked());
    // The channel's menu item carries the same check mark as its button.
    EXPECT_TRUE(w->menus().isChecked(mainwin::ChannelItem(7)));

    // With this flag set, channels that are off disappear from the toolbar and from the menu,
    // instead of only being disabled.
    g->VisibleChannels = true;
    w->RefreshToolbarChannels();
    EXPECT_FALSE(bar.channelButton(3)->isVisible());
    EXPECT_FALSE(w->menus().action(mainwin::ChannelItem(3))->isVisible());
    // Switching the channel on brings its button back at the next refresh, visible and usable.
    channel(3, 0);
    w->RefreshToolbarChannels();
    EXPECT_TRUE(bar.channelButton(3)->isVisible());
    EXPECT_TRUE(bar.channelButton(3)->isEnabled());

    // One picture per (colour kit, channel): refreshing draws nothing new.
    const int drawn = bar.cachedIcons();
    w->RefreshToolbarChannels();
    EXPECT_EQ(bar.cachedIcons(), drawn);
}

TEST(MainRules, CommandLinePath)
{
    // Blanks are trimmed first, and then one pair of quotes is removed, but only if both are
    // there. A lone quote at either end stays part of the path, and blanks inside the quotes are
    // kept.
    const struct {
        const char* line;
        const char* path;
    } cases[] = {
        {"  /d/a.qdl  ", "/d/a.qdl"},
        {"\"/d/my file.qdl\"", "/d/my file.qdl"},
        {"\"/d/a.qdl", "\"/d/a.qdl"},
        {"/d/a.qdl\"", "/d/a.qdl\""},
        {"   ", ""},
        {"\"\"", ""},
        {" \"/x\" ", "/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(mainwin::CommandLinePath(S(c.line)), S(c.path)) << c.line;
}

TEST(MainRules, ScanTakesTheNextSwitchedOnChannelCyclically)
{
    auto g = std::make_unique<modMain::GlobalState>();
    // The search starts behind the given channel and goes round past 32 to 1. The given channel
    // need not be on itself: from 10 it finds 30.
    for (int n : {3, 9, 30}) g->ChannelOn[modMain::ChannelSlot(n)] = 1;
    EXPECT_EQ(mainwin::NextChannelOn(*g, 3), 9);
    EXPECT_EQ(mainwin::NextChannelOn(*g, 30), 3);
    EXPECT_EQ(mainwin::NextChannelOn(*g, 10), 30);
    EXPECT_EQ(mainwin::NextChannelOn(*g, 0), 3);  // no active channel
    g->ChannelOn.fill(0);
    // Channel 32 is the last one, so this shows that the search covers the end of the range and
    // can come full circle to its own start.
    g->ChannelOn[modMain::ChannelSlot(32)] = 1;
    EXPECT_EQ(mainwin::NextChannelOn(*g, 0), 32);
    EXPECT_EQ(mainwin::NextChannelOn(*g, 32), 32);  // the only one: itself
    g->ChannelOn.fill(0);
    // With every channel off the search must end and return 0, the value for no channel.
    EXPECT_EQ(mainwin::NextChannelOn(*g, 0), 0);
}

// Uses the plain window fixture, without the extra registration that MenuStateTest does in its
// SetUp.
class StatusBarTest : public MainWindowTest {};

TEST_F(StatusBarTest, PanelsShowTheRecordAndTheActiveChannel)
{
    w->SetMenuCheck(S("Config"), S("ViewStatusBar"), true);  // as the configuration load sets it
    w->resize(1600, 600);
    w->show();
    g->StationName = S("Жигулёвская ГЭС");
    g->UnitNumber = 4;
    // An empty mode, a zero record time and no direction or sensor name for channel 2 are the
    // values whose panels are expected to be hidden further down.
    g->ModeText = QString();
    g->DateTimeRecord = 0;
    channel(2, 1);
    g->ChannelPlace[1] = S("ВБ");
    g->ChannelGain[1] = 1;
    g->ActiveChannel = 2;
    g->PathFileData = S("/records/a.qdl");
    w->RefreshStatusBar();
    mainwin::StatusPanels& p = w->panels();
    // The texts end in a blank, which belongs to the expected value; the file path is the
    // exception and is shown as it is.
    EXPECT_EQ(p.panel(S("Station"))->text(), S("Жигулёвская ГЭС "));
    EXPECT_EQ(p.panel(S("Agregat"))->text(), S("г/а №4 "));
    EXPECT_EQ(p.panel(S("Type"))->text(), S("Виброперемещение "));
    EXPECT_EQ(p.panel(S("Place"))->text(), S("ВБ "));
    // The expected text is taken from the state for slot 1, that is channel 2, and not written out
    // here.
    EXPECT_EQ(p.panel(S("Volume"))->text(), g->VolumeText[1] + QLatin1Char(' '));
    EXPECT_EQ(p.panel(S("FileData"))->text(), S("/records/a.qdl"));
    for (const char* hidden : {"Mode", "DateTime", "Direction", "SensorName"})
        EXPECT_FALSE(p.isShown(S(hidden))) << hidden;
    EXPECT_TRUE(p.isShown(S("Volume")));

    // Hidden bar: nothing changes, not even the path.
    w->Click(S("mnuViewStatusBar"));
    EXPECT_TRUE(w->statusBar()->isHidden());
    // Both values change while the bar is hidden. The old texts below show that the refresh left
    // the panels alone, rather than filling them out of sight.
    g->UnitNumber = 0;
    g->PathFileData = S("/records/b.qdl");
    w->RefreshStatusBar();
    EXPECT_EQ(p.panel(S("Agregat"))->text(), S("г/а №4 "));
    EXPECT_EQ(p.panel(S("FileData"))->text(), S("/records/a.qdl"));

    // No active channel: its panels are hidden; the record's stay.
    w->Click(S("mnuViewStatusBar"));
    // The unit number is already 0 from the step before, so the Agregat panel goes for that
    // reason; the other three go because no channel is active.
    g->ActiveChannel = 0;
    w->RefreshStatusBar();
    for (const char* hidden : {"Type", "Place", "Volume", "Agregat"})
        EXPECT_FALSE(p.isShown(S(hidden))) << hidden;
    EXPECT_TRUE(p.isShown(S("Station")));
}

// Every check mark and choice that the configuration stores lands on an item of the window.
TEST_F(MenuStateTest, EveryStoredMenuStateHasItsItem)
{
    // The loop runs over the configuration table itself, so a new key with a menu effect is
    // checked without any change to this test.
    for (const modMain::ConfigKey& k : modMain::ConfigKeyTable()) {
        switch (k.menu) {
            case modMain::MenuEffect::None:
                break;
            case modMain::MenuEffect::Check: {
                // A check key leads to exactly one item, found by section and key together, and
                // the item must be checkable to take the mark.
                const QString item = mainwin::ConfigCheckItem(k.section, k.key);
                ASSERT_NE(w->menus().action(item), nullptr)
                    << k.section.toStdString() << "\\" << k.key.toStdString();
                EXPECT_TRUE(w->menus().action(item)->isCheckable()) << item.toStdString();
                break;
            }
            // The remaining effects are choices: the key holds a number, and the item to mark is
            // the family name with that number as its index, as in mnuViewColorBack(3).
            default: {
                const QString family = mainwin::ConfigChoiceFamily(k.section, k.key);
                // Item indexes do not go below 0, so a negative minimum is raised to it: a range
                // of -1 to 5 is searched from 0 to 5.
                const int first = k.min < 0 ? 0 : static_cast<int>(k.min);
                bool any = false;
                for (int i = first; i <= static_cast<int>(k.max); ++i)
                    any = any || w->menus().action(mainwin::IndexedName(family, i));
                EXPECT_TRUE(any) << k.section.toStdString() << "\\" << k.key.toStdString() << " -> "
                                 << family.toStdString();
                // The largest storable value must have its own item; for the values below it, one
                // existing item is enough, so a family may have gaps.
                EXPECT_NE(w->menus().action(mainwin::IndexedName(family, static_cast<int>(k.max))), nullptr)
                    << family.toStdString();
            }
        }
    }
    // The defaults of a fresh configuration, as the load marks them.
    store->writeText(S("Config"), S("GoodRun"), S("1"));
    w->Form_Load();
    // Apart from GoodRun, this test has stored nothing before the load, so these marks come from
    // the defaults. Of a family such as mnuSpectrViewType, item 1 is marked and item 0, in the
    // list below, is not.
    for (const char* on :
         {"mnuSignalStatusBarParameter", "mnuSignalLineZero", "mnuTraectoriaOtmetchick",
          "mnuSpectrViewType(1)", "mnuSpectrumViewType(1)", "mnuFormaView(1)", "mnuViewColorBack(1)",
          "mnuSpectrGarmonicaN(0)", "mnuDiagramaViewType(1)", "mnuViewToolbarChannels"})
        EXPECT_TRUE(w->menus().isChecked(S(on))) << on;
    for (const char* off : {"mnuSignalScaleYall", "mnuSignalCursor(0)", "mnuSignalCursor(1)",
                            "mnuSpectrViewType(0)", "mnuTraectoriaCursor", "mnuFileFiles"})
        EXPECT_FALSE(w->menus().isChecked(S(off))) << off;
}

TEST_F(MenuStateTest, ALayoutItemSetsTheLayoutAndHandsItOn)
{
    // The index in the item's name becomes the stored layout, here 9. The hook list must hold
    // exactly one entry, so the layout is handed on once and nothing else runs.
    w->Click(S("mnuViewStyle(9)"));
    EXPECT_EQ(g->ViewStyle, 9);
    EXPECT_EQ(hooksRun, QStringList{S("SetViewStyle")});
}

// A named configuration restored while the program runs loads the configuration again: each
// stored choice then marks its one item, and the item marked before loses its mark.
TEST_F(MenuStateTest, AConfigurationLoadedAgainMovesTheChoiceMarks)
{
    store->writeText(S("Config"), S("GoodRun"), S("1"));
    store->writeText(S("Config"), S("ColorBackKitSel"), S("3"));
    store->writeText(S("Spectr"), S("ViewGarmonic"), S("7"));
    w->Form_Load();
    // These marks are the starting point; without them the check after the second load could not
    // show that an old mark was taken away.
    EXPECT_TRUE(w->menus().isChecked(S("mnuViewColorBack(3)")));
    EXPECT_TRUE(w->menus().isChecked(S("mnuSpectrGarmonicaN(7)")));

    store->writeText(S("Config"), S("ColorBackKitSel"), S("1"));
    store->writeText(S("Spectr"), S("ViewGarmonic"), S("2"));
    // Only the configuration is read again, into the same state and window, with no second
    // Form_Load. The window is passed along so that the load can set its marks.
    modMain::LoadConfigReg(*g, *store, *w);
    // The whole family is walked, so this covers both halves of the move: item 1 has gained the
    // mark and item 3 has lost it.
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(w->menus().isChecked(mainwin::IndexedName(S("mnuViewColorBack"), i)), i == 1) << i;
    // The same for the larger family, where the mark moves from 7 to 2 and the other indexes from
    // 0 to 20 must be clear.
    for (int k = 0; k <= 20; ++k)
        EXPECT_EQ(w->menus().isChecked(mainwin::IndexedName(S("mnuSpectrGarmonicaN"), k)), k == 2) << k;
}
