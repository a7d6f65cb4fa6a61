// The double working copy of the samples: after a large record, a small one gives the memory of
// the frames beyond it back to the system.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "model/GlobalState.h"
#include "model/StateProcedures.h"
#include "model/ZeroPagedArray.h"

namespace {

// Pages of [from, from + bytes) that are resident.
std::size_t residentPages(const void* from, std::size_t bytes)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> state((bytes + page - 1) / page);
    if (::mincore(const_cast<void*>(from), bytes, state.data()) != 0) return SIZE_MAX;
    std::size_t n = 0;
    for (unsigned char s : state) n += s & 1;
    return n;
}

}  // namespace

TEST(ZeroPagedArray, ReleasedPagesReadZeroAndAreNoLongerResident)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t perPage = page / sizeof(double);
    ZeroPagedArray<double> a(64 * perPage);  // 64 pages
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = 1.0 + static_cast<double>(i);
    const std::size_t cut = 3 * perPage + 5;  // inside the fourth page
    a.releasePagesFrom(cut);
    const char* base = reinterpret_cast<const char*>(a.data());
    EXPECT_EQ(residentPages(base, 4 * page), 4u);
    EXPECT_EQ(residentPages(base + 4 * page, 60 * page), 0u);
    // The rest of the fourth page keeps its values; the pages after it read as zeros.
    EXPECT_EQ(a[cut], 1.0 + static_cast<double>(cut));
    EXPECT_EQ(a[4 * perPage], 0.0);
    EXPECT_EQ(a[a.size() - 1], 0.0);
    a.releasePagesFrom(a.size());  // nothing beyond the end: no change
    EXPECT_EQ(a[cut - 1], static_cast<double>(cut));
}

TEST(CopySignalFloat, ASmallerRecordReturnsTheFramesBeyondIt)
{
    auto g = std::make_unique<modMain::GlobalState>();
    g->ChannelOn[0] = 1;
    g->ChannelOn[31] = 1;
    g->DataN = 65536;
    for (int32_t f = 1; f <= g->DataN; ++f) g->DataSignal[modMain::FrameSlot(f, 1)] = 7;
    modMain::CopySignalFloat(*g);
    const std::size_t bytesPerFrame = modMain::ChannelsPerFrame * sizeof(double);
    const char* base = reinterpret_cast<const char*>(g->DataSignalFloat.data());
    ASSERT_GT(residentPages(base + 1024 * bytesPerFrame, 60000 * bytesPerFrame), 0u);

    g->DataN = 1000;
    modMain::CopySignalFloat(*g);
    EXPECT_EQ(g->DataSignalFloat[modMain::FrameSlot(1000, 1)], 7.0);
    EXPECT_EQ(residentPages(base + 1024 * bytesPerFrame, 60000 * bytesPerFrame), 0u);
}
