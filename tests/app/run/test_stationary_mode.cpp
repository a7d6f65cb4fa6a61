// The stationary mode on the simulated E14-140 through the real library: Start and Stop with the
// measuring flag and the published values read back by Python's configparser, the close refused
// while it runs, the library's errors silent only meanwhile, a failed start reported, ticks
// without new frames that leave the samples alone, and the runout filter applied once to each
// copy of new frames.
#include <QPlainTextEdit>
#include <QTest>
#include <QPushButton>
#include <QTimer>
#include <vector>

#include "RunFixture.h"
#include "model/DllBinding.h"
#include "model/modError.h"
#include "services/frmServiceStationaryMode.h"
#include "text/Numbers.h"

namespace runtest {

namespace {

dll::DllExport<decltype(::CopySignalData)> copySignalData{"CopySignalData"};
dll::DllExport<decltype(::FilterSensorBienie)> filterSensorBienie{"FilterSensorBienie"};

QString key(int n, int k)
{
    return QStringLiteral("Channel/Ch%1Parameter%2").arg(n).arg(k);
}

// Frames 1..n of channels 1 and 2 as the store holds them.
std::vector<int16_t> channels12(const int16_t* frames, int32_t n)
{
    std::vector<int16_t> out;
    for (int32_t f = 1; f <= n; ++f)
        for (int c = 1; c <= 2; ++c) out.push_back(frames[modMain::FrameSlot(f, c)]);
    return out;
}

}  // namespace

class StationaryModeTest : public RunTest {
protected:
    std::unique_ptr<frmServiceStationaryMode> open()
    {
        auto d = std::make_unique<frmServiceStationaryMode>(w->context());
        d->setRefreshInterval(0);
        return d;
    }
};

TEST_F(StationaryModeTest, StartAndStopSetTheFlagPublishEveryChannelAndDeleteTheValuesAtBothEnds)
{
    module("signal = ramp\nclock = virtual");
    streaming({1, 2}, 4096, 1024);
    g->FreqDescR = 1000;
    store->writeText(QStringLiteral("Channel"), QStringLiteral("Ch3Parameter2"), QStringLiteral("7"));

    const auto d = open();
    EXPECT_TRUE(d->txtInfo->toPlainText().startsWith(QStringLiteral("При включении стационарного режима")));
    // Where the values go on this platform, as the checks of the settings file below show.
    EXPECT_TRUE(d->txtInfo->toPlainText().endsWith(
        QStringLiteral("Данные после обработки транслируются в файл настроек программы.")));
    EXPECT_EQ(d->cmdStartStop->text(), QStringLiteral("Старт"));
    d->show();

    d->cmdStartStop->click();
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(d->running());
    EXPECT_TRUE(g->StationaryModeRun);
    EXPECT_EQ(d->cmdStartStop->text(), QStringLiteral("Стоп"));
    EXPECT_EQ(d->Timer1->interval(), 1);
    EXPECT_EQ(settingsCheck({QStringLiteral("Config/Record=1"), QLatin1Char('!') + key(3, 2)}), "");

    // The close is refused while running, by the frame's button and by Escape alike.
    EXPECT_FALSE(d->close());
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    // The library's errors stay silent while the mode runs.
    modError::OutError(5, *g);
    EXPECT_TRUE(boxes.shown.empty());

    // New frames: copied, and the values of both switched-on channels published; the first and
    // last values of channel 1 are those of its samples (a voltage channel: 1.25 mV a code).
    for (int b = 0; b < 4; ++b) feed(1024 * 2);
    d->Timer1_Timer();
    EXPECT_EQ(d->copies(), 1);
    const auto value = [&](int32_t frame) {
        return vb::cstr(((g->DataSignal[modMain::FrameSlot(frame, 1)] - g->ChannelZero[0]) * 1.25 - g->ChannelOffset[0]) /
                        g->ChannelSens[0] / g->DimensionDivisor);
    };
    ASSERT_NE(g->DimensionDivisor, 0);
    EXPECT_EQ(settingsCheck({key(1, 1) + QLatin1Char('=') + value(g->WindowBegin),
                             key(1, 2) + QLatin1Char('=') + value(g->WindowEnd)}),
              "");
    store->flushVolatile();
    EXPECT_TRUE(store->contains(QStringLiteral("Channel"), QStringLiteral("Ch2Parameter1")));

    d->cmdStartStop->click();
    EXPECT_FALSE(d->running());
    EXPECT_FALSE(g->StationaryModeRun);
    EXPECT_FALSE(d->Timer1->isActive());
    EXPECT_EQ(d->cmdStartStop->text(), QStringLiteral("Старт"));
    EXPECT_EQ(settingsCheck({QStringLiteral("Config/Record=0"), QLatin1Char('!') + key(1, 1),
                             QLatin1Char('!') + key(1, 2), QLatin1Char('!') + key(2, 1)}),
              "");
    // Errors are shown again, and the dialog closes.
    modError::OutError(5, *g);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(d->close());
}

TEST_F(StationaryModeTest, AFailedStartIsReportedAndChangesNothing)
{
    module("attached = no");
    streaming({1, 2}, 4096, 1024);
    g->FreqDescR = 1000;
    const auto d = open();
    d->cmdStartStop->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Error #")));
    EXPECT_FALSE(d->running());
    EXPECT_FALSE(g->StationaryModeRun);
    EXPECT_EQ(d->cmdStartStop->text(), QStringLiteral("Старт"));
    EXPECT_FALSE(d->Timer1->isActive());
    EXPECT_EQ(settingsCheck({QStringLiteral("!Config/Record")}), "");
    EXPECT_TRUE(d->close());
}

TEST_F(StationaryModeTest, IdleTicksLeaveTheSamplesAndTheRunoutFilterRunsOnceOverEachCopy)
{
    module("signal = ramp\nclock = virtual");
    streaming({1, 2}, 4096, 1024);
    channels({1, 2}, 0);  // runout channels
    g->FreqDescR = 1000;
    g->StatusFilterBienie = true;
    const auto d = open();
    d->cmdStartStop->click();
    ASSERT_TRUE(d->running());

    // What one filtering of the library's copy gives, and what a second one would.
    std::vector<int16_t> raw(g->DataSignal.size());
    const auto filteredOnce = [&](int times) {
        int32_t filled = 0, scrolled = 0;
        copySignalData(raw.data(), &filled, &scrolled);
        for (int i = 0; i < times; ++i)
            filterSensorBienie(g->ChannelOn.data(), g->ChannelType.data(), g->DataN, g->FFTRe.data(), g->FFTIm.data(),
                               raw.data(), g->FreqDesc);
        return channels12(raw.data(), g->DataN);
    };

    for (int round = 1; round <= 2; ++round) {
        for (int b = 0; b < 3; ++b) feed(1024 * 2);
        d->Timer1_Timer();
        ASSERT_EQ(d->copies(), round);
        const std::vector<int16_t> held = channels12(g->DataSignal.data(), g->DataN);
        EXPECT_EQ(held, filteredOnce(1)) << round;
        EXPECT_NE(held, filteredOnce(2)) << round;  // a second pass would show
        for (int i = 0; i < 5; ++i) d->Timer1_Timer();
        EXPECT_EQ(d->copies(), round);
        EXPECT_EQ(channels12(g->DataSignal.data(), g->DataN), held) << round;
    }
    d->cmdStartStop->click();
    EXPECT_FALSE(d->running());
}

TEST_F(StationaryModeTest, AStoreThatIsNotAWholeNumberOfBlocksStreamsWithinItsBuffer)
{
    module("signal = ramp\nclock = virtual");
    streaming({1, 2}, 3000, 1024);
    g->FreqDescR = 1000;
    const auto d = open();
    d->cmdStartStop->click();
    ASSERT_TRUE(d->running());
    // Five blocks of 1024 frames through a buffer of 3000: the blocks wrap in the middle.
    for (int b = 0; b < 5; ++b) feed(1024 * 2);
    d->Timer1_Timer();
    EXPECT_EQ(d->copies(), 1);
    EXPECT_EQ(g->RecordPosition, 3000);
    EXPECT_EQ(g->RecordFrames, 5 * 1024 - 3000);
    d->cmdStartStop->click();
    EXPECT_FALSE(d->running());
}

// A stop leaves the frames measured as the record: those filled while the store had not yet
// filled, else the whole store.
TEST_F(StationaryModeTest, AStopKeepsTheFramesMeasured)
{
    module("signal = ramp\nclock = virtual");
    streaming({1, 2}, 4096, 1024);
    g->FreqDescR = 1000;
    const auto d = open();
    const struct {
        int blocks;
        int32_t held;
    } cases[] = {{2, 2048}, {5, 4096}};
    for (const auto& c : cases) {
        g->DataSave = true;  // no question about the record of the case before
        d->cmdStartStop->click();
        ASSERT_TRUE(d->running());
        for (int b = 0; b < c.blocks; ++b) feed(1024 * 2);
        d->Timer1_Timer();
        d->cmdStartStop->click();
        ASSERT_FALSE(d->running());
        EXPECT_EQ(modMain::FramesHeld(*g), c.held) << c.blocks << " blocks";
        EXPECT_EQ(g->WindowEnd, c.held) << c.blocks << " blocks";
    }
}

}  // namespace runtest
