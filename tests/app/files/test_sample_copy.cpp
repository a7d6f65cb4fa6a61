// The copy of a record's channel runs into the frames of the sample store: every slot of every
// frame for any frame count, and a file cut short while it is read.
#include <gtest/gtest.h>

#include <QFile>

#include <unistd.h>

#include <vector>

#include "TestSupport.h"
#include "files/SampleCopy.h"

namespace {

// Runs of the switched-on channels (code of channel c, frame f: 1000 c + f), behind a header.
std::vector<std::uint8_t> runsFile(const std::vector<int>& on, std::int32_t n, int header)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(header), 0xAB);
    for (int c : on)
        for (std::int32_t f = 0; f < n; ++f) {
            const auto v = static_cast<std::uint16_t>(1000 * c + f);
            bytes.push_back(static_cast<std::uint8_t>(v));
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    return bytes;
}

}  // namespace

TEST(SampleCopy, EverySlotOfEveryFrameForAnyFrameCount)
{
    const std::vector<int> on = {1, 2, 7, 8, 9, 16, 17, 31, 32};
    std::int32_t channelOn[32] = {};
    for (int c : on) channelOn[c - 1] = 1;
    const QString path = QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/runs.bin");
    // Small records are read a stretch at a time, large ones (from 1 MiB of runs) mapped.
    for (std::int32_t n : {1, 7, 8, 9, 63, 8191, 8192, 8193, 20000, 65537}) {
        SCOPED_TRACE(n);
        const std::vector<std::uint8_t> bytes = runsFile(on, n, 123);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A page-aligned store, as the program's is, filled with a code no slot keeps.
        std::vector<std::int16_t> storage(static_cast<std::size_t>(n) * 32 + 4096, -7);
        const auto page = (reinterpret_cast<std::uintptr_t>(storage.data()) + 4095) & ~std::uintptr_t{4095};
        auto* frames = reinterpret_cast<std::int16_t*>(page);
        ASSERT_TRUE(files::mappedRunsToFrames(file.handle(), 123, n, channelOn, frames));
        for (std::int32_t f = 0; f < n; ++f)
            for (int c = 1; c <= 32; ++c)
                ASSERT_EQ(frames[f * 32 + c - 1], channelOn[c - 1] ? static_cast<std::int16_t>(1000 * c + f) : 0)
                    << "frame " << f << " channel " << c;
    }
}

// A large record is transposed in chunks of its frames (about a megabyte of runs each) on several
// cores: every frame at the seams of the chunks and in a short last chunk, for odd channel counts
// and frame counts that no split divides, against a plain transpose of the file's bytes.
TEST(SampleCopy, ALargeRecordSplitAcrossCoresEqualsAPlainTranspose)
{
    struct Case {
        std::vector<int> on;
        std::int32_t n;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
          30, 31, 32},
         65537},                              // four chunks of 16384 frames and one of a single frame
        {{3}, 1048573},                       // one channel: a chunk of 524288 frames and a shorter one
        {{1, 4, 9}, 349527},                  // three channels: two chunks of 174762 frames and 3 more
        {{2, 5, 11, 17, 23, 29, 32}, 300007}, // seven channels: four chunks of 74898 frames and 415 more
    };
    const QString path = QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/split.bin");
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.on.size() << " channels, " << k.n << " frames");
        std::int32_t channelOn[32] = {};
        for (int c : k.on) channelOn[c - 1] = 1;
        // Codes that differ from run to run and frame to frame, in both bytes.
        const int header = 321;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(header), 0x5A);
        std::uint32_t x = 12345;
        for (std::size_t i = 0; i < 2 * k.on.size() * static_cast<std::size_t>(k.n); ++i) {
            x = x * 1664525u + 1013904223u;
            bytes.push_back(static_cast<std::uint8_t>(x >> 24));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));

        std::vector<std::int16_t> expected(static_cast<std::size_t>(k.n) * 32, 0);
        for (std::size_t r = 0; r < k.on.size(); ++r)
            for (std::int32_t f = 0; f < k.n; ++f) {
                const std::size_t at = header + 2 * (r * static_cast<std::size_t>(k.n) + static_cast<std::size_t>(f));
                expected[static_cast<std::size_t>(f) * 32 + static_cast<std::size_t>(k.on[r] - 1)] =
                    static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
            }
        std::vector<std::int16_t> storage(static_cast<std::size_t>(k.n) * 32 + 4096, -7);
        const auto page = (reinterpret_cast<std::uintptr_t>(storage.data()) + 4095) & ~std::uintptr_t{4095};
        auto* frames = reinterpret_cast<std::int16_t*>(page);
        ASSERT_TRUE(files::mappedRunsToFrames(file.handle(), header, k.n, channelOn, frames));
        for (std::int32_t f = 0; f < k.n; ++f)
            for (int c = 0; c < 32; ++c)
                ASSERT_EQ(frames[static_cast<std::size_t>(f) * 32 + c], expected[static_cast<std::size_t>(f) * 32 + c])
                    << "frame " << f << " slot " << c;
        // Nothing written behind the last frame.
        EXPECT_EQ(frames[static_cast<std::size_t>(k.n) * 32], -7);
    }
}

TEST(SampleCopy, AFileCutShortWhileItIsReadEndsTheReadNotTheProgram)
{
    std::int32_t channelOn[32] = {};
    channelOn[0] = channelOn[4] = 1;
    // A small record (read), a large one (mapped: the cut shows as a bus error) and one large
    // enough to be transposed on several cores, cut near its start (every chunk fails) and near
    // its end (only the last chunk, most likely on a helper thread, fails).
    struct Case {
        std::int32_t n;
        std::int64_t cutAt;
    };
    for (const Case k : {Case{10000, 100 + 20000}, Case{300000, 100 + 20000}, Case{1000000, 100 + 20000},
                         Case{1000000, 100 + 4 * 1000000 - 5000}}) {
        const std::int32_t n = k.n;
        SCOPED_TRACE(testing::Message() << n << " frames cut at " << k.cutAt);
        const std::vector<std::uint8_t> bytes = runsFile({1, 5}, n, 100);
        const QString path = QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/cut.bin");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Another program cuts the file after its length was checked.
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), k.cutAt), 0);
        std::vector<std::int16_t> frames(static_cast<std::size_t>(n) * 32);
        EXPECT_FALSE(files::mappedRunsToFrames(file.handle(), 100, n, channelOn, frames.data()));
    }

    // The same through reads a stretch at a time.
    const std::int32_t n = 100000;
    std::vector<std::int16_t> frames(static_cast<std::size_t>(n) * 32);
    int reads = 0;
    const auto failing = [&reads](std::int64_t, std::uint8_t*, std::int64_t) { return ++reads < 3; };
    EXPECT_FALSE(files::streamRunsToFrames(failing, 100, n, channelOn, frames.data()));
}
