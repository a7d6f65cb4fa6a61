// The recording set-up dialog: the worked example at opening, the module's revision, the
// cyclic lists, Apply's effects in each mode (checked against the settings file by an
// independent configparser oracle), its refusals and question, and Cancel and the close box
// leaving the state and the settings as they were.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include "DialogTest.h"
#include "E140Simulator.h"
#include "OracleRun.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "model/ConfigStore.h"
#include "model/NextSetup.h"
#include "model/StateProcedures.h"
#include "model/modDisplay.h"
#include "model/modStart.h"
#include "settings/SettingsStore.h"
#include "setup/frmSetupRec.h"
#include "signal/frmViewSignal.h"
#include "ui/MessageBox.h"

namespace {

// What an Apply may change, and the settings file.
struct Snapshot {
    setup::RecStage rec;
    int32_t FreqDesc = 0, WindowBegin = 0, WindowEnd = 0, SpectrLineN = 0;
    double FreqHarmonic1 = 0, DurationRecord = 0, StepDesc = 0;
    bool DataSave = false;
    // One sample, frame 1 of channel 1, stands for the whole store: SetUp puts 123 there and an
    // accepted Apply leaves 0.
    int16_t sample = 0;
    QByteArray ini;
    // The defaulted comparison takes in each member, so a field added here must also be filled in
    // snapshot(); left at its default on both sides it would compare equal and hide a change.
    bool operator==(const Snapshot&) const = default;
};

// Starts each test with a simulated module of revision B, a record marked as saved and a settings
// file already written. Tests take a snapshot(), drive the dialog's widgets, then compare a second
// snapshot() or read t.g directly.
class RecSetup : public measuresetup::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_EQ(E140SimConfigure("revision = B"), 1);
        t.g.InitDirOpen = t.dir;
        // With the record marked as saved, Apply goes through without a question; the test of that
        // question sets the flag to false itself.
        t.g.DataSave = true;
        t.g.DataSignal[modMain::FrameSlot(1, 1)] = 123;
        modMain::SaveConfigReg(t.g, t.store);
        t.store.sync();
    }
    void TearDown() override
    {
        DialogTest::TearDown();
        E140SimConfigure("");
    }

    Snapshot snapshot()
    {
        Snapshot s;
        s.rec = setup::CaptureRec(t.g);
        s.FreqDesc = t.g.FreqDesc;
        s.WindowBegin = t.g.WindowBegin;
        s.WindowEnd = t.g.WindowEnd;
        s.SpectrLineN = t.g.SpectrLineN;
        s.FreqHarmonic1 = t.g.FreqHarmonic1;
        s.DurationRecord = t.g.DurationRecord;
        s.StepDesc = t.g.StepDesc;
        s.DataSave = t.g.DataSave;
        s.sample = t.g.DataSignal[modMain::FrameSlot(1, 1)];
        // The store is synced before its file is read directly, so that a pending write is not
        // missed. If the file cannot be opened, ini stays empty.
        t.store.sync();
        QFile f(t.store.path());
        if (f.open(QIODevice::ReadOnly)) s.ini = f.readAll();
        return s;
    }

    // Picks an entry of a list as the user does.
    static void pick(QComboBox* box, const QString& text)
    {
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand, even when the entry was already current. A missing text
        // ends this helper only; the calling test runs on with the failure recorded.
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }

    void expectOracle(const QStringList& args)
    {
        // GTEST_SKIP returns from this helper only: without python3 the checks after the call
        // still run, and the test is reported as skipped if none of its checks failed.
        const auto r = measuresetup::runOracle(QStringLiteral("rec_oracle.py"), QStringList{t.store.path()} + args);
        if (!r) GTEST_SKIP() << "no python3";
        EXPECT_EQ(r->exitCode, 0) << r->output.toStdString();
    }

    QStringList boxTexts() const
    {
        QStringList out;
        for (const auto& b : boxes.shown) out << b.text;
        return out;
    }
};

TEST_F(RecSetup, OpeningShowsTheWorkedExampleAndChangesNothing)
{
    const Snapshot before = snapshot();
    frmSetupRec w(t.ctx);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Настройка измерений"));
    EXPECT_EQ(w.SSTab->currentIndex(), 1);  // ModeRec "1"
    EXPECT_EQ(w.SSTab->tabText(2), QStringLiteral(" Привязанный сбор"));
    // From 72 poles at 50 Hz: 120 x 50 / 72 = 83.33 turns a minute, 60 / 83.33 = 0.72 s for a turn
    // and 83.33 / 60 = 1.39 turns a second.
    EXPECT_EQ(w.lblFR->text(), QStringLiteral("83,33"));
    EXPECT_EQ(w.lblOneRotor->text(), QStringLiteral("0,72"));
    EXPECT_EQ(w.lblFG->text(), QStringLiteral("1,39"));
    EXPECT_EQ(w.lblStepDesc->text(), QStringLiteral("0,082"));
    EXPECT_EQ(w.lblFreqDesc->text(), QStringLiteral("2 677"));
    // 0.25 s x 2677 Hz is about 669 frames, and the refresh buffer is the power of two below that,
    // 512; the cyclic record buffer is rounded up instead.
    EXPECT_EQ(w.lblBuffer->text(), QStringLiteral("512"));
    EXPECT_EQ(w.stage().FreqDescR, 2677);
    EXPECT_EQ(w.stage().BufferRefreshN, 512);
    EXPECT_EQ(w.stage().FreqMaxADC, 200000);  // revision B
    EXPECT_EQ(w.cmbTimeRefresh->currentText(), QStringLiteral("0,25"));
    EXPECT_EQ(w.lblBuf2->text(), QStringLiteral("1 048 576"));
    EXPECT_EQ(w.DirSolid->text(), t.dir);
    EXPECT_TRUE(w.txtInformation2->toPlainText().contains(QStringLiteral("Емкость диска: ")));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(snapshot(), before);  // the load works on the dialog's copy
}

TEST_F(RecSetup, RevisionFromTheModuleSetsTheHighestRate)
{
    const struct {
        const char* scenario;
        bool reminder;
        int32_t freqMax;
        bool notice;
    } cases[] = {
        {"revision = A", true, 100000, false},
        {"revision = B", true, 200000, false},
        {"revision = C", true, 100000, false},
        {"attached = no", true, 100000, true},
        {"attached = no", false, 100000, false},
    };
    // The module is asked while the dialog is being constructed, so the scenario and the reminder
    // flag must be in place before w exists. With no module attached the limit is 100000 Hz, and
    // ReminderDetectADC decides whether a notice appears.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        ASSERT_EQ(E140SimConfigure(c.scenario), 1);
        t.g.ReminderDetectADC = c.reminder;
        boxes.shown.clear();
        frmSetupRec w(t.ctx);
        EXPECT_EQ(w.stage().FreqMaxADC, c.freqMax);
        ASSERT_EQ(boxes.shown.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_EQ(boxes.shown[0].text, modText::TextMessage(1));
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Внимание"));
        }
        EXPECT_EQ(t.g.FreqMaxADC, 100000);  // the state only at Apply
    }

    // A stored 200000 Hz on a module of revision A: the slider reaches it and Apply refuses.
    ASSERT_EQ(E140SimConfigure("revision = A"), 1);
    t.g.FreqADC = 200000;
    t.g.ModeRec = 0;
    const Snapshot before = snapshot();
    frmSetupRec w(t.ctx);
    // Position 0 is the highest rate, 200000 Hz, and larger positions mean lower rates. A stored
    // rate above the module's limit is therefore still shown, and refusing it is left to Apply.
    EXPECT_EQ(w.sldFreqSolid->minimum(), 0);
    EXPECT_EQ(w.sldFreqSolid->value(), 0);
    EXPECT_FALSE(w.Apply());
    EXPECT_EQ(boxTexts().last(), QStringLiteral("Выбрана частота работы АЦП, превышающая допустимое значение: 100000 Гц."));
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(boxes.shown.back().icon(), platform::MbCritical);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RecSetup, CyclicListsFollowTheRate)
{
    // With one channel the channel rate equals the ADC rate. The longest cycle L is the number of
    // whole seconds that fit in 2^20 frames, here 1048576 / 16000 = 65.
    switchOnFirst(1);
    t.g.FreqADC = 16000;  // L = 65 s: the 40 s cycle stays
    t.g.RecTimeSecCycle = 40;
    frmSetupRec w(t.ctx);
    ASSERT_EQ(w.SSTab->currentIndex(), 1);
    EXPECT_EQ(w.cmbRecTimeSecCycle->currentText(), QStringLiteral("40"));
    w.sldFreqCycle->setValue(6);  // 32000 Hz: L = 32 s
    EXPECT_EQ(w.lblFreqADC3->text(), QStringLiteral("32 000 Гц"));
    // A limit of 32 s leaves one entry, 00, in the hour and minute lists and 00 to 32 in the
    // seconds, which makes 33; the chosen 40 no longer exists and drops to 32.
    EXPECT_EQ(w.cmbRecTimeHourCycle->count(), 1);
    EXPECT_EQ(w.cmbRecTimeMinCycle->count(), 1);
    EXPECT_EQ(w.cmbRecTimeSecCycle->count(), 33);
    EXPECT_EQ(w.cmbRecTimeSecCycle->currentText(), QStringLiteral("32"));
    EXPECT_EQ(w.lblBuf3->text(), QStringLiteral("1 048 576"));  // 32 s x 32000 frames

    w.sldFreqCycle->setValue(31);  // 122 Hz: L = 8594 s, lists up to 02:59:59; 32 s stay
    EXPECT_EQ(w.cmbRecTimeHourCycle->count(), 3);
    EXPECT_EQ(w.cmbRecTimeMinCycle->count(), 60);
    EXPECT_EQ(w.cmbRecTimeSecCycle->count(), 60);
    EXPECT_EQ(w.cmbRecTimeSecCycle->currentText(), QStringLiteral("32"));
    EXPECT_EQ(w.lblBuf3->text(), QStringLiteral("4 096"));
    EXPECT_TRUE(boxes.shown.empty());
    // The longest cycle the lists offer needs more than 2^20 frames at one channel.
    pick(w.cmbRecTimeHourCycle, QStringLiteral("02"));
    pick(w.cmbRecTimeMinCycle, QStringLiteral("59"));
    // 02:59:32 is already 10772 s x 122 Hz = 1314184 frames, above 1048576, so the minute pick may
    // have raised the box too; emptying the list leaves just the one from the seconds to count.
    boxes.shown.clear();
    pick(w.cmbRecTimeSecCycle, QStringLiteral("59"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Недопустимо большой буфер!"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Ошибка"));
}

TEST_F(RecSetup, CancelAndTheCloseBoxLeaveEverything)
{
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Отмена");
        const Snapshot before = snapshot();
        {
            // The inner scope destroys the dialog before the second snapshot, so whatever closing
            // it might write is compared too.
            frmSetupRec w(t.ctx);
            w.SSTab->setCurrentIndex(1);
            w.sldFreqCycle->setValue(9);
            pick(w.cmbRecTimeSecCycle, QStringLiteral("10"));
            w.SSTab->setCurrentIndex(2);
            w.cmbData[0]->setEditText(QStringLiteral("48"));
            pick(w.cmbTimeRefresh, QStringLiteral("0,50"));
            pick(w.cmbSignalDataN, QStringLiteral("16384"));
            w.SSTab->setCurrentIndex(0);
            w.sldFreqSolid->setValue(3);
            w.txtSolidFileName->setText(QString());
            // The edits must have reached the dialog's working copy; otherwise the unchanged
            // snapshot below would prove nothing.
            EXPECT_NE(w.stage(), before.rec);
            if (closeBox)
                w.close();
            else
                w.cmdCancel->click();
        }
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(t.g.SetupRecOpen);
    }
}

TEST_F(RecSetup, ApplyCyclicMode)
{
    switchOnFirst(4);
    t.g.FreqADC = 32000;
    t.g.DataN = 32768;
    signalview::frmViewSignal signal(t.ctx);  // zoomed in: Apply shows the new record whole
    signal.setSliderH(3);
    ASSERT_EQ(signal.sliderH(), 3);
    frmSetupRec w(t.ctx);
    pick(w.cmbRecTimeSecCycle, QStringLiteral("05"));
    EXPECT_EQ(w.lblBuf3->text(), QStringLiteral("65 536"));  // 5 s x 8000 Hz = 40000 frames
    w.cmdApply->click();
    ASSERT_TRUE(t.g.SetupRecOpen);  // Apply keeps the dialog open
    EXPECT_EQ(t.g.ModeRec, 1);
    EXPECT_EQ(t.g.DataN, 65536);
    // 32000 Hz shared by 4 channels gives 8000 Hz each. With 40000 frames rounded up to 65536, the
    // record lasts 65536 / 8000 = 8.192 s, longer than the 5 s asked for.
    EXPECT_EQ(t.g.FreqDescR, 8000);
    EXPECT_EQ(t.g.FreqDesc, 8000);
    EXPECT_EQ(t.g.BufferRefreshN, 1024);  // 0.25 s x 8000 Hz = 2000 frames
    EXPECT_DOUBLE_EQ(t.g.DurationRecord, 65536.0 / 8000);
    EXPECT_EQ(t.g.WindowBegin, 1);
    EXPECT_EQ(t.g.WindowEnd, 65536);
    EXPECT_EQ(t.g.FreqMaxADC, 200000);
    EXPECT_NEAR(t.g.FreqHarmonic1, 50.0 * 120 / 72 / 60, 1e-12);
    EXPECT_EQ(t.g.DataSignal[modMain::FrameSlot(1, 1)], 0);
    EXPECT_FALSE(t.g.DataSave);
    EXPECT_TRUE(t.host.calls.contains(QStringLiteral("RefreshToolbarMainMenu")));
    EXPECT_EQ(t.store.readText(QStringLiteral("Config"), QStringLiteral("SliderH")), QStringLiteral("0"));
    EXPECT_EQ(signal.sliderH(), 0);
    expectOracle({QStringLiteral("1"), QStringLiteral("32000"), QStringLiteral("4"), QStringLiteral("0"),
                  QStringLiteral("0"), QStringLiteral("5")});
}

TEST_F(RecSetup, ApplyContinuousMode)
{
    switchOnFirst(4);
    // The dialog deletes itself on close, so it lives on the heap and a QPointer reports its end.
    // Once it is gone the reference w must not be used; the later checks read t.g.
    QPointer<frmSetupRec> dialog = new frmSetupRec(t.ctx);
    dialog->setAttribute(Qt::WA_DeleteOnClose);  // as its launcher opens it
    frmSetupRec& w = *dialog;
    w.SSTab->setCurrentIndex(0);
    w.sldFreqSolid->setValue(6);
    EXPECT_EQ(w.lblFreqChannel2->text(), QStringLiteral("8 000 Гц"));
    const QString name = QStringLiteral("Агрегат 2 пуск 0123456789");  // 25 characters
    // With its blanks the text has 28 characters, over the limit of 25, yet it is accepted: the
    // name is trimmed before its length is checked, and the trimmed form is stored.
    w.txtSolidFileName->setText(QStringLiteral("  ") + name + QStringLiteral(" "));
    pick(w.cmbRecTimeSec, QStringLiteral("30"));
    // 30 s x 2 bytes x 32000 samples a second = 1920000 bytes. The ADC rate already covers the 4
    // channels together, so their number is not multiplied in.
    EXPECT_TRUE(w.txtInformation2->toPlainText().endsWith(QStringLiteral("Объем файла: ") +
                                                          modMain::OutSizeText(30.0 * 2 * 32000)));
    w.cmdOK->click();
    // WA_DeleteOnClose posts the deletion as an event, and the test runs no event loop, so it is
    // delivered here explicitly; without this the pointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());  // OK closes after an accepted Apply
    EXPECT_FALSE(t.g.SetupRecOpen);
    EXPECT_EQ(t.g.ModeRec, 0);
    EXPECT_EQ(t.g.SolidFileName, name);
    EXPECT_EQ(t.g.InitDirOpen, t.dir);
    EXPECT_EQ(t.g.RecTimeSec, 30);
    EXPECT_EQ(t.g.DataN, 1048576);
    EXPECT_EQ(t.g.FreqDescR, 8000);
    expectOracle({QStringLiteral("0"), QStringLiteral("32000"), QStringLiteral("4")});
}

TEST_F(RecSetup, ApplyBoundMode)
{
    switchOnFirst(4);
    frmSetupRec w(t.ctx);
    w.SSTab->setCurrentIndex(2);
    // The rotor boxes are editable, so values are typed in: index 0 holds the poles, 1 the mains
    // frequency and 2 the number of turns in a record.
    w.cmbData[0]->setEditText(QStringLiteral("48"));
    w.cmbData[2]->setEditText(QStringLiteral("16"));
    pick(w.cmbSignalDataN, QStringLiteral("16384"));
    EXPECT_EQ(w.lblFR->text(), QStringLiteral("125,00"));
    ASSERT_TRUE(w.Apply());
    EXPECT_EQ(t.g.ModeRec, 2);
    EXPECT_EQ(t.g.Polus, 48);
    EXPECT_EQ(t.g.NumberRotorRecord, 16);
    EXPECT_EQ(t.g.DataN, 16384);
    // 48 poles at 50 Hz turn once in 0.48 s, so 16 turns last 7.68 s, and 16384 samples over that
    // time need 16384 / 7.68 = 2133.3 Hz, kept as a whole number.
    EXPECT_EQ(t.g.FreqDescR, 2133);
    expectOracle({QStringLiteral("2"), QStringLiteral("32000"), QStringLiteral("4"), QStringLiteral("48"),
                  QStringLiteral("50"), QStringLiteral("16"), QStringLiteral("16384")});

    // A box without a number: every read-out "—" and Apply refused, nothing changed.
    const Snapshot before = snapshot();
    w.cmbData[0]->setEditText(QString());
    EXPECT_EQ(w.lblFR->text(), QStringLiteral("—"));
    EXPECT_EQ(w.lblFreqDescADC->text(), QStringLiteral("—"));
    EXPECT_FALSE(w.Apply());
    EXPECT_EQ(snapshot(), before);
    // 65536 samples: the warning, and the value is taken.
    w.cmbData[0]->setEditText(QStringLiteral("72"));
    boxes.shown.clear();
    pick(w.cmbSignalDataN, QStringLiteral("65536"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.split(QLatin1Char('\n')).size(), 4);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Выбрано высокое значение")));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Внимание"));
    EXPECT_EQ(w.stage().DataN, 65536);
}

TEST_F(RecSetup, RefusedApplyChangesNothing)
{
    switchOnFirst(4);
    frmSetupRec w(t.ctx);
    w.SSTab->setCurrentIndex(0);
    const Snapshot before = snapshot();
    // Each row breaks one rule and keeps the rest valid, so the box identifies the check that
    // refused: 26 letters is one over the limit, and the missing folder comes with a good name.
    const struct {
        QString name;
        QString folder;
        QString box;
    } cases[] = {
        {QString(), t.dir, QStringLiteral("Не указано имя файла данных!")},
        {QString(26, QLatin1Char('a')), t.dir, QStringLiteral("Длина имени файла данных, не должна превышать 25 символов!")},
        {QStringLiteral("../x"), t.dir, QStringLiteral("Имя файла данных не должно содержать символ \"/\" или \"..\"!")},
        {QStringLiteral("x"), t.dir + QStringLiteral("/missing"),
         QStringLiteral("Папка для файла данных не найдена: ") + t.dir + QStringLiteral("/missing")},
    };
    for (const auto& c : cases) {
        w.txtSolidFileName->setText(c.name);
        w.DirSolid->setText(c.folder);
        EXPECT_FALSE(w.Apply());
        EXPECT_EQ(boxTexts().last(), c.box);
        EXPECT_EQ(snapshot(), before);
    }
    w.SSTab->setCurrentIndex(1);
    // With hours and minutes at 00 this makes a cycle of 0 s. The complaint comes at the pick
    // itself, before Apply is called, and Apply then refuses too.
    pick(w.cmbRecTimeSecCycle, QStringLiteral("00"));
    EXPECT_EQ(boxTexts().last(), QStringLiteral("Продолжительность цикла записи не может быть меньше одной секунды!"));
    EXPECT_FALSE(w.Apply());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RecSetup, ApplyAsksBeforeClearingUnsavedData)
{
    switchOnFirst(4);
    t.g.DataSave = false;
    t.g.ReminderFileSave = true;
    t.g.ModeRec = 1;
    frmSetupRec w(t.ctx);
    const Snapshot before = snapshot();
    boxes.answers = {platform::MrNo};
    EXPECT_FALSE(w.Apply());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, modText::TextMessage(6));
    EXPECT_EQ(boxes.shown[0].buttons(), platform::MbYesNo);
    EXPECT_EQ(snapshot(), before);
    boxes.answers = {platform::MrYes};
    EXPECT_TRUE(w.Apply());
    EXPECT_EQ(t.g.DataSignal[modMain::FrameSlot(1, 1)], 0);

    // The empty record that Apply left holds nothing to lose: the next Apply asks nothing.
    boxes.shown.clear();
    EXPECT_TRUE(w.Apply());
    // The text after << is evaluated only when the check fails, so shown[0] is not read on an
    // empty list.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    // New samples in memory (a record opened, a measurement) are asked about again.
    t.g.DataSignal[modMain::FrameSlot(1, 1)] = 77;
    // The sample was written straight into the array, so the notice that samples were replaced is
    // sent by hand, after the write.
    t.ctx.events.notifySamplesReplaced();
    boxes.answers = {platform::MrNo};
    EXPECT_FALSE(w.Apply());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, modText::TextMessage(6));
    EXPECT_EQ(t.g.DataSignal[modMain::FrameSlot(1, 1)], 77);
}

// A record of 4 channels in memory with a set-up of 2 channels at 64 kHz, cyclic, held for the next measurement (a configuration opened over it): the dialog shows and
// works out the held set-up, and Apply, which empties the store, makes it the set-up.
TEST_F(RecSetup, WithARecordOpenTheDialogWorksOnTheSetupHeldForTheNextMeasurement)
{
    switchOnFirst(4);
    t.g.ModeRec = 2;
    t.g.FreqADC = 32000;
    t.g.DataN = 32768;
    modMain::MeasurementSetup next = modMain::RecordSetup(t.g);
    next.ModeRec = 1;
    next.FreqADC = 64000;
    // Switching off channels 3 and 4 leaves two, so the held rate per channel is 64000 / 2 = 32000
    // Hz, against 32000 / 4 = 8000 Hz for the record.
    for (int n = 3; n <= 4; ++n) next.ChannelOn[modMain::ChannelSlot(n)] = 0;
    next.Polus = 24;
    next.FreqSety = 60;
    next.NumberRotorRecord = 32;
    next.UnitNumber = 19;
    modMain::HoldSetup(t.g, true, next);
    ASSERT_TRUE(t.g.SetupHeld);
    const int32_t recordPoles = t.g.Polus;
    frmSetupRec w(t.ctx);
    // The bound tab shows the held unit's rotor, the record keeps its own.
    EXPECT_EQ(w.cmbData[0]->currentText(), QStringLiteral("24"));
    EXPECT_EQ(w.cmbData[1]->currentText(), QStringLiteral("60"));
    EXPECT_EQ(w.cmbData[2]->currentText(), QStringLiteral("32"));
    EXPECT_EQ(t.g.Polus, recordPoles);
    EXPECT_EQ(w.SSTab->currentIndex(), 1);
    // The cycle of 5 s at the held channel rate, 32,000 Hz (the record's 8,000 Hz would give 65,536).
    EXPECT_EQ(w.lblBuf3->text(), QStringLiteral("262 144"));
    EXPECT_EQ(w.lblFreqChannel3->text(), QStringLiteral("32 000 Гц"));
    EXPECT_EQ(t.g.ChannelOnN, 4);  // the record's, until Apply
    w.cmdApply->click();
    // A click returns no result, so the released hold is the first sign that Apply was accepted.
    EXPECT_FALSE(t.g.SetupHeld);
    EXPECT_EQ(t.g.ModeRec, 1);
    EXPECT_EQ(t.g.FreqADC, 64000);
    EXPECT_EQ(t.g.ChannelOnN, 2);
    EXPECT_EQ(t.g.ChannelOn[modMain::ChannelSlot(3)], 0);
    EXPECT_EQ(t.g.Polus, 24);
    EXPECT_EQ(t.g.FreqSety, 60);
    EXPECT_EQ(t.g.NumberRotorRecord, 32);
    EXPECT_EQ(t.g.UnitNumber, 19);
    EXPECT_EQ(t.g.FreqDescR, 32000);
    EXPECT_EQ(t.g.FreqDesc, 32000);
    // 5 s x 32000 Hz = 160000 frames, and the next power of two is 262144, the figure the label
    // showed before Apply.
    EXPECT_EQ(t.g.DataN, 262144);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
}

TEST_F(RecSetup, MeasuringShowsTheSettingsOnly)
{
    t.run.setPhase(modMain::RunState::Phase::Measuring);
    const uint32_t created = E140SimCalls(E140StepCreate);
    const Snapshot before = snapshot();
    frmSetupRec w(t.ctx);
    EXPECT_EQ(E140SimCalls(E140StepCreate), created);  // the module is not asked
    // The element type is spelled out because the pointers are of different widget classes, from
    // which a braced list cannot deduce one type.
    for (QWidget* c : std::initializer_list<QWidget*>{w.cmdApply, w.cmdOK, w.sldFreqSolid, w.sldFreqCycle,
                                                      w.SSTab->tabBar(), w.txtSolidFileName, w.cmbData[0],
                                                      w.cmbSignalDataN, w.cmbRecTimeSecCycle})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w.cmdCancel->isEnabled());
    // Called directly, past the disabled button: Apply itself refuses while a measurement runs.
    EXPECT_FALSE(w.Apply());
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
