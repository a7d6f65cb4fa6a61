// The samples of a file reach the sample store only once the whole file has been read. A file
// that another program cuts short after the open has checked its length (a copy still running, a
// share that goes away) is refused with the one message that it could not be read, and the
// record in memory stays exactly as it was, every code of the store included. The frames a read
// is made in are kept from one read to the next: nothing of an earlier read shows in a later one.
#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "FilesTestFixture.h"
#include "StateDump.h"
#include "ToolContext.h"
#include "files/FileHooks.h"
#include "files/FileKinds.h"
#include "model/StateProcedures.h"

using namespace testfiles;

namespace {

int16_t recordCode(int channel, int32_t frame)
{
    return static_cast<int16_t>(1000 * channel + frame % 997);
}

// A record held in memory of the given channels and frames (the codes of recordCode), saved at
// path through a state of its own.
void writeRecord(const QString& path, std::initializer_list<int> channels, int32_t dataN)
{
    auto r = std::make_unique<modMain::GlobalState>();
    modMain::InitData(*r);
    for (int c : channels) {
        r->ChannelOn[modMain::ChannelSlot(c)] = 1;
        for (int32_t fr = 1; fr <= dataN; ++fr)
            r->DataSignal[modMain::FrameSlot(fr, c)] = recordCode(c, fr);
    }
    r->ActiveChannel = *channels.begin();
    r->DataN = dataN;
    r->ModeRec = 2;
    r->FreqDesc = r->FreqDescR = 2000;
    r->Polus = 48;
    r->FreqSety = 50;
    r->PathFileData = path;
    modFile::DataFileRecords f;
    ASSERT_TRUE(modFile::SaveDataFile(*r, f));
}

// A 16-bit WAVE file of the given channels and frames: sample k of the data is waveCode(k).
int16_t waveCode(std::int64_t k)
{
    return static_cast<int16_t>(static_cast<std::uint16_t>(k * 40503u));
}

void writeWave(const QString& path, int channels, std::int64_t frames)
{
    const auto dataSize = static_cast<std::uint32_t>(2 * channels * frames);
    QByteArray bytes(44, '\0');
    const auto put32 = [&bytes](int at, std::uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
    const auto put16 = [&bytes](int at, std::uint16_t v) { std::memcpy(bytes.data() + at, &v, 2); };
    std::memcpy(bytes.data(), "RIFF", 4);
    put32(4, 36 + dataSize);
    std::memcpy(bytes.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, static_cast<std::uint16_t>(channels));
    put32(24, 8000);
    put32(28, 8000 * 2 * static_cast<std::uint32_t>(channels));
    put16(32, static_cast<std::uint16_t>(2 * channels));
    put16(34, 16);
    std::memcpy(bytes.data() + 36, "data", 4);
    put32(40, dataSize);
    for (std::int64_t k = 0; k < channels * frames; ++k) {
        const auto v = static_cast<std::uint16_t>(waveCode(k));
        bytes.append(static_cast<char>(v & 0xFF)).append(static_cast<char>(v >> 8));
    }
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

class StagedReadTest : public DataFileTest {
protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        if (IsSkipped()) return;
        modMain::InitData(*g);
    }
    void TearDown() override
    {
        files::setBeforeSamplesRead({});
        DataFileTest::TearDown();
    }

    // Opens the file through the dispatch of the open command, as the program does.
    bool read(const QString& path)
    {
        g->PathFileData = path;
        ToolContext tool(*g);
        return files::ReadDataFile(tool.ctx, *f);
    }
};

}  // namespace

TEST_F(StagedReadTest, AFileCutWhileItIsReadIsRefusedAndChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> write;
        const char* file;
        std::int64_t keep;  // bytes left in the file, counted from its end when negative
        const char* message;
        const char* title;
        std::function<int16_t(int32_t frame, int channel)> code;  // of the whole file, once read
    };
    const char* dataFile = "Ошибка чтения файла данных:\n";
    const char* anyFile = "Ошибка чтения файла:\n";
    const auto channels = [](std::vector<int> on) {
        return [on](int32_t frame, int channel) {
            return std::find(on.begin(), on.end(), channel) != on.end() ? recordCode(channel, frame) : int16_t{0};
        };
    };
    // 400,000 frames spread over 524,288: frame j takes the file's frame round(r (j - 1)).
    const auto wave = [](int32_t frame, int channel) {
        if (channel > 2) return int16_t{0};
        const auto from = static_cast<std::int64_t>(std::nearbyint(400000.0 / 524288 * (frame - 1)));
        return waveCode(2 * from + channel - 1);
    };
    const std::vector<Case> cases = {
        // A small record is read a stretch at a time.
        {"small record", [](const QString& p) { writeRecord(p, {2, 4}, 1000); }, "small.qdl", 23100 + 100, dataFile,
         "Открытие", channels({2, 4})},
        // A large one is mapped and transposed on a few cores: the cut shows as a bus error in
        // every part (near the start) or in the last part only (near the end).
        {"large record cut near its start", [](const QString& p) { writeRecord(p, {1, 5, 9}, 400000); },
         "large.qdl", 23100 + 20000, dataFile, "Открытие", channels({1, 5, 9})},
        {"large record cut near its end", [](const QString& p) { writeRecord(p, {1, 5, 9}, 400000); },
         "large_end.qdl", -5000, dataFile, "Открытие", channels({1, 5, 9})},
        // A long WAVE file is mapped as well.
        {"WAVE file", [](const QString& p) { writeWave(p, 2, 400000); }, "long.wav", 44 + 300000, anyFile, "Ошибка",
         wave},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + "/" + QString::fromUtf8(c.file);
        c.write(path);
        const std::int64_t length = QFile(path).size();
        const std::int64_t keep = c.keep < 0 ? length + c.keep : c.keep;

        g = std::make_unique<modMain::GlobalState>();
        modMain::InitData(*g);
        ASSERT_TRUE(openFixture("current_two_channels.qdl"));
        // Codes beyond the record too: a refused file leaves every code of the store.
        for (std::size_t i = static_cast<std::size_t>(g->DataN) * 32; i < 600000 * 32; i += 7)
            g->DataSignal[i] = static_cast<int16_t>(i);
        const std::vector<int16_t> store(g->DataSignal.begin(), g->DataSignal.end());
        const QJsonObject before = dumpState(*g, *f);
        const QByteArray settingsBefore = settingsBytes();
        sink.shown.clear();

        files::setBeforeSamplesRead([&](const QString& reading) {
            ASSERT_EQ(reading, path);
            ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), keep), 0);
        });
        EXPECT_FALSE(read(path));

        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].text, QString::fromUtf8(c.message) + path);
        EXPECT_EQ(sink.shown[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(sink.shown[0].icon(), platform::MbCritical);
        EXPECT_EQ(dumpState(*g, *f), before);
        EXPECT_EQ(settingsBytes(), settingsBefore);
        EXPECT_TRUE(std::equal(store.begin(), store.end(), g->DataSignal.begin())) << "the sample store changed";
        EXPECT_FALSE(hooks.warning) << "the reading notice outlives the refusal";

        // The same file whole opens with its own samples, every slot of every frame (the
        // frames of the refused read are where this read is made).
        files::setBeforeSamplesRead({});
        c.write(path);
        ASSERT_TRUE(read(path));
        for (int32_t fr = 1; fr <= g->DataN; ++fr)
            for (int ch = 1; ch <= 32; ++ch)
                ASSERT_EQ(g->DataSignal[modMain::FrameSlot(fr, ch)], c.code(fr, ch)) << fr << " " << ch;
    }
}

// A continuous record's block read fills the slots of its switched-on channels only: the others
// hold no codes of a record read before, though the frames it is read into held one.
TEST_F(StagedReadTest, NoCodeOfAnEarlierReadShowsInALaterRecord)
{
    const QString all = dir + "/all.qdl";
    writeRecord(all, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                      28, 29, 30, 31, 32},
                2048);
    // Twice: the frames read into are then those of the first read.
    ASSERT_TRUE(read(all));
    ASSERT_TRUE(read(all));
    ASSERT_TRUE(openFixture("solid20.qdl"));  // channels 4 and 9, 1000 frames (f, -f)
    ASSERT_EQ(g->DataN, 1024);
    for (int32_t fr = 1; fr <= g->DataN; ++fr)
        for (int ch = 1; ch <= 32; ++ch) {
            const int16_t want = fr > 1000 ? 0 : ch == 4 ? fr - 1 : ch == 9 ? -(fr - 1) : 0;
            ASSERT_EQ(g->DataSignal[modMain::FrameSlot(fr, ch)], want) << fr << " " << ch;
        }
}
