// The runout calibration window against the simulated E14-140: a scripted run over all 31 gaps
// ending in the automatic copy (the golden clipboard text), the sensor failure, a failed read,
// the busy module while a measurement or another stream holds it, and the settings it keeps.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <memory>

#include "CalibrationFixture.h"
#include "E140Simulator.h"
#include "QtPrinters.h"
#include "model/DllBinding.h"
#include "model/RunState.h"
#include "services/CalibrationWindows.h"
#include "services/frmServiceDetectSensor.h"
#include "settings/SettingsKeys.h"

namespace calibrationtest {
namespace {

// The stream functions are bound by their export names, while decltype takes the signatures from
// the declarations, so the calls below are still checked by type. They let a test start a stream
// behind the back of the run state.
dll::DllExport<decltype(::StartPotok)> startPotok{"StartPotok"};
dll::DllExport<decltype(::StopPotok)> stopPotok{"StopPotok"};
dll::DllExport<decltype(::CopySignalData)> copySignalData{"CopySignalData"};

class RunoutWindowTest : public CalibrationTest {
protected:
    // The base class goes first. The three values are in place before a test calls open(), because
    // the window fills its boxes from them when it is built.
    void SetUp() override
    {
        CalibrationTest::SetUp();
        t.g.RazbrosIOP = 10;
        t.g.DetectSensorName = QStringLiteral("ДВ-7");
        t.g.DetectSensorRem = QStringLiteral("зазор по щупу");
    }
    std::unique_ptr<frmServiceDetectSensor> open() { return std::make_unique<frmServiceDetectSensor>(t.ctx); }
    // The k-th reading (from 1) sees channel index `index` at level code.
    static std::string levelLines(int index, const std::vector<int>& levels)
    {
        // One line per reading, counted from 1: index 2 with a first level of 8000 gives "dc@1 =
        // 2:8000, 31:1234". The constant on input 31 lets a test see that inputs other than the
        // chosen one are measured too.
        std::string text;
        for (size_t k = 0; k < levels.size(); ++k)
            text += "dc@" + std::to_string(k + 1) + " = " + std::to_string(index) + ":" + std::to_string(levels[k]) +
                    ", 31:1234\n";
        return text;
    }
};

TEST_F(RunoutWindowTest, FreshWindow)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Тарировка датчиков биения"));
    EXPECT_EQ(w->cmbChannel->currentText(), QStringLiteral("1"));
    EXPECT_EQ(w->cmbChannel->count(), 32);
    // One header row and 31 gaps. Row r holds the gap (r - 1) * 500 µm, so row 31 ends at 15000.
    EXPECT_EQ(w->MSFlexGrid->rowCount(), 32);
    EXPECT_EQ(w->MSFlexGrid->columnCount(), 4);
    EXPECT_EQ(w->MSFlexGrid->item(0, 1)->text(), QStringLiteral("Уровень, мВ"));
    EXPECT_EQ(w->MSFlexGrid->item(31, 0)->text(), QStringLiteral("15000"));
    EXPECT_EQ(w->MSFlexGrid->item(1, 1)->text(), QString());
    EXPECT_EQ(w->StatusInfo->text(), QStringLiteral("Установите зазор: 0 мкм"));
    EXPECT_FALSE(w->cmdReset->isEnabled());
    EXPECT_FALSE(w->cmdCopy->isEnabled());
    EXPECT_TRUE(w->cmdOK->isEnabled());
    EXPECT_TRUE(w->cmdOK->isDefault());
    EXPECT_EQ(w->txtSensor->text(), QStringLiteral("ДВ-7"));
    EXPECT_EQ(w->txtRemark->text(), QStringLiteral("зазор по щупу"));
    EXPECT_EQ(w->txtRazbros->text(), QStringLiteral("10"));
    EXPECT_TRUE(w->txtInfo->isReadOnly());
}

TEST_F(RunoutWindowTest, ScriptedRunOverAllGapsEndsInTheCopy)
{
    // 1.25 mV/µm over the first 10 mm, 0.75 beyond: the linear range ends at 10000 µm.
    std::vector<int> levels;
    // One code is 1.25 mV and one step is 500 µm, so 500 codes per step give 625 mV / 500 µm =
    // 1.25 mV/µm. The last of these levels, k = 20, is -2000 codes or -2500 mV at 10000 µm.
    for (int k = 0; k <= 20; ++k) levels.push_back(8000 - 500 * k);
    // Continues from -2000 without a jump: k = 21 gives -2300 codes, and 300 codes per step are
    // 375 mV / 500 µm = 0.75 mV/µm. Including that factor moves the mean to about 1.23, from which
    // 0.75 is some 39 % off, far beyond the allowed 10 %. Longer ranges fail as well: over all 30
    // factors the mean is about 1.08 and 1.25 lies 15 % above it.
    for (int k = 21; k <= 30; ++k) levels.push_back(-2000 - 300 * (k - 20));
    script(levelLines(2, levels));
    auto w = open();
    // The list index counts from 0 and the label from 1, so index 2 is the input scripted above
    // and appears as channel 3 in the copied text.
    w->cmbChannel->setCurrentIndex(2);
    // The signal count is not tied to this window, so the test compares the difference and does
    // not rely on its starting value.
    const int signalsBefore = services::ReadingSignals();

    w->cmdOK->click();
    EXPECT_EQ(w->MSFlexGrid->item(1, 1)->text(), QStringLiteral("10000"));
    EXPECT_EQ(w->StatusInfo->text(), QStringLiteral("Установите зазор: 500 мкм"));
    EXPECT_FALSE(w->cmbChannel->isEnabled());
    EXPECT_TRUE(w->cmdCopy->isEnabled());
    // The means are kept in codes, not in millivolts: 8000 here is the 10000 shown in the grid.
    EXPECT_EQ(t.g.ChannelMeanRead[31], 1234.0);  // every input's mean is kept
    EXPECT_EQ(t.g.ChannelMeanRead[2], 8000.0);
    // 30 more clicks after the first make 31 readings. click() does nothing on a disabled button,
    // so an OK button switched off too early would show up as too few module starts below.
    for (int k = 1; k < 31; ++k) w->cmdOK->click();

    EXPECT_TRUE(boxes.shown.empty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(E140SimCalls(E140StepStart), 31u);
    EXPECT_EQ(services::ReadingSignals() - signalsBefore, 31);
    EXPECT_EQ(E140SimLastReadWords(), 1024u * 32);
    EXPECT_FALSE(w->cmdOK->isEnabled());
    EXPECT_TRUE(w->cmdClose->isEnabled());
    EXPECT_EQ(w->StatusInfo->text(), QStringLiteral("Тарировка закончена, копия в буфере обмена."));

    const QString copy = clipboardText();
    // Date and time depend on the moment of the run, so the first line is checked for its form
    // alone and cut off before the exact comparison. The hour may have one digit.
    const QRegularExpression head(QStringLiteral("^Дата: \\d\\d\\.\\d\\d\\.\\d{4}\\tВремя: \\d{1,2}:\\d\\d:\\d\\d\\r\\n"));
    ASSERT_TRUE(head.match(copy).hasMatch()) << copy.left(60).toStdString();
    // The spread column is the deviation from the recommended factor: (0.75 - 1.25) / 1.25 = -40 %
    // beyond 10000 µm. The first gap has no factor or spread, since both need a preceding level.
    // Fields are split by tabs and lines by CR LF, with no line end after the remark.
    const QString golden = QStringLiteral(
        "Канал №3\tДатчик: ДВ-7\r\n"
        "Зазор, мкм\tУровень, мВ\tКпр, мВ/мкм\tРазброс, %\r\n"
        "0\t10000\t\t\r\n"
        "500\t9375\t1,25\t0\r\n"
        "1000\t8750\t1,25\t0\r\n"
        "1500\t8125\t1,25\t0\r\n"
        "2000\t7500\t1,25\t0\r\n"
        "2500\t6875\t1,25\t0\r\n"
        "3000\t6250\t1,25\t0\r\n"
        "3500\t5625\t1,25\t0\r\n"
        "4000\t5000\t1,25\t0\r\n"
        "4500\t4375\t1,25\t0\r\n"
        "5000\t3750\t1,25\t0\r\n"
        "5500\t3125\t1,25\t0\r\n"
        "6000\t2500\t1,25\t0\r\n"
        "6500\t1875\t1,25\t0\r\n"
        "7000\t1250\t1,25\t0\r\n"
        "7500\t625\t1,25\t0\r\n"
        "8000\t0\t1,25\t0\r\n"
        "8500\t-625\t1,25\t0\r\n"
        "9000\t-1250\t1,25\t0\r\n"
        "9500\t-1875\t1,25\t0\r\n"
        "10000\t-2500\t1,25\t0\r\n"
        "10500\t-2875\t0,75\t-40\r\n"
        "11000\t-3250\t0,75\t-40\r\n"
        "11500\t-3625\t0,75\t-40\r\n"
        "12000\t-4000\t0,75\t-40\r\n"
        "12500\t-4375\t0,75\t-40\r\n"
        "13000\t-4750\t0,75\t-40\r\n"
        "13500\t-5125\t0,75\t-40\r\n"
        "14000\t-5500\t0,75\t-40\r\n"
        "14500\t-5875\t0,75\t-40\r\n"
        "15000\t-6250\t0,75\t-40\r\n"
        "Рекомендуемый Кпр = 1,25 мВ/мкм,\r\n"
        "для диапазона 0-10000 мкм\r\n"
        "при допустимом отклонении: ±10%\r\n"
        "зазор по щупу");
    EXPECT_EQ(copy.mid(head.match(copy).capturedLength()), golden);
    // QPlainTextEdit hands its text back with plain line feeds, so the expected text has no
    // carriage returns although the copied one does.
    EXPECT_EQ(w->txtInfo->toPlainText(),
              QStringLiteral("Рекомендуемый Кпр = 1,25 мВ/мкм,\nдля диапазона 0-10000 мкм\nпри допустимом отклонении: ±10%"));

    // Reset starts again at the first gap.
    w->cmdReset->click();
    EXPECT_TRUE(w->cmdOK->isEnabled());
    EXPECT_TRUE(w->cmbChannel->isEnabled());
    EXPECT_EQ(w->MSFlexGrid->item(1, 1)->text(), QString());
    EXPECT_EQ(w->StatusInfo->text(), QStringLiteral("Установите зазор: 0 мкм"));
}

TEST_F(RunoutWindowTest, DeadSensorStopsTheCalibration)
{
    // A change of 4 codes is 5 mV / 500 µm = 0.01 mV/µm on paper, but in single precision it falls
    // just below and is cut to 0, which counts as a dead sensor.
    script(levelLines(0, {4000, 3996}));
    auto w = open();
    w->cmdOK->click();
    w->cmdOK->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Датчик неработает (Ку=0 мВ/мкм)!"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Ошибка"));
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbCritical);
    EXPECT_EQ(w->StatusInfo->text(), QStringLiteral("Датчик неработает (Ку=0 мВ/мкм)!"));
    EXPECT_FALSE(w->cmdOK->isEnabled());
    EXPECT_TRUE(w->cmdReset->isEnabled());
    // The level that revealed the failure is still shown, 3996 * 1.25 = 4995 mV, while its factor
    // cell stays empty.
    EXPECT_EQ(w->MSFlexGrid->item(2, 1)->text(), QStringLiteral("4995"));
    EXPECT_EQ(w->MSFlexGrid->item(2, 2)->text(), QString());
}

TEST_F(RunoutWindowTest, FailedReadIsShownAndTheStepCanBeReadAgain)
{
    // The first reading succeeds and the second times out. The gap must not advance on a failed
    // read: the status still asks for 500 µm, the row stays empty and OK remains enabled for
    // another try.
    script(levelLines(0, {4000, 3000, 2000}) + "fail = read_timeout@2");
    auto w = open();
    w->cmdOK->click();
    w->cmdOK->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Error #20\r\nНевозможно выполнить запрос на ввод данных!\r\nReadData"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Quandrell"));
    EXPECT_EQ(w->StatusInfo->text(), QStringLiteral("Установите зазор: 500 мкм"));
    EXPECT_EQ(w->MSFlexGrid->item(2, 1)->text(), QString());
    EXPECT_TRUE(w->cmdOK->isEnabled());
    EXPECT_TRUE(w->cmdClose->isEnabled());

    // A record described as the stationary mode no longer silences the box; the running
    // stationary mode does.
    t.g.ModeText = QStringLiteral("Стационарный режим");
    w->cmdOK->click();
    EXPECT_EQ(boxes.shown.size(), 2u);
    // The same click now has to leave the count at two, which shows that this flag, and not the
    // mode's text, holds the message back.
    t.g.StationaryModeRun = true;
    w->cmdOK->click();
    EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(RunoutWindowTest, BusyModuleIsReportedAndTheStreamGoesOn)
{
    const QString busy = QStringLiteral("Error #37\r\nМодуль E14-140 занят сбором данных!");
    // With the virtual clock the stream gets its data when the test advances it, so the module
    // stays busy for as long as the test wants.
    script("signal = ramp\nclock = virtual");
    auto w = open();

    // A measurement of the main window: the gate refuses before the module is asked.
    t.run.setPhase(modMain::RunState::Phase::Measuring);
    w->cmdOK->click();
    // Back to idle before the next part. Otherwise the phase would refuse the second click as
    // well, and the refusal by the library would go untested.
    t.run.setPhase(modMain::RunState::Phase::Idle);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, busy);
    // No create call means the refusal came before the module was opened.
    EXPECT_EQ(E140SimCalls(E140StepCreate), 0u);

    // A stream that the run state does not know of: the library refuses without touching it.
    std::array<int32_t, 32> on{}, type{}, gain{};
    on[0] = on[1] = 1;
    int32_t rate = 1000;
    ASSERT_EQ(startPotok(2, on.data(), type.data(), gain.data(), 1024, &rate, 256, 0, 0, 0, 0, 0, nullptr, 0), 0);
    // Waits until the stream has used up its data and is blocked, so the start count taken next is
    // settled and a change can be put down to the click.
    ASSERT_EQ(E140SimWaitBlocked(300000), 1);
    const uint32_t starts = E140SimCalls(E140StepStart);
    w->cmdOK->click();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, busy);
    EXPECT_EQ(E140SimCalls(E140StepStart), starts);
    EXPECT_EQ(w->StatusInfo->text(), QStringLiteral("Установите зазор: 0 мкм"));
    EXPECT_EQ(w->MSFlexGrid->item(1, 1)->text(), QString());

    // Two channels are on, so 2 * 512 words make 512 values for each. Their arrival shows that the
    // refused reading left the stream running.
    E140SimAdvanceWords(2 * 512);
    int32_t filled = 0, scrolled = 0;
    // The stream delivers in its own time, so the count is polled, with short waits in between and
    // a limit of 2000 tries so that a stalled stream fails the test instead of hanging it. The
    // null buffer asks for the counts without taking the data.
    for (int tries = 0; tries < 2000 && filled < 512; ++tries) {
        copySignalData(nullptr, &filled, &scrolled);
        if (filled < 512) E140SimWaitBlocked(10);
    }
    EXPECT_EQ(filled, 512);
    EXPECT_EQ(stopPotok(&scrolled), 0);
}

TEST_F(RunoutWindowTest, SettingsOfTheWindow)
{
    auto w = open();
    w->txtRazbros->setText(QStringLiteral("15"));
    // The spread reaches both the shared value and the settings store as soon as the text changes,
    // without closing the window.
    EXPECT_EQ(t.g.RazbrosIOP, 15);
    EXPECT_EQ(t.store.readText(settingskeys::Sensor, QStringLiteral("RazbrosIOP")), QStringLiteral("15"));
    // Texts an unfinished entry can pass through, and a negative number, leave the last valid
    // spread of 15 in force.
    for (const char* text : {"", "-", "-3"}) {
        w->txtRazbros->setText(QString::fromUtf8(text));
        EXPECT_EQ(t.g.RazbrosIOP, 15) << text;
    }
    // The comma is the decimal separator, and 7.5 is rounded to the whole number 8.
    w->txtRazbros->setText(QStringLiteral("7,5"));
    EXPECT_EQ(t.g.RazbrosIOP, 8);
    w->txtSensor->setText(QStringLiteral("ДВ-9"));
    w->txtRemark->setText(QStringLiteral("новый"));
    // The sensor name and remark are checked after closing, unlike the spread, which is checked
    // right after its text changes.
    w->close();
    EXPECT_EQ(t.g.DetectSensorName, QStringLiteral("ДВ-9"));
    EXPECT_EQ(t.g.DetectSensorRem, QStringLiteral("новый"));
    EXPECT_EQ(t.store.readText(settingskeys::Sensor, QStringLiteral("SensorName")), QStringLiteral("ДВ-9"));
    EXPECT_EQ(t.store.readText(settingskeys::Sensor, QStringLiteral("SensorRem")), QStringLiteral("новый"));
}

TEST_F(RunoutWindowTest, EscKeepsTheSensorAndRemark)
{
    auto w = open();
    // Esc ends a dialog through reject() and not through the close() call used in the test above,
    // so keeping the texts on this path needs its own test. The remark is typed last and therefore
    // holds the focus when Esc arrives.
    typeThenEscape(*w, [&] {
        typeInto(w->txtSensor, QStringLiteral("ДВ-11"));
        typeInto(w->txtRemark, QStringLiteral("после ремонта"));
    });
    EXPECT_EQ(t.g.DetectSensorName, QStringLiteral("ДВ-11"));
    EXPECT_EQ(t.g.DetectSensorRem, QStringLiteral("после ремонта"));
    // The shared values alone would not prove that anything was saved, so the file is read by an
    // independent parser, which also checks that the Cyrillic texts survive the writing.
    expectSensorKeys({QStringLiteral("SensorName=ДВ-11"), QStringLiteral("SensorRem=после ремонта")});
}

}  // namespace
}  // namespace calibrationtest
