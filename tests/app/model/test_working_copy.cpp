// The double working copy of the samples: after a large record, a small one gives the memory of
// the frames beyond it back to the system. The sample store as a ring with a movable origin:
// what a reader sees through data(), the way back to ordinary memory, and no ring where the
// file-size limit refuses its memory.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "FileSizeLimit.h"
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

namespace {

// A store of 4 ring pages' worth of frames and 3 pages after them; element i of the plain
// store holds code(i) before it turns into a ring.
struct RingStore {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t ring = 4 * page / sizeof(int16_t);
    ZeroPagedArray<int16_t> a{7 * page / sizeof(int16_t)};

    static int16_t code(std::size_t i) { return static_cast<int16_t>(i * 7 + 3); }
    RingStore()
    {
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = code(i);
    }
    // Every element of the ring as data() shows it: the ring from `origin` on, wrapped around.
    std::vector<int16_t> shown() const { return {a.data(), a.data() + ring}; }
    std::vector<int16_t> expected(std::size_t origin) const
    {
        std::vector<int16_t> v(ring);
        for (std::size_t i = 0; i < ring; ++i) v[i] = code((origin + i) % ring);
        return v;
    }
};

}  // namespace

TEST(ZeroPagedArrayRing, TheOriginMovesAndWritesShowThroughBothMappings)
{
    RingStore s;
    ASSERT_TRUE(s.a.makeRing(s.ring));
    ASSERT_TRUE(s.a.ring());
    EXPECT_EQ(s.shown(), s.expected(0));  // the ring's elements keep their values
    for (std::size_t origin : {std::size_t{32}, s.ring - 32, std::size_t{0}, s.ring / 2 + 64}) {
        SCOPED_TRACE(origin);
        s.a.setOrigin(origin);
        EXPECT_EQ(s.a.origin(), origin);
        EXPECT_EQ(s.shown(), s.expected(origin));
        EXPECT_EQ(s.a.end() - s.a.begin(), static_cast<std::ptrdiff_t>(s.a.size()));
    }
    // The origin past the ring's end: a write through data() after the wrap lands at the ring's
    // start, and one at the ring's start shows after the wrap.
    s.a.setOrigin(s.ring - 32);
    s.a[40] = 1111;
    EXPECT_EQ(s.a.ringData()[8], 1111);
    s.a.ringData()[20] = 2222;
    EXPECT_EQ(s.a[52], 2222);
    // The whole array stays readable from any origin.
    EXPECT_EQ(s.a[s.a.size() - 1], 0);
}

TEST(ZeroPagedArrayRing, BackToPlainOldestFirst)
{
    RingStore s;
    ASSERT_TRUE(s.a.makeRing(s.ring));
    s.a.setOrigin(s.ring / 4 + 32);
    const std::vector<int16_t> before = s.shown();
    s.a.makePlain();
    EXPECT_FALSE(s.a.ring());
    EXPECT_EQ(s.shown(), before);
    for (std::size_t i = s.ring; i < s.a.size(); ++i) ASSERT_EQ(s.a[i], 0) << i;  // no repeat of the ring
    // Ordinary memory again: dropped pages read zeros.
    s.a.releasePagesFrom(s.page / sizeof(int16_t));
    EXPECT_EQ(s.a[0], before[0]);
    EXPECT_EQ(s.a[s.page / sizeof(int16_t)], 0);
    // And a ring again, from the plain store's elements.
    s.a[5] = 555;
    ASSERT_TRUE(s.a.makeRing(s.ring));
    EXPECT_EQ(s.a.origin(), 0u);
    EXPECT_EQ(s.a[5], 555);
    s.a.makePlain();
    s.a.makePlain();  // twice is once
    EXPECT_EQ(s.a[5], 555);
}

// Elements marked in place (here 3 slots of every 8, as the slots of channels that are off in
// every frame) keep their places in the ring's storage when it turns plain; the others come
// oldest first. An origin of 0 and an empty mark are plain turns.
TEST(ZeroPagedArrayRing, BackToPlainWithSlotsKeptInPlace)
{
    const std::array<bool, 8> inPlace{false, true, false, false, true, true, false, false};
    for (std::size_t origin : {std::size_t{0}, std::size_t{8}, std::size_t{1000}}) {
        SCOPED_TRACE(origin);
        RingStore s;
        ASSERT_TRUE(s.a.makeRing(s.ring));
        // The writer moves the origin and writes the other slots, each at its place in the ring.
        for (std::size_t i = 0; i < s.ring; ++i)
            if (!inPlace[i % inPlace.size()]) s.a.ringData()[i] = static_cast<int16_t>(-static_cast<int>(i % 20000));
        s.a.setOrigin(origin);
        const std::vector<int16_t> shown = s.shown();
        s.a.makePlain(inPlace);
        EXPECT_FALSE(s.a.ring());
        for (std::size_t i = 0; i < s.ring; ++i) {
            const int16_t want = inPlace[i % inPlace.size()] ? RingStore::code(i) : shown[i];
            ASSERT_EQ(s.a[i], want) << i;
        }
    }
    RingStore s;
    ASSERT_TRUE(s.a.makeRing(s.ring));
    s.a.setOrigin(64);
    const std::vector<int16_t> shown = s.shown();
    s.a.makePlain({});
    EXPECT_EQ(std::vector<int16_t>(s.a.data(), s.a.data() + s.ring), shown);
}

TEST(ZeroPagedArrayRing, ZeroFillAndReleasedPagesInRingMode)
{
    {
        RingStore s;
        ASSERT_TRUE(s.a.makeRing(s.ring));
        s.a.setOrigin(96);
        ASSERT_EQ(residentPages(s.a.ringData(), 4 * s.page), 4u);
        s.a.zeroFill();
        EXPECT_EQ(residentPages(s.a.ringData(), 4 * s.page), 0u);  // the ring's memory went back
        EXPECT_EQ(s.shown(), std::vector<int16_t>(s.ring, 0));
        s.a[3] = 33;  // still a ring
        EXPECT_EQ(s.a.ringData()[99], 33);
    }
    {
        RingStore s;
        ASSERT_TRUE(s.a.makeRing(s.ring));
        const std::size_t origin = s.ring / 2 + 160;
        s.a.setOrigin(origin);
        const std::size_t cut = s.page / sizeof(int16_t) + 9;  // inside the second page
        s.a.releasePagesFrom(cut);
        EXPECT_FALSE(s.a.ring());
        EXPECT_EQ(residentPages(reinterpret_cast<const char*>(s.a.data()) + 2 * s.page, 5 * s.page), 0u);
        const std::vector<int16_t> want = s.expected(origin);
        const std::size_t boundary = 2 * s.page / sizeof(int16_t);
        for (std::size_t i = 0; i < boundary; ++i) ASSERT_EQ(s.a[i], want[i]) << i;
        for (std::size_t i = boundary; i < s.a.size(); ++i) ASSERT_EQ(s.a[i], 0) << i;
    }
}

TEST(ZeroPagedArrayRing, NoRingOfPartPagesOrBeyondTheArray)
{
    RingStore s;
    const int16_t* plain = s.a.data();
    for (std::size_t elements : {s.ring + 32, s.a.size() + s.page / sizeof(int16_t), std::size_t{0}}) {
        EXPECT_FALSE(s.a.makeRing(elements)) << elements;
        EXPECT_FALSE(s.a.ring());
        EXPECT_EQ(s.a.data(), plain);
    }
    s.a.setOrigin(64);  // no ring: nothing moves
    EXPECT_EQ(s.a.data(), plain);
    EXPECT_EQ(s.shown(), s.expected(0));
}

// The ring's memory is a file in memory, which a file-size limit (ulimit -f) below the ring's size
// refuses: with SIGXFSZ handled as the program's start handles it (from its default action, as a
// shell starts the program), no ring is made, the process goes on and the array stays as it was,
// so that the stream copies into it as when no memory is to be had for a ring.
TEST(ZeroPagedArrayRing, NoRingPastTheFileSizeLimit)
{
    RingStore s;
    const int16_t* plain = s.a.data();
    bool made = true;
    {
        const testsupport::FileSizeLimit limit(s.ring * sizeof(int16_t) - s.page);
        ASSERT_TRUE(limit.set());
        made = s.a.makeRing(s.ring);
    }

    EXPECT_FALSE(made);
    EXPECT_FALSE(s.a.ring());
    EXPECT_EQ(s.a.data(), plain);
    for (std::size_t i = 0; i < s.a.size(); ++i) ASSERT_EQ(s.a[i], RingStore::code(i)) << i;
    EXPECT_TRUE(s.a.makeRing(s.ring));  // without the limit
}

TEST(ZeroPagedArrayRing, AMovedRingKeepsItsView)
{
    RingStore s;
    ASSERT_TRUE(s.a.makeRing(s.ring));
    s.a.setOrigin(128);
    ZeroPagedArray<int16_t> b(std::move(s.a));
    EXPECT_TRUE(b.ring());
    EXPECT_EQ(std::vector<int16_t>(b.data(), b.data() + s.ring), s.expected(128));
    b.makePlain();
    EXPECT_EQ(std::vector<int16_t>(b.data(), b.data() + s.ring), s.expected(128));
}

// A second array filled by a reader and the store exchange their fronts once the read is
// complete: both keep their addresses and the elements after the front, whatever the size of the
// front in pages. A ring becomes ordinary memory first.
TEST(ZeroPagedArray, TwoArraysExchangeTheirFrontsInPlace)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t perPage = page / sizeof(int16_t);
    const auto inStore = [](std::size_t i) { return static_cast<int16_t>(i * 5 + 1); };
    const auto inRead = [](std::size_t i) { return static_cast<int16_t>(-static_cast<int>(i % 1000) - 2); };
    for (const std::size_t front : {3 * perPage + 17, 2 * perPage, std::size_t{9}, 6 * perPage}) {
        SCOPED_TRACE(front);
        ZeroPagedArray<int16_t> store(8 * perPage);
        ZeroPagedArray<int16_t> read(6 * perPage + 5);
        for (std::size_t i = 0; i < store.size(); ++i) store[i] = inStore(i);
        for (std::size_t i = 0; i < read.size(); ++i) read[i] = inRead(i);
        const int16_t* storeAt = store.data();
        const int16_t* readAt = read.data();

        store.swapFront(read, front);
        EXPECT_EQ(store.data(), storeAt);
        EXPECT_EQ(read.data(), readAt);
        for (std::size_t i = 0; i < store.size(); ++i) ASSERT_EQ(store[i], i < front ? inRead(i) : inStore(i)) << i;
        for (std::size_t i = 0; i < read.size(); ++i) ASSERT_EQ(read[i], i < front ? inStore(i) : inRead(i)) << i;
    }

    // Whether the front of an array is in memory: never written, it is not.
    ZeroPagedArray<int16_t> fresh(8 * perPage);
    EXPECT_FALSE(fresh.frontResident(2 * perPage));
    fresh[perPage + 3] = 1;
    fresh[0] = 1;
    EXPECT_TRUE(fresh.frontResident(2 * perPage));
    EXPECT_FALSE(fresh.frontResident(2 * perPage + 1));

    // A ring becomes ordinary memory first, oldest element first, then exchanges its front.
    RingStore s;
    ASSERT_TRUE(s.a.makeRing(s.ring));
    s.a.setOrigin(64);
    const std::vector<int16_t> shown = s.shown();
    ZeroPagedArray<int16_t> other(s.page / sizeof(int16_t) + 3);
    for (std::size_t i = 0; i < other.size(); ++i) other[i] = 9;
    const std::size_t n = other.size();
    s.a.swapFront(other, n);
    EXPECT_FALSE(s.a.ring());
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(s.a[i], 9) << i;
        ASSERT_EQ(other[i], shown[i]) << i;
    }
    for (std::size_t i = n; i < s.ring; ++i) ASSERT_EQ(s.a[i], shown[i]) << i;
}
