// The runout calibration of the channel set-up against the simulated E14-140: the library's
// one-shot reads of every input's mean code, with steady levels scripted per reading, behind the
// module gate's modal wait; the all-row and one-row flows with their texts, the refusals, and
// the zero from the samples in memory.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "E140Simulator.h"
#include "QtPrinters.h"
#include "SetupChannelsFixture.h"
#include "model/ModuleGate.h"
#include "model/modStart.h"
#include "shell/DataFolder.h"

using setup::frmSetupChannels;

namespace setuptest {
namespace {

class RunoutCalibrationTest : public SetupChannelsTest {
protected:
    void SetUp() override
    {
        SetupChannelsTest::SetUp();
        t.g.ClearanceBegin = 1000;
        t.g.ClearanceEnd = 2000;
    }
    // The module answers at once; each reading sees its own steady levels.
    static void script(const std::string& levels)
    {
        const std::string text = "clock = instant\ncalibration = identity\n" + levels;
        ASSERT_EQ(E140SimConfigure(text.c_str()), 1) << E140SimLastError();
    }
    QString log() const
    {
        QFile f(platform::logFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(RunoutCalibrationTest, AllRunoutRowsAtOnce)
{
    // Channel 1: 1000 -> 2600 codes, Ku 2; channel 3: a difference of 40 codes, Ku 0.05.
    script("dc = 0:1000, 2:1000, 5:77\ndc@2 = 0:2600, 2:1040, 5:-5");
    t.g.ChannelSens[2] = 4.0f;
    t.g.SensorName[0] = QStringLiteral("ДВ-1");
    auto d = open(true);
    for (int n = 1; n <= 32; ++n) setRow(*d, n, n <= 4, n == 1 || n == 3 ? 0 : 1);
    d->cmbPlace[1]->setCurrentText(QStringLiteral("ВГП"));
    d->cmbDirect[1]->setCurrentText(QStringLiteral("ВБ"));
    d->cmbPlace[3]->setCurrentText(QStringLiteral("НГП"));
    d->txtKu[3]->setText(QStringLiteral("4"));
    d->cmdSetup->click();

    ASSERT_EQ(boxes.shown.size(), 3u) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("Установите начальный зазор - 1000 мкм, между валом и ВСЕМИ датчиками "
                             "биения:\nКанал №1 (Место: ВГП; Направление: ВБ; Описание: ДВ-1);"
                             "\nКанал №3 (Место: НГП; Направление: ; Описание: )."));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Настройка"));
    EXPECT_EQ(boxes.shown[0].flags, platform::MbInformation | platform::MbOkCancel);
    EXPECT_EQ(boxes.shown[1].text,
              QStringLiteral("Установите конечный зазор - 2000 мкм, между валом и ВСЕМИ датчиками биения:"));
    EXPECT_EQ(boxes.shown[1].flags, platform::MbOkCancel);
    EXPECT_EQ(boxes.shown[2].text, QStringLiteral("Зазор в канале №3 (НГП) слишком мал (Ку=0,05)!"));
    EXPECT_EQ(boxes.shown[2].icon(), platform::MbCritical);

    EXPECT_EQ(t.g.ChannelSens[0], 2.0f);
    EXPECT_EQ(t.g.ChannelBeginPoint[0], 2600.0f);
    EXPECT_EQ(d->txtKu[1]->text(), QStringLiteral("2"));
    EXPECT_EQ(d->txtZero[1]->text(), QStringLiteral("1625"));
    // Too small: the sensitivity stays, the begin point is still taken.
    EXPECT_EQ(t.g.ChannelSens[2], 4.0f);
    EXPECT_EQ(t.g.ChannelBeginPoint[2], 1040.0f);
    EXPECT_EQ(d->txtZero[3]->text(), QStringLiteral("325"));
    // Both readings of every input are kept.
    EXPECT_EQ(t.g.ChannelMeanRead[5], 77.0);
    EXPECT_EQ(t.g.ChannelMeanRead[32 + 5], -5.0);
    EXPECT_EQ(E140SimCalls(E140StepStart), 2u);
    EXPECT_TRUE(log().contains(QStringLiteral("SetupChannels")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // the wait is gone
}

TEST_F(RunoutCalibrationTest, OnlyChannel32)
{
    script("dc = 31:400\ndc@2 = 31:2000");
    auto d = open();
    for (int n = 1; n <= 32; ++n) setRow(*d, n, true, n == 32 ? 0 : 1);
    d->cmdSetup_Click();
    ASSERT_GE(boxes.shown.size(), 2u);
    EXPECT_TRUE(
        boxes.shown[0].text.endsWith(QStringLiteral(":\nКанал №32 (Место: ; Направление: ; Описание: ).")));
    EXPECT_EQ(t.g.ChannelSens[31], 2.0f);  // 1600 codes over 1000 um
    EXPECT_EQ(t.g.ChannelBeginPoint[31], 2000.0f);
}

TEST_F(RunoutCalibrationTest, OneRow)
{
    script("dc = 1:1000\ndc@2 = 1:2999\ndc@3 = 2:1000\ndc@4 = 2:1040");
    t.g.ChannelSens[2] = 3.0f;
    t.g.ChannelBeginPoint[2] = 300.0f;
    auto d = open(true);
    setRow(*d, 2, true, 0);
    setRow(*d, 3, true, 16);  // the AP2035T probe calibrates the same way
    d->cmbPlace[2]->setCurrentText(QStringLiteral("ТП"));
    d->cmdSetKu[2]->click();
    ASSERT_EQ(boxes.shown.size(), 2u) << boxes.texts().join("|").toStdString();
    const QString channel = QStringLiteral(" канала №2 (Место: ТП; Направление: ; Описание: ).");
    EXPECT_EQ(
        boxes.shown[0].text,
        QStringLiteral("Установите начальный зазор - 1000 мкм, между валом и датчиком биения,") + channel);
    EXPECT_EQ(
        boxes.shown[1].text,
        QStringLiteral("Установите конечный зазор - 2000 мкм, между валом и датчиком биения,") + channel);
    EXPECT_EQ(t.g.ChannelSens[1], 2.49f);  // 1999 codes: cut to two decimals
    EXPECT_EQ(d->txtKu[2]->text(), QStringLiteral("2,49"));
    EXPECT_EQ(d->focusWidget(), d->txtKu[2]);
    EXPECT_EQ(t.g.ChannelBeginPoint[1], 2999.0f);
    EXPECT_EQ(d->txtZero[2]->text(), QStringLiteral("1505"));
    EXPECT_TRUE(log().contains(QStringLiteral("SetupChannel: Канал №2")));

    // Channel 3: a difference of 40 codes is refused and nothing is stored.
    boxes.shown.clear();
    const QString zero = d->txtZero[3]->text();
    d->cmdSetKu[3]->click();
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[2].text, QStringLiteral("Зазор слишком мал (Ку=0,05 мВ/мкм)!"));
    EXPECT_EQ(boxes.shown[2].icon(), platform::MbCritical);
    EXPECT_EQ(t.g.ChannelSens[2], 3.0f);
    EXPECT_EQ(t.g.ChannelBeginPoint[2], 300.0f);
    EXPECT_EQ(d->txtZero[3]->text(), zero);
}

TEST_F(RunoutCalibrationTest, CancelAndLibraryFailureChangeOnlyWhatWasRead)
{
    script("dc = 0:1000\ndc@2 = 0:2600");
    auto d = open();
    setRow(*d, 1, true, 0);
    const auto sens = t.g.ChannelSens;
    const auto bp = t.g.ChannelBeginPoint;
    boxes.answers = {platform::MrOk, platform::MrCancel};
    d->cmdSetup_Click();
    EXPECT_EQ(t.g.ChannelMeanRead[0], 1000.0);
    EXPECT_EQ(t.g.ChannelMeanRead[32], 0.0);
    EXPECT_EQ(E140SimCalls(E140StepStart), 1u);
    EXPECT_EQ(t.g.ChannelSens, sens);
    EXPECT_EQ(t.g.ChannelBeginPoint, bp);

    boxes.answers = {platform::MrCancel};
    d->cmdSetKu_Click(1);
    EXPECT_EQ(E140SimCalls(E140StepStart), 1u);

    // The second reading fails: its status is shown, nothing but the first reading changed.
    script("fail = read_timeout@2\ndc = 0:1234");
    boxes.shown.clear();
    d->cmdSetup_Click();
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_TRUE(boxes.shown[2].text.startsWith(QStringLiteral("Error #20")))
        << boxes.shown[2].text.toStdString();
    EXPECT_EQ(t.g.ChannelMeanRead[0], 1234.0);
    EXPECT_EQ(t.g.ChannelSens, sens);
    EXPECT_EQ(t.g.ChannelBeginPoint, bp);
}

TEST_F(RunoutCalibrationTest, RefusedWithoutRunoutRowsOrIncreasingGaps)
{
    script("");
    auto d = open();
    for (int n = 1; n <= 32; ++n) setRow(*d, n, n != 1, n == 1 ? 0 : 1);  // the runout row is off
    d->cmdSetup_Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Датчики биения вала отсутствуют в конфигурации каналов."));
    EXPECT_EQ(boxes.shown[0].title, modText::TextMessage(5));
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);

    // Gaps from an old settings file that do not increase: refused before any prompt.
    setRow(*d, 1, true, 0);
    t.g.ClearanceEnd = 1000;
    boxes.shown.clear();
    d->cmdSetup_Click();
    d->cmdSetKu_Click(1);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("Конечный зазор (1000 мкм) должен быть больше начального (1000 мкм)."));
    EXPECT_EQ(boxes.shown[1].text, boxes.shown[0].text);
    EXPECT_EQ(E140SimCalls(E140StepCreate), 0u);
    EXPECT_EQ(t.g.ChannelSens[0], 10.0f);
}

TEST_F(RunoutCalibrationTest, NeverWhileMeasuring)
{
    script("dc = 0:1000\ndc@2 = 0:2600");
    auto d = open(true);
    setRow(*d, 1, true, 0);
    t.run.setPhase(modMain::RunState::Phase::Measuring);
    EXPECT_FALSE(d->cmdSetup->isEnabled());
    EXPECT_FALSE(d->cmdSetKu[1]->isEnabled());
    d->cmdSetup_Click();  // a click that got through anyway
    d->cmdSetKu_Click(1);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Модуль АЦП занят измерением")));
    EXPECT_EQ(E140SimCalls(E140StepCreate), 0u);

    // A measurement started while the second prompt is up: the second reading is not made.
    t.run.setPhase(modMain::RunState::Phase::Idle);
    boxes.shown.clear();
    boxes.onShow = [this](int index, const platform::MessageRequest&) {
        if (index == 1) t.run.setPhase(modMain::RunState::Phase::Measuring);
    };
    d->cmdSetup_Click();
    boxes.onShow = nullptr;
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_TRUE(boxes.shown[2].text.startsWith(QStringLiteral("Модуль АЦП занят измерением")));
    EXPECT_EQ(E140SimCalls(E140StepStart), 1u);
    EXPECT_EQ(t.g.ChannelSens[0], 10.0f);
}

TEST_F(RunoutCalibrationTest, ZeroFromTheSamplesInMemory)
{
    t.g.DataN = 100;
    for (int f = 1; f <= 100; ++f) t.g.DataSignal[modMain::FrameSlot(f, 2)] = 800;
    auto d = open(true);
    setRow(*d, 2, true, 6);
    ASSERT_TRUE(d->cmdSetK0[2]->isVisible());
    d->cmdSetK0[2]->click();
    EXPECT_EQ(d->txtZero[2]->text(), QStringLiteral("1000"));
    EXPECT_EQ(t.g.ChannelOffset[1], 0.0f);  // only Apply takes it
    t.g.DataN = 0;
    d->cmdSetK0_Click(2);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(d->txtZero[2]->text(), QStringLiteral("1000"));
}

// The gate: the job runs off the window thread behind a modal wait that no key or close ends,
// the windows keep being served meanwhile, and a second read or a measurement is refused.
TEST_F(RunoutCalibrationTest, ModuleGateRunsTheReadBehindAModalWait)
{
    std::atomic<bool> release{false};
    bool sawWait = false, stayed = false, busy = false, refused = false;
    QTimer::singleShot(0, [&] {
        QWidget* wait = QApplication::activeModalWidget();
        sawWait = wait && wait->objectName() == QLatin1String("frmModuleWait");
        if (wait) {
            wait->close();
            QTest::keyClick(wait, Qt::Key_Escape);
            stayed = wait->isVisible();
        }
        busy = modMain::ModuleGate::busy();
        refused = !modMain::ModuleGate::RunBlocking(t.ctx, QStringLiteral("x"), [] { return 0; }).has_value();
        release = true;
    });
    const auto status =
        modMain::ModuleGate::RunBlocking(t.ctx, modMain::ModuleGate::ReadingText(), [&release] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);  // only a hang
            while (!release && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 7;
        });
    EXPECT_EQ(status, 7);
    EXPECT_TRUE(sawWait);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(busy);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(modMain::ModuleGate::busy());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    t.run.setPhase(modMain::RunState::Phase::Measuring);
    bool ran = false;
    EXPECT_FALSE(
        modMain::ModuleGate::RunBlocking(t.ctx, QStringLiteral("x"), [&ran] { return ran = true, 0; }));
    EXPECT_FALSE(ran);
    t.run.setPhase(modMain::RunState::Phase::Idle);
    {
        modMain::ModuleGate::Hold hold;  // a module call of the window thread under way
        EXPECT_FALSE(
            modMain::ModuleGate::RunBlocking(t.ctx, QStringLiteral("x"), [&ran] { return ran = true, 0; }));
    }
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace setuptest
