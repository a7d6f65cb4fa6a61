// Block-by-block viewing of a continuous record through the main window: the block commands,
// the controls they leave, and the shown block (decimation included) compared with an
// independent Python reading of the record.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <algorithm>
#include <functional>
#include <unistd.h>
#include <vector>

#include "QtPrinters.h"
#include "RunFixture.h"
#include "files/FileHooks.h"
#include "files/modFile.h"
#include "model/RunState.h"

using namespace runtest;

namespace {

constexpr int kElementary = modMain::DataNGlobal;

// The record's code of channel index c at frame n.
int16_t code(int c, int64_t n)
{
    return static_cast<int16_t>(((n * 3 + c * 1001) % 15000) - 7500);
}

}  // namespace

class BlockTest : public RunTest {
protected:
    // A continuous record of `frames` frames of channels 2 and 7, written as a recording leaves it.
    void writeRecord(int64_t frames)
    {
        channels({2, 7});
        g->ModeRec = 0;
        g->FreqADC = 20000;
        path = dir + QStringLiteral("/Long.qdl");
        modFile::BuildHeader(*g, modFile::Records());
        ASSERT_TRUE(modFile::SaveHeader(modFile::Records(), path));
        appendFrames(path, frames, [](int64_t n, std::vector<int16_t>& codes) {
            codes.push_back(code(1, n));
            codes.push_back(code(6, n));
        });
    }

    // The shown block compared with the Python reading of the record; "" when they agree.
    std::string shownAgrees(int block, int scale, const QString& channelIndices = QStringLiteral("1,6"))
    {
        return shownBlockAgrees(path, block, scale, channelIndices);
    }

    // A recording to a file of `blocks` blocks of `words` words from the simulated module, ended
    // with F9; `whileMeasuring` looks at the state once the recording runs.
    void recordBlocks(int blocks, uint64_t words, const std::function<void()>& whileMeasuring = {})
    {
        using Phase = modMain::RunState::Phase;
        pressRecord();
        ASSERT_EQ(w->run().phase(), Phase::Measuring) << (boxes.shown.empty() ? "" : boxes.shown[0].text.toStdString());
        if (whileMeasuring) whileMeasuring();
        for (int b = 0; b < blocks; ++b) feed(words);
        tick();
        instantClock();
        pressRecord();
        tick();
        ASSERT_EQ(w->run().phase(), Phase::Idle);
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    }

    void click(const char* item) { w->Click(QString::fromLatin1(item)); }
    QString blockText() const { return w->menus().txtBlock()->text(); }
    QString scaleText() const { return w->menus().txtSolidBlockM()->text(); }
    // "Первый"/"Предыдущий", "Следующий"/"Последний", "Уменьшить"/"Минимальный", "Увеличить"/"Максимальный".
    std::vector<bool> pairs() const
    {
        return {enabled("mnuViewBlockFirst") && enabled("mnuViewBlockPrevious"),
                enabled("mnuViewBlockNext") && enabled("mnuViewBlockLast"),
                enabled("mnuViewBlockMinus") && enabled("mnuViewBlockMin"),
                enabled("mnuViewBlockPlus") && enabled("mnuViewBlockMax")};
    }

    QString path;
};

TEST_F(BlockTest, ThreeBlocksThroughTheCommandsAndTheDecimationAgreeWithPython)
{
    writeRecord(2 * int64_t{kElementary} + 300000);
    g->PathFileData = path;
    ASSERT_TRUE(w->OpenFile());
    ASSERT_EQ(g->SolidBlockN, 3);
    ASSERT_EQ(g->DataN, kElementary);
    EXPECT_EQ(blockText(), QStringLiteral("1 / 3"));
    EXPECT_EQ(scaleText(), QStringLiteral("1:1"));
    EXPECT_EQ(pairs(), (std::vector<bool>{false, true, true, false}));
    EXPECT_FALSE(enabled("mnuFileSave"));

    // A derived channel is switched off by a block read, and the active channel leaves it.
    g->ChannelOn[modMain::ChannelSlot(10)] = 1;
    g->ChannelType[modMain::ChannelSlot(10)] = 13;
    g->ChannelOnN = 3;
    g->ActiveChannel = 10;
    click("mnuViewBlockNext");
    EXPECT_EQ(g->ChannelOn[modMain::ChannelSlot(10)], 0);
    EXPECT_EQ(g->ChannelOnN, 2);
    EXPECT_EQ(g->ActiveChannel, 2);
    EXPECT_EQ(g->ChannelView[modMain::ChannelSlot(2)], 1);
    EXPECT_EQ(blockText(), QStringLiteral("2 / 3"));
    EXPECT_EQ(pairs(), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(shownAgrees(2, 1), "");

    click("mnuViewBlockLast");
    EXPECT_EQ(blockText(), QStringLiteral("3 / 3"));
    EXPECT_EQ(pairs(), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(shownAgrees(3, 1), "");  // the record ends inside it: the rest reads as zeros

    click("mnuViewBlockMin");
    EXPECT_EQ(g->SolidBlockScale, 4);
    EXPECT_EQ(blockText(), QStringLiteral("1 / 1"));
    EXPECT_EQ(scaleText(), QStringLiteral("1:4"));
    EXPECT_EQ(pairs(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(g->FreqDesc, 2500);  // every kept frame stands for four
    EXPECT_EQ(g->FreqDescR, 2500);
    EXPECT_EQ(shownAgrees(1, 4), "");
    // The working copy follows the block.
    EXPECT_DOUBLE_EQ(g->DataSignalFloat[modMain::FrameSlot(1000, 7)], g->DataSignal[modMain::FrameSlot(1000, 7)]);

    click("mnuViewBlockMax");
    EXPECT_EQ(g->SolidBlockScale, 1);
    EXPECT_EQ(blockText(), QStringLiteral("1 / 3"));
    EXPECT_EQ(shownAgrees(1, 1), "");
    EXPECT_TRUE(boxes.shown.empty());
}

// A block that cannot be read (a read failing half-way, the file moved away) leaves the block
// shown before: its codes, its number, its rate and the controls, with the library's message.
TEST_F(BlockTest, ABlockThatCannotBeReadLeavesTheShownBlockAsItWas)
{
    writeRecord(2 * int64_t{kElementary} + 300000);
    g->PathFileData = path;
    ASSERT_TRUE(w->OpenFile());
    click("mnuViewBlockNext");
    ASSERT_EQ(shownAgrees(2, 1), "");
    const std::vector<int16_t> shown(g->DataSignal.data(), g->DataSignal.data() + g->DataN * 32);
    const int32_t freq = g->FreqDesc;

    const struct {
        const char* why;
        const char* item;
        bool removeFile;
        int status;
    } cases[] = {
        {"a read failing half-way through the block", "mnuViewBlockNext", false, 36},
        {"the record moved away", "mnuViewBlockMin", true, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.removeFile) {
            files::setSolidBlockReader({});
            ASSERT_TRUE(QFile::remove(path));
        } else {
            // The library's read, then a device error once half the frames are written.
            files::setSolidBlockReader([](int32_t frameCount, int32_t, int32_t, int32_t, const QByteArray&, int32_t,
                                          const int32_t*, int16_t* frames, int32_t) {
                std::fill(frames, frames + frameCount / 2 * 32, int16_t{1234});
                return int32_t{36};
            });
        }
        boxes.shown.clear();
        click(c.item);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text.toStdString(),
                  (QStringLiteral("Error #%1\r\n").arg(c.status) +
                   (c.status == 36 ? QStringLiteral("Невозможно чтение файла данных!")
                                   : QStringLiteral("Невозможно открыть файл для чтения данных!")))
                      .toStdString());
        EXPECT_EQ(g->SolidBlock, 2);
        EXPECT_EQ(g->SolidBlockScale, 1);
        EXPECT_EQ(g->FreqDesc, freq);
        EXPECT_EQ(g->FreqDescR, freq);
        EXPECT_EQ(blockText(), QStringLiteral("2 / 3"));
        EXPECT_EQ(scaleText(), QStringLiteral("1:1"));
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), g->DataSignal.data())) << "the shown block changed";
        EXPECT_DOUBLE_EQ(g->DataSignalFloat[modMain::FrameSlot(1000, 2)], g->DataSignal[modMain::FrameSlot(1000, 2)]);
    }
    files::setSolidBlockReader({});
}

TEST_F(BlockTest, TwoBlocksHalvedLeaveOneShownBlock)
{
    writeRecord(int64_t{kElementary} + 1000);
    g->PathFileData = path;
    ASSERT_TRUE(w->OpenFile());
    ASSERT_EQ(g->SolidBlockN, 2);
    click("mnuViewBlockMinus");
    EXPECT_EQ(g->SolidBlockScale, 2);
    EXPECT_EQ(blockText(), QStringLiteral("1 / 1"));
    EXPECT_FALSE(enabled("mnuViewBlockNext"));
    EXPECT_FALSE(enabled("mnuViewBlockLast"));
    EXPECT_TRUE(enabled("mnuViewBlockPlus"));
    EXPECT_EQ(shownAgrees(1, 2), "");
}

// A recording longer than an elementary block while the store holds fewer frames: the stop
// takes the blocks from the new file and shows its last one at the record's own geometry.
TEST_F(BlockTest, ARecordingLongerThanABlockShowsItsLastBlockAfterTheStop)
{
    constexpr int32_t kWords = 262144;  // the block of a recording at 200,000 samples a second
    module("signal = ramp\nclock = virtual");
    recording({1}, 200000, QStringLiteral("Long"));
    g->DataN = 4096;
    path = dir + QStringLiteral("/Long.qdl");
    recordBlocks(5, kWords);

    const Oracle o = oracle({QStringLiteral("record"), path, QStringLiteral("0"), QString::number(kWords),
                             QStringLiteral("1402T00000171234"), QStringLiteral("200000"), QStringLiteral("Long")});
    ASSERT_EQ(o.code, 0) << o.err;
    const int frames = std::stoi(o.out);
    ASSERT_GT(frames, kElementary);
    const int32_t blocks = (frames + kElementary - 1) / kElementary;
    EXPECT_EQ(g->SolidBlockN, blocks);
    EXPECT_EQ(g->SolidBlock, blocks);
    EXPECT_EQ(g->SolidBlockScale, 1);
    EXPECT_EQ(g->DataN, kElementary);
    EXPECT_EQ(g->FreqDesc, 200000);
    EXPECT_EQ(blockText(), QString::number(blocks) + QStringLiteral(" / ") + QString::number(blocks));
    EXPECT_TRUE(enabled("mnuViewBlockFirst"));
    EXPECT_FALSE(enabled("mnuViewBlockNext"));
    EXPECT_EQ(shownAgrees(blocks, 1, QStringLiteral("0")), "");
    EXPECT_DOUBLE_EQ(g->DataSignalFloat[modMain::FrameSlot(100, 1)], g->DataSignal[modMain::FrameSlot(100, 1)]);
}

// A recording to a file started while a record is viewed at 1:2 runs at the module's rate for its
// channels: its header, its preview and the last block shown after the stop, not the halved rate of
// the block viewed before.
TEST_F(BlockTest, ARecordingStartedWhileABlockIsViewedAtOneToTwoRunsAtItsOwnRate)
{
    constexpr int32_t kWords = 262144;
    writeRecord(2 * int64_t{kElementary} + 300000);
    g->PathFileData = path;
    ASSERT_TRUE(w->OpenFile());
    click("mnuViewBlockMinus");
    ASSERT_EQ(g->SolidBlockScale, 2);
    ASSERT_EQ(g->FreqDesc, 5000);

    module("signal = ramp\nclock = virtual");
    g->InitDirOpen = dir;
    g->SolidFileName = QStringLiteral("Next");
    g->FreqADC = 200000;
    const QString next = dir + QStringLiteral("/Next.qdl");
    recordBlocks(1, kWords, [&] {
        EXPECT_EQ(g->SolidBlockScale, 1);
        EXPECT_EQ(g->FreqDesc, 100000);
        EXPECT_EQ(g->FreqDescR, 100000);
    });
    const Oracle o = oracle({QStringLiteral("record"), next, QStringLiteral("1,6"), QString::number(kWords),
                             QStringLiteral("1402T00000171234"), QStringLiteral("200000"),
                             QStringLiteral("Next")});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(g->FreqDesc, 100000);
}

// A record cut short after it was opened (another program, a copy still running over it): a block
// the file no longer holds whole is refused as a record cut while it is read is refused, whether
// the file shrank before the command or while the block was read, and the block shown before
// stays: its codes, its number, its scale, its rate and its channels. A block the cut left whole
// is still shown.
TEST_F(BlockTest, ABlockTheCutFileNoLongerHoldsIsRefusedAndTheShownBlockStays)
{
    constexpr int64_t kHeader = 23100, kFrameBytes = 4;
    const int64_t frames = 2 * int64_t{kElementary} + 300000;
    writeRecord(frames);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    g->PathFileData = path;
    ASSERT_TRUE(w->OpenFile());
    click("mnuViewBlockNext");
    ASSERT_EQ(shownAgrees(2, 1), "");
    // A derived channel, active: a refused block leaves it on and active.
    g->ChannelOn[modMain::ChannelSlot(10)] = 1;
    g->ChannelType[modMain::ChannelSlot(10)] = 13;
    g->ChannelView[modMain::ChannelSlot(10)] = 1;
    g->ChannelOnN = 3;
    g->ActiveChannel = 10;
    const std::vector<int16_t> shown(g->DataSignal.data(), g->DataSignal.data() + g->DataN * 32);
    const int32_t freq = g->FreqDesc;

    const struct {
        const char* moment;
        int64_t keep;      // bytes left in the file
        bool duringRead;   // cut while the block is read, else before the command
        const char* item;
        int shownBlock;    // the block shown afterwards (2: refused)
    } cases[] = {
        {"to 0 bytes", 0, false, "mnuViewBlockNext", 2},
        {"to 0 bytes while read", 0, true, "mnuViewBlockPrevious", 2},
        {"inside the header", 10000, true, "mnuViewBlockFirst", 2},
        {"inside the first block", kHeader + kFrameBytes * 500000, false, "mnuViewBlockFirst", 2},
        {"between the first and the second block", kHeader + kFrameBytes * kElementary, true, "mnuViewBlockLast", 2},
        {"inside the last block, the last block", kHeader + kFrameBytes * (2 * int64_t{kElementary} + 1000), true,
         "mnuViewBlockLast", 2},
        {"inside the last block, the whole record", kHeader + kFrameBytes * (2 * int64_t{kElementary} + 1000), false,
         "mnuViewBlockMin", 2},
        // The frames of block 1 are all there: it is the record's, and shown.
        {"inside the last block, the first block", kHeader + kFrameBytes * (2 * int64_t{kElementary} + 1000), true,
         "mnuViewBlockFirst", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(whole), whole.size());
        file.close();
        const auto cut = [this, &c] { ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), c.keep), 0); };
        if (c.duringRead)
            files::setBeforeSamplesRead([&cut](const QString&) { cut(); });
        else
            cut();
        boxes.shown.clear();
        click(c.item);
        files::setBeforeSamplesRead({});

        if (c.shownBlock != 2) {
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
            EXPECT_EQ(blockText(), QStringLiteral("1 / 3"));
            EXPECT_EQ(shownAgrees(1, 1), "");
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Ошибка чтения файла данных:\n") + path);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Открытие"));
        EXPECT_EQ(boxes.shown[0].icon(), platform::MbCritical);
        EXPECT_EQ(g->SolidBlock, 2);
        EXPECT_EQ(g->SolidBlockScale, 1);
        EXPECT_EQ(g->FreqDesc, freq);
        EXPECT_EQ(g->FreqDescR, freq);
        EXPECT_EQ(g->PathFileData, path);
        EXPECT_EQ(blockText(), QStringLiteral("2 / 3"));
        EXPECT_EQ(scaleText(), QStringLiteral("1:1"));
        EXPECT_EQ(pairs(), (std::vector<bool>{true, true, true, false}));
        EXPECT_EQ(g->ChannelOn[modMain::ChannelSlot(10)], 1);
        EXPECT_EQ(g->ChannelOnN, 3);
        EXPECT_EQ(g->ActiveChannel, 10);
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), g->DataSignal.data())) << "the shown block changed";
    }
}
