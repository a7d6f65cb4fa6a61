// Block reading of continuous records, checked against numpy slices of the same file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "AcquisitionTest.h"
#include "TestSupport.h"

using namespace acqtest;

namespace {

std::vector<int16_t> randomCodes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::vector<int16_t> v(n);
    for (int16_t& c : v) c = static_cast<int16_t>(gen());
    return v;
}

void writeAt(const std::string& path, const void* data, size_t bytes, off_t offset)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, data, bytes, offset), static_cast<ssize_t>(bytes));
    ::close(fd);
}

std::vector<int16_t> readCodes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> codes(bytes.size() / 2);
    std::memcpy(codes.data(), bytes.data(), codes.size() * 2);
    return codes;
}

struct Read {
    int frames;
    int channels;
    int firstBlock;
    int differential;
    int decimation;
    std::vector<int> on;
};

// ReadSolidBlock against the numpy reader on the same file, one reader run for all reads.
void compareWithNumpy(const std::string& path, int header, const std::vector<Read>& reads)
{
    std::string arguments = "solid '" + path + "' " + std::to_string(header);
    for (size_t i = 0; i < reads.size(); ++i) {
        const Read& r = reads[i];
        arguments += " '" + path + ".expected" + std::to_string(i) + "' " + std::to_string(r.frames) + " " +
                     std::to_string(r.channels) + " " + std::to_string(r.firstBlock) + " " +
                     std::to_string(r.differential) + " " + std::to_string(r.decimation) + " " +
                     Channels::of(r.on).list();
    }
    ASSERT_EQ(runReader(arguments), 0);
    for (size_t i = 0; i < reads.size(); ++i) {
        const Read& r = reads[i];
        SCOPED_TRACE("first block " + std::to_string(r.firstBlock) + ", decimation " + std::to_string(r.decimation));
        auto frames = frameArray(static_cast<size_t>(r.frames), -12345);
        ASSERT_EQ(ReadSolidBlock(r.frames, r.channels, header, r.firstBlock, path.c_str(), r.differential,
                                 Channels::of(r.on).on.data(), frames.data(), r.decimation),
                  0);
        EXPECT_EQ(frames, readCodes(path + ".expected" + std::to_string(i)));
    }
}

}  // namespace

TEST(ReadSolidBlock, BlocksAndDecimationMatchNumpySlices)
{
    if (pythonWithNumpy().empty()) GTEST_SKIP() << "no Python 3 with numpy";
    const std::string path = testsupport::makeTempDir() + "/record.qdl";
    const int header = 23100;
    const int channels = 5;
    const int fileFrames = 10000;  // the last blocks run past the end of the file
    const auto codes = randomCodes(static_cast<size_t>(fileFrames) * channels, 11);
    const std::vector<char> head(header, 'h');
    writeAt(path, head.data(), head.size(), 0);
    writeAt(path, codes.data(), codes.size() * 2, header);

    compareWithNumpy(path, header, {
        {1024, channels, 1, 0, 1, {0, 3, 7, 20, 31}},      // the record's first frames
        {1000, channels, 3, 0, 1, {0, 3, 7, 20, 31}},
        {1024, channels, 2, 0, 4, {1, 2, 3, 4, 5}},        // every 4th frame of blocks 2..5
        {999, channels, 1, 0, 3, {1, 2, 3, 4, 5}},         // uneven shares of the blocks
        {1024, channels, 9, 0, 1, {0, 1, 2, 3, 4}},        // partly past the end: zeros
        {512, channels, 1, 0, 2, {0, 1, 2, 3, 4, 5, 6, 7}},  // more channels on than in the file
        {512, channels, 1, 1, 1, {2, 8, 15, 16, 17, 30}},  // 16 slots: channels 17.. not read
        {700, 3, 2, 0, 5, {0, 10, 11}},                    // the file read as 3 channels
        {1024, channels, 1, 0, 64, {0, 1, 2, 3, 4}},       // most of the 64 blocks past the end
        {16, channels, 2, 0, 5000, {0, 1, 2, 3, 4}},       // a frame every 5000: mostly zeros
    });
}

TEST(ReadSolidBlock, BlockBeyondTwoGibibytesOfASparseFile)
{
    if (pythonWithNumpy().empty()) GTEST_SKIP() << "no Python 3 with numpy";
    const std::string path = testsupport::makeTempDir() + "/long.qdl";
    const int header = 23100;
    const int frames = 16384;
    const int channels = 4;
    const int64_t blockBytes = int64_t{2} * frames * channels;  // 128 KiB
    const int firstBlock = 16385;                              // starts at 2 GiB + header
    const auto codes = randomCodes(static_cast<size_t>(frames) * channels * 3, 12);  // 3 of 4 blocks
    const std::vector<char> head(header, 'h');
    writeAt(path, head.data(), head.size(), 0);
    writeAt(path, codes.data(), codes.size() * 2, header + blockBytes * (firstBlock - 1));
    compareWithNumpy(path, header, {{frames, channels, firstBlock, 0, 1, {0, 1, 2, 3}},
                                    {frames, channels, firstBlock, 0, 4, {0, 1, 2, 3}}});
}

// The largest decimation reads no more than the record holds: every frame of the result lies
// past the end of this short record and reads as zeros.
TEST(ReadSolidBlock, LargestDecimationReadsOnlyTheRecord)
{
    const std::string path = testsupport::makeTempDir() + "/short.qdl";
    const auto codes = randomCodes(4096 * 2, 13);
    writeAt(path, codes.data(), codes.size() * 2, 100);
    const Channels c = Channels::first(2);
    auto frames = frameArray(1024, 5);
    ASSERT_EQ(ReadSolidBlock(1024, 2, 100, 1, path.c_str(), 0, c.on.data(), frames.data(), INT32_MAX), 0);
    for (int j : {0, 1, 1023}) {
        EXPECT_EQ(frames[static_cast<size_t>(j) * 32 + 0], 0) << j;
        EXPECT_EQ(frames[static_cast<size_t>(j) * 32 + 1], 0) << j;
        EXPECT_EQ(frames[static_cast<size_t>(j) * 32 + 2], 5) << j;  // not enabled: untouched
    }
    // Decimation 2: frame j is record frame 2j, from the first two blocks only.
    ASSERT_EQ(ReadSolidBlock(1024, 2, 100, 1, path.c_str(), 0, c.on.data(), frames.data(), 2), 0);
    EXPECT_EQ(frames[3 * 32 + 1], codes[6 * 2 + 1]);
}

TEST(ReadSolidBlock, RefusesWhatItCannotRead)
{
    const std::string dir = testsupport::makeTempDir();
    const Channels c = Channels::first(2);
    auto frames = frameArray(16, 5);
    EXPECT_EQ(ReadSolidBlock(16, 2, 0, 1, (dir + "/missing.qdl").c_str(), 0, c.on.data(), frames.data(), 1), 35);
    EXPECT_EQ(ReadSolidBlock(16, 2, 0, 1, dir.c_str(), 0, c.on.data(), frames.data(), 1), 36);
    EXPECT_EQ(ReadSolidBlock(0, 2, 0, 1, dir.c_str(), 0, c.on.data(), frames.data(), 1), 34);
    EXPECT_EQ(ReadSolidBlock(16, 2, 0, 1, dir.c_str(), 0, c.on.data(), frames.data(), 0), 34);
    EXPECT_EQ(ReadSolidBlock(16, 33, 0, 1, dir.c_str(), 0, c.on.data(), frames.data(), 1), 34);
    EXPECT_EQ(frames, frameArray(16, 5));
}
