// Recording to a data file on the simulated E14-140, and reading the record back in blocks.
// The files are checked by an independent numpy reader (record_reader.py).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "AcquisitionTest.h"
#include "Record.h"
#include "TestSupport.h"

using namespace acqtest;
namespace fs = std::filesystem;

namespace {

constexpr int kHeaderBytes = 23100;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string randomBytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

// A record file as the program leaves it before the start: its header, here with an older
// recording's frames still behind it; a copy of the header beside it for the reader.
struct RecordFile {
    std::string dir = testsupport::makeTempDir();
    std::string path = dir + "/Запись 1.qdl";  // UTF-8 path
    std::string headerCopy = dir + "/header.bin";
    std::string header = randomBytes(kHeaderBytes, 7);

    RecordFile()
    {
        writeAll(path, header + randomBytes(5000, 8));
        writeAll(headerCopy, header);
    }
};

int32_t startRecording(const RecordFile& f, const Channels& c, int blockWords, int maxBlocks,
                       double adcKHz, int previewFrames = 1024, int clearOnWrap = 0)
{
    char serial[16];
    return ReadDataToFile(f.path.c_str(), kHeaderBytes, blockWords, maxBlocks, adcKHz, c.count,
                          c.on.data(), c.type.data(), c.gain.data(), 0, 0, 0, 0, 0, serial, 0,
                          previewFrames, clearOnWrap);
}

// Limits the size of files this process may write, for the span of one test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

}  // namespace

TEST(Recording, FileIsTheHeaderThenWholeBlocksOfInterleavedFrames)
{
    if (pythonWithNumpy().empty()) GTEST_SKIP() << "no Python 3 with numpy";
    configure("signal = ramp\nclock = instant");
    RecordFile f;
    const Channels c = Channels::of({0, 3, 6});
    // 1000 words are not a whole number of frames: the blocks are 999 words, 333 frames.
    ASSERT_EQ(startRecording(f, c, 1000, 7, 30.0), 0);
    ASSERT_TRUE(eventually([] { return EndRDTF() == 1; }));  // ends by itself after 7 blocks
    EXPECT_EQ(StopRDTF(), 0);
    EXPECT_EQ(StopRDTF(), 0);  // again after the clean-up: the same result, no wait
    EXPECT_EQ(E140SimOpenInstances(), 0);
    EXPECT_EQ(InformationFileData(), kHeaderBytes + 2.0 * 999 * 7);
    EXPECT_EQ(runReader("record '" + f.path + "' '" + f.headerCopy + "' " + c.list() + " 999 7"), 0);
}

TEST(Recording, StopSeenAfterTheThirdBlockLeavesFourBlocks)
{
    if (pythonWithNumpy().empty()) GTEST_SKIP() << "no Python 3 with numpy";
    configure("signal = ramp\nclock = virtual");
    RecordFile f;
    const Channels c = Channels::of({1, 2});
    const int blockWords = 16384;  // the program's block at 10 kHz: 1.64 s of codes
    ASSERT_EQ(startRecording(f, c, blockWords, 100000, 10.0), 0);
    ASSERT_EQ(E140SimWaitBlocked(300000), 1);
    feed(blockWords);
    feed(blockWords);
    EXPECT_EQ(InformationFileData(), kHeaderBytes + 2.0 * 2 * blockWords);
    // The thread waits for block 3; the stop is set before that block exists.
    acquisition::requestRecordStop();
    EXPECT_EQ(EndRDTF(), 0);
    E140SimSetClock(E140ClockInstant);
    EXPECT_EQ(StopRDTF(), 0);
    EXPECT_EQ(InformationFileData(), kHeaderBytes + 2.0 * 4 * blockWords);
    EXPECT_EQ(runReader("record '" + f.path + "' '" + f.headerCopy + "' " + c.list() + " 16384 4"), 0);
}

// Three recordings one after the other on the module's wall clock, as F9 pressed six times:
// whatever the module still holds of the recording before (the frames that arrived while the
// last block was written) belongs to no later file. Each file starts with the first frame of its
// own conversion, every channel's ramp in its own column; a stream after them starts clean too.
// The module either empties its FIFO at the stop or (as a module whose reset misses it) keeps
// it, which the library must discard by itself.
TEST(Recording, EveryRecordingOfASessionHoldsOnlyItsOwnFrames)
{
    if (pythonWithNumpy().empty()) GTEST_SKIP() << "no Python 3 with numpy";
    const Channels c = Channels::of({0, 3, 7});
    const int blockWords = 3000;  // 1000 frames: 0.1 s at 30 kHz
    for (const char* module : {"", "fifo_kept_at_stop = yes"}) {
        SCOPED_TRACE(std::string("module: ") + module);
        // A FIFO with room for any pause of a starved reader: the files are judged on what the
        // start and stop do, not on the machine's speed.
        configure(std::string("signal = ramp\nfifo_words = 268435456\n") + module);
        std::string files;  // the reader's arguments, a group for each file
        std::vector<RecordFile> records(3);
        for (const RecordFile& f : records) {
            ASSERT_EQ(startRecording(f, c, blockWords, 100000, 30.0), 0);
            ASSERT_TRUE(eventually([] { return InformationFileData() >= kHeaderBytes + 2.0 * 3 * blockWords; }));
            ASSERT_EQ(StopRDTF(), 0);
            const auto blocks = (fs::file_size(f.path) - kHeaderBytes) / (2 * blockWords);
            files += " '" + f.path + "' '" + f.headerCopy + "' " + c.list() + " " + std::to_string(blockWords) +
                     " " + std::to_string(blocks);
        }
        EXPECT_EQ(runReader("record" + files), 0);
        // Memory mode after them: the stream's buffer holds the ramp from the conversion's start.
        int32_t rate = 10000;
        ASSERT_EQ(startStream(c, 16384, &rate, 256), 0);
        int32_t filled = 0;
        int32_t scrolled = 0;
        ASSERT_TRUE(eventually([&] {
            CopySignalData(nullptr, &filled, &scrolled);
            return filled >= 1024;
        }));
        auto frames = frameArray(16384);
        CopySignalData(frames.data(), &filled, &scrolled);
        for (int k : c.enabled)
            for (int j = 0; j < filled; ++j)
                ASSERT_EQ(frames[static_cast<size_t>(j) * 32 + k], ramp(k, static_cast<uint64_t>(scrolled) + j))
                    << "channel " << k << ", frame " << j;
        EXPECT_EQ(stopStream(), 0);
        EXPECT_EQ(E140SimOpenInstances(), 0);
    }
}

// Words of an earlier conversion, more than two blocks of them and not a whole number of
// frames, left in a module that does not empty its FIFO at the stop: the recording discards
// them all before its first block.
TEST(Recording, WordsTheModuleStillHoldsAreDiscardedBeforeTheFirstBlock)
{
    if (pythonWithNumpy().empty()) GTEST_SKIP() << "no Python 3 with numpy";
    configure("signal = ramp\nclock = virtual\nfifo_kept_at_stop = yes");
    {
        auto* module = static_cast<ILE140*>(CreateLInstance("e140"));
        ASSERT_NE(module, nullptr);
        ASSERT_TRUE(module->OpenLDevice(0));
        LusbAdcParameters p{};
        ASSERT_TRUE(module->GET_ADC_PARS(&p));
        p.ChannelsQuantity = 1;
        p.ControlTable[0] = 5 + 32;
        p.AdcRate = 10.0;
        ASSERT_TRUE(module->SET_ADC_PARS(&p));
        ASSERT_TRUE(module->START_ADC());
        E140SimAdvanceWords(2500);  // nobody reads them: they wait in the FIFO
        ASSERT_TRUE(module->STOP_ADC());
        ASSERT_TRUE(module->ReleaseLInstance());
    }
    RecordFile f;
    const Channels c = Channels::of({1, 2, 9});
    const int blockWords = 999;
    ASSERT_EQ(startRecording(f, c, blockWords, 100000, 10.0), 0);
    ASSERT_EQ(E140SimWaitBlocked(300000), 1);
    feed(blockWords);
    feed(blockWords);
    acquisition::requestRecordStop();
    E140SimSetClock(E140ClockInstant);
    EXPECT_EQ(StopRDTF(), 0);
    EXPECT_EQ(InformationFileData(), kHeaderBytes + 2.0 * 4 * blockWords);
    EXPECT_EQ(runReader("record '" + f.path + "' '" + f.headerCopy + "' " + c.list() + " 999 4"), 0);
}

TEST(Recording, PreviewWrapsAtABlockBoundaryAndClearsWhenAsked)
{
    configure("signal = ramp\nclock = virtual");
    RecordFile f;
    const Channels c = Channels::of({4, 9});
    // 1000 frames x 2 channels = 4 blocks of 500 words.
    ASSERT_EQ(startRecording(f, c, 500, 100000, 10.0, 1000, 1), 0);
    ASSERT_EQ(E140SimWaitBlocked(300000), 1);
    auto frames = frameArray(1000, 99);
    int32_t wrapA = 0, wrapB = 0, filled = -1;
    CopySignalDataDllRDTF(frames.data(), 1000, &wrapA, &wrapB, c.on.data(), &filled);
    EXPECT_EQ(filled, 0);  // before the first block: an empty preview, counters at their start
    EXPECT_EQ(wrapA, 1);
    EXPECT_EQ(frames[500 * 32 + 9], 0);

    feed(500);
    CopySignalDataDllRDTF(frames.data(), 1000, &wrapA, &wrapB, c.on.data(), &filled);
    EXPECT_EQ(filled, 250);
    EXPECT_EQ(wrapA, 1);
    EXPECT_EQ(frames[249 * 32 + 9], ramp(9, 249));
    int64_t sum = 0;
    for (int n = 0; n < 250; ++n) sum += ramp(4, n);
    EXPECT_EQ(frames[600 * 32 + 4], sum / 250);  // later frames: the first block's mean
    EXPECT_EQ(frames[600 * 32 + 5], 99);        // channels that are off stay as they were

    for (int b = 2; b <= 4; ++b) feed(500);
    CopySignalDataDllRDTF(frames.data(), 1000, &wrapA, &wrapB, c.on.data(), &filled);
    EXPECT_EQ(filled, 1000);
    EXPECT_EQ(wrapA, 1);
    EXPECT_EQ(frames[999 * 32 + 4], ramp(4, 999));

    feed(500);  // block 5 starts the next sweep: nothing of it goes to the end
    CopySignalDataDllRDTF(frames.data(), 1000, &wrapA, &wrapB, c.on.data(), &filled);
    EXPECT_EQ(wrapA, 2);
    EXPECT_EQ(wrapB, 2);
    EXPECT_EQ(filled, 1000);  // unchanged by a wrap
    EXPECT_EQ(frames[0 * 32 + 4], ramp(4, 1000));
    EXPECT_EQ(frames[249 * 32 + 9], ramp(9, 1249));
    EXPECT_EQ(frames[250 * 32 + 4], 0);  // cleared at the wrap
    EXPECT_EQ(frames[999 * 32 + 9], 0);

    acquisition::requestRecordStop();
    E140SimSetClock(E140ClockInstant);
    EXPECT_EQ(StopRDTF(), 0);
}

TEST(Recording, PreviewCopiesWhileTheThreadWritesAreWholeSnapshots)
{
    // The module's instant clock lets the thread write block after block while the preview is
    // copied: each copy holds two sweeps of the ramp, each channel continuous but for the one
    // place where the current sweep meets the previous one.
    configure("signal = ramp\nclock = instant");
    RecordFile f;
    const Channels c = Channels::of({0, 5});
    const int previewFrames = 300;  // 600 codes: the preview wraps inside blocks of 128
    const int blockWords = 128;
    ASSERT_EQ(startRecording(f, c, blockWords, 20000, 10.0, previewFrames), 0);
    auto frames = frameArray(previewFrames);
    double lastBytes = kHeaderBytes;
    int32_t lastWrap = 1;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);  // only a hang
    for (int copy = 0; lastWrap < 30 && std::chrono::steady_clock::now() < limit; ++copy) {
        int32_t wrapA = 0;
        int32_t wrapB = 0;
        int32_t filled = 0;
        CopySignalDataDllRDTF(frames.data(), previewFrames, &wrapA, &wrapB, c.on.data(), &filled);
        const double bytes = InformationFileData();
        ASSERT_EQ(wrapA, wrapB);
        ASSERT_GE(wrapA, lastWrap);
        ASSERT_GE(bytes, lastBytes);
        ASSERT_EQ(std::fmod(bytes - kHeaderBytes, 2.0 * blockWords), 0.0);
        lastWrap = wrapA;
        lastBytes = bytes;
        if (wrapA < 2) continue;  // the first sweep still shows the first block's means
        for (int k : c.enabled) {
            int breaks = 0;
            for (int j = 0; j + 1 < previewFrames; ++j) {
                const int next = (frames[j * 32 + k] + 8192 + 1) % 16384 - 8192;
                if (frames[(j + 1) * 32 + k] != next) ++breaks;
            }
            ASSERT_LE(breaks, 1) << "copy " << copy << ", channel " << k;
        }
    }
    EXPECT_GE(lastWrap, 30);
    acquisition::requestRecordStop();
    EXPECT_EQ(StopRDTF(), 0);
    const double blocks = (InformationFileData() - kHeaderBytes) / (2.0 * blockWords);
    if (!pythonWithNumpy().empty()) {
        EXPECT_EQ(runReader("record '" + f.path + "' '" + f.headerCopy + "' " + c.list() + " " +
                            std::to_string(blockWords) + " " + std::to_string(static_cast<int>(blocks))),
                  0);
    }
}

TEST(Recording, FullDiskEndsTheRecordingWithItsCodeAndTheFileStillReadsBack)
{
    configure("signal = ramp\nclock = instant");
    RecordFile f;
    const Channels c = Channels::first(2);
    const int blockWords = 4096;
    {
        FileSizeLimit limit(kHeaderBytes + 2 * blockWords * 2 + 3000);  // room for 2.4 blocks
        ASSERT_EQ(startRecording(f, c, blockWords, 100, 20.0), 0);
        ASSERT_TRUE(eventually([] { return EndRDTF() == 1; }));
    }
    EXPECT_EQ(StopRDTF(), 31);  // 27 + thread code 4: the write failed
    EXPECT_EQ(InformationFileData(), kHeaderBytes + 2.0 * 2 * blockWords);
    // The part of the third block that found room was cut off again.
    EXPECT_EQ(fs::file_size(f.path), static_cast<uintmax_t>(kHeaderBytes + 2 * 2 * blockWords));
    EXPECT_EQ(readAll(f.path).substr(0, kHeaderBytes), f.header);

    // Blocks of 4096 frames: the file holds the first whole one, the second lies beyond it.
    auto frames = frameArray(4096, 1);
    ASSERT_EQ(ReadSolidBlock(4096, 2, kHeaderBytes, 1, f.path.c_str(), 0, c.on.data(), frames.data(), 1), 0);
    EXPECT_EQ(frames[4095 * 32 + 1], ramp(1, 4095));
    ASSERT_EQ(ReadSolidBlock(4096, 2, kHeaderBytes, 2, f.path.c_str(), 0, c.on.data(), frames.data(), 1), 0);
    EXPECT_EQ(frames[0 * 32 + 0], 0);  // beyond the end of the file: zeros
}

// Three channels on blocks of 1000 words: the blocks are rounded down to 333 frames, and a disk
// that fills in the middle of a block leaves whole frames only.
TEST(Recording, FullDiskLeavesWholeFramesOfThreeChannels)
{
    configure("signal = ramp\nclock = instant");
    RecordFile f;
    const Channels c = Channels::first(3);
    {
        FileSizeLimit limit(kHeaderBytes + 5 * 2000 + 1001);  // five blocks and a half
        ASSERT_EQ(startRecording(f, c, 1000, 100, 20.0), 0);
        ASSERT_TRUE(eventually([] { return EndRDTF() == 1; }));
    }
    EXPECT_EQ(StopRDTF(), 31);
    const uintmax_t size = fs::file_size(f.path);
    EXPECT_EQ(size, static_cast<uintmax_t>(kHeaderBytes + 5 * 999 * 2));
    EXPECT_EQ((size - kHeaderBytes) % (3 * 2), 0u);
    EXPECT_EQ(InformationFileData(), static_cast<double>(size));
}

TEST(Recording, FailedHeaderWriteLeavesTheProgramsFileAsItWas)
{
    configure("signal = ramp\nclock = instant");
    RecordFile f;
    const std::string before = readAll(f.path);
    const Channels c = Channels::first(2);
    {
        FileSizeLimit limit(1000);
        EXPECT_EQ(startRecording(f, c, 1024, 10, 10.0), 32);
    }
    EXPECT_EQ(readAll(f.path), before);
    EXPECT_EQ(E140SimOpenInstances(), 0);
}

TEST(Recording, StartFailuresOfTheRecordFile)
{
    configure("signal = ramp\nclock = instant");
    const Channels c = Channels::first(2);
    struct Case {
        const char* what;
        int status;
    };
    const Case cases[] = {{"missing", 30}, {"short", 31}, {"directory", 31}, {"locked", 26}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RecordFile f;
        const std::string what = k.what;
        int lock = -1;
        if (what == "missing") fs::remove(f.path);
        if (what == "short") writeAll(f.path, f.header.substr(0, 100));
        if (what == "directory") {
            fs::remove(f.path);
            fs::create_directory(f.path);
        }
        if (what == "locked") {
            lock = ::open(f.path.c_str(), O_RDONLY);
            ASSERT_EQ(flock(lock, LOCK_EX), 0);
        }
        const std::string before = what == "directory" ? "" : readAll(f.path);
        EXPECT_EQ(startRecording(f, c, 1024, 10, 10.0), k.status);
        if (what != "directory") { EXPECT_EQ(readAll(f.path), before); }
        if (lock >= 0) ::close(lock);
        EXPECT_EQ(E140SimOpenInstances(), 0);
    }
}

TEST(Recording, ThreadFailureIsReportedByTheStopAndEndsTheRecording)
{
    configure("signal = ramp\nclock = instant\nstall_after_words = 3000");
    RecordFile f;
    const Channels c = Channels::first(3);
    ASSERT_EQ(startRecording(f, c, 999, 100, 9.0), 0);
    ASSERT_TRUE(eventually([] { return EndRDTF() == 1; }));
    EXPECT_EQ(StopRDTF(), 30);  // 27 + 3: a read timed out
    EXPECT_EQ(InformationFileData(), kHeaderBytes + 2.0 * 3 * 999);
    EXPECT_EQ(fs::file_size(f.path), kHeaderBytes + 2u * 3 * 999);
}

TEST(Recording, InputsAndRateReachTheModule)
{
    configure("signal = ramp\nclock = virtual");
    RecordFile f;
    const Channels c = Channels::of({1, 4, 30}, {3, 0, 2});
    char serial[16];
    ASSERT_EQ(ReadDataToFile(f.path.c_str(), kHeaderBytes, 512, 100, 12.5, c.count, c.on.data(), c.type.data(),
                             c.gain.data(), 2, 0, 1, 4, 250, serial, 0, 256, 0),
              0);
    LusbAdcParameters p{};
    E140SimLastAdcParameters(&p);
    EXPECT_EQ(p.ChannelsQuantity, 3);
    EXPECT_EQ(p.ControlTable[0], 1 + 64 * 3 + 32);  // common-ground inputs
    EXPECT_EQ(p.ControlTable[1], 4 + 32);
    EXPECT_EQ(p.ControlTable[2], 30 + 64 * 2 + 32);
    EXPECT_EQ(p.ControlTable[3], 0);
    EXPECT_EQ(p.InputMode, 2);
    EXPECT_EQ(p.SynchroAdType, 0);
    EXPECT_EQ(p.SynchroAdMode, 1);
    EXPECT_EQ(p.SynchroAdChannel, 4);
    EXPECT_EQ(p.SynchroAdPorog, 250);
    EXPECT_DOUBLE_EQ(p.AdcRate, 12.5);
    EXPECT_EQ(p.InterKadrDelay, 0.0);
    E140SimSetClock(E140ClockInstant);
    EXPECT_EQ(StopRDTF(), 0);
}

TEST(Recording, OneShotExportsWhileRecordingFailLoudly)
{
    configure("signal = ramp\nclock = virtual");
    RecordFile f;
    const Channels c = Channels::first(2);
    ASSERT_EQ(startRecording(f, c, 512, 100000, 10.0), 0);
    double means[32];
    double p2p = -1.0;
    EXPECT_EQ(ReadDataChannels(means, 16), QuandrellStatusModuleBusy);
    EXPECT_EQ(ReadDataVibro(0, &p2p, 64), QuandrellStatusModuleBusy);
    int32_t rate = 1000;
    EXPECT_EQ(startStream(c, 1024, &rate, 256), 3);
    EXPECT_EQ(startRecording(f, c, 512, 10, 10.0), 3);
    E140SimSetClock(E140ClockInstant);
    EXPECT_EQ(StopRDTF(), 0);
}

TEST(AcquisitionDeathTest, ProgramExitWhileAcquiringStopsTheWorkerFirst)
{
    // The library's state is destroyed at exit; a worker still running must be stopped and
    // joined first, the recording's last block written and the file closed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            configure("signal = ramp\nclock = virtual");
            int32_t rate = 1000;
            if (startStream(Channels::first(2), 1024, &rate, 256) != 0) std::_Exit(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            configure("signal = ramp\nclock = virtual");
            RecordFile f;
            if (startRecording(f, Channels::first(2), 512, 100000, 10.0) != 0) std::_Exit(2);
            E140SimSetClock(E140ClockInstant);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
