// The measurement run through the main window, the real library and the simulated E14-140 on
// its virtual clock: every count below is exact, except where the clock is kept running
// (RunningClock) so that the module delivers while a recording stops.
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "E140Simulator.h"
#include "Names.h"
#include "QtPrinters.h"
#include "RunFixture.h"
#include "files/modFile.h"
#include "mainwin/EndRequests.h"
#include "mainwin/MainTimer.h"
#include "mainwin/TrayIcon.h"
#include "model/ModuleGate.h"
#include "model/RunState.h"
#include "model/StateProcedures.h"
#include "model/modDisplayState.h"
#include "model/modStart.h"
#include "signal/PanelBar.h"
#include "signal/frmViewSignal.h"

using namespace runtest;
using Phase = modMain::RunState::Phase;

namespace {

const QString kSerial = QStringLiteral("1402T00000171234");  // the simulated module's

int16_t ramp(int channelIndex, int64_t frame)
{
    return static_cast<int16_t>(((frame + 512 * channelIndex) % 16384) - 8192);
}

int16_t sample(const modMain::GlobalState& g, int frame, int channel)
{
    return g.DataSignal[modMain::FrameSlot(frame, channel)];
}

QString caption(frmMain& w)
{
    return w.menus().action(QStringLiteral("mnuFileRecord"))->text();
}

// The module's virtual clock kept running by a thread of its own, ten times as fast as the wall
// clock: the module delivers while a recording writes its blocks and while it stops, as a real
// one does.
class RunningClock {
public:
    RunningClock()
        : thread_([this] {
              auto last = std::chrono::steady_clock::now();
              while (!done_) {
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
                  const auto now = std::chrono::steady_clock::now();
                  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
                  last = now;
                  E140SimAdvanceMicroseconds(static_cast<uint64_t>(us) * 10);
              }
          })
    {
    }
    ~RunningClock()
    {
        done_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// With the clock running, a reader the machine starves for a moment would let the module's
// FIFO run over and the record lose words; these tests are about what a recording holds, not
// about the machine's speed, so their module has room for any such pause.
constexpr const char* kRunningRamp = "signal = ramp\nclock = virtual\nfifo_words = 268435456";

}  // namespace

TEST_F(RunTest, WithoutAModuleMessageOneAndTheButtonStaysReleased)
{
    module("attached = no");
    channels({1, 2});
    pressRecord();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, modText::TextMessage(1));
    EXPECT_EQ(boxes.shown[0].title, modText::TextMessage(5));
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbExclamation);
    EXPECT_EQ(w->run().phase(), Phase::Idle);
    EXPECT_FALSE(checked("mnuFileRecord"));
    EXPECT_FALSE(w->TimerRecord->running());
    EXPECT_EQ(caption(*w), QStringLiteral("Пуск измерений"));
    EXPECT_EQ(remarkClears, 0);
    EXPECT_EQ(g->MeasureOn, 0);
}

TEST_F(RunTest, StreamingStartsCopiesAndStopsInTheNextTick)
{
    module("signal = ramp\nclock = virtual");
    streaming({1, 2, 3, 4}, 4096, 1024);
    g->FreqDescR = 1000;
    store->writeText(QStringLiteral("Channel"), QStringLiteral("Ch1Parameter1"), QStringLiteral("12,5"));
    store->writeText(QStringLiteral("Channel"), QStringLiteral("Ch32Parameter4"), QStringLiteral("1"));
    g->CutTurnN = 31;  // a cut of the record in memory before
    g->FreqRotorText = QStringLiteral("150 об/мин; 2,5 Гц; 120 % ");  // and its speed

    pressRecord();
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(g->CutTurnN, 0);  // the new record is not cut: its protocols take NumberRotorRecord
    EXPECT_EQ(g->FreqRotorText, QString()) << "the copies print the speed of the record before";
    EXPECT_EQ(w->run().phase(), Phase::Measuring);
    EXPECT_TRUE(w->IsMeasuring());
    EXPECT_TRUE(checked("mnuFileRecord"));
    EXPECT_EQ(caption(*w), QStringLiteral("Останов измерений"));
    EXPECT_EQ(w->TimerRecord->interval(), 1);
    EXPECT_EQ(w->TimerIcon->interval(), 100);
    EXPECT_EQ(g->FreqDescR, 1000);
    EXPECT_EQ(g->FreqDesc, g->FreqDescR);
    EXPECT_DOUBLE_EQ(g->StepDesc, 1000.0 / 4096);
    EXPECT_EQ(g->MeasureOn, 1);
    EXPECT_EQ(g->ModuleSerialNumber, kSerial);
    EXPECT_EQ(remarkClears, 1);
    EXPECT_FALSE(enabled("mnuFileOpen"));  // the measuring lock
    EXPECT_EQ(settingsCheck({QStringLiteral("Config/Record=1")}), "");
    const double started = g->DateTimeRecord;

    // No new frames: the tick copies nothing and recomputes nothing.
    tick();
    EXPECT_EQ(run->counters().copies, 0);
    // Six blocks of 1024 frames into a buffer of 4096: 2048 frames scroll out.
    for (int b = 0; b < 6; ++b) feed(1024 * 4);
    tick();
    EXPECT_EQ(run->counters().copies, 1);
    EXPECT_EQ(g->RecordPosition, 4096);
    EXPECT_EQ(g->RecordFrames, 2048);
    for (int c = 1; c <= 4; ++c)
        for (int f = 1; f <= 4096; f += 37) ASSERT_EQ(sample(*g, f, c), ramp(c - 1, 2048 + f - 1)) << c << " " << f;

    // The second press asks for the stop: the command waits for the next tick.
    pressRecord();
    EXPECT_EQ(w->run().phase(), Phase::Stopping);
    EXPECT_FALSE(enabled("mnuFileRecord"));
    EXPECT_TRUE(w->TimerRecord->running());
    tick();
    EXPECT_EQ(w->run().phase(), Phase::Idle);
    EXPECT_FALSE(checked("mnuFileRecord"));
    EXPECT_TRUE(enabled("mnuFileRecord"));
    EXPECT_TRUE(enabled("mnuFileOpen"));
    EXPECT_EQ(caption(*w), QStringLiteral("Пуск измерений"));
    EXPECT_FALSE(w->TimerRecord->running());
    EXPECT_FALSE(w->TimerIcon->running());
    EXPECT_EQ(w->trayIcon().image(), 1);
    EXPECT_EQ(g->MeasureOn, 0);
    EXPECT_FALSE(g->DataSave);
    EXPECT_EQ(g->RecordFrames, 0);
    EXPECT_EQ(g->RecordPosition, 0);
    EXPECT_EQ(g->BlockSizeFFT, g->BlockSizeFFTa);
    // The record's time is that of its first frame in memory.
    EXPECT_NEAR(g->DateTimeRecord, started + 2048.0 / 1000.0 / 86400.0, 1e-9);
    EXPECT_DOUBLE_EQ(g->DataSignalFloat[modMain::FrameSlot(100, 3)], sample(*g, 100, 3));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(E140SimOpenInstances(), 0);
    EXPECT_EQ(settingsCheck({QStringLiteral("Config/Record=0"), QStringLiteral("!Channel/Ch1Parameter1"),
                             QStringLiteral("!Channel/Ch32Parameter4")}),
              "");
}

// With the runout filter switched on, the stop low-passes the runout channels once (and only
// them); the working copy follows.
TEST_F(RunTest, TheStopFiltersTheRunoutChannelsOnce)
{
    module("signal = ramp\nclock = virtual");
    streaming({1, 2}, 2048, 512);
    g->ChannelType[modMain::ChannelSlot(1)] = 0;  // a runout sensor
    g->FreqDescR = 1000;
    g->StatusFilterBienie = true;
    pressRecord();
    ASSERT_EQ(w->run().phase(), Phase::Measuring);
    for (int b = 0; b < 4; ++b) feed(512 * 2);
    pressRecord();
    tick();
    ASSERT_EQ(w->run().phase(), Phase::Idle);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(g->WarningOpen);  // the notice has gone again
    int changed = 0;
    for (int f = 1; f <= 2048; ++f) {
        ASSERT_EQ(sample(*g, f, 2), ramp(1, f - 1)) << f;
        changed += sample(*g, f, 1) != ramp(0, f - 1);
        ASSERT_DOUBLE_EQ(g->DataSignalFloat[modMain::FrameSlot(f, 1)], sample(*g, f, 1)) << f;
    }
    EXPECT_GT(changed, 0);
}

TEST_F(RunTest, UnsavedDataAnsweredNoReturnsToIdleBeforeAnythingStarts)
{
    module("signal = ramp\nclock = virtual");
    channels({1});
    g->ModeRec = 1;
    g->DataSave = false;
    g->ReminderFileSave = true;
    w->events().notifySamplesReplaced();  // a record of its own in memory
    boxes.answers = {platform::MrNo};
    pressRecord();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, modText::TextMessage(6));
    EXPECT_EQ(w->run().phase(), Phase::Idle);
    EXPECT_FALSE(checked("mnuFileRecord"));
    EXPECT_EQ(g->MeasureOn, 0);
    EXPECT_EQ(remarkClears, 0);
    EXPECT_EQ(E140SimAdcRunning(), 0);
}

TEST_F(RunTest, AFailingStopIsShownAndTheRunStillEndsIdle)
{
    module("signal = ramp\nclock = virtual");
    E140SimFailStep(E140StepRelease, 2);  // the revision query releases first, the stop next
    streaming({1, 2}, 2048, 512);
    pressRecord();
    ASSERT_EQ(w->run().phase(), Phase::Measuring);
    pressRecord();
    tick();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Ошибка: 12"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Quandrell"));
    EXPECT_EQ(boxes.shown[0].icon(), platform::MbCritical);
    EXPECT_EQ(w->run().phase(), Phase::Idle);
    EXPECT_TRUE(enabled("mnuFileRecord"));
}

TEST_F(RunTest, RecordingToAFileWritesTheHeaderAndTheFramesAndShowsTheLastBlock)
{
    module("signal = ramp\nclock = virtual");
    recording({1, 2, 5}, 3000, QStringLiteral(" Test "));  // blocks of 4096 words, 4095 in whole frames
    g->DataN = 1024;  // the record is longer than this: its own geometry decides what is shown
    g->InitDirOpen = dir + QStringLiteral("/old.qdl");  // a stale file path: its folder
    g->ModuleSerialNumber = QStringLiteral("from an old file");
    const QString path = dir + QStringLiteral("/Test.qdl");

    pressRecord();
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    ASSERT_EQ(w->run().phase(), Phase::Measuring);
    EXPECT_EQ(g->PathFileData, path);
    EXPECT_EQ(g->ModuleSerialNumber, kSerial);
    EXPECT_TRUE(g->StatusFileRecordOpen);
    EXPECT_TRUE(enabled("mnuViewStatusFile"));
    for (int b = 0; b < 3; ++b) feed(4095);
    tick();
    EXPECT_EQ(g->SolidBlockN, 1);  // the preview's first sweep
    EXPECT_EQ(w->menus().txtBlock()->text(), QStringLiteral("1"));

    instantClock();  // the outstanding request completes at once
    pressRecord();
    tick();
    ASSERT_EQ(w->run().phase(), Phase::Idle);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    EXPECT_FALSE(g->StatusFileRecordOpen);
    EXPECT_FALSE(enabled("mnuViewStatusFile"));
    EXPECT_EQ(settingsCheck({QStringLiteral("Config/Record=0")}), "");

    const Oracle o = oracle({QStringLiteral("record"), path, QStringLiteral("0,1,4"), QStringLiteral("4095"), kSerial,
                             QStringLiteral("3000"), QStringLiteral(" Test ")});
    ASSERT_EQ(o.code, 0) << o.err;
    const int frames = std::stoi(o.out);
    ASSERT_GE(frames, 4 * 4095 / 3);  // the three blocks fed and the one outstanding at the stop

    // The last block of the new record, at the record's own geometry. The module delivers at
    // once from the stop's click on, so a machine that is slow to take the stop may let the
    // recording run on past a block: the record's length in its file decides.
    const int32_t blocks = (frames + modMain::DataNGlobal - 1) / modMain::DataNGlobal;
    EXPECT_EQ(g->SolidBlockN, blocks);
    EXPECT_EQ(g->SolidBlock, blocks);
    EXPECT_EQ(g->SolidBlockScale, 1);
    int32_t dataN = 1;
    while (dataN <= frames && dataN < modMain::DataNGlobal) dataN *= 2;
    EXPECT_EQ(g->DataN, dataN);
    EXPECT_EQ(g->FreqDesc, 1000);
    const int64_t before = static_cast<int64_t>(blocks - 1) * modMain::DataNGlobal;  // frames of the blocks before
    const int held = static_cast<int>(frames - before);
    const int channelOf[3] = {1, 2, 5};
    for (int i = 0; i < 3; ++i) {
        const int c = channelOf[i];
        for (int f = 1; f <= held; f += 7)
            ASSERT_EQ(sample(*g, f, c), ramp(c - 1, before + f - 1)) << c << " " << f;
        // Past the record (held + 1 may be a part frame).
        if (held + 2 <= g->DataN) EXPECT_EQ(sample(*g, held + 2, c), 0);
        EXPECT_DOUBLE_EQ(g->DataSignalFloat[modMain::FrameSlot(held, c)], sample(*g, held, c));
    }
    EXPECT_EQ(g->ModeRec, 0);
    EXPECT_FALSE(enabled("mnuFileSave"));  // a continuous record is on disk already
    EXPECT_EQ(E140SimOpenInstances(), 0);
}

// F9 pressed six times in one session, then a measurement into memory: every record file
// holds only its own frames (an independent reader finds each channel's ramp in its own column
// from the file's first frame), and so does the memory.
TEST_F(RunTest, ThreeRecordingsInASessionHoldOnlyTheirOwnFramesAndSoDoesTheMemoryAfterThem)
{
    module(kRunningRamp);
    RunningClock clock;
    const auto tickUntil = [this](auto done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 5 * 60 * 1000) {  // only a hang
            tick();
            std::this_thread::yield();
        }
        return done();
    };
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("recording " + std::to_string(n));
        const QString name = QStringLiteral("Session%1").arg(n);
        recording({1, 4, 8}, 4095, name);  // blocks of 4096 words, 4095 in whole frames
        const int64_t copies = run->counters().copies;
        pressRecord();
        ASSERT_EQ(w->run().phase(), Phase::Measuring) << (boxes.shown.empty() ? "" : boxes.shown[0].text.toStdString());
        ASSERT_TRUE(tickUntil([&] { return run->counters().copies >= copies + 2; }));
        pressRecord();
        tick();
        ASSERT_EQ(w->run().phase(), Phase::Idle);
        ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
        const Oracle o = oracle({QStringLiteral("record"), dir + QLatin1Char('/') + name + QStringLiteral(".qdl"),
                                 QStringLiteral("0,3,7"), QStringLiteral("4095"), kSerial, QStringLiteral("4095"), name});
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(E140SimFifoOverflows(), 0u);
    }

    streaming({1, 4, 8}, 65536, 1024);
    g->FreqDescR = 1365;
    const int64_t copies = run->counters().copies;
    pressRecord();
    ASSERT_EQ(w->run().phase(), Phase::Measuring);
    ASSERT_TRUE(tickUntil([&] { return run->counters().copies > copies && g->RecordPosition >= 2048; }));
    for (int c : {1, 4, 8})
        for (int f = 1; f <= g->RecordPosition; ++f)
            ASSERT_EQ(sample(*g, f, c), ramp(c - 1, int64_t{g->RecordFrames} + f - 1)) << c << " " << f;
    pressRecord();
    tick();
    EXPECT_EQ(w->run().phase(), Phase::Idle);
    EXPECT_TRUE(boxes.shown.empty());
}

// A record longer than the 32,768 frames the store held before: after the stop the signal
// window shows the whole new record, its visible window and information bar as after an open
// of the same file, not the window it had while measuring.
TEST_F(RunTest, AfterARecordingTheSignalWindowShowsTheWholeRecordAsAnOpenDoes)
{
    module(kRunningRamp);
    recording({1, 2}, 4000, QStringLiteral("Whole"));  // blocks of 4096 words, 2048 frames
    g->DataN = 32768;
    w->launchWindow(names::frmViewSignal);
    // The signal window on the screen (an open makes it anew): its window and information bar.
    struct Shown {
        int32_t begin, end;
        QString n, window;
    };
    const auto shown = [this] {
        auto* view = dynamic_cast<signalview::frmViewSignal*>(w->context().views.get(modMain::ViewKind::Signal));
        if (!view) return Shown{};
        if (view->width() != 600) {
            view->resize(600, 500);
            view->FormResize();
        }
        view->flushBuild();
        const auto panel = [view](const char* key) { return view->StatusBar1().panel(QString::fromLatin1(key))->text(); };
        return Shown{g->WindowBegin, g->WindowEnd, panel("SignalDataN"), panel("Window")};
    };
    // The empty store of the start: no frame count.
    ASSERT_EQ(shown().n, QStringLiteral("N: - "));

    pressRecord();
    ASSERT_EQ(w->run().phase(), Phase::Measuring) << (boxes.shown.empty() ? "" : boxes.shown[0].text.toStdString());
    for (int b = 0; b < 20; ++b) feed(4096);
    tick();
    {
        // The module goes on delivering until the stop has written the last block.
        RunningClock clock;
        pressRecord();
        tick();
    }
    ASSERT_EQ(w->run().phase(), Phase::Idle);
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    const qint64 frames = (QFile(g->PathFileData).size() - modFile::Records().HeaderSize) / 4;
    ASSERT_GT(frames, 32768);
    ASSERT_LT(frames, 65536);  // some 22 blocks of 2048 frames: one elementary block
    ASSERT_EQ(g->DataN, 65536);
    // The record's frames, and none of the store's frames after them.
    const Shown afterStop = shown();
    EXPECT_EQ(afterStop.begin, 1);
    EXPECT_EQ(afterStop.end, frames);
    EXPECT_EQ(afterStop.n, QStringLiteral("N: %1 ").arg(frames));
    EXPECT_EQ(afterStop.window, QStringLiteral("W: ") + modMain::OutTimeSample(*g, 1, true) + QStringLiteral(" - ") +
                                    modMain::OutTimeSample(*g, static_cast<int32_t>(frames), true) + QLatin1Char(' '));

    // The same file opened: the same window.
    ASSERT_TRUE(w->OpenFile());
    EXPECT_EQ(g->DataN, 65536);
    const Shown afterOpen = shown();
    EXPECT_EQ(afterOpen.begin, afterStop.begin);
    EXPECT_EQ(afterOpen.end, afterStop.end);
    EXPECT_EQ(afterOpen.n, afterStop.n);
    EXPECT_EQ(afterOpen.window, afterStop.window);
}

TEST_F(RunTest, ARecordingThatEndsByItselfStopsInTheTickAndReportsTheThreadCode)
{
    module("signal = ramp\nclock = virtual");
    // The start places (and cancels) a request that takes what the module still held, then
    // the first two; the request after the first block is refused.
    E140SimFailStep(E140StepReadRefused, 4);
    recording({1, 2}, 2000, QStringLiteral("Short"));  // blocks of 2048 words
    pressRecord();
    ASSERT_EQ(w->run().phase(), Phase::Measuring);
    ASSERT_EQ(E140SimWaitBlocked(300000), 1);
    E140SimAdvanceWords(2048);
    QElapsedTimer waited;
    waited.start();
    while (w->run().phase() != Phase::Idle && waited.elapsed() < 5 * 60 * 1000) {  // only a hang
        tick();
        std::this_thread::yield();
    }
    ASSERT_EQ(w->run().phase(), Phase::Idle);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Ошибка: 29"));  // 27 + a refused request
    EXPECT_EQ(QFile(dir + QStringLiteral("/Short.qdl")).size(), modFile::Records().HeaderSize + 2 * 2048);
    EXPECT_EQ(g->DataN, 2048);  // 1024 frames: the power of two above
    EXPECT_EQ(sample(*g, 1024, 2), ramp(1, 1023));
}

TEST_F(RunTest, AnExistingRecordAnsweredCancelIsLeftUntouched)
{
    module("signal = ramp\nclock = virtual");
    recording({1}, 32000, QStringLiteral("Test"));
    const QString path = dir + QStringLiteral("/Test.qdl");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    boxes.answers = {platform::MrCancel};
    pressRecord();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, modText::TextMessage(9) + path + modText::TextMessage(10));
    EXPECT_EQ(boxes.shown[0].buttons(), platform::MbOkCancel);
    EXPECT_EQ(w->run().phase(), Phase::Idle);
    EXPECT_FALSE(checked("mnuFileRecord"));
    EXPECT_TRUE(enabled("mnuFileOpen"));
    EXPECT_EQ(remarkClears, 0);
    EXPECT_EQ(g->PathFileData, QStringLiteral("/data/earlier.qdl"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
    EXPECT_EQ(E140SimOpenInstances(), 0);
}

TEST_F(RunTest, RefusedRecordNamesAndAFailedHeaderWriteReturnToIdle)
{
    module("signal = ramp\nclock = virtual");
    recording({1}, 32000, QString());
    const double before = g->DateTimeRecord;
    // A name that is no file name.
    g->SolidFileName = QStringLiteral("a/b");
    pressRecord();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("a/b")));
    EXPECT_EQ(w->run().phase(), Phase::Idle);
    // The header cannot be written (the name leads nowhere): reported by the write, and nothing
    // of the start stays.
    g->SolidFileName = QStringLiteral("Dangling");
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/missing/x.qdl"), dir + QStringLiteral("/Dangling.qdl")));
    pressRecord();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(w->run().phase(), Phase::Idle);
    EXPECT_FALSE(checked("mnuFileRecord"));
    EXPECT_EQ(g->PathFileData, QStringLiteral("/data/earlier.qdl"));
    EXPECT_EQ(g->DateTimeRecord, before);
    EXPECT_EQ(g->MeasureOn, 0);
    EXPECT_EQ(remarkClears, 0);
    EXPECT_EQ(E140SimAdcRunning(), 0);
}

TEST_F(RunTest, AutomaticStartRetriesEverySecondTenTimesAtMost)
{
    module("attached = no");
    channels({1});
    // Each fire of the timer is one second of its clock.
    g->AutoRecordStart = true;
    g->AutoRecordTries = 0;
    w->TimerRunAutoRecord->setInterval(1000);
    for (int t = 1; t <= 12; ++t) {
        w->TimerRunAutoRecord->fire();
        EXPECT_EQ(w->TimerRunAutoRecord->interval(), t < 10 ? 1000 : 0) << "tick " << t;
    }
    EXPECT_EQ(g->AutoRecordTries, 10);
    ASSERT_EQ(boxes.shown.size(), 10u);
    for (const platform::MessageRequest& r : boxes.shown) EXPECT_EQ(r.text, modText::TextMessage(1));

    // Without the countdown's confirmation the timer only counts its ten ticks.
    boxes.shown.clear();
    g->AutoRecordStart = false;
    g->AutoRecordTries = 0;
    w->TimerRunAutoRecord->setInterval(1000);
    for (int t = 1; t <= 10; ++t) w->TimerRunAutoRecord->fire();
    EXPECT_EQ(g->AutoRecordTries, 10);
    EXPECT_EQ(w->TimerRunAutoRecord->interval(), 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(w->run().phase(), Phase::Idle);

    // With the module a tick starts the measurement, which ends the retries.
    module("signal = ramp\nclock = virtual");
    g->AutoRecordStart = true;
    g->AutoRecordTries = 0;
    streaming({1}, 2048, 512);
    w->TimerRunAutoRecord->setInterval(1000);
    w->TimerRunAutoRecord->fire();
    EXPECT_EQ(w->run().phase(), Phase::Measuring);
    EXPECT_EQ(w->TimerRunAutoRecord->interval(), 0);
    EXPECT_EQ(g->AutoRecordTries, 1);
    pressRecord();
    tick();
    EXPECT_EQ(w->run().phase(), Phase::Idle);
}

// A set-up dialog's one-shot read holds the module behind its modal wait; the automatic start
// ticks meanwhile and F9 arrives: neither touches the module until the read has ended, and a
// read asked for while measuring is refused.
TEST_F(RunTest, NoStartWhileAOneShotReadHoldsTheModule)
{
    module("signal = ramp\nclock = virtual");
    streaming({1, 2}, 2048, 512);
    g->AutoRecordStart = true;
    g->AutoRecordTries = 0;
    w->TimerRunAutoRecord->setInterval(1000);
    std::atomic<bool> release{false};
    bool busy = false;
    Phase during = Phase::Measuring;
    int adcDuring = -1;
    QTimer::singleShot(0, [&] {
        busy = modMain::ModuleGate::busy();
        w->TimerRunAutoRecord->fire();
        pressRecord();
        during = w->run().phase();
        adcDuring = E140SimAdcRunning();
        release = true;
    });
    const auto status = modMain::ModuleGate::RunBlocking(w->context(), modMain::ModuleGate::ReadingText(), [&release] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);  // only a hang
        while (!release && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(busy);
    EXPECT_EQ(during, Phase::Idle);
    EXPECT_EQ(adcDuring, 0);
    EXPECT_FALSE(checked("mnuFileRecord"));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(g->AutoRecordTries, 1);  // the tick counted as a try
    EXPECT_EQ(w->TimerRunAutoRecord->interval(), 1000);

    // The read over, the next second's tick starts; a read is then refused.
    w->TimerRunAutoRecord->fire();
    ASSERT_EQ(w->run().phase(), Phase::Measuring);
    bool ran = false;
    EXPECT_FALSE(modMain::ModuleGate::RunBlocking(w->context(), QStringLiteral("x"), [&ran] { return ran = true, 0; }));
    EXPECT_FALSE(ran);
    pressRecord();
    tick();
    EXPECT_EQ(w->run().phase(), Phase::Idle);
}

TEST_F(RunTest, TheIconCyclesWhileMeasuringAndRestsAfter)
{
    module("signal = ramp\nclock = virtual");
    streaming({1}, 2048, 512);
    w->TimerIcon->fire();  // stopped: nothing
    EXPECT_EQ(w->trayIcon().image(), 1);
    pressRecord();
    ASSERT_EQ(w->run().phase(), Phase::Measuring);
    std::vector<int> images;
    for (int i = 0; i < 16; ++i) {
        w->TimerIcon->fire();
        images.push_back(w->trayIcon().image());
    }
    const std::vector<int> want{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 2, 3};
    EXPECT_EQ(images, want);
    pressRecord();
    tick();
    EXPECT_EQ(w->trayIcon().image(), 1);
    w->TimerIcon->fire();
    EXPECT_EQ(w->trayIcon().image(), 1);
    EXPECT_FALSE(mainwin::TrayIcon::Image(1).isNull());
    EXPECT_NE(mainwin::TrayIcon::Image(1).pixmap(32).toImage(), mainwin::TrayIcon::Image(2).pixmap(32).toImage());
}

TEST_F(RunTest, CopiesAndRecomputesWaitForTheRefreshIntervalButNotTheStop)
{
    module("signal = ramp\nclock = virtual");
    streaming({1, 2}, 2048, 512);
    run->setRefreshInterval(3600 * 1000);
    pressRecord();
    ASSERT_EQ(w->run().phase(), Phase::Measuring);
    feed(512 * 2);
    tick();
    EXPECT_EQ(run->counters().copies, 1);
    EXPECT_EQ(run->counters().recomputes, 1);
    feed(512 * 2);
    tick();  // within the interval: the new block waits
    EXPECT_EQ(run->counters().copies, 1);
    EXPECT_EQ(g->RecordPosition, 512);
    pressRecord();
    tick();  // the stop takes the newest frames whatever the interval
    EXPECT_EQ(run->counters().copies, 2);
    EXPECT_EQ(run->counters().framesDelivered, 1024);
    EXPECT_EQ(sample(*g, 1024, 2), ramp(1, 1023));
    EXPECT_EQ(w->run().phase(), Phase::Idle);
}

TEST_F(RunTest, AnEndRequestWhileMeasuringStopsTheMeasurementAndCloses)
{
    module("signal = ramp\nclock = virtual");
    streaming({1, 2}, 2048, 512);
    w->show();
    pressRecord();
    ASSERT_EQ(w->run().phase(), Phase::Measuring);
    feed(512 * 2);
    mainwin::CloseOnRequest(*w);
    EXPECT_EQ(w->run().phase(), Phase::Idle);
    EXPECT_EQ(sample(*g, 512, 2), ramp(1, 511));  // what was recorded is kept
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(E140SimOpenInstances(), 0);
}

TEST_F(RunTest, AClickOnTheIconOpensTheAboutWindowAndARightClickTheFileMenu)
{
    w->show();
    emit w->trayIcon().leftClicked();
    QWidget* about = w->findChild<QWidget*>(QStringLiteral("frmAbout"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    about->close();
    QMenu* file = w->menus().menu(QStringLiteral("mnuFile"));
    emit w->trayIcon().rightClicked();
    EXPECT_TRUE(file->isVisible());
    file->hide();
}
