// The calibration basin: Apply's checks in their order (nothing taken over or saved on a
// refusal), the stored keys and their faults, Reset, the marks and intervals, the linear section
// and the grid's colours, the worked example of a towed run and the cases without a result.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <vector>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "ReadableTexts.h"
#include "model/modDisplay.h"
#include "services/BaseinCalc.h"
#include "services/frmPluginBasein.h"
#include "settings/SettingsKeys.h"
#include "ui/MessageBox.h"

using modMain::FrameSlot;

namespace {

const QString kSection = settingskeys::PluginBassein;
// The title tells who spoke: refusals from Apply are expected under this one, while a missing
// record or a missing linear section is reported under kTitle.
const QString kAttention = QStringLiteral("Внимание");
const QString kTitle = QStringLiteral("Тарировочный бассейн");
constexpr int16_t kHigh = 4000;  // above every default switch-off level
constexpr int16_t kLow = 0;      // below every default switch-on level

// Each test gets its own context, and so its own record and settings store, and a sink that keeps
// the message boxes for reading instead of leaving them to a user. A test lays down a signal with
// record(), cuts drops into it, then calls the calculation directly or drives the dialog through
// its widgets and handlers.
class Basein : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialogs are widgets, so the Qt application has to exist before a test body
        // constructs one.
        testsupport::qtApp();
        platform::setMessageSink(&boxes);
    }
    // The sink is a member of the fixture, so the global pointer to it has to be cleared before
    // the fixture goes; otherwise a later message would be written into a destroyed object.
    void TearDown() override { platform::setMessageSink(nullptr); }

    // A record of `frames` frames at `rate` with every channel at kHigh.
    void record(int32_t frames, int32_t rate)
    {
        // Call this before drops(), which clips its frames at DataN. It also wipes what an earlier
        // record left in these frames, so a loop over cases can call it again. Starting high
        // matters: a channel has to rise above its switch-off level before a fall counts as a
        // mark.
        t.g.DataN = frames;
        t.g.FreqDesc = rate;
        for (int32_t c = 1; c <= 32; ++c)
            for (int32_t f = 1; f <= frames; ++f) t.g.DataSignal[FrameSlot(f, c)] = kHigh;
    }
    // Channel c falls to kLow for `width` frames from each of the frames given.
    void drops(int32_t c, const std::vector<int32_t>& starts, int32_t width = 10)
    {
        // Starts closer together than `width` merge into one long drop and give a single mark. A
        // start near the end of the record is cut off at DataN, and one beyond it writes nothing.
        for (int32_t s : starts)
            for (int32_t f = s; f < s + width && f <= t.g.DataN; ++f) t.g.DataSignal[FrameSlot(f, c)] = kLow;
    }
    // An arithmetic row of start frames for drops(): every(2100, 300, 10) gives 2100, 2400 and so
    // on up to 4800.
    static std::vector<int32_t> every(int32_t first, int32_t step, int32_t count)
    {
        std::vector<int32_t> out;
        for (int32_t k = 0; k < count; ++k) out.push_back(first + k * step);
        return out;
    }
    // Title and text joined in the order the boxes came up, so that one comparison checks the
    // number of messages as well as their wording.
    QStringList messages() const
    {
        QStringList out;
        for (const auto& m : boxes.shown) out << m.title + QStringLiteral(": ") + m.text;
        return out;
    }

    apptest::AppTestContext t;
    // Collects what the code under test shows. Tests with several cases clear `shown` between
    // them, or the counts would include earlier boxes.
    platform::RecordingMessageSink boxes;
};

// ---- Apply ---------------------------------------------------------------------------------

TEST_F(Basein, ApplyRefusesTheFirstFaultInOrderAndKeepsEverything)
{
    const QString sameMeters = QStringLiteral("Не могут быть одинаковые номера каналов разных вертушек!");
    const QString meterOnMarker = QStringLiteral("Не могут быть одинаковые номера каналов вертушки и отметчика!");
    const QString onLevel = QStringLiteral("Уровень \"срабатывания\" должен быть числовым значением!");
    const QString offLevel = QStringLiteral("Уровень \"отпускания\" должен быть числовым значением!");
    using Edit = std::function<void(frmPluginBasein&)>;
    // One edit of a freshly opened dialog and the outcome expected of Apply. An empty text means
    // acceptance, in which case the focus is not looked at.
    struct Case {
        const char* what;
        Edit edit;
        QString text;                      // empty: accepted
        QLineEdit* frmPluginBasein::*focus;  // the box that gets the focus (nullptr: none)
    };
    // Makes an edit that types one text into one box. The member pointer is captured by value and
    // applied to whichever dialog the loop passes in, since each case opens a new one.
    const auto bad = [](QLineEdit* frmPluginBasein::*box, const char* text) {
        return [box, text](frmPluginBasein& d) { (d.*box)->setText(QString::fromUtf8(text)); };
    };
    const Case cases[] = {
        {"meters 1 and 4 on one channel, with every later fault too",
         [](frmPluginBasein& d) {
             // List indices count from 0 and channels from 1: index 1 is channel 2, the default of
             // meter 1, and index 0 is channel 1, the default of the marker. Four faults are made
             // here, and only the message about two meters on one channel may appear.
             d.cmbChannel[4]->setCurrentIndex(1);
             d.cmbChannel[5]->setCurrentIndex(0);
             d.txtLevelOn->clear();
             d.txtBaseR->setText(QStringLiteral("0"));
         },
         sameMeters, nullptr},
        {"meter 4 switched off on meter 1's channel", [](frmPluginBasein& d) {
             // The same clash as in the case before, but a meter that is switched off takes no
             // part in the comparison of channels, so Apply accepts it.
             d.cmbChannel[4]->setCurrentIndex(1);
             d.chkOn[4]->setChecked(false);
         },
         QString(), nullptr},
        {"meter 5 on the marker's channel, with a bad level",
         [](frmPluginBasein& d) {
             // The level is spoilt as well, to show that the channels are compared before the
             // levels are read.
             d.cmbChannel[5]->setCurrentIndex(0);
             d.txtLevelOn->clear();
         },
         meterOnMarker, nullptr},
        {"meter 5 switched off on the marker's channel", [](frmPluginBasein& d) {
             d.cmbChannel[5]->setCurrentIndex(0);
             d.chkOn[5]->setChecked(false);
         },
         QString(), nullptr},
        {"marker switch-on level empty, switch-off level too",
         [](frmPluginBasein& d) {
             // Both marker levels are unusable here. The switch-on level is reported and gets the
             // focus, which fixes the order of these two checks.
             d.txtLevelOn->clear();
             d.txtLevelOff->setText(QStringLiteral("-"));
         },
         onLevel, &frmPluginBasein::txtLevelOn},
        {"marker switch-off level a lone sign", bad(&frmPluginBasein::txtLevelOff, "-"), offLevel,
         &frmPluginBasein::txtLevelOff},
        {"meter switch-on level with two commas", bad(&frmPluginBasein::txtVertLevelOn, "1,2,3"), onLevel,
         &frmPluginBasein::txtVertLevelOn},
        {"meter switch-off level empty", bad(&frmPluginBasein::txtVertLevelOff, ""), offLevel,
         &frmPluginBasein::txtVertLevelOff},
        {"distance not whole", bad(&frmPluginBasein::txtLenM, "12,5"),
         QStringLiteral("Расстояние между метками должно быть целым числом, не равным нулю!"),
         &frmPluginBasein::txtLenM},
        {"distance 0", bad(&frmPluginBasein::txtLenM, "0"),
         QStringLiteral("Расстояние между метками должно быть целым числом, не равным нулю!"),
         &frmPluginBasein::txtLenM},
        {"spread 0", bad(&frmPluginBasein::txtBaseR, "0"),
         QStringLiteral("Допустимый разброс скорости должен быть целым числом больше нуля!"),
         &frmPluginBasein::txtBaseR},
        {"spread not whole", bad(&frmPluginBasein::txtBaseR, "2,5"),
         QStringLiteral("Допустимый разброс скорости должен быть целым числом больше нуля!"),
         &frmPluginBasein::txtBaseR},
        {"a negative distance runs the other way", bad(&frmPluginBasein::txtLenM, "-500"), QString(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Accepted cases save their keys. Without this the next dialog would open with them
        // instead of the defaults, and the check for an empty section after a refusal would fail.
        t.store.deleteSection(kSection);
        boxes.shown.clear();
        frmPluginBasein d(t.ctx);
        const basin::BaseinFields before = d.applied();
        // A valid change made before the faulty one: if Apply took fields over one by one before
        // finishing its checks, applied() would differ from `before`. Cases that edit this same
        // box overwrite it, and their fault then lies in the box itself.
        d.txtLevelOn->setText(QStringLiteral("4,5"));  // a change that must not be taken over on a refusal
        c.edit(d);
        d.cmdApply_Click();
        if (c.text.isEmpty()) {
            EXPECT_TRUE(d.ApplyOK);
            EXPECT_TRUE(boxes.shown.empty()) << messages().join(QLatin1Char('\n')).toStdString();
            // One key stands for the whole save here; the keys and their values are checked one by
            // one in the next test.
            EXPECT_TRUE(t.store.contains(kSection, QStringLiteral("LenM")));
            continue;
        }
        EXPECT_FALSE(d.ApplyOK);
        EXPECT_EQ(messages(), QStringList{kAttention + QStringLiteral(": ") + c.text});
        ASSERT_FALSE(boxes.shown.empty());
        // The flags may carry other bits such as the buttons, so only the icon's bits are
        // compared.
        EXPECT_EQ(boxes.shown.front().flags & platform::MbExclamation, platform::MbExclamation);
        EXPECT_EQ(d.applied(), before);
        EXPECT_TRUE(t.store.keys(kSection).isEmpty());
        if (c.focus) {
            // The dialog has not been shown yet, so no widget has the real keyboard focus.
            // focusWidget() still tells which child asked for it last and would receive it once
            // the window is activated.
            EXPECT_EQ(d.focusWidget(), d.*(c.focus));
        }
        // OK after a refusal leaves the window open.
        boxes.shown.clear();
        // The fault is still in the box, so OK meets the same refusal. The window must be visible
        // first, or isVisible() could not tell a window left open from one never shown.
        d.show();
        d.cmdOK_Click();
        EXPECT_TRUE(d.isVisible());
    }
}

// The first dialog lives in its own block and is gone before the second one opens, so the values
// can reach the second only through the store.
TEST_F(Basein, ApplySavesTheKeysAndTheNextOpeningStartsFromThem)
{
    {
        frmPluginBasein d(t.ctx);
        // Index 9 is stored as it is, while applied() holds the channel number, 10. Mixing up the
        // two would shift a channel by one at each opening.
        d.cmbChannel[0]->setCurrentIndex(9);
        d.chkOn[2]->setChecked(false);
        d.cmbChannel[1]->setCurrentIndex(31);
        d.cmbType[3]->setCurrentText(basin::kTypeGR21);
        d.txtLevelOn->setText(QStringLiteral("4,25"));
        d.txtLevelOff->setText(QStringLiteral("4,75"));
        d.txtVertLevelOn->setText(QStringLiteral("1,5"));
        // The sign is accepted on input but not kept: the level is stored as "3", so it is the
        // parsed number that is written back and not the typed text.
        d.txtVertLevelOff->setText(QStringLiteral("+3"));
        d.txtLenM->setText(QStringLiteral("1000"));
        d.txtBaseR->setText(QStringLiteral("3"));
        d.cmdApply_Click();
        ASSERT_TRUE(d.ApplyOK) << messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(d.applied().MarkerChannel, 10);
        // The applied arrays count meters from 0, whereas the widgets and keys use 1 to 5 and
        // leave 0 to the marker. Element 0 is therefore the meter of cmbChannel[1].
        EXPECT_EQ(d.applied().MeterChannel[0], 32);
        // Levels are typed in volts and compared as codes, 800 to the volt: 1,5 V is 1200 and 3 V
        // is 2400.
        EXPECT_FLOAT_EQ(d.applied().VertLevelOnCode, 1200.0f);
        EXPECT_FLOAT_EQ(d.applied().VertLevelOffCode, 2400.0f);
    }
    const auto key = [this](const char* k) { return t.store.readText(kSection, QString::fromLatin1(k)); };
    EXPECT_EQ(key("ChannelN0"), QStringLiteral("9"));
    EXPECT_EQ(key("On1"), QStringLiteral("1"));
    EXPECT_EQ(key("On2"), QStringLiteral("0"));
    EXPECT_EQ(key("ChannelN1"), QStringLiteral("31"));
    // A row nobody touched is saved too. Meter 5 keeps its default index 5, which is channel 6.
    EXPECT_EQ(key("ChannelN5"), QStringLiteral("5"));
    EXPECT_EQ(key("ChannelT3"), basin::kTypeGR21);
    EXPECT_EQ(key("ChannelT4"), basin::kTypeGR99);
    EXPECT_EQ(key("LevelOn"), QStringLiteral("4,25"));
    EXPECT_EQ(key("LevelOff"), QStringLiteral("4,75"));
    EXPECT_EQ(key("VertLevelOn"), QStringLiteral("1,5"));
    EXPECT_EQ(key("VertLevelOff"), QStringLiteral("3"));
    EXPECT_EQ(key("LenM"), QStringLiteral("1000"));
    EXPECT_EQ(key("BaseR"), QStringLiteral("3"));

    frmPluginBasein again(t.ctx);
    EXPECT_EQ(again.cmbChannel[0]->currentText(), QStringLiteral("Канал № 10"));
    EXPECT_FALSE(again.chkOn[2]->isChecked());
    // The switched-off state has to reach the row's other widgets on opening, not only when the
    // box is clicked: the channel list and the coefficient box of meter 2 are disabled, while
    // meter 1 stays usable.
    EXPECT_FALSE(again.cmbChannel[2]->isEnabled());
    EXPECT_FALSE(again.txtKA[2]->isEnabled());
    EXPECT_TRUE(again.cmbChannel[1]->isEnabled());
    EXPECT_EQ(again.cmbType[3]->currentText(), basin::kTypeGR21);
    EXPECT_EQ(again.txtVertLevelOn->text(), QStringLiteral("1,5"));
    EXPECT_EQ(again.txtLenM->text(), QStringLiteral("1000"));
    EXPECT_EQ(again.applied().LenM, 1000);
}

// Here the buttons are clicked instead of calling their handlers, so the connections are tested as
// well.
TEST_F(Basein, OKAppliesAndClosesWhileCloseLeavesEverythingAsItWas)
{
    {
        frmPluginBasein d(t.ctx);
        d.show();
        d.txtLenM->setText(QStringLiteral("250"));
        d.cmdClose->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(t.store.keys(kSection).isEmpty());
    }
    frmPluginBasein d(t.ctx);
    // The 250 typed before Close left no trace, neither in the store nor in the next dialog, which
    // shows the default distance again.
    EXPECT_EQ(d.txtLenM->text(), QStringLiteral("500"));
    d.show();
    d.txtLenM->setText(QStringLiteral("250"));
    d.cmdOK->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(t.store.readText(kSection, QStringLiteral("LenM")), QStringLiteral("250"));
}

// Faulty values are treated in two ways. A channel index outside the list is held at the nearer
// end, while an unknown type, a distance, a spread or a level that cannot be used falls back to
// its default.
TEST_F(Basein, StoredValuesOutOfRangeReadAsUsableOnes)
{
    const auto put = [this](const char* k, const char* v) {
        t.store.writeText(kSection, QString::fromLatin1(k), QString::fromUtf8(v));
    };
    // 40 lies above the last index, 31, and so becomes channel 32; the -3 below becomes channel 1.
    // Neither is the default of its row in the wrong direction: meter 1 would otherwise stand on
    // channel 2.
    put("ChannelN0", "40");
    put("ChannelN1", "-3");
    // The highest index that is still valid, to show that the limit itself is not cut: it reads as
    // channel 32.
    put("ChannelN2", "31");
    put("ChannelT1", "ГР-55");
    put("LenM", "12,5");
    put("BaseR", "0");
    put("LevelOn", "abc");
    frmPluginBasein d(t.ctx);
    EXPECT_EQ(d.applied().MarkerChannel, 32);
    EXPECT_EQ(d.applied().MeterChannel[0], 1);
    EXPECT_EQ(d.applied().MeterChannel[1], 32);
    EXPECT_EQ(d.cmbChannel[0]->currentIndex(), 31);
    EXPECT_EQ(d.cmbChannel[1]->currentIndex(), 0);
    EXPECT_EQ(d.cmbType[1]->currentText(), basin::kTypeGR99);
    EXPECT_EQ(d.applied().LenM, 500);
    EXPECT_EQ(d.applied().BaseR, 5);
    EXPECT_FLOAT_EQ(d.applied().LevelOn, 4.3f);
    // The box shows the value in use and not the faulty stored text, so an Apply without edits
    // would not be refused because of it.
    EXPECT_EQ(d.txtLenM->text(), QStringLiteral("500"));
}

TEST_F(Basein, ResetDeletesTheSectionAndRestoresTheDefaults)
{
    // A key the dialog's own save is not expected to write. It disappears only if Reset deletes
    // the whole section and not just the keys it knows.
    t.store.writeText(kSection, QStringLiteral("Stray"), QStringLiteral("1"));
    frmPluginBasein d(t.ctx);
    d.chkOn[3]->setChecked(false);
    d.cmbChannel[0]->setCurrentIndex(20);
    d.cmbType[2]->setCurrentText(basin::kTypeGR21);
    d.txtLenM->setText(QStringLiteral("750"));
    // Applying first fills the store and changes the fields in use; without it Reset would have
    // only the widgets to restore.
    d.cmdApply_Click();
    ASSERT_TRUE(d.ApplyOK);

    d.cmdReset_Click();
    EXPECT_TRUE(t.store.keys(kSection).isEmpty());
    // A default-constructed BaseinFields is the set of defaults, so this covers the fields in use,
    // while the lines below check that the widgets follow them.
    EXPECT_EQ(d.applied(), basin::BaseinFields{});
    EXPECT_EQ(d.cmbChannel[0]->currentText(), QStringLiteral("Канал № 1"));
    for (int i = 1; i <= basin::kMeters; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(d.chkOn[i]->isChecked());
        EXPECT_TRUE(d.cmbChannel[i]->isEnabled());
        // Channel 1 belongs to the marker by default, so meter i starts on channel i + 1 and no
        // two rows clash in a fresh dialog.
        EXPECT_EQ(d.cmbChannel[i]->currentText(), QStringLiteral("Канал № %1").arg(i + 1));
        EXPECT_EQ(d.cmbChannel[i]->count(), 32);
        EXPECT_EQ(d.cmbType[i]->count(), 2);
        EXPECT_EQ(d.cmbType[i]->currentText(), QStringLiteral("ГР-99"));
        EXPECT_EQ(d.txtKA[i]->text(), QStringLiteral("-"));
    }
    EXPECT_EQ(d.cmbChannel[0]->count(), 32);
    EXPECT_EQ(d.txtLevelOn->text(), QStringLiteral("4,3"));
    EXPECT_EQ(d.txtLevelOff->text(), QStringLiteral("4,6"));
    EXPECT_EQ(d.txtVertLevelOn->text(), QStringLiteral("1"));
    EXPECT_EQ(d.txtVertLevelOff->text(), QStringLiteral("4"));
    EXPECT_EQ(d.txtLenM->text(), QStringLiteral("500"));
    EXPECT_EQ(d.txtBaseR->text(), QStringLiteral("5"));
    // Two columns are the grid without a result, the same as after a calculation that had no
    // record.
    EXPECT_EQ(d.MSFlexGrid1->columnCount(), 2);
    EXPECT_TRUE(d.ApplyOK);
}

// ---- Marks, intervals, the linear section ----------------------------------------------------

TEST_F(Basein, MarksAreFallsBelowTheSwitchOnLevelReArmedAboveTheSwitchOffLevel)
{
    // At this rate one frame is one millisecond, but marks are frame numbers and do not depend on
    // it.
    record(100, 1000);
    // The default levels 4,3 V and 4,6 V are the codes 3440 and 3680.
    const auto code = [this](int32_t f, int16_t v) { t.g.DataSignal[FrameSlot(f, 1)] = v; };
    // The search starts unarmed, so these low frames give nothing. The high frames 6 to 19 arm it
    // for the fall at 20.
    for (int32_t f = 1; f <= 5; ++f) code(f, kLow);  // a drop under way at the start: no mark
    code(20, 3439);                                   // a mark
    code(21, 3600);                                   // up, but not above the switch-off level
    code(22, 3000);                                   // not a new mark
    // Equality does not arm: the signal has to be strictly above 3680. The search is armed again
    // only by the 4000 at frame 25, which is why the fall at 60 counts.
    code(23, 3680);                                   // still not above it
    code(24, 3000);                                   // not a new mark
    code(40, 3440);                                   // at the switch-on level: not below it
    code(60, 3100);                                   // a mark after the rise at 25
    const basin::MarkSearch m = basin::FindMarks(basin::SamplesOf(t.g, 1), 4.3f, 4.6f);
    EXPECT_EQ(m.marks, (std::vector<int32_t>{20, 60}));
    EXPECT_FALSE(m.capped);

    // A signal that never rises above the switch-off level has no marks.
    record(100, 1000);
    // 3500 lies between the two levels, so the search is never armed.
    for (int32_t f = 1; f <= 100; ++f) code(f, 3500);
    EXPECT_TRUE(basin::FindMarks(basin::SamplesOf(t.g, 1), 4.3f, 4.6f).marks.empty());

    // Levels beyond the codes' range are held at its ends: nothing rises above 100 V.
    code(50, 32767);
    // The lowest and highest codes make the held limits visible. 90 V and 100 V both end at 32767,
    // and even frame 50 is not above that.
    code(60, -32768);
    EXPECT_TRUE(basin::FindMarks(basin::SamplesOf(t.g, 1), 90.0f, 100.0f).marks.empty());
    // -100 V is held at -32768, so the ordinary samples of 3500 are already above the switch-off
    // level and arm the search. Frame 60 is then the one fall below 3440.
    EXPECT_EQ(basin::FindMarks(basin::SamplesOf(t.g, 1), 4.3f, -100.0f).marks, std::vector<int32_t>{60});
}

// The interval between the last two marks is counted in IntervalN but left out of usable(). Six
// marks give five intervals, and the long one of 1000 ms at the end is the one dropped.
TEST_F(Basein, SixMarksGiveFourIntervalsAndTheLastOneTakesNoPart)
{
    const basin::Intervals iv = basin::IntervalsOf({100, 300, 400, 600, 700, 1700}, 1000, 500);
    EXPECT_EQ(iv.IntervalN, 5);
    ASSERT_EQ(iv.usable(), 4);
    const double ms[] = {200, 100, 200, 100};
    // Intervals are numbered from 1, interval j running from mark j - 1 to mark j, hence the shift
    // in the table of expected values. Millimetres divided by milliseconds are metres per second:
    // 500 / 200 = 2,5 m/s.
    for (int j = 1; j <= 4; ++j) {
        EXPECT_DOUBLE_EQ(iv.ms[j], ms[j - 1]) << j;
        EXPECT_DOUBLE_EQ(iv.speed[j], 500 / ms[j - 1]) << j;
    }
    // A single interval is also the last one, so nothing is left. An empty list must give 0 too
    // and not a negative count.
    EXPECT_EQ(basin::IntervalsOf({100, 200}, 1000, 500).usable(), 0);
    EXPECT_EQ(basin::IntervalsOf({}, 1000, 500).usable(), 0);
}

// Each interval serves in turn as the reference k. Its run F to L is the first unbroken block of
// intervals whose speeds deviate from the reference by less than baseR percent; the longest run
// wins.
TEST_F(Basein, TheLinearSectionIsTheLongestFirstRunWithTheSmallestReferenceOnTies)
{
    struct Case {
        const char* what;
        std::vector<int32_t> ms;  // durations of intervals 1..n (one more is added, unused)
        int32_t baseR;
        int32_t k, F, L;
    };
    // In the fourth case reference 3 also finds interval 1 first and stops there, although 3 and 4
    // would make a longer block, so all runs have length 1 and reference 1 wins. In the last case
    // 500 mm in 1000 and 1250 ms are 0,5 and 0,4 m/s: a deviation of exactly 20 %, which is
    // outside.
    const Case cases[] = {
        {"all steady", {1000, 1010, 990, 1000}, 5, 1, 1, 4},
        {"the longest run wins", {1000, 1000, 2000, 2000, 2000}, 5, 3, 3, 5},
        {"equal runs: the smaller reference", {1000, 1000, 2000, 2000}, 5, 1, 1, 2},
        {"a run is the first block within the spread, not the one around its reference",
         {1000, 2000, 1000, 1000}, 5, 1, 1, 1},
        {"a deviation of exactly the spread does not count", {1000, 1250}, 20, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At 1000 frames a second a duration in milliseconds is also a number of frames, so the
        // durations can simply be added up to mark positions.
        std::vector<int32_t> marks{1};
        for (int32_t d : c.ms) marks.push_back(marks.back() + d);
        // The last interval is never used, so one extra mark is needed to keep the last duration
        // of the case among the usable ones.
        marks.push_back(marks.back() + 1);
        const basin::Intervals iv = basin::IntervalsOf(marks, 1000, 500);
        const basin::LinearSection s = basin::FindLinearSection(iv, c.baseR);
        EXPECT_EQ(s.k, c.k);
        EXPECT_EQ(s.F, c.F);
        EXPECT_EQ(s.L, c.L);
    }
}

TEST_F(Basein, TheGridShowsEveryIntervalGreenWithinTheSpreadOfTheReferenceAndRedOutside)
{
    // Intervals 1, 2 of 1000 ms, 3, 4 of 2000 ms: equal runs, reference 1.
    record(8000, 1000);
    // Six marks make intervals of 1000, 1000, 2000, 2000 and 500 ms; the last is not used, which
    // leaves four columns beside the titles.
    drops(1, {1000, 2000, 3000, 5000, 7000, 7500});
    frmPluginBasein d(t.ctx);
    d.cmdAccount_Click();
    const QTableWidget& grid = *d.MSFlexGrid1;
    ASSERT_EQ(grid.columnCount(), 5);
    ASSERT_EQ(grid.rowCount(), 4);
    const QStringList titles = {QStringLiteral("Номер метки"), QStringLiteral("Время, мс"),
                                QStringLiteral("Скорость, м/с"), QStringLiteral("Разброс, %")};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(grid.item(r, 0)->text(), titles[r]);
    // The spread is taken against the speed of the reference interval: (0,25 - 0,5) / 0,5 is -50
    // %, far outside the default 5 %. The sign shows that the interval is slower.
    const QStringList rows[] = {
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
        {QStringLiteral("1000"), QStringLiteral("1000"), QStringLiteral("2000"), QStringLiteral("2000")},
        {QStringLiteral("0,50"), QStringLiteral("0,50"), QStringLiteral("0,25"), QStringLiteral("0,25")},
        {QStringLiteral("0,0"), QStringLiteral("0,0"), QStringLiteral("-50,0"), QStringLiteral("-50,0")},
    };
    const QColor green(0, 255, 0), red(255, 0, 0);
    for (int x = 1; x <= 4; ++x)
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r).arg(x).toStdString());
            EXPECT_EQ(grid.item(r, x)->text(), rows[r][x - 1]);
            EXPECT_EQ(grid.item(r, x)->background().color(), x <= 2 ? green : red);
        }
    // The boxes show the section's F and L, here intervals 1 and 2, which are the green columns.
    EXPECT_EQ(d.txtMetkaBegin->text(), QStringLiteral("1"));
    EXPECT_EQ(d.txtMetkaEnd->text(), QStringLiteral("2"));
}

// The grid's cells show their texts whole on one line, as the user reads them: "1,25" does not
// break after its comma, nor a long interval's milliseconds; a column is never narrower than
// designed (1400 twips for the titles, 450 for an interval).
TEST_F(Basein, EveryCellOfTheGridShowsItsTextWholeOnOneLine)
{
    // Intervals of 400 ms (1,25 m/s over the default 500 mm), one of 40 s.
    record(45000, 1000);
    // The gaps are 400 ms four times, then 40000 ms, then 400 ms again. The final short one only
    // keeps the long interval from being the last, which would be left out of the grid.
    drops(1, {1000, 1400, 1800, 2200, 2600, 42600, 43000});
    frmPluginBasein d(t.ctx);
    d.show();
    d.cmdAccount_Click();
    QTableWidget& grid = *d.MSFlexGrid1;
    ASSERT_EQ(grid.columnCount(), 6);
    EXPECT_EQ(grid.item(2, 1)->text(), QStringLiteral("1,25"));
    EXPECT_EQ(grid.item(1, 5)->text(), QStringLiteral("40000"));
    // The grid as large as its cells, so that every cell is checked.
    int width = 2 * grid.frameWidth() + 1, height = 2 * grid.frameWidth() + 1;
    for (int c = 0; c < grid.columnCount(); ++c) width += grid.columnWidth(c);
    for (int r = 0; r < grid.rowCount(); ++r) height += grid.rowHeight(r);
    // Cells scrolled out of view could not be judged, so the grid gets room for all its columns
    // and rows, plus its frame on both sides and a pixel to spare.
    grid.setMinimumSize(width, height);
    d.adjustSize();
    QStringList cut;
    // The search covers the whole dialog; faults of other widgets are not this test's subject and
    // are filtered out by name.
    for (const QString& fault : testsupport::UnreadableTexts(&d))
        if (fault.contains(QStringLiteral("MSFlexGrid1"))) cut << fault;
    EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "");
    // The designed widths are in twips, so they are converted with the resolution of this very
    // dialog before being compared with pixels.
    const double dpi = modMain::logicalDpi(&d);
    EXPECT_GE(grid.columnWidth(0), modMain::twipsToPixels(1400, dpi));
    for (int c = 1; c < grid.columnCount(); ++c)
        EXPECT_GE(grid.columnWidth(c), modMain::twipsToPixels(450, dpi)) << c;
}

// ---- The calculation -------------------------------------------------------------------------

TEST_F(Basein, SixMarksEverySecondAndTenRevolutionsGiveTheCoefficient)
{
    // The section covers intervals 1 to 4, and its time runs from mark 1 at frame 2000 to mark 4
    // at frame 5000: 3 s. That is 1,5 m at 0,5 m/s.
    record(7000, 1000);
    drops(1, every(1000, 1000, 6));     // marks 0..5 at frames 1000..6000
    drops(2, every(2100, 300, 10));     // meter 1: 10 revolutions between marks 1 and 4
    drops(3, {3000});                   // meter 2: one revolution in the section
    drops(4, {1100, 5500});             // meter 3: only outside the section
    frmPluginBasein d(t.ctx);
    // The calculation works with applied values, so switching the meter off takes effect only
    // through the Apply below.
    d.chkOn[5]->setChecked(false);
    d.txtKA[5]->setText(QStringLiteral("kept"));
    d.cmdApply_Click();
    ASSERT_TRUE(d.ApplyOK);
    d.cmdAccount_Click();
    EXPECT_TRUE(boxes.shown.empty()) << messages().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(d.txtMetkaBegin->text(), QStringLiteral("1"));
    EXPECT_EQ(d.txtMetkaEnd->text(), QStringLiteral("4"));
    EXPECT_EQ(d.txtTimeLineField->text(), QStringLiteral("3,0"));
    EXPECT_EQ(d.txtBaseC->text(), QStringLiteral("0,500"));
    EXPECT_EQ(d.txtVertN[1]->text(), QStringLiteral("10"));
    // 0,5 m/s over 3 s is 1,5 m; divided by 10 revolutions this gives 0,15 m each.
    EXPECT_EQ(d.txtKA[1]->text(), QStringLiteral("0,150"));
    EXPECT_NEAR(*d.result().meters[0].A, 0.15, 1e-12);
    for (int i : {2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.txtVertN[i]->text(), QStringLiteral("-"));
        EXPECT_EQ(d.txtKA[i]->text(), QStringLiteral("-"));
    }
    // The result keeps the number counted even where the boxes show "-": a single revolution is
    // not enough for a coefficient, just like none.
    EXPECT_EQ(d.result().meters[1].revs, 1);
    EXPECT_EQ(d.result().meters[2].revs, 0);
    EXPECT_EQ(d.txtKA[5]->text(), QStringLiteral("kept"));  // a switched-off row keeps its text
    EXPECT_EQ(d.MSFlexGrid1->columnCount(), 5);
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(d.MSFlexGrid1->item(0, x)->background().color(), QColor(0, 255, 0));
}

// Doubling the distance between marks doubles both speed and coefficient, but the first
// calculation still uses 500 mm because the typed 1000 has not been applied.
TEST_F(Basein, TheTypedValuesActOnlyAfterApply)
{
    record(7000, 1000);
    drops(1, every(1000, 1000, 6));
    drops(2, every(2100, 300, 10));
    frmPluginBasein d(t.ctx);
    d.txtLenM->setText(QStringLiteral("1000"));
    d.cmdAccount_Click();
    EXPECT_EQ(d.txtBaseC->text(), QStringLiteral("0,500"));
    d.cmdApply_Click();
    d.cmdAccount_Click();
    EXPECT_EQ(d.txtBaseC->text(), QStringLiteral("1,000"));
    EXPECT_EQ(d.txtKA[1]->text(), QStringLiteral("0,300"));
}

// Fewer than four marks, or no two intervals in a row at a steady speed: no section, and all
// four of its boxes show "-".
TEST_F(Basein, WithoutASectionOfTwoIntervalsNothingIsDividedByZero)
{
    struct Case {
        const char* what;
        std::vector<int32_t> marks;
    };
    // In the last case the usable intervals are 1000, 2000 and 4000 ms, so no neighbours agree
    // within 5 %. The longest run is then one interval, whose F and L are the same mark, and the
    // time between them would be 0.
    const Case cases[] = {
        {"three marks: one usable interval", every(1000, 1000, 3)},
        {"two marks: no usable interval", every(1000, 1000, 2)},
        {"no mark", {}},
        {"every interval apart from the others", {1000, 2000, 4000, 8000, 9000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.shown.clear();
        record(10000, 1000);
        drops(1, c.marks);
        // The meter turns plenty of times, so the "-" in its boxes can come only from the missing
        // section and not from too few revolutions.
        drops(2, every(1100, 100, 50));
        frmPluginBasein d(t.ctx);
        d.cmdAccount_Click();
        EXPECT_EQ(d.result().status, basin::BaseinStatus::NoSection);
        EXPECT_EQ(d.txtMetkaBegin->text(), QStringLiteral("-"));
        EXPECT_EQ(d.txtMetkaEnd->text(), QStringLiteral("-"));
        EXPECT_EQ(d.txtTimeLineField->text(), QStringLiteral("-"));
        EXPECT_EQ(d.txtBaseC->text(), QStringLiteral("-"));
        EXPECT_EQ(d.txtVertN[1]->text(), QStringLiteral("-"));
        EXPECT_EQ(d.txtKA[1]->text(), QStringLiteral("-"));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown.front().title, kTitle);
        EXPECT_TRUE(boxes.shown.front().text.startsWith(QStringLiteral("Линейный участок не найден")));
    }
}

TEST_F(Basein, WithoutARecordTheCalculationSaysSoAndChangesNothing)
{
    // Either half missing is enough: no frames at a valid rate, or frames without a rate. Both end
    // in the same message, and the boxes and grid stay as they were on opening.
    for (const auto& [frames, rate] : {std::pair{0, 1000}, std::pair{1000, 0}}) {
        SCOPED_TRACE(frames);
        boxes.shown.clear();
        t.g.DataN = frames;
        t.g.FreqDesc = rate;
        frmPluginBasein d(t.ctx);
        d.cmdAccount_Click();
        EXPECT_EQ(messages(), QStringList{kTitle + QStringLiteral(": Нет данных!")});
        EXPECT_EQ(d.txtMetkaBegin->text(), QStringLiteral("-"));
        EXPECT_EQ(d.MSFlexGrid1->columnCount(), 2);
    }
}

TEST_F(Basein, MoreMarksThanTheListHoldsAreCutWithAWarning)
{
    record(1100 * 4 + 10, 1000);
    std::vector<int32_t> marks = every(4, 4, 1100);
    // The drops are 4 frames apart and so must be shorter than usual: two frames low, then two
    // high to arm the search again. With the default width of 10 they would run together.
    drops(1, marks, 2);
    const basin::MarkSearch m = basin::FindMarks(basin::SamplesOf(t.g, 1), 4.3f, 4.6f);
    ASSERT_EQ(m.marks.size(), static_cast<std::size_t>(basin::kMostMarks));
    EXPECT_TRUE(m.capped);
    // The cut keeps the earliest marks: the last one held is number 1001 of those laid down, at
    // frame 4004.
    EXPECT_EQ(m.marks.back(), marks[basin::kMostMarks - 1]);

    frmPluginBasein d(t.ctx);
    d.cmdAccount_Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown.front().text, QStringLiteral("Меток в записи больше 1001: в расчет взяты первые 1001."));
    // The warning does not stop the calculation. 1001 marks give 1000 intervals, of which 999 are
    // usable, and the title column makes 1000 again. All of them last 4 ms, so the section spans 1
    // to 999.
    EXPECT_EQ(d.MSFlexGrid1->columnCount(), 1000);
    EXPECT_EQ(d.txtMetkaBegin->text(), QStringLiteral("1"));
    EXPECT_EQ(d.txtMetkaEnd->text(), QStringLiteral("999"));
}

}  // namespace
