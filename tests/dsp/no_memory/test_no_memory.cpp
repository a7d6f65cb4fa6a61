// The revolution exports when the process has no memory left to give: they end with their
// "not done" answer and leave the caller's data as it was, instead of ending the program.
// This program replaces the global allocation functions, which the library's calls reach too.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "../DspTestSupport.h"
#include "Quandrell.h"

namespace {
std::atomic<bool> g_refuse{false};

// A request for zero bytes asks for one, because malloc(0) may return null and would then look
// like a refusal.
void* allocate(std::size_t n)
{
    return g_refuse.load() ? nullptr : std::malloc(n ? n : 1);
}
}  // namespace

// The plain form must throw, never return null; the array form comes through here, while the
// nothrow forms hand the null back.
void* operator new(std::size_t n)
{
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
// Freeing ignores the flag, so memory obtained earlier can still be released during a refusal.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using dsptest::Channels;
using dsptest::Record;

namespace {

constexpr int kMarker = 2;
constexpr int kCoil = 6;

// Runs f with every allocation refused.
template <class F>
auto withoutMemory(F f)
{
    // f must return a value and not throw, since the flag is cleared only after it returns.
    // Whatever f needs from the heap has to exist beforehand.
    g_refuse = true;
    auto result = f();
    g_refuse = false;
    return result;
}

// Four poles of 40 frames per revolution, a marker pulse early in each revolution.
Record rotorRecord(int revolutions)
{
    Record r(revolutions * 160 + 200);
    // The sine repeats every 80 frames, so neighbouring poles have opposite signs. The half-frame
    // offset keeps samples off zero: k = 0 gives 79, k = 40 gives -79.
    for (int64_t k = 0; k < revolutions * 160; ++k)
        r.at(k, kCoil) = static_cast<int16_t>(std::lround(2000 * std::sin((k % 80 + 0.5) / 40.0 * M_PI)));
    // Frame 0 of each revolution stays at zero, so even the first pulse has a rising edge: frames
    // 1 to 5, then 161 to 165.
    for (int rev = 0; rev < revolutions; ++rev)
        for (int i = 1; i <= 5; ++i) r.at(rev * 160 + i, kMarker) = 5000;
    return r;
}

}  // namespace

TEST(NoMemory, CutAndShiftLeaveTheSamples)
{
    Record r = rotorRecord(20);
    const Record before = r;
    Channels ch;
    ch.use(kCoil, 4);
    // The spans differ, 1600 and 1400 frames, and the last pulse lies inside the 3400-frame
    // record.
    const std::vector<int32_t> pulses{1, 1601, 3001};
    // Starting values of -1 make a write to an output visible.
    int32_t turnCount = -1, rate = 4800;
    double lineStep = -1, rotationFreq = -1, duration = -1;
    EXPECT_EQ(withoutMemory([&] {
                  return CutSignal(r.ptr(), r.count(), ch.on.data(), 3, pulses.data(), &turnCount, &rate, 4800,
                                   &lineStep, &rotationFreq, 150.0, &duration);
              }),
              1);
    EXPECT_EQ(r.data, before.data);
    EXPECT_EQ(turnCount, -1);
    EXPECT_EQ(rate, 4800);

    // Only the samples are checked here; the returned value is ignored.
    withoutMemory([&] { return ShiftSignal(r.ptr(), r.count(), kCoil, 90, 1, pulses.data()); });
    EXPECT_EQ(r.data, before.data);
}

// One FormaRotorAccount call and its result arrays.
struct ShapeRun {
    int32_t operator()()
    {
        return FormaRotorAccount(0, r->ptr(), r->count(), kCoil, ch->on.data(), ch->type(), 4800, &poles, &turns,
                                 turnRpm.data(), poleRms.data(), deviation.data(), mean.data(), peak.data(), lo.data(),
                                 hi.data(), harmonic.data(), phase.data(), &harmonicMax, -1);
    }
    // Both pointers are borrowed, so the record and channels must outlive the run.
    Record* r;
    const Channels* ch;
    int32_t poles = 0, turns = 0;
    double harmonicMax = 0;
    // The result arrays are allocated when the object is built, before a refusal starts. The
    // copies rely on declaration order: turnRpm comes before mean and peak.
    std::vector<double> turnRpm = std::vector<double>(101), mean = turnRpm, peak = turnRpm;
    std::vector<double> poleRms = std::vector<double>(20101), deviation = poleRms;
    std::vector<double> lo = std::vector<double>(201), hi = lo;
    std::vector<double> harmonic = std::vector<double>(1001), phase = harmonic;
};

TEST(NoMemory, RotorShapeNeedsNoMemory)
{
    Record r = rotorRecord(5);
    Channels ch;
    ch.use(kMarker, 3);
    ch.use(kCoil, 4);
    ShapeRun expected{&r, &ch};
    // Without a successful reference run, the comparisons below could match two failures.
    ASSERT_EQ(expected(), 0);
    ASSERT_EQ(expected.poles, 4);
    ShapeRun starved{&r, &ch};
    EXPECT_EQ(withoutMemory([&] { return starved(); }), 0);
    EXPECT_EQ(starved.poles, expected.poles);
    EXPECT_EQ(starved.turns, expected.turns);
    // Exact equality suits these doubles because both runs use the same input and code; a
    // tolerance could hide a different path taken without memory.
    EXPECT_EQ(starved.turnRpm, expected.turnRpm);
    EXPECT_EQ(starved.poleRms, expected.poleRms);
    EXPECT_EQ(starved.harmonic, expected.harmonic);
    EXPECT_EQ(starved.phase, expected.phase);
}
