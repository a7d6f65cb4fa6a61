// The running results of a scrolling sample store equal the full pass over the same store after
// every tick: the checks, the channel maxima, the marker search and the band levels, through tick
// sequences that fill the store, scroll it, rewrite part of it, sweep it in place and start anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "LiveComparison.h"
#include "Quandrell.h"

namespace {

constexpr int kSlots = 32;
constexpr int32_t kMarker = 3;

// A signal source: frame n (of the stream) for every slot. The marker (slot 0) is a square wave
// of `period` frames (`high` frames of them high) with chatter of `noise` codes around its
// edges; slot 1 is a runout sensor swinging through its gap; slot 2 drops out (-8000) now and
// then; the others are noise.
struct Source {
    int64_t period = 700;
    int64_t high = 90;
    int32_t noise = 0;
    int32_t markerLow = -2000;
    int32_t markerHigh = 3000;
    uint64_t seed = 1;

    int16_t code(int64_t n, int slot) const
    {
        uint64_t h = seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(n) * 32 + static_cast<uint64_t>(slot);
        auto r = [&h] {  // splitmix64: a cheap hash of the frame and slot
            h += 0x9E3779B97F4A7C15ull;
            uint64_t z = h;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            return z ^ (z >> 31);
        };
        const int32_t jitter = static_cast<int32_t>(r() % 200) - 100;
        switch (slot) {
            case 0: {
                const int64_t phase = n % period;
                int32_t v = phase < high ? markerHigh : markerLow;
                // chatter near the edges crosses the level back and forth
                if (noise > 0 && (phase < 3 || (phase >= high && phase < high + 3)))
                    v = static_cast<int32_t>(r() % 2) ? markerHigh : markerLow;
                return static_cast<int16_t>(v);
            }
            case 1: return static_cast<int16_t>(2000 + static_cast<int32_t>((n / 3000) % 5) * 1500 - 2900 + jitter);
            case 2: return static_cast<int16_t>((n / 5000) % 3 == 1 ? -8000 - static_cast<int32_t>(r() % 50) : jitter);
            default: return static_cast<int16_t>(jitter * (slot % 7 + 1));
        }
    }
};

// Every slot on; the marker, a runout sensor and a coil among them; a zero line of each slot.
struct Inputs : livetest::LiveInputs {
    Inputs()
    {
        on.assign(kSlots, 1);
        type[0] = kMarker;
        type[1] = 0;
        type[2] = 1;
        for (int s = 0; s < kSlots; ++s) zero[static_cast<size_t>(s)] = s * 3 - 20;
    }
};

// The store of a streaming measurement, moved as the library's copy moves it.
class Store {
public:
    Store(int32_t frames, Source source) : n_(frames), source_(source), data_(static_cast<size_t>(frames) * kSlots)
    {
        LiveFramesChanged(nullptr, 0, 0, 0, 0, 0);
    }

    // k new frames of the stream: appended while the store fills, else the store scrolls by k.
    void append(int64_t k)
    {
        if (filled_ + k <= n_) {
            for (int64_t i = 0; i < k; ++i) put(filled_ + i, next_ + i);
            const int32_t first = static_cast<int32_t>(filled_ + 1);
            filled_ += k;
            next_ += k;
            tell(0, first, static_cast<int32_t>(filled_), sameFrom());
            return;
        }
        const int64_t shift = std::min<int64_t>(filled_ + k - n_, n_);
        const int64_t kept = filled_ - shift;
        if (kept > 0) std::memmove(data_.data(), data_.data() + shift * kSlots, static_cast<size_t>(kept) * kSlots * 2);
        for (int64_t i = std::max<int64_t>(kept, 0); i < n_; ++i) put(i, next_ + k - (n_ - i));
        next_ += k;
        filled_ = n_;
        tell(static_cast<int32_t>(shift), static_cast<int32_t>(std::max<int64_t>(kept, 0) + 1), n_);
    }
    // A stream starts: its first k frames, and in every later frame the fill codes (the first
    // block's means) until the store has filled; the library is told that every frame is new and
    // which frames are all equal.
    void stream(int64_t k, int16_t markerFill)
    {
        for (int64_t i = 0; i < k; ++i) put(i, i);
        for (int64_t i = k; i < n_; ++i)
            for (int s = 0; s < kSlots; ++s)
                data_[static_cast<size_t>(i) * kSlots + s] = static_cast<int16_t>(s == 0 ? markerFill : s * 37 % 200 - 100);
        filled_ = next_ = k;
        equalTail_ = true;
        tell(-1, 1, n_, sameFrom());
    }
    // The frames from..to (numbers from 1) written again with other codes, in place.
    void rewrite(int32_t from, int32_t to, uint64_t seed)
    {
        if (to > filled_) equalTail_ = false;  // the fill codes are no longer all equal
        Source other = source_;
        other.seed = seed;
        other.period = source_.period + 37;
        for (int32_t f = from; f <= to; ++f)
            for (int s = 0; s < kSlots; ++s) data_[static_cast<size_t>(f - 1) * kSlots + s] = other.code(f * 13, s);
        tell(0, from, to);
    }
    // One code written anew in place; returns the code it held.
    int16_t poke(int32_t index, int slot, int16_t code)
    {
        int16_t& at = data_[static_cast<size_t>(index) * kSlots + static_cast<size_t>(slot)];
        const int16_t was = at;
        at = code;
        tell(0, index + 1, index + 1);
        return was;
    }
    // The library is told that every frame is new (a wrap of a preview, a new start).
    void everything() { tell(-1, 1, n_); }
    void setSource(Source s) { source_ = s; }

    const int16_t* data() const { return data_.data(); }
    int32_t frames() const { return n_; }
    int32_t filled() const { return static_cast<int32_t>(filled_); }

private:
    void put(int64_t at, int64_t n)
    {
        for (int s = 0; s < kSlots; ++s) data_[static_cast<size_t>(at) * kSlots + s] = source_.code(n, s);
    }
    void tell(int32_t shift, int32_t from, int32_t to, int32_t sameFrom = 0)
    {
        LiveFramesChanged(data_.data(), n_, shift, from, to, sameFrom);
    }
    // The first of the equal frames after the filled ones, while a stream's store fills.
    int32_t sameFrom() const { return equalTail_ && filled_ < n_ ? static_cast<int32_t>(filled_ + 1) : 0; }

    int32_t n_;
    bool equalTail_ = false;
    Source source_;
    std::vector<int16_t> data_;
    int64_t filled_ = 0;
    int64_t next_ = 0;
};

// Every running result against the full pass over the store as it now stands.
void expectSame(const Store& s, const Inputs& in, const std::string& where)
{
    SCOPED_TRACE(where);
    const int32_t n = s.frames();
    livetest::expectRunningEqualsFull(
        s.data(), n, s.filled(), in,
        {{1, n}, {1, 1}, {n, n}, {1000, 1024}, {1023, 3073}, {n / 3, n - n / 5}, {2, n - 1}});
}

// One tick of a sequence: k new frames, or one of the other changes.
struct Step {
    enum Kind { Append, Rewrite, Everything, Marker, Settings, Stream } kind = Append;
    int64_t frames = 0;   // Append, Stream: new frames; Rewrite: first frame
    int64_t to = 0;       // Rewrite: last frame
    Source source{};      // Marker: the source from now on
    int32_t dead = 40;    // Settings
    int32_t autoLevel = 1;
    int32_t level = 0;
    int32_t direction = 1;
};

Step add(int64_t k) { return {Step::Append, k}; }
Step rewrite(int64_t from, int64_t to) { return {Step::Rewrite, from, to}; }
Step anew() { return {Step::Everything}; }
// A stream starts with k frames, the marker's fill code `marker` after them.
Step stream(int64_t k, int32_t marker) { Step t{Step::Stream, k}; t.level = marker; return t; }
Step source(Source s) { Step t{Step::Marker}; t.source = s; return t; }
Step settings(int32_t dead, int32_t autoLevel, int32_t level, int32_t direction)
{
    Step t{Step::Settings};
    t.dead = dead;
    t.autoLevel = autoLevel;
    t.level = level;
    t.direction = direction;
    return t;
}

struct Sequence {
    const char* name;
    int32_t frames;
    Source source;
    std::vector<Step> steps;
    int repeat = 1;  // the steps after the first are taken this many times
};

Source src(int64_t period, int64_t high, int32_t noise = 0, uint64_t seed = 1)
{
    Source s;
    s.period = period;
    s.high = high;
    s.noise = noise;
    s.seed = seed;
    return s;
}

class LiveResults : public ::testing::TestWithParam<Sequence> {};

TEST_P(LiveResults, EqualTheFullPassAfterEveryTick)
{
    const Sequence& q = GetParam();
    Store store(q.frames, q.source);
    Inputs in;
    int tick = 0;
    auto apply = [&](const Step& s) {
        switch (s.kind) {
            case Step::Append: store.append(s.frames); break;
            case Step::Rewrite: store.rewrite(static_cast<int32_t>(s.frames), static_cast<int32_t>(s.to), 99 + tick); break;
            case Step::Everything: store.everything(); break;
            case Step::Stream: store.stream(s.frames, static_cast<int16_t>(s.level)); break;
            case Step::Marker: store.setSource(s.source); return;
            case Step::Settings:
                in.dead = s.dead;
                in.autoLevel = s.autoLevel;
                in.level = s.level;
                in.direction = s.direction;
                break;
        }
        expectSame(store, in, std::string(q.name) + " tick " + std::to_string(tick));
        ++tick;
    };
    for (int r = 0; r < q.repeat; ++r)
        for (const Step& s : q.steps) {
            apply(s);
            if (HasFailure()) return;
        }
}

const Sequence kSequences[] = {
    // Fills the store in blocks, then scrolls it tick after tick.
    {"fill_then_scroll", 8192, src(700, 90), {add(1024), add(1024), add(3000), add(3144), add(1024), add(1000), add(17), add(4096)}, 3},
    // A store that is no whole number of blocks; ticks of odd sizes.
    {"odd_store", 5000, src(333, 40), {add(777), add(1), add(2222), add(2000), add(999), add(1500), add(3)}, 4},
    // Chatter at the pulse edges: the dead time decides which crossings count.
    {"chatter", 6000, src(500, 60, 1, 5), {add(1200), add(2500), add(2400), add(613), add(1024), add(901)}, 4},
    // A pulse longer than the dead time and one longer than a scroll: the store's first frame
    // lands inside a pulse, and pulses leave the store.
    {"pulse_at_the_edge", 4096, src(1500, 700), {add(4096), add(350), add(350), add(351), add(700), add(2), add(1498)}, 5},
    // More than 10,000 pulses: the search stops at its limit, and scrolling moves the limit.
    {"pulse_limit", 65536, src(6, 2), {add(65536), add(100), add(7), add(5000), add(60000)}, 2},
    // A scroll of a whole store and more.
    {"whole_store", 4096, src(400, 50), {add(4096), add(4096), add(9000), add(5)}, 2},
    // Parts rewritten in place (a preview sweeping the store) and the store told it is all new.
    {"rewrites", 8192, src(900, 100), {add(8192), rewrite(2000, 2600), add(1024), rewrite(1, 5), rewrite(8000, 8192), anew(), add(300), rewrite(1024, 2048)}, 2},
    // The marker's period and swing change mid-run; the level, edge and dead time are set by
    // hand, then automatic again.
    {"settings_change", 8192,
     src(640, 100),
     {add(8192), add(512), source(src(1111, 500, 1, 9)), add(2048), settings(0, 0, 500, 1), add(700),
      settings(150, 0, 500, -1), add(1300), settings(40, 1, 0, 1), add(3000), source(src(64, 8)), add(1024), add(1024)},
     2},
    // A store of hundreds of blocks, computed anew on several cores: parts that are no whole
    // number of blocks, a rewrite across the parts' bounds and a store told it is all new.
    {"many_blocks", 300001, src(2500, 300), {add(300001), add(1024), add(77777), rewrite(70000, 230000), anew(), add(9)}, 1},
    // A stream's store filling: the frames beyond the filled ones all hold the fill codes, the
    // marker's beyond its level (a pulse where the filled frames end) or not; fill codes
    // rewritten in place are no longer all equal.
    {"stream_fill_high", 8192, src(700, 90), {stream(1000, 3000), add(1024), add(17), add(3000), rewrite(6000, 6100), add(2000), add(3000)}, 1},
    {"stream_fill_low", 8192, src(700, 90), {stream(1500, -2000), add(1), add(1023), add(5000), add(1700), add(900)}, 1},
    {"stream_many_blocks", 300001, src(2500, 300), {stream(1024, 3000), add(1024), add(77777), stream(5000, -2000), add(250000), add(50000)}, 1},
    // No pulse at all, then one, then many.
    {"no_pulse", 4096, src(1 << 30, 0), {add(4096), add(100), source(src(3000, 1)), add(2000), add(1000), source(src(250, 20)), add(4096)}, 1},
};

INSTANTIATE_TEST_SUITE_P(Sequences, LiveResults, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& i) { return std::string(i.param.name); });

// The band levels when the one extreme code of the channel stands on any frame of a block, at the
// first or last frame of a window or a revolution, just inside or just outside it: wherever the
// blocks begin, the windows' and revolutions' ends fall on a block's first and last frames, within
// a block and between blocks. The store has scrolled by a part of a block first.
TEST(LiveResultsStore, BandLevelsWithTheExtremeOnEveryFrameOfABlock)
{
    constexpr int32_t n = 16384;
    Store store(n, src(700, 90));
    store.append(n);
    store.append(300);
    Inputs in;
    livetest::LiveInputs displacement = in;
    displacement.type[static_cast<size_t>(in.spectrumChannel - 1)] = 1;
    const livetest::SpectrumOut spectrum = livetest::spectrumOf(store.data(), n, displacement, false);
    const int slot = in.spectrumChannel - 1;
    // Windows (frame numbers) by where the extreme stands: the first frame, one frame and half a
    // block in, the last frame, one frame before and one frame after the window.
    struct Window {
        int32_t before, after;  // frames of the window before and after the extreme's frame
    };
    const Window windows[] = {{0, 2100}, {1, 2100}, {500, 2100}, {2100, 0}, {2100, 1}, {-1, 2100}, {2100, -1}};
    // Two frames of a block in turn: every frame of a block takes the largest code and the
    // smallest.
    for (int32_t i = 5000; i < 5000 + 2 * 1024; ++i) {
        const int16_t extreme = i % 2 == 0 ? 9000 : -9000;
        const int16_t was = store.poke(i, slot, extreme);
        const int32_t f = i + 1;  // its frame number
        for (const Window& w : windows) {
            const int32_t from = w.before >= 0 ? f - w.before : f + 1;
            const int32_t to = w.after >= 0 ? f + w.after : f - 1;
            // A runout channel reads the window alone, a velocity channel its revolutions too.
            livetest::expectSameLevels(store.data(), n, in, spectrum, from, to, {}, {0, 14});
        }
        // Revolutions (frame indices) that end on the extreme, start after it, start on it and
        // end before it.
        livetest::expectSameLevels(store.data(), n, in, spectrum, 1, n, {i - 2100, i - 500, i + 1, i + 1600, i + 3700},
                                   {14});
        livetest::expectSameLevels(store.data(), n, in, spectrum, 1, n, {i - 3000, i, i + 2100}, {14});
        store.poke(i, slot, was);
        if (HasFailure()) {
            ADD_FAILURE() << "extreme at frame index " << i;
            return;
        }
    }
}

// A store other than the one the library was told about is passed over in full.
TEST(LiveResultsStore, AnUnknownStoreGetsTheFullPass)
{
    Store told(4096, src(500, 50));
    told.append(4096);
    Store other(4096, src(300, 30, 0, 4));
    other.append(4000);  // tells the library about this one, then the first is written behind its back
    told.append(1000);   // the library now tracks `told`
    Inputs in;
    std::vector<int16_t> copy(told.data(), told.data() + 4096 * kSlots);
    for (int i = 0; i < 4096; ++i) copy[static_cast<size_t>(i) * kSlots + 1] = static_cast<int16_t>(9000);
    std::vector<int32_t> lowA(kSlots, 0), highA(kSlots, 0), lowB(kSlots, 0), highB(kSlots, 0);
    EXPECT_EQ(LiveControlClearance(4096, copy.data(), in.on.data(), in.type.data(), lowA.data(), highA.data()), 1);
    EXPECT_EQ(ControlClearance(4096, copy.data(), in.on.data(), in.type.data(), lowB.data(), highB.data()), 1);
    EXPECT_EQ(highA, highB);
    // A different frame count of the same store is another store too.
    std::vector<int32_t> offA(kSlots, 5), offB(kSlots, 5);
    EXPECT_EQ(LiveAccountChannelConnect(2048, told.data(), in.on.data(), offA.data()),
              AccountChannelConnect(2048, told.data(), in.on.data(), offB.data()));
    EXPECT_EQ(offA, offB);
    // The band levels of both, the copy's runout channel standing still.
    livetest::LiveInputs displacement = in;
    displacement.type[static_cast<size_t>(in.spectrumChannel - 1)] = 1;
    livetest::expectSameLevels(copy.data(), 4096, in, livetest::spectrumOf(copy.data(), 4096, displacement, false), 1,
                               4096, {});
    livetest::expectSameLevels(told.data(), 2048, in, livetest::spectrumOf(told.data(), 2048, displacement, false),
                               1000, 2048, {});
}

}  // namespace
