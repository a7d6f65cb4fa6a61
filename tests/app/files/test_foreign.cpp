// The readers of .mmk, .ddi and WAVE files, the dispatch by the path's ending, and the WAVE
// writers: refusals, the read before the cut to revolutions, and what the writers leave on disk.
// The full reads (with the cut) are compared with the independent format module by
// check_foreign.py.
#include <QFile>
#include <QProcess>

#include <algorithm>

#include "FilesTestFixture.h"
#include "StateDump.h"
#include "TestSupport.h"
#include "ToolContext.h"
#include "files/FileKinds.h"
#include "files/modFileWave.h"
#include "model/StateProcedures.h"
#include "model/modStart.h"
#include "text/DateTime.h"

using namespace testfiles;

namespace {

class ForeignFileTest : public DataFileTest {
protected:
    static void SetUpTestSuite()
    {
        DataFileTest::SetUpTestSuite();
        if (!foreignDir().isEmpty()) return;
        const QString out = QString::fromStdString(testsupport::makeTempDir());
        const QString script = QString::fromStdString(testsupport::sourceDir()) + "/tests/app/files/foreignformat.py";
        if (QProcess::execute(QStringLiteral("python3"), {script, QStringLiteral("fixtures"), out}) == 0)
            foreignDir() = out;
    }

    void SetUp() override
    {
        DataFileTest::SetUp();
        if (foreignDir().isEmpty()) GTEST_SKIP() << "python3 is needed for the foreign fixtures";
        modMain::InitData(*g);
        // A level no code reaches: no marker pulse, so the record stays as the reader left it.
        g->OtmetchickAuto = 0;
        g->OtmetchickLevel = 30000;
        g->OtmetchickDirect = 1;
    }

    bool read(const char* name)
    {
        g->PathFileData = foreign(name);
        ToolContext tool(*g);
        return files::ReadDataFile(tool.ctx, *f);
    }
    static QString foreign(const char* name) { return foreignDir() + "/" + QString::fromUtf8(name); }
    int16_t code(int32_t frame, int channel) const { return g->DataSignal[modMain::FrameSlot(frame, channel)]; }

private:
    static QString& foreignDir()
    {
        static QString d;
        return d;
    }
};

}  // namespace

TEST(FileKinds, TheLastThreeLettersInLowerCaseChooseTheReader)
{
    using files::FileKind;
    const struct {
        const char* path;
        FileKind kind;
    } cases[] = {
        {"/d/x.qdl", FileKind::Qdl}, {"/d/x.QDL", FileKind::Qdl},     {"/d/a.mmk", FileKind::Mmk},
        {"/d/a.DdI", FileKind::Ddi}, {"/d/a.wav", FileKind::Wav},     {"/d/a.WAV", FileKind::Wav},
        {"/d/a.txt", FileKind::Unknown}, {"/d/a.wave", FileKind::Unknown}, {"qd", FileKind::Unknown},
        {"", FileKind::Unknown},     {"xqdl", FileKind::Qdl},
    };
    for (const auto& c : cases) EXPECT_EQ(files::FileKindOf(QString::fromUtf8(c.path)), c.kind) << c.path;
}

TEST_F(ForeignFileTest, RefusedFileGivesOneMessageAndChangesNeitherStateNorSettings)
{
    struct Case {
        const char* file;
        const char* message;  // a part of the text shown
        const char* title;
    };
    const char* open = "Открытие";
    const char* error = "Ошибка";
    const Case cases[] = {
        {"channel0.mmk", "недопустимый номер канала (0)", open},
        {"channel33.mmk", "недопустимый номер канала (33)", open},
        {"n0.mmk", "недопустимое число отсчетов канала (0)", open},
        {"blocks_past_end.mmk", "файл короче", open},
        {"n_past_end.mmk", "файл короче", open},
        {"no_block.mmk", "нет ни одного канала", open},
        {"rotation0.mmk", "частота вращения (0 Гц)", open},
        {"revolutions0.mmk", "число оборотов записи (0)", open},
        {"nan_factor.mmk", "недопустимый коэффициент канала 1", open},
        {"short_head.mmk", "заголовок неполон (1000 байт вместо 1417)", open},
        {"divisor0.ddi", "недопустимый делитель канала 1", open},
        {"speed0.ddi", "номинальная частота вращения (0 об/мин)", open},
        {"spacing0.ddi", "шаг спектральных линий (0 Гц)", open},
        {"no_trailer.ddi", "нет завершающего блока", open},
        {"short_block.ddi", "блок канала 1 неполон", open},
        {"no_block.ddi", "нет ни одного канала", open},
        {"short_head.ddi", "заголовок неполон", open},
        {"not_riff.wav", "Файл не RIFF формата.", error},
        {"not_wave.wav", "Файл не WAVE формата.", error},
        {"no_fmt.wav", "Файл неизвестного формата.", error},
        {"float.wav", "Файл не PCM формата.", error},
        {"bits24.wav", "Файл неподдерживаемого 24-битного формата.", error},
        {"channels0.wav", "недопустимым числом каналов (0)", error},
        {"channels33.wav", "недопустимым числом каналов (33)", error},
        {"rate0.wav", "частотой дискретизации 0 Гц", error},
        {"no_data.wav", "Файл неизвестного формата.", error},
        {"data_past_end.wav", "выходит за конец файла", error},
        {"no_frame.wav", "ни одного отсчета", error},
        {"does_not_exist.wav", "Не удалось открыть файл", error},
        {"does_not_exist.mmk", "Не удалось открыть файл", open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        g = std::make_unique<modMain::GlobalState>();
        modMain::InitData(*g);
        ASSERT_TRUE(openFixture("current_two_channels.qdl"));
        const QJsonObject before = dumpState(*g, *f);
        const QByteArray settingsBefore = settingsBytes();
        sink.shown.clear();

        EXPECT_FALSE(read(c.file));

        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_TRUE(sink.shown[0].text.contains(QString::fromUtf8(c.message))) << sink.shown[0].text.toStdString();
        EXPECT_EQ(sink.shown[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(sink.shown[0].icon(), platform::MbCritical);
        EXPECT_EQ(dumpState(*g, *f), before);
        EXPECT_EQ(settingsBytes(), settingsBefore);
    }
}

// A type byte names one of the channel types 0..16; above that the file is refused with the
// channel and the byte named, instead of the channel passing for the last type. In a .ddi file
// only the channels it holds count.
TEST_F(ForeignFileTest, ChannelTypeBytesAboveSixteenAreRefused)
{
    const struct {
        const char* file;
        int channel;
        int type;             // the channel's type after the read
        const char* refusal;  // or the message of the refusal
    } cases[] = {
        {"type16.mmk", 4, 16, nullptr},
        {"type17.mmk", 4, 0, "Файл ВИРС-12 не загружен: недопустимый тип канала 4 (17)."},
        {"type255.mmk", 4, 0, "Файл ВИРС-12 не загружен: недопустимый тип канала 4 (255)."},
        {"type16.ddi", 3, 16, nullptr},
        {"type17.ddi", 3, 0, "Файл ГРЕТ-6 не загружен: недопустимый тип канала 3 (17)."},
        {"type255.ddi", 3, 0, "Файл ГРЕТ-6 не загружен: недопустимый тип канала 3 (255)."},
        {"absent255.ddi", 5, 0, nullptr},  // not in the file: the emptied type
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(openFixture("current_two_channels.qdl"));
        const QJsonObject before = dumpState(*g, *f);
        sink.shown.clear();
        if (c.refusal) {
            EXPECT_FALSE(read(c.file));
            ASSERT_EQ(sink.shown.size(), 1u);
            EXPECT_TRUE(sink.shown[0].text.startsWith(QString::fromUtf8(c.refusal))) << sink.shown[0].text.toStdString();
            EXPECT_EQ(dumpState(*g, *f), before);
            continue;
        }
        ASSERT_TRUE(read(c.file));
        EXPECT_TRUE(sink.shown.empty());
        EXPECT_EQ(g->ChannelType[modMain::ChannelSlot(c.channel)], c.type);
    }
    ASSERT_TRUE(read("absent255.ddi"));
    EXPECT_EQ(g->ChannelType[0], 14);
}

// A recorder that never finished its header leaves the data length at 0 or 0xFFFFFFFF: the
// samples run to the end of the file, and the three bytes of a frame cut off there are dropped.
TEST_F(ForeignFileTest, UnfinishedWaveDataRunToTheEndOfTheFile)
{
    for (const char* file : {"unfinished0.wav", "unfinishedFFFF.wav"}) {
        SCOPED_TRACE(file);
        sink.shown.clear();
        ASSERT_TRUE(read(file));
        EXPECT_TRUE(sink.shown.empty());
        // 1000 stereo frames (i x 3 - 1500, -i) in a record of 1024.
        EXPECT_EQ(g->DataN, 1024);
        EXPECT_EQ(g->ChannelOnN, 2);
        EXPECT_EQ(g->FreqDesc, 8192);  // 8000 Hz x 1024 / 1000: the frames counted are whole ones
        EXPECT_EQ(code(1, 1), -1500);
        EXPECT_EQ(code(2, 2), -1);
        // The last frame takes file frame round(1023 x 1000 / 1024) = 999, the last whole one.
        EXPECT_EQ(code(1024, 1), 999 * 3 - 1500);
        EXPECT_EQ(code(1024, 2), -999);
    }
}

// The revolutions of a cut belong to the record that was cut: every open that loads a file
// forgets them, a refused one keeps them with the rest of the state.
TEST_F(ForeignFileTest, AnOpenForgetsTheRevolutionCountOfAnEarlierCut)
{
    g->CutTurnN = 31;
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));
    EXPECT_EQ(g->CutTurnN, 0);
    for (const char* file : {"mono8.wav", "edge.mmk", "three_blocks.ddi"}) {
        SCOPED_TRACE(file);
        g->CutTurnN = 31;
        ASSERT_TRUE(read(file));
        EXPECT_EQ(g->CutTurnN, 0);  // the marker level of this suite finds no pulse to cut at
    }
    g->CutTurnN = 31;
    EXPECT_FALSE(read("type17.mmk"));
    EXPECT_EQ(g->CutTurnN, 31);
}

TEST_F(ForeignFileTest, FileOfAnotherKindGetsMessage42TitledWithMessage5)
{
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));
    const QJsonObject before = dumpState(*g, *f);
    sink.shown.clear();
    EXPECT_FALSE(read("text.txt"));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, modText::TextMessage(42));
    EXPECT_EQ(sink.shown[0].title, modText::TextMessage(5));
    EXPECT_EQ(sink.shown[0].icon(), platform::MbExclamation);
    EXPECT_EQ(dumpState(*g, *f), before);
}

TEST_F(ForeignFileTest, MmkSamplesMarkersAndRecordLength)
{
    // n = 10000; channel 3: bytes 0x7F, 0x80, 0xFF, 0x00 repeated, K = 0.5, sensitivity 2;
    // channel 5 is a vibration displacement channel (sensitivity 1); marker positions 7, 5, 0, -4.
    ASSERT_TRUE(read("edge.mmk"));
    EXPECT_EQ(g->DataN, 16384);
    EXPECT_EQ(g->WindowEnd, 16384);
    EXPECT_EQ(g->ActiveChannel, 3);
    EXPECT_EQ(g->ChannelSens[4], 1.0f);
    EXPECT_EQ(g->ChannelType[31], 3);
    EXPECT_EQ(g->ChannelOn[31], 1);
    // 0.5 x v / 1.25 x 2 with v = 383, 128, 255, 256.
    EXPECT_EQ(code(1, 3), 306);
    EXPECT_EQ(code(2, 3), 102);
    EXPECT_EQ(code(3, 3), 204);
    EXPECT_EQ(code(4, 3), 205);
    EXPECT_EQ(code(10000, 3), 205);
    EXPECT_EQ(code(10001, 3), 0);
    // Pulses: 7 -> frame 4 (3.5 to even), 5 -> frame 2, and both ends of the record.
    for (int32_t frame = 1; frame <= 16384; ++frame) {
        const bool pulse = frame == 1 || frame == 2 || frame == 4 || frame == 10000;
        ASSERT_EQ(code(frame, 32), pulse ? 1000 : 0) << frame;
    }
    EXPECT_EQ(g->ChannelPlace[2], QStringLiteral("НГП"));
    EXPECT_EQ(g->ChannelDirection[2], QStringLiteral("ВБ"));
    EXPECT_EQ(g->SensorName[2], QStringLiteral("НГП ВБ датчик"));
}

TEST_F(ForeignFileTest, LongMmkRecordIsSqueezedWithItsEndPulseOnTheLastFrame)
{
    // n = 65536 samples 0, 1, 2, ... of channel 1 (codes round(v x 1.25 / 1.25)); a marker
    // position 131072 (frame 65536, the last sample).
    ASSERT_TRUE(read("squeeze.mmk"));
    EXPECT_EQ(g->DataN, 32768);
    EXPECT_EQ(g->FreqDesc, 20480);  // 32768 frames over 4 revolutions at 2.5 Hz
    EXPECT_EQ(code(32768, 32), 1000);
    EXPECT_EQ(code(1, 32), 1000);
    // Sample j (byte j - 1) goes to frame round(1 + (j - 1) / 2), halves to even: samples 2, 3
    // and 4 land on frame 2 and the last of them stays; sample 5 alone lands on frame 3.
    EXPECT_EQ(code(2, 1), 256 + 3);
    EXPECT_EQ(code(3, 1), 256 + 4);
}

TEST_F(ForeignFileTest, CodesBeyondSixteenBitsAreHeldAtTheTop)
{
    ASSERT_TRUE(read("saturate.mmk"));
    for (int32_t frame = 1; frame <= 10; ++frame) EXPECT_EQ(code(frame, 2), 32767) << frame;
}

TEST_F(ForeignFileTest, InvalidDdiBlockDateKeepsTheClearedDate)
{
    g->DateTimeRecord = 12345;
    ASSERT_TRUE(read("bad_date.ddi"));  // 30 February
    EXPECT_NEAR(g->DateTimeRecord, vb::nowOle(), 1.0 / 24);
}

TEST_F(ForeignFileTest, ForeignRecordLeavesNoSampleOfTheLongerRecordBeforeIt)
{
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));  // 4096 frames, channels 1 and 2
    ASSERT_TRUE(read("saturate.mmk"));                     // 10 frames in a 16-frame record
    for (int32_t frame = 17; frame <= 4096; ++frame) {
        ASSERT_EQ(code(frame, 1), 0) << frame;
        ASSERT_EQ(code(frame, 2), 0) << frame;
    }
}

TEST_F(ForeignFileTest, WaveReaderKeepsTheObjectDescriptionAndSwitchesOffTheOtherChannels)
{
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));
    const QString station = g->StationName;
    ASSERT_FALSE(station.isEmpty());
    ASSERT_TRUE(read("mono8.wav"));
    EXPECT_EQ(g->StationName, station);
    EXPECT_EQ(g->ChannelOnN, 1);
    EXPECT_EQ(g->ChannelOn[1], 0);
    EXPECT_EQ(g->ChannelView[1], 0);
    // 300 frames in 512: the last frame takes file frame round(511 x 300 / 512) = 299.
    EXPECT_EQ(code(512, 1), 299 % 256);
}

TEST_F(ForeignFileTest, ExportWritesItsOwnPathAndRefusesARecordWithoutChannels)
{
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));
    const QString path = g->PathFileData;
    const QString out = dir + "/export.wav";
    ASSERT_TRUE(modFileWave::SaveFile(*g, out));
    EXPECT_EQ(g->PathFileData, path);
    EXPECT_EQ(QFile(out).size(), 44 + 2 * 2 * 4096);

    g->ChannelOn.fill(0);
    QFile::remove(out);
    sink.shown.clear();
    EXPECT_FALSE(modFileWave::SaveFile(*g, out));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("Нет включенных каналов")));
    EXPECT_FALSE(QFile::exists(out));
}

// Read back, the frames of an exported file are spread over more frames at a proportionally
// higher rate: twice the record's own for a power-of-two record below the store's size. A record
// whose rate would then pass the highest the program holds is refused by the export (one
// message, no file) rather than written as a file the program cannot open; any other opens
// again, its first and last frames in place.
TEST_F(ForeignFileTest, ExportRefusesARecordWhoseFileCouldNotBeOpenedAgain)
{
    const struct {
        int32_t dataN;
        int32_t rate;
        int32_t reopenedN;     // 0: the export is refused
        int32_t reopenedRate;  // the rate x the reopened frames / the exported ones, rounded
    } cases[] = {
        {4, 1073741823, 8, 2147483646},
        {4, 1073741824, 0, 0},
        {3, 1610612735, 4, 2147483647},
        {3, 1610612736, 0, 0},
        {1048576, 2147483647, 1048576, 2147483647},  // the store's size: not spread further
    };
    const QString out = dir + "/export.wav";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        modMain::InitData(*g);
        g->ChannelOn.fill(0);
        g->ChannelOn[modMain::ChannelSlot(2)] = 1;
        g->DataN = c.dataN;
        g->FreqDesc = c.rate;
        g->DataSignal[modMain::FrameSlot(1, 2)] = -7;
        g->DataSignal[modMain::FrameSlot(c.dataN, 2)] = 9;
        QFile::remove(out);
        sink.shown.clear();
        if (c.reopenedN == 0) {
            EXPECT_FALSE(modFileWave::SaveFile(*g, out));
            ASSERT_EQ(sink.shown.size(), 1u);
            EXPECT_EQ(sink.shown[0].text, QStringLiteral("Запись с частотой дискретизации %1 Гц нельзя экспортировать: "
                                                         "программа не сможет открыть такой файл WAVE.")
                                              .arg(c.rate));
            EXPECT_EQ(sink.shown[0].title, QStringLiteral("Экспорт"));
            EXPECT_FALSE(QFile::exists(out));
            continue;
        }
        ASSERT_TRUE(modFileWave::SaveFile(*g, out));
        EXPECT_TRUE(sink.shown.empty());
        g->PathFileData = out;
        ToolContext tool(*g);
        ASSERT_TRUE(files::ReadDataFile(tool.ctx, *f));
        EXPECT_EQ(g->DataN, c.reopenedN);
        EXPECT_EQ(g->FreqDesc, c.reopenedRate);
        EXPECT_EQ(code(1, 1), -7);
        EXPECT_EQ(code(c.reopenedN, 1), 9);
    }
}

// The fuzz finding behind the test above: a mono 16-bit file of 3 frames at 1,082,114,559 Hz,
// with a "PAD " chunk and an odd-sized "LIST" chunk (and its pad byte) before "data". It opens
// as a record of 4 frames at round(1,082,114,559 x 4 / 3) Hz, whose export would read back as 8
// frames at twice that rate: the export is refused and the record stays as it was.
TEST_F(ForeignFileTest, HighRateWaveOpensButIsNotExported)
{
    QFile seed(QString::fromStdString(testsupport::sourceDir()) +
               "/tests/app/files/fuzz_foreign_corpus/wav_list_odd_rate_high");
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    const QString wav = dir + "/high_rate.wav";
    {
        QFile file(wav);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(seed.readAll().mid(1));  // the first byte picked the reader
    }
    g->PathFileData = wav;
    ToolContext tool(*g);
    ASSERT_TRUE(files::ReadDataFile(tool.ctx, *f));
    EXPECT_EQ(g->DataN, 4);
    EXPECT_EQ(g->FreqDesc, 1442819412);
    for (int32_t frame = 1; frame <= 4; ++frame) EXPECT_EQ(code(frame, 1), std::min(frame, 3)) << frame;

    const QJsonObject before = dumpState(*g, *f);
    const QString out = dir + "/high_rate_export.wav";
    sink.shown.clear();
    EXPECT_FALSE(modFileWave::SaveFile(*g, out));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("1442819412 Гц нельзя экспортировать")));
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(dumpState(*g, *f), before);
}

TEST_F(ForeignFileTest, SoundFileSaturatesAndReplacesAnOlderLongerFile)
{
    g->DataN = 4;
    g->ActiveChannel = 1;
    g->ChannelMax[0] = 3;  // factor round(32000 / 3) = 10667
    g->ChannelZero[0] = 1;
    const int16_t codes[] = {4, -3, 2, 1};
    for (int32_t frame = 1; frame <= 4; ++frame) g->DataSignal[modMain::FrameSlot(frame, 1)] = codes[frame - 1];
    const QString out = dir + "/sound.wav";
    {
        QFile older(out);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write(QByteArray(1000, 'x'));
    }
    ASSERT_TRUE(modFileWave::BuildFile(*g, out, 11025));
    const QByteArray bytes = fileBytes(out);
    ASSERT_EQ(bytes.size(), 44 + 8);
    const auto sample = [&bytes](int k) {
        return static_cast<int16_t>(static_cast<uint8_t>(bytes[44 + 2 * k]) |
                                    (static_cast<uint8_t>(bytes[45 + 2 * k]) << 8));
    };
    EXPECT_EQ(sample(0), 32001);   // 10667 x 3
    EXPECT_EQ(sample(1), -32768);  // 10667 x -4, held at the bottom
    EXPECT_EQ(sample(2), 10667);
    EXPECT_EQ(sample(3), 0);

    g->ActiveChannel = 0;
    sink.shown.clear();
    EXPECT_FALSE(modFileWave::BuildFile(*g, out, 11025));
    EXPECT_EQ(sink.shown.size(), 1u);
}
