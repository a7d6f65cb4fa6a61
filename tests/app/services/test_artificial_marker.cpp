// The artificial marker: the pulse train on a record of 32,768 frames, the refusals before any
// sample changes, the replace question, the reference channel, the success path with its
// refreshes, the stored fields and the enabling of the controls.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <vector>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "services/ArtificialMarker.h"
#include "services/UpDown.h"
#include "services/frmServiceOtmetchick.h"
#include "settings/SettingsKeys.h"
#include "ui/MessageBox.h"

using modMain::FrameSlot;

namespace {

const QString kTitle = QStringLiteral("Искусственный отметчик");

// Each test gets a fresh record, settings store and message recorder, so nothing carries over from
// one test to the next. Only channel 1 is switched on; channel 32, the default marker channel,
// sits at index 31 of the per-channel arrays.
class ArtificialMarker : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        // Message boxes go to the recorder, so a test reads their texts afterwards and queues its
        // answers before the call that asks.
        platform::setMessageSink(&boxes);
        // Divides evenly by the default 16 periods, which puts the pulses exactly 2048 frames
        // apart.
        t.g.DataN = 32768;
        t.g.FreqDesc = 2048;
        t.g.ChannelOn[0] = 1;  // the reference channel 1
        t.g.ChannelOnN = 1;
        t.g.DataSave = true;
    }
    // The recorder is a member of the fixture and dies with it, so the global sink must let go of
    // it first.
    void TearDown() override { platform::setMessageSink(nullptr); }

    // Frames of channel n holding a non-zero code; all of them must be pulses of 8190, in the
    // working copy too.
    std::vector<int32_t> pulses(int32_t n) const
    {
        std::vector<int32_t> frames;
        for (int32_t i = 1; i <= t.g.DataN; ++i) {
            const int16_t code = t.g.DataSignal[FrameSlot(i, n)];
            // Compared before zero codes are skipped, so a pulse left over in the working copy
            // from an earlier run also fails here.
            EXPECT_EQ(t.g.DataSignalFloat[FrameSlot(i, n)], code) << i;
            if (code == 0) continue;
            EXPECT_EQ(code, 8190) << i;
            frames.push_back(i);
        }
        return frames;
    }

    // Expected pulse frames at a whole step, counted from 1: series(513, 2048, 16) runs from 513
    // to 513 + 15 * 2048 = 31233.
    static std::vector<int32_t> series(int32_t first, int32_t step, int32_t count)
    {
        std::vector<int32_t> out;
        for (int32_t k = 0; k < count; ++k) out.push_back(first + k * step);
        return out;
    }

    // Writes only the integer samples, not DataSignalFloat. The value 1234 is neither 0 nor 8190,
    // so pulses() reports every frame that the marker code failed to overwrite.
    void fill(int32_t n, int16_t code)
    {
        for (int32_t i = 1; i <= t.g.DataN; ++i) t.g.DataSignal[FrameSlot(i, n)] = code;
    }

    apptest::AppTestContext t;
    platform::RecordingMessageSink boxes;
};

TEST_F(ArtificialMarker, OnePulsePerPeriodFromTheShift)
{
    struct Case {
        int32_t periods, shift;
        std::vector<int32_t> frames;
    };
    // Pulse k, from 0, stands at 1 + (shift / 360 + k) * DataN / periods, with the shift in
    // degrees, rounded to the nearest frame. A shift of 90 with a step of 2048 adds 512 and gives
    // 513. Three periods have a step of 10922.67, so the pulses fall on 10923.67 and 21846.33,
    // that is 10924 and 21846. A shift of 359 over one period gives 32677.98, that is 32678, still
    // inside the record.
    const Case cases[] = {
        {16, 0, series(1, 2048, 16)},
        {16, 90, series(513, 2048, 16)},
        {3, 0, {1, 10924, 21846}},
        {1, 359, {32678}},
        {1, 0, {1}},
    };
    for (const Case& c : cases) {
        // Refilled for each case, so the writer has to clear the frames between the pulses and not
        // merely set the pulses.
        fill(32, 1234);
        services::WriteMarkerPulses(t.g, 32, c.periods, c.shift);
        EXPECT_EQ(pulses(32), c.frames) << c.periods << " periods, shift " << c.shift;
    }
}

TEST_F(ArtificialMarker, ApplyMakesTheMarkerChannelAndRecomputes)
{
    t.g.ViewSignalOpen = true;  // the recompute runs the marker detection
    t.g.OtmetchickAuto = 1;     // with its level found from the marker channel
    t.g.OtmetchickNoise = 100;
    fill(32, 1234);
    // Taken before Apply so that the later comparison shows the data were announced as changed.
    const uint64_t generation = t.events.dataGeneration();
    frmServiceOtmetchick w(t.ctx);
    EXPECT_EQ(w.windowTitle(), kTitle);
    QTest::mouseClick(w.cmdApply, Qt::LeftButton);

    // The window's defaults are 16 periods with the reference switch on. This test writes no
    // signal to reference channel 1, and the train then begins at frame 1.
    EXPECT_EQ(pulses(32), series(1, 2048, 16));
    const std::size_t s = modMain::ChannelSlot(32);
    EXPECT_EQ(t.g.ChannelOn[s], 1);
    EXPECT_EQ(t.g.ChannelType[s], 3);
    EXPECT_EQ(t.g.ChannelPlace[s], QString());
    EXPECT_EQ(t.g.ChannelDirection[s], QString());
    EXPECT_EQ(t.g.SensorName[s], QStringLiteral("Искусственный"));
    // Channel 32 was off before, so the count of switched-on channels rises from 1 to 2 along with
    // its flag.
    EXPECT_EQ(t.g.ChannelOnN, 2);
    // The new samples are not in any saved file, so the record no longer counts as saved.
    EXPECT_FALSE(t.g.DataSave);
    EXPECT_GT(t.events.dataGeneration(), generation);
    // The order matters: the toolbars and status bar are refreshed before the warning is shown.
    // Only the first four calls are compared, so further calls may follow them.
    EXPECT_EQ(t.host.calls.mid(0, 4), (QStringList{QStringLiteral("RefreshToolbarChannels"),
                                                   QStringLiteral("RefreshToolbarMainMenu"),
                                                   QStringLiteral("RefreshStatusBar"), QStringLiteral("showWarning")}));
    EXPECT_TRUE(t.lib.calls.contains(QStringLiteral("Otmetchick")));
    EXPECT_EQ(t.g.OtmetchickN, 16);  // the detection finds the new pulses
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Искусственный отметчик успешно сформирован."));
    EXPECT_EQ(boxes.shown[0].title, kTitle);
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbInformation);
    EXPECT_FALSE(t.store.contains(settingskeys::Otmetchick, QStringLiteral("ChannelO")));  // only OK stores
}

TEST_F(ArtificialMarker, ABusyChannelIsReplacedOnlyWithConsent)
{
    t.g.ChannelOn[31] = 1;
    t.g.ChannelType[31] = 5;
    fill(32, 1234);
    frmServiceOtmetchick w(t.ctx);

    // The answer is queued before the click because the question is asked and answered inside
    // cmdApply_Click.
    boxes.answers = {platform::MrNo};
    w.cmdApply_Click();
    ASSERT_EQ(boxes.shown.size(), 1u);  // the question and nothing after it
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Предлагаемый канал отметчика, занят. Заменить?"));
    EXPECT_EQ(boxes.shown[0].title, kTitle);
    EXPECT_EQ(boxes.shown[0].buttons(), platform::MbYesNo);
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);
    // Frame 2 lies between two pulses, so a rewritten channel would hold 0 here instead of 1234.
    EXPECT_EQ(t.g.DataSignal[FrameSlot(2, 32)], 1234);
    EXPECT_EQ(t.g.ChannelType[31], 5);
    EXPECT_TRUE(t.g.DataSave);

    boxes.shown.clear();
    boxes.answers = {platform::MrYes};
    w.cmdApply_Click();
    // The same question comes again, since the refusal changed nothing, and this time the success
    // message follows it.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("Искусственный отметчик успешно сформирован."));
    EXPECT_EQ(t.g.ChannelType[31], 3);
    EXPECT_EQ(pulses(32), series(1, 2048, 16));
}

TEST_F(ArtificialMarker, RefusedRequestsLeaveTheRecord)
{
    struct Case {
        const char* what;
        const char* key;  // a field typed into the box
        const char* text;
        const char* message;
        const char* title;
    };
    // Each case changes one field and keeps the defaults for the rest, so the message can come
    // from that field alone. The refusal about the reference channel carries the window's own
    // title, the range refusals the general one. The negative shift is refused even though the
    // reference switch is on and the shift box is therefore disabled.
    const Case cases[] = {
        {"reference switched off", "txtChannelA", "2", "Опорный канал отключен!", "Искусственный отметчик"},
        {"marker channel 0", "txtChannelO", "0", "Номер канала отметчика должен быть от 1 до 32.", "Внимание"},
        {"marker channel 33", "txtChannelO", "33", "Номер канала отметчика должен быть от 1 до 32.", "Внимание"},
        {"reference channel 40", "txtChannelA", "40", "Номер опорного канала должен быть от 1 до 32.", "Внимание"},
        {"no period", "txtPeriodN", "0", "Количество периодов должно быть от 1 до числа отсчетов записи (32768).",
         "Внимание"},
        {"more periods than frames", "txtPeriodN", "40000",
         "Количество периодов должно быть от 1 до числа отсчетов записи (32768).", "Внимание"},
        {"negative shift", "txtShiftF", "-1", "Фазовый сдвиг не может быть отрицательным.", "Внимание"},
    };
    // Filled once for all cases: a refusal that touched the channel would show in its own case and
    // in those after it.
    fill(32, 1234);
    for (const Case& c : cases) {
        boxes.shown.clear();
        // A new window per case starts from the defaults again, because Apply does not store the
        // fields.
        frmServiceOtmetchick w(t.ctx);
        // The box is looked up by its object name, so renaming a control in the window breaks this
        // lookup at run time and not at compile time.
        w.findChild<QLineEdit*>(QString::fromLatin1(c.key))->setText(QString::fromUtf8(c.text));
        w.cmdApply_Click();
        ASSERT_EQ(boxes.shown.size(), 1u) << c.what;
        EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(boxes.shown[0].title, QString::fromUtf8(c.title)) << c.what;
        EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation) << c.what;
        // Frame 1 would take the first pulse and hold 8190 if the train had been written before
        // the refusal.
        EXPECT_EQ(t.g.DataSignal[FrameSlot(1, 32)], 1234) << c.what;
        EXPECT_EQ(t.g.ChannelOn[31], 0) << c.what;
        EXPECT_TRUE(t.g.DataSave) << c.what;
    }

    // Comes last because the cases above need the full record length for their limits and
    // messages.
    t.g.DataN = 0;
    boxes.shown.clear();
    frmServiceOtmetchick w(t.ctx);
    w.cmdApply_Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Нет записи в памяти."));
    EXPECT_EQ(t.g.ChannelOn[31], 0);
}

TEST_F(ArtificialMarker, OkStoresTheFieldsAlsoAfterARefusedApply)
{
    t.g.ChannelOn[0] = 0;  // Apply stops at the reference channel
    {
        frmServiceOtmetchick w(t.ctx);
        // The defaults of a fresh configuration.
        EXPECT_EQ(w.txtChannelO->text(), QStringLiteral("32"));
        EXPECT_EQ(w.txtPeriodN->text(), QStringLiteral("16"));
        EXPECT_EQ(w.txtChannelA->text(), QStringLiteral("1"));
        EXPECT_EQ(w.txtShiftF->text(), QStringLiteral("0"));
        EXPECT_TRUE(w.optFront[0]->isChecked());
        EXPECT_TRUE(w.chkOnZero->isChecked());

        w.txtPeriodN->setText(QStringLiteral("12,6"));  // rounded to 13
        // The clicks depend on this order. The edge buttons are enabled only while the switch is
        // on, and the shift's up-down only once it is off; a click on a disabled control would do
        // nothing.
        QTest::mouseClick(w.optFront[1], Qt::LeftButton);
        QTest::mouseClick(w.chkOnZero, Qt::LeftButton);
        QTest::mouseClick(w.udShiftF->upButton, Qt::LeftButton);
        EXPECT_EQ(w.txtShiftF->text(), QStringLiteral("1"));
        w.cmdOK_Click();
        ASSERT_EQ(boxes.shown.size(), 1u);
        // The reference channel has to be on even though the switch was just turned off.
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Опорный канал отключен!"));
        EXPECT_FALSE(w.isVisible());
    }
    namespace sk = settingskeys;
    // The stored forms differ: the switch is written as 0, the edge as False for the second
    // button, and the period as the rounded 13 rather than the typed text.
    const std::pair<const char*, const char*> keys[] = {{"ChannelO", "32"}, {"PeriodN", "13"}, {"OnZero", "0"},
                                                        {"ChannelA", "1"},  {"Front", "False"}, {"ShiftF", "1"}};
    for (const auto& [key, value] : keys)
        EXPECT_EQ(t.store.readText(sk::Otmetchick, QString::fromLatin1(key)), QString::fromLatin1(value)) << key;

    // Reopened: the stored fields, the falling edge; with the switch off every control stays
    // enabled until the box is clicked.
    frmServiceOtmetchick w(t.ctx);
    EXPECT_EQ(w.txtPeriodN->text(), QStringLiteral("13"));
    EXPECT_EQ(w.udPeriodN->value(), 13);
    EXPECT_TRUE(w.optFront[1]->isChecked());
    EXPECT_FALSE(w.chkOnZero->isChecked());
    EXPECT_TRUE(w.txtChannelA->isEnabled());
    EXPECT_TRUE(w.txtShiftF->isEnabled());
    // This click turns the switch back on, and from here the enabling follows it: reference
    // controls on, shift controls off.
    QTest::mouseClick(w.chkOnZero, Qt::LeftButton);
    EXPECT_TRUE(w.txtChannelA->isEnabled());
    EXPECT_FALSE(w.txtShiftF->isEnabled());

    // "Отмена" stores nothing.
    w.txtChannelO->setText(QStringLiteral("5"));
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    // Still the value that OK stored earlier, not the 5 typed before cancelling.
    EXPECT_EQ(t.store.readText(sk::Otmetchick, QStringLiteral("ChannelO")), QStringLiteral("32"));
}

// The two groups of controls exclude each other: with the switch on, as in a fresh configuration,
// only the reference group can be used, and one click swaps them.
TEST_F(ArtificialMarker, SwitchEnablesTheReferenceOrTheShiftControls)
{
    frmServiceOtmetchick w(t.ctx);
    const QWidget* reference[] = {w.lblChannelA, w.txtChannelA, w.udChannelA, w.fraFront, w.optFront[0], w.optFront[1]};
    const QWidget* shift[] = {w.lblShiftF, w.txtShiftF, w.udShiftF};
    for (const QWidget* c : reference) EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    for (const QWidget* c : shift) EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    QTest::mouseClick(w.chkOnZero, Qt::LeftButton);
    EXPECT_EQ(w.fields().OnZero, 0);
    for (const QWidget* c : reference) EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    for (const QWidget* c : shift) EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
}

TEST_F(ArtificialMarker, BoxesAndUpDownsFeedTheFields)
{
    frmServiceOtmetchick w(t.ctx);
    // Up-downs keep to their ranges; the boxes take any whole number.
    QTest::mouseClick(w.udChannelO->upButton, Qt::LeftButton);
    EXPECT_EQ(w.txtChannelO->text(), QStringLiteral("32"));
    QTest::mouseClick(w.udChannelO->downButton, Qt::LeftButton);
    EXPECT_EQ(w.txtChannelO->text(), QStringLiteral("31"));
    EXPECT_EQ(w.fields().ChannelO, 31);
    w.txtChannelO->setText(QStringLiteral("45"));
    // The field takes the typed 45 while the up-down stops at its upper end, 32. The range is
    // therefore enforced by Apply and not by the box.
    EXPECT_EQ(w.fields().ChannelO, 45);
    EXPECT_EQ(w.udChannelO->value(), 32);
    // Texts that are no whole number leave the field.
    for (const char* text : {"", "-", "1.5", "99999999999"}) {
        w.txtChannelO->setText(QString::fromLatin1(text));
        EXPECT_EQ(w.fields().ChannelO, 45) << text;
    }
    // A comma does separate decimals. The half goes to the even neighbour 2 and not up to 3, while
    // 12,6 rounds to 13 in the period box.
    w.txtChannelO->setText(QStringLiteral("2,5"));
    EXPECT_EQ(w.fields().ChannelO, 2);
}

TEST_F(ArtificialMarker, ApplyWaitsWhileMeasuring)
{
    fill(32, 1234);
    frmServiceOtmetchick w(t.ctx);
    // Set after the window is built, so the button has to follow the change of phase while the
    // window is open.
    t.run.setPhase(modMain::RunState::Phase::Measuring);
    EXPECT_FALSE(w.cmdApply->isEnabled());
    // OK still stores the fields but skips the apply step. With reference channel 1 on, applying
    // would have shown a success message and rewritten channel 32.
    w.cmdOK_Click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(t.g.DataSignal[FrameSlot(1, 32)], 1234);
    EXPECT_EQ(t.store.readText(settingskeys::Otmetchick, QStringLiteral("ChannelO")), QStringLiteral("32"));
}

}  // namespace
