// The channel set-up dialog offscreen: what it shows at load, its row rules and type defaults,
// the measuring lock, the colour sets, Apply (checks, write-back read back by Python's
// configparser), OK, Cancel and Reset, the tab and focus rules and the line dialog's swatch.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include "Names.h"
#include "QtPrinters.h"
#include "SetupChannelsFixture.h"
#include "model/ConfigStore.h"
#include "model/modDisplay.h"
#include "settings/SettingsStore.h"

using setup::frmSetupChannels;

namespace setuptest {
namespace {

// Measures in twips at the parent's logical DPI, so the expected widths hold on any screen: at 96
// dpi a pixel is 15 twips, and 795 twips are 53 pixels.
int widthTwips(QWidget* w)
{
    return modMain::pixelsToTwips(w->width(), modMain::logicalDpi(w->parentWidget()));
}

// Every channel switched on with type 1 (the defaults), channel 1 shown and active.
TEST_F(SetupChannelsTest, LoadShowsTheGlobalsWithoutTypeDefaults)
{
    // The arrays count channels from 0 and the dialog's rows from 1, so ChannelType[0] is checked
    // through txtKu[1] and its neighbours.
    t.g.ChannelType[0] = 0;
    t.g.ChannelSens[0] = 2.0f;
    t.g.ChannelBeginPoint[0] = 2600.0f;
    t.g.ChannelType[1] = 0;
    t.g.ChannelSens[1] = 0.0f;  // a stored Ku of 0 shows the zero box as "0"
    t.g.ChannelBeginPoint[1] = 2600.0f;
    t.g.ChannelType[2] = 2;
    t.g.ChannelOffset[2] = 1.5f;
    t.g.ChannelSens[2] = 0.124f;
    t.g.ChannelType[3] = 12;
    t.g.ChannelOn[4] = 0;
    t.g.ChannelPlace[5] = QStringLiteral("Где-то");  // a free text not in the list
    auto d = open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Настройка каналов"));
    // The zero box of a runout row shows codes * 1.25 / Ku in micrometres: 2600 * 1.25 / 2 = 1625.
    EXPECT_EQ(d->txtZero[1]->text(), QStringLiteral("1625"));
    // With Ku 0 that division has no result, so the box falls back to "0" although the begin point
    // is 2600.
    EXPECT_EQ(d->txtZero[2]->text(), QStringLiteral("0"));
    EXPECT_EQ(d->txtZero[3]->text(), QStringLiteral("1,5"));
    EXPECT_EQ(d->txtKu[3]->text(), QStringLiteral("0,124"));
    EXPECT_EQ(d->txtKu[2]->text(), QStringLiteral("0"));  // no runout default "1" applied
    EXPECT_EQ(d->txtKu[7]->text(), QStringLiteral("10"));
    EXPECT_EQ(d->txtKu[4]->toolTip(), QStringLiteral("Коэффициент A"));
    EXPECT_EQ(d->txtZero[4]->toolTip(), QStringLiteral("Коэффициент В"));
    EXPECT_EQ(d->txtZero[1]->toolTip(), QStringLiteral("Установка смещения, мкм"));
    EXPECT_EQ(d->cmbPlace[6]->currentText(), QStringLiteral("Где-то"));
    EXPECT_EQ(d->cmbPlace[6]->itemText(0), QStringLiteral("ВГП"));  // the list sorted
    EXPECT_EQ(d->cmbVolume[1]->count(), 4);
    EXPECT_FALSE(d->chkChannel[5]->isChecked());
    EXPECT_FALSE(d->txtKu[5]->isEnabled());
    EXPECT_FALSE(d->pctColor[1]->isEnabled());  // no line dialog in this program
    EXPECT_TRUE(d->cmdSetup->isEnabled());      // a ticked runout row
    EXPECT_EQ(d->cmbInputMode->currentIndex(), 0);
    EXPECT_EQ(d->cmbSynchroAdChannel->currentText(), QStringLiteral("32"));
    EXPECT_EQ(d->txtSynchroAdPorog->text(), QStringLiteral("1000"));
    EXPECT_TRUE(t.g.SetupChannelsOpen);
    // The open flag lives as long as the dialog object, so it is read once before and once after
    // the dialog is destroyed.
    d.reset();
    EXPECT_FALSE(t.g.SetupChannelsOpen);
}

TEST_F(SetupChannelsTest, RowRulesFollowTheTypeAndItsDefaults)
{
    t.g.ClearanceBegin = 1000;
    t.g.ClearanceEnd = 2000;
    // The dialog has to be on screen here: isVisible() of a child is false while its window is
    // hidden, and the checks below could not tell a hidden field from a shown one.
    auto d = open(true);
    struct Row {
        int type;
        QString ku, zero;
        int kuWidth;
        bool setKu, zeroShown, setK0, formula;
    };
    // One line per type: the default texts setRow must bring in, the Ku box's width in twips, then
    // which of the Ku button, zero box, K0 button and formula box are visible.
    const Row rows[] = {
        {0, "1", "2000", 495, true, true, false, false},
        {1, "10", "0", 795, false, false, false, false},
        {7, "10", "0", 795, false, true, true, true},
        {8, "0,01", "0", 795, false, true, true, false},
        {12, "0,124", "0,04", 795, false, true, false, false},
        {16, "-6,373", "-1000", 495, true, true, false, false},
    };
    // The same row 3 goes through the types one after another, so each step also proves that the
    // layout left by the type before it is fully replaced.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        setRow(*d, 3, true, r.type);
        EXPECT_EQ(d->txtKu[3]->text(), r.ku);
        EXPECT_EQ(d->txtZero[3]->text(), r.zero);
        EXPECT_EQ(widthTwips(d->txtKu[3]), r.kuWidth);
        EXPECT_EQ(d->cmdSetKu[3]->isVisible(), r.setKu);
        EXPECT_EQ(d->txtZero[3]->isVisible(), r.zeroShown);
        EXPECT_EQ(d->cmdSetK0[3]->isVisible(), r.setK0);
        EXPECT_EQ(d->txtF[3]->isVisible(), r.formula);
    }
    // Type 13 keeps the previous layout: after type 1 the zero box stays hidden, after type 0
    // it keeps its width and tooltip.
    setRow(*d, 3, true, 1);
    setRow(*d, 3, true, 13);
    EXPECT_EQ(widthTwips(d->txtKu[3]), 795);
    EXPECT_FALSE(d->txtZero[3]->isVisible());
    setRow(*d, 3, true, 0);
    setRow(*d, 3, true, 13);
    EXPECT_TRUE(d->txtZero[3]->isVisible());
    EXPECT_EQ(widthTwips(d->txtZero[3]), 900);
    EXPECT_EQ(d->txtZero[3]->toolTip(), QStringLiteral("Установка смещения, мкм"));
    // The "1" is the default of type 0 from two steps back.
    EXPECT_EQ(d->txtKu[3]->text(), QStringLiteral("1"));  // 13 changes no text

    // Runout set-up needs a ticked runout row.
    for (int n = 1; n <= 32; ++n) setRow(*d, n, n == 3, 1);
    EXPECT_FALSE(d->cmdSetup->isEnabled());
    // Row 32 is on the second tab, so the button must follow the rows of both tabs, not just those
    // on show.
    setRow(*d, 32, true, 0);
    EXPECT_TRUE(d->cmdSetup->isEnabled());
    setRow(*d, 32, false, 0);
    EXPECT_FALSE(d->cmdSetup->isEnabled());
}

TEST_F(SetupChannelsTest, MeasuringLockFollowsStartAndStop)
{
    // The Ku button is visible for runout rows only, so row 1 becomes one before its button is
    // checked for the lock.
    t.g.ChannelType[0] = 0;
    t.run.setPhase(modMain::RunState::Phase::Measuring);
    auto d = open(true);
    // Checks the locked controls in one go, with the object name in the message to tell which one
    // failed. Row 2 is ticked, so a disabled range list or check box comes from the measuring lock
    // and not from the rule for unticked rows.
    auto locked = [&d](bool expect) {
        for (QWidget* w :
             {static_cast<QWidget*>(d->chkChannel[2]), static_cast<QWidget*>(d->cmbVolume[2]),
              static_cast<QWidget*>(d->cmdSetKu[1]), static_cast<QWidget*>(d->chkChannelDifferential),
              static_cast<QWidget*>(d->cmdSetup), static_cast<QWidget*>(d->cmdReset),
              static_cast<QWidget*>(d->cmbInputMode)})
            EXPECT_EQ(w->isEnabled(), !expect) << w->objectName().toStdString();
        EXPECT_TRUE(d->txtKu[2]->isEnabled());  // the rest of a ticked row stays editable
    };
    locked(true);
    setRow(*d, 2, true, 0);  // a type change does not lift it
    locked(true);
    // Input mode 3 normally enables the threshold box, so finding it disabled here shows that the
    // lock outranks the mode. Once the phase is Idle the same mode enables it without another
    // selection.
    d->cmbInputMode->setCurrentIndex(3);
    EXPECT_FALSE(d->txtSynchroAdPorog->isEnabled());
    t.run.setPhase(modMain::RunState::Phase::Idle);
    locked(false);
    EXPECT_TRUE(d->txtSynchroAdPorog->isEnabled());
    // Starting locks as Measuring does, so nothing can be changed between the start command and
    // the first samples.
    t.run.setPhase(modMain::RunState::Phase::Starting);
    locked(true);
}

TEST_F(SetupChannelsTest, DifferentialModeLocksTheSecondTab)
{
    t.g.ChannelDifferential = 1;
    // The stored tab is the very one that differential mode forbids. The dialog must fall back to
    // tab 0 and store that as well.
    t.store.writeText(QStringLiteral("Config"), QStringLiteral("SetupChannelTab"), QStringLiteral("1"));
    auto d = open();
    EXPECT_FALSE(d->SSTab1->isTabEnabled(1));
    EXPECT_EQ(d->SSTab1->currentIndex(), 0);
    EXPECT_EQ(t.store.readText(QStringLiteral("Config"), QStringLiteral("SetupChannelTab")),
              QStringLiteral("0"));
    for (int n = 17; n <= 32; ++n) EXPECT_FALSE(d->chkChannel[n]->isChecked()) << n;
    // Channel 16 is the last one differential mode keeps, so this guards the border between rows
    // 16 and 17.
    EXPECT_TRUE(d->chkChannel[16]->isChecked());
    d->cmdApply_Click();
    // Loading only unticks the boxes. The globals and the settings file get the zero through
    // Apply, with index 16 standing for channel 17.
    EXPECT_EQ(t.g.ChannelOn[16], 0);
    EXPECT_EQ(t.store.readText(QStringLiteral("Channel"), QStringLiteral("Channel17")), QStringLiteral("0"));

    // Unticking frees the tab and leaves rows 17-32 off.
    d->chkChannelDifferential->setChecked(false);
    // setChecked() does not emit clicked(), so the handler is called by hand after the box has its
    // new state.
    d->chkChannelDifferential_Click();
    EXPECT_TRUE(d->SSTab1->isTabEnabled(1));
    EXPECT_FALSE(d->chkChannel[20]->isChecked());
    d->chkChannelDifferential->setChecked(true);
    // The second tab is brought to the front first, so that ticking the box has to move the user
    // off the tab it is about to disable.
    d->SSTab1->setCurrentIndex(1);
    d->chkChannelDifferential_Click();
    EXPECT_EQ(d->SSTab1->currentIndex(), 0);
}

TEST_F(SetupChannelsTest, ApplyChecksWriteNothingOnFailure)
{
    auto d = open();
    // The settings are flushed before the file is read. Otherwise a pending write from the set-up
    // could reach the disk later and look like a change made by the refused Apply.
    const QByteArray before = [this] {
        t.store.sync();
        QFile f(t.store.path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const auto sens = t.g.ChannelSens;
    struct Case {
        std::function<void()> edit;
        QString message;
    };
    // The edits build on each other, so their order matters: everything off, then marker row 1
    // with Ku 0, then that Ku mended and a second marker ticked in row 2. In the last case both
    // markers are still on, yet the Ku message is the one expected, so "abc" counts as zero and
    // that check speaks first.
    const Case cases[] = {
        {[&] {
             for (int n = 1; n <= 32; ++n) setRow(*d, n, false, 1);
         },
         QStringLiteral("Отключение всех каналов недопустимо!")},
        {[&] {
             setRow(*d, 1, true, 3);
             d->txtKu[1]->setText("0");
         },
         QStringLiteral("Нулевое значения Кпр недопустимо!")},
        {[&] {
             d->txtKu[1]->setText("1");
             setRow(*d, 2, true, 3);
         },
         QStringLiteral("Недопустимо включение нескольких отметчиков!")},
        {[&] { d->txtKu[2]->setText("abc"); }, QStringLiteral("Нулевое значения Кпр недопустимо!")},
    };
    for (const Case& c : cases) {
        c.edit();
        boxes.shown.clear();
        // The dialog was opened hidden, so it is shown here. Without this the visibility check
        // after the refusal could not hold.
        d->show();
        d->cmdOK_Click();  // refused: the dialog stays open
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.message);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Настройка каналов"));
        EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);
        EXPECT_TRUE(d->isVisible());
    }
    // A refusal must come before the first write: the whole sensitivity array, the host's list of
    // calls and the file's bytes are all compared with their state before the four attempts.
    EXPECT_EQ(t.g.ChannelSens, sens);
    EXPECT_EQ(t.g.ChannelOn[0], 1);
    EXPECT_TRUE(t.host.calls.isEmpty());
    QFile f(t.store.path());
    EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), before);

    // A marker row switched off beside a ticked one is accepted; an unticked row's Ku that is
    // no number leaves its sensitivity as it was.
    setRow(*d, 2, false, 3);
    // Row 3 is unticked before its Ku becomes "abc", because the same text in a ticked row is
    // refused, as the last case above showed.
    setRow(*d, 3, false, 1);
    d->txtKu[3]->setText(QStringLiteral("abc"));
    d->cmdOK_Click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(t.g.ChannelSens[1], 1.0f);  // a marker's sensitivity is always 1
    EXPECT_EQ(t.g.ChannelSens[2], sens[2]);
    EXPECT_EQ(t.g.ChannelOn[2], 0);
}

// Apply's write-back, read back from the settings file by Python's configparser, which
// computes what every key must hold from the texts typed here.
TEST_F(SetupChannelsTest, ApplyWritesTheRowsBackAsTheSettingsFileShows)
{
    t.g.ActiveChannel = 1;
    auto d = open();
    // Colour set "Черный": every colour becomes 0 at once, the channel code comes with Apply.
    d->ImageCombo1->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), the signal of a choice made by the user, so the
    // test sends it to run the colour handler.
    emit d->ImageCombo1->activated(0);
    for (int n = 1; n <= 32; ++n) EXPECT_EQ(t.g.ChannelColor[static_cast<std::size_t>(n - 1)], 0);

    QJsonArray rows;
    // Types one row into the dialog and notes the same raw texts for the Python check, so both
    // sides start from identical input. The type has to be set first: a type change puts its
    // defaults into the Ku and zero boxes and would overwrite texts typed before it.
    auto row = [&](int n, bool on, int type, const QString& ku, const QString& zero,
                   const QString& formula = {}, const QString& place = {}, const QString& sensor = {},
                   int gain = 0) {
        setRow(*d, n, on, type);
        d->txtKu[n]->setText(ku);
        d->txtZero[n]->setText(zero);
        d->txtF[n]->setText(formula);
        d->cmbPlace[n]->setCurrentText(place);
        d->txtSensorName[n]->setText(sensor);
        d->cmbVolume[n]->setCurrentIndex(gain);
        rows.append(QJsonObject{{"n", n},
                                {"on", on},
                                {"type", type},
                                {"ku", ku},
                                {"zero", zero},
                                {"formula", formula},
                                {"place", place},
                                {"sensor", sensor},
                                {"gain", gain},
                                {"color", 0}});
    };
    row(1, false, 1, "10", "0");  // off: hidden, channel 5 becomes the active one
    // These rows carry the awkward texts: blanks around a place and a formula, decimal commas, a
    // negative zero, a character outside Cyrillic and a long sensor name.
    row(2, true, 0, "2", "1625", "x", QStringLiteral("  ВГП "), QStringLiteral("ДВ-1"));
    row(3, true, 3, "5", "0");
    row(4, true, 7, "0,5", "-12,25", QStringLiteral("  X*2 + SIN(X) "));
    row(5, true, 2, "0,124", "3", {}, QStringLiteral("Статор\u4E2D"),
        QStringLiteral("очень длинное описание датчика"), 2);
    for (int n = 6; n <= 32; ++n) row(n, n % 3 == 0, 1, "10", "0");
    // Channels 2 to 4 stay switched on but are not shown. With channel 1 going off, channel 5 is
    // the only one both on and shown, so it must become the active one.
    t.g.ChannelView.fill(0);
    t.g.ChannelView[4] = 1;
    d->cmbInputMode->setCurrentIndex(3);
    d->txtSynchroAdPorog->setText(QStringLiteral("13,5"));
    d->cmdApply_Click();
    // A message box means Apply refused the input, and nothing below would then make sense. Its
    // text goes into the failure message.
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();

    EXPECT_EQ(t.g.ActiveChannel, 5);
    EXPECT_FALSE(t.g.DataSave);
    // A half is rounded to the even neighbour, so 13,5 gives 14.
    EXPECT_EQ(t.g.SynchroAdPorog, 14);
    // Row 3 is a marker, so the 5 typed as its Ku is replaced by 1.
    EXPECT_EQ(t.g.ChannelSens[2], 1.0f);
    // Only the first three calls are compared, in their order. Further calls after them are
    // allowed.
    EXPECT_EQ(t.host.calls.mid(0, 3),
              (QStringList{"RefreshToolbarChannels", "RefreshToolbarMainMenu", "RefreshStatusBar"}));
    // The stored set number counts from 1 while the combo box counts from 0, so index 0 is stored
    // as "1".
    EXPECT_EQ(t.store.readText(QStringLiteral("Config"), QStringLiteral("ColorCombo")), QStringLiteral("1"));

    const QString inputs = t.dir + QStringLiteral("/typed.json");
    QFile json(inputs);
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    // The threshold goes out as the typed "13,5" and not as the stored 14, so the script has to do
    // the rounding on its own.
    json.write(QJsonDocument(
                   QJsonObject{{"rows", rows}, {"differential", false}, {"inputMode", 3}, {"porog", "13,5"}})
                   .toJson());
    json.close();
    // Python reads the file from disk, so the settings must be flushed before it starts.
    t.store.sync();
    QProcess python;
    python.start(QStringLiteral(SETUP_PYTHON3), {QStringLiteral(SETUP_INI_ORACLE), t.store.path(), inputs});
    // The limit is in milliseconds, five minutes in all. A script that cannot start or hangs stops
    // the test here, before its exit code is read.
    ASSERT_TRUE(python.waitForFinished(300000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardOutput().toStdString()
                                    << python.readAllStandardError().toStdString();
}

TEST_F(SetupChannelsTest, OkWithoutEditsLeavesTheSettingsFileByteForByte)
{
    // Runout rows whose begin points the micrometre boxes show floored: 1234 codes at Ku 8 show
    // as 192 µm, which would come back as 1228.8 codes.
    struct Runout {
        int n;
        float ku;
        float beginPoint;
    };
    // The third row is the sharpest: 0.4 * 1.25 / 1.3 is about 0.38 and shows as 0, so a begin
    // point worked back from its box would be lost altogether.
    for (const Runout r : {Runout{1, 8.0f, 1234.0f}, Runout{2, 2.5f, -777.7f}, Runout{3, 1.3f, 0.4f}}) {
        const auto s = static_cast<std::size_t>(r.n - 1);
        t.g.ChannelType[s] = 0;
        t.g.ChannelSens[s] = r.ku;
        t.g.ChannelBeginPoint[s] = r.beginPoint;
    }
    t.g.ChannelOffset[3] = 12.34f;
    t.g.ChannelSens[4] = 0.124f;
    // The file as an earlier Apply left it, and the dialog opened and cancelled since.
    modMain::SaveConfigReg(t.g, t.store);
    t.store.writeText(QStringLiteral("Config"), QStringLiteral("ColorCombo"), QStringLiteral("1"));
    // The returned dialog is destroyed at the end of this statement, so what opening and
    // cancelling write is in the file before its bytes are taken as the reference.
    open(true)->cmdCancel->click();
    t.store.sync();
    auto bytes = [&] {
        QFile f(t.store.path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    // Proves that the reference really holds the begin point, so the later comparison cannot
    // succeed on an empty or unrelated file.
    ASSERT_TRUE(before.contains("KS1=1234"));

    auto d = open(true);
    EXPECT_EQ(d->txtZero[1]->text(), QStringLiteral("192"));
    d->cmdOK->click();
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    EXPECT_FALSE(d->isVisible());
    // A box that was not edited must leave its stored value alone: 1234 stays, where 192 * 8 /
    // 1.25 would have given 1228.8.
    EXPECT_EQ(t.g.ChannelBeginPoint[0], 1234.0f);
    EXPECT_EQ(t.g.ChannelBeginPoint[1], -777.7f);
    EXPECT_EQ(t.g.ChannelBeginPoint[2], 0.4f);
    t.store.sync();
    // Byte for byte; a difference is named by its lines.
    const QList<QByteArray> was = before.split('\n'), now = bytes().split('\n');
    QStringList changed;
    // value(i) gives an empty array past the end of a list, so lines added or lost at the end are
    // noticed too, unless they are empty.
    for (qsizetype i = 0; i < std::max(was.size(), now.size()); ++i)
        if (was.value(i) != now.value(i)) changed << QString::fromUtf8(was.value(i) + " -> " + now.value(i));
    EXPECT_TRUE(changed.isEmpty()) << changed.mid(0, 8).join(QLatin1Char('\n')).toStdString();

    // An edited box still counts in micrometres at the row's Ku.
    d = open(true);
    d->txtZero[1]->setText(QStringLiteral("200"));
    d->cmdOK->click();
    // 200 * 8 / 1.25 = 1280 codes. Row 2 was not edited and keeps its fraction even though this
    // Apply did write row 1.
    EXPECT_EQ(t.g.ChannelBeginPoint[0], 1280.0f);
    EXPECT_EQ(t.g.ChannelBeginPoint[1], -777.7f);
}

TEST_F(SetupChannelsTest, WhatCancelDoesNotUndo)
{
    // With this option on, the row's texts take the colour of the type, which the palette check
    // below relies on.
    t.g.ColorType = true;
    auto d = open(true);
    const int32_t before = t.g.ChannelColor[2];
    // Colour set 8 ("Типовой") selected: a type change colours the swatch and the global at once.
    d->ImageCombo1->setCurrentIndex(setup::ColorSetType - 1);
    emit d->ImageCombo1->activated(setup::ColorSetType - 1);
    setRow(*d, 3, true, 0);
    const int32_t blue = setup::TypeColor(t.g, 0);
    EXPECT_EQ(t.g.ChannelColor[2], blue);
    // Makes sure the colour really changed. If the channel had been blue from the start, the check
    // after Cancel would prove nothing.
    EXPECT_NE(before, blue);
    EXPECT_EQ(d->pctColor[3]->color(), QColor(0, 0, 255));
    // The row's texts take the type's colour while the option is on.
    EXPECT_EQ(d->txtKu[3]->palette().color(QPalette::Text), QColor(0, 0, 255));
    d->txtKu[3]->setText(QStringLiteral("7"));
    t.g.ChannelSens[2] = 3.0f;  // as the runout calibration would have set it
    d->cmdCancel->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(t.g.ChannelColor[2], blue);
    EXPECT_EQ(t.g.ChannelSens[2], 3.0f);
    // The type itself waits for Apply: the global still has 1 although the row already shows 0,
    // and no Type3 key was written.
    EXPECT_EQ(t.g.ChannelType[2], 1);
    EXPECT_FALSE(t.store.contains(QStringLiteral("Channel"), QStringLiteral("Type3")));
}

TEST_F(SetupChannelsTest, ColourSetsGiveEveryChannelItsColour)
{
    auto d = open();
    auto choose = [&d](int set) {
        d->ImageCombo1->setCurrentIndex(set - 1);
        emit d->ImageCombo1->activated(set - 1);
    };
    choose(6);
    for (int n = 1; n <= 32; ++n)
        EXPECT_EQ(t.g.ChannelColor[static_cast<std::size_t>(n - 1)],
                  t.g.ChannelColorDefault[static_cast<std::size_t>(n - 1)]);
    // A fixed random source makes set 7 predictable. A value just below 1 tests the top of the
    // range: each colour part must reach 255 and not run over into the next byte.
    double next = 0.99999999;
    d->random = [&next] { return next; };
    setRow(*d, 9, false, 1);  // switched-off channels get their colour too
    choose(7);
    EXPECT_EQ(t.g.ChannelColor[8], 0xFFFFFF);
    choose(2);
    EXPECT_EQ(t.g.ChannelColor[31], 0x0000FF);
    // Colours are stored with red in the lowest byte, so 0x0000FF is pure red on screen.
    EXPECT_EQ(d->pctColor[1]->color(), QColor(255, 0, 0));
    EXPECT_EQ(d->pctColor[9]->color(), d->palette().color(QPalette::Button));  // off: button face
    d->cmdApply_Click();
    EXPECT_EQ(t.store.readText(QStringLiteral("Config"), QStringLiteral("ColorCombo")), QStringLiteral("2"));
    // The applied colours carry their channel numbers in bits 0, 1, 8, 9, 16 and 17.
    EXPECT_EQ(t.g.ChannelColor[31], 0x0000FC | (1 << 17));
    EXPECT_EQ(t.g.ChannelColor[0], 0x0000FD);
    EXPECT_EQ(t.g.ChannelColor[6], 0x0001FF);  // 7 = 0b111: red bits 0 and 1, green bit 8
}

TEST_F(SetupChannelsTest, ResetTouchesOnlyTheControls)
{
    // The globals start away from the values Reset puts into the controls, so a control that was
    // not reset, or a global that was, shows up.
    t.g.InputMode = 3;
    t.g.SynchroAdType = 1;
    t.g.SynchroAdMode = 1;
    t.g.SynchroAdChannel = 4;
    t.g.SynchroAdPorog = -50;
    t.g.ChannelDifferential = 0;
    auto d = open();
    d->cmdReset_Click();
    // Rows 1, 17 and 32 stand for both channel tabs: the first row of each and the last of all.
    for (int n : {1, 17, 32}) {
        EXPECT_FALSE(d->chkChannel[n]->isChecked());
        EXPECT_EQ(d->cmbChannel[n]->currentIndex(), 0);
        EXPECT_EQ(d->cmbPlace[n]->currentText(), QStringLiteral("ВГП"));
        EXPECT_EQ(d->cmbDirect[n]->currentText(), QStringLiteral("ВБ"));
        EXPECT_EQ(d->txtKu[n]->text(), QStringLiteral("1"));
        EXPECT_EQ(d->txtZero[n]->text(), QStringLiteral("0"));
        EXPECT_EQ(d->cmbVolume[n]->currentIndex(), 0);
        EXPECT_TRUE(d->txtSensorName[n]->text().isEmpty());
        EXPECT_FALSE(d->txtKu[n]->isEnabled());
    }
    EXPECT_EQ(d->cmbInputMode->currentIndex(), 0);
    EXPECT_EQ(d->cmbSynchroAdType->currentIndex(), 0);
    EXPECT_EQ(d->cmbSynchroAdMode->currentIndex(), 0);
    EXPECT_EQ(d->cmbSynchroAdChannel->currentText(), QStringLiteral("32"));
    EXPECT_EQ(d->txtSynchroAdPorog->text(), QStringLiteral("1000"));
    // Reset alone changes no global: channel 1 is still on and the input mode still 3, though the
    // controls now show otherwise.
    EXPECT_EQ(t.g.ChannelOn[0], 1);
    EXPECT_EQ(t.g.InputMode, 3);
}

TEST_F(SetupChannelsTest, TabsStoreTheirIndexAndTheSynchronisationTabCoversTheBottomRow)
{
    auto d = open(true);
    // Taken while a channel tab is in front, as the height to compare with once the
    // synchronisation tab has grown over the bottom row.
    const int channelsHeight = d->SSTab1->height();
    d->SSTab1->setCurrentIndex(2);
    EXPECT_EQ(t.store.readText(QStringLiteral("Config"), QStringLiteral("SetupChannelTab")),
              QStringLiteral("2"));
    EXPECT_FALSE(d->cmdSetup->isVisible());
    EXPECT_FALSE(d->ImageCombo1->isVisible());
    EXPECT_FALSE(d->chkChannelDifferential->isVisible());
    // The growth is compared in twips so that it does not depend on the screen: 600 twips are 40
    // pixels at 96 dpi.
    EXPECT_EQ(modMain::pixelsToTwips(d->SSTab1->height(), modMain::logicalDpi(d.get())) -
                  modMain::pixelsToTwips(channelsHeight, modMain::logicalDpi(d.get())),
              600);
    d->SSTab1->setCurrentIndex(1);
    EXPECT_TRUE(d->cmdSetup->isVisible());
    // The first dialog is destroyed before the second opens, so the tab can only come back through
    // the settings file.
    d.reset();
    auto again = open();
    EXPECT_EQ(again->SSTab1->currentIndex(), 1);
}

TEST_F(SetupChannelsTest, ActivationFocusesTheFieldOfTheStatusBarPanel)
{
    t.g.ActiveChannel = 3;
    t.g.SetupChannelsFocus = 2;
    auto d = open(true);
    d->Form_Activate();
    // focusWidget() names the child that last took the focus within the dialog, so the check works
    // even when the offscreen window is not the active one.
    EXPECT_EQ(d->focusWidget(), d->cmbPlace[3]);
    // The request is used up by one activation. Otherwise each later activation would pull the
    // focus back to this field.
    EXPECT_EQ(t.g.SetupChannelsFocus, 0);

    // A field that cannot take the focus is skipped without a message.
    t.g.SetupChannelsFocus = 4;
    t.run.setPhase(modMain::RunState::Phase::Measuring);  // the range list is locked
    d->Form_Activate();
    EXPECT_EQ(d->focusWidget(), d->cmbPlace[3]);  // neither the switch nor the range can take it
    t.g.ActiveChannel = 20;                       // on the tab not shown
    t.g.SetupChannelsFocus = 5;
    d->Form_Activate();
    EXPECT_EQ(d->focusWidget(), d->cmbPlace[3]);
    // A request that could not be met is cleared as well, so it cannot take effect later when the
    // field becomes available.
    EXPECT_EQ(t.g.SetupChannelsFocus, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SetupChannelsTest, SwatchOpensTheLineDialogOnceItIsPartOfTheProgram)
{
    t.host.windows << names::frmSetupLine;
    // Plays the part of the line dialog: it recolours the channel named by LineChannel, which
    // counts from 1, so the swatch must pass its channel before the call and read the colour again
    // after it.
    t.host.modal[names::frmSetupLine] = [this] {
        t.g.ChannelColor[static_cast<std::size_t>(t.g.LineChannel - 1)] = 0x00FF00;
    };
    auto d = open(true);
    ASSERT_TRUE(d->pctColor[4]->isEnabled());
    QTest::mouseClick(d->pctColor[4], Qt::RightButton);
    EXPECT_EQ(t.g.LineChannel, 4);
    EXPECT_TRUE(t.host.calls.contains(QStringLiteral("modal frmSetupLine")));
    EXPECT_EQ(d->pctColor[4]->color(), QColor(0, 255, 0));
    setRow(*d, 4, false, 1);
    EXPECT_FALSE(d->pctColor[4]->isEnabled());
}

TEST_F(SetupChannelsTest, SynchronisationTab)
{
    auto d = open(true);
    d->SSTab1->setCurrentIndex(2);
    QWidget* analog[] = {d->cmbSynchroAdType, d->cmbSynchroAdMode, d->cmbSynchroAdChannel,
                         d->txtSynchroAdPorog};
    d->cmbInputMode->setCurrentIndex(1);
    for (QWidget* w : analog) EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(d->txtInfo->toPlainText().startsWith(QStringLiteral("Цифровая синхронизация начала сбора.")));
    d->cmbInputMode->setCurrentIndex(3);
    for (QWidget* w : analog) EXPECT_TRUE(w->isEnabled());

    // Type 0 -> 1 keeps sub-mode 0, now the upward transition.
    d->cmbSynchroAdMode->setCurrentIndex(0);
    d->cmbSynchroAdType->setCurrentIndex(1);
    EXPECT_EQ(d->cmbSynchroAdMode->currentIndex(), 0);
    EXPECT_EQ(d->cmbSynchroAdMode->currentText(), setup::SynchroAdModeItems(1)[0]);

    d->cmbSynchroAdChannel->setCurrentIndex(6);
    d->cmbSynchroAdMode->setCurrentIndex(1);
    // The order matters: 12,5 and 13,5 show halves going to the even neighbour, 12 and 14. The two
    // inputs after them are not accepted and must leave the 14 in place.
    for (const auto& [text, stored] :
         {std::pair{"12,5", 12}, std::pair{"13,5", 14}, std::pair{"abc", 14}, std::pair{"40000", 14}}) {
        d->txtSynchroAdPorog->setText(QString::fromLatin1(text));
        d->cmdApply_Click();
        EXPECT_EQ(t.g.SynchroAdPorog, stored) << text;
    }
    EXPECT_EQ(t.g.InputMode, 3);
    EXPECT_EQ(t.g.SynchroAdType, 1);
    EXPECT_EQ(t.g.SynchroAdMode, 1);
    // The list starts with channel 1, so index 6 is stored as channel 7.
    EXPECT_EQ(t.g.SynchroAdChannel, 7);
    EXPECT_EQ(t.store.readText(QStringLiteral("Synchro"), QStringLiteral("SynchroAdChannel")),
              QStringLiteral("7"));
    EXPECT_EQ(t.store.readText(QStringLiteral("Synchro"), QStringLiteral("SynchroAdPorog")),
              QStringLiteral("14"));
}

TEST_F(SetupChannelsTest, ScreenshotForReview)
{
    // Mixes a runout row, a formula row, a coefficient row and a switched-off row so that one
    // picture shows the different layouts. The test checks only that the pictures can be saved,
    // not what is in them.
    t.g.ChannelType[0] = 0;
    t.g.ChannelType[1] = 7;
    t.g.ChannelType[2] = 12;
    t.g.ChannelOn[3] = 0;
    auto d = open(true);
    QDir().mkpath(QStringLiteral(SETUP_SCREENSHOT_DIR));
    EXPECT_TRUE(d->grab().save(QStringLiteral(SETUP_SCREENSHOT_DIR "/frmSetupChannels.png")));
    d->SSTab1->setCurrentIndex(2);
    EXPECT_TRUE(d->grab().save(QStringLiteral(SETUP_SCREENSHOT_DIR "/frmSetupChannels-synchro.png")));
}

}  // namespace
}  // namespace setuptest
