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

TEST(SampleCopy, AFileCutShortWhileItIsReadEndsTheReadNotTheProgram)
{
    std::int32_t channelOn[32] = {};
    channelOn[0] = channelOn[4] = 1;
    // A small record (read) and a large one (mapped: the cut shows as a bus error).
    for (const std::int32_t n : {10000, 300000}) {
        SCOPED_TRACE(n);
        const std::vector<std::uint8_t> bytes = runsFile({1, 5}, n, 100);
        const QString path = QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/cut.bin");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Another program cuts the file after its length was checked.
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 100 + 20000), 0);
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
