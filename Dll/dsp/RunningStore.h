// Running results over a sample store that a measurement keeps scrolling: what the live checks
// and the recompute derive from the samples (each slot's smallest and largest code and sum, the
// marker pulses found so far) kept over blocks of frames and brought up to date with the frames
// that changed since the previous update, so that a tick with k new frames costs O(k) plus
// O(blocks) instead of a pass over the whole store.
//
// Positions are kept in the stream's own numbering ("absolute" frames): a scroll of s frames
// moves the store's first frame s frames on, and the blocks and pulses already computed keep
// their numbers. A block covers the absolute frames b x kBlock .. (b + 1) x kBlock - 1; the
// partial blocks at the two ends of a range are read from the store itself.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dsp/FrameAccess.h"

namespace dsp {

class RunningStore {
public:
    static constexpr int64_t kBlock = 1024;

    // Tracks nothing: every query falls back to the caller's full pass.
    void reset();

    // The store `frames` (frameCount frames of 32 slots) as it now stands. Its contents moved
    // `shift` frames toward the beginning since the previous update (frame i now holds what
    // frame i + shift held), and the frames first..last (indices from 0, inclusive) were
    // written anew; all others are as they were. A store read through a ring of frameCount
    // frames mapped twice in a row lies `shift` frames on, or frameCount - shift frames back,
    // from where it was, and is the same store. A negative shift, another store or another
    // frame count: every frame is new. `sameFrom` (an index, or -1): the frames from there to the
    // end of the store are all equal to that one (a stream's store beyond its fill position), so
    // their blocks and marker searches need not read them while they stay so.
    void update(const int16_t* frames, int32_t frameCount, int64_t shift, int64_t first, int64_t last,
                int64_t sameFrom = -1);

    // Whether the running results describe this store.
    bool tracks(const int16_t* frames, int32_t frameCount) const
    {
        return frames_ != nullptr && frames == frames_ && frameCount == count_;
    }

    // Sum, smallest and largest code of every slot over the frames first..last (indices,
    // inclusive, 0 <= first <= last < frameCount): what slotStats gives over the store.
    SlotStats stats(int64_t first, int64_t last) const;

    // Smallest and largest code of one slot over the frames first..last (indices, inclusive,
    // 0 <= first <= last < frameCount): the whole blocks inside from their results, the partial
    // blocks at the two ends read from the store for that slot alone.
    CodeRange range(int slot, int64_t first, int64_t last) const;

    // The marker pulse search of the slot over the frames 0..scan-1, as the full search gives
    // it (positions from 0, at most kMaxPulses; `full` when that many were found).
    int32_t findPulses(int slot, int64_t scan, int32_t level, int32_t direction, int64_t dead, int32_t* pulses,
                       bool& full);

private:
    struct Block {
        int64_t number = -1;  // absolute block number of the statistics held, -1 none
        std::array<int16_t, kChannelsPerFrame> smallest{};
        std::array<int16_t, kChannelsPerFrame> largest{};
        std::array<int64_t, kChannelsPerFrame> sum{};
    };

    // One stretch of the pulse search: the frames from..to (absolute) tested in one phase
    // (seeking a pulse, or seeking the way back past the level after the dead time); `found`
    // when the test held at `to`.
    struct Run {
        int64_t from;
        int64_t to;
        bool seeking;  // true: seeking a pulse; false: seeking the way back
        bool found;
    };
    // A pulse search as computed: its runs, the end of the frames it scanned (absolute,
    // exclusive), and the frames changed since then.
    struct Trail {
        bool valid = false;
        int slot = -1;
        int32_t level = 0;
        int32_t direction = 0;
        int64_t dead = 0;
        bool whole = false;  // the search spans the whole store
        int64_t begin = 0;  // absolute frame the search started at
        int64_t end = 0;
        bool full = false;
        std::vector<Run> runs;
        int64_t dirtyFrom = INT64_MAX;
        int64_t dirtyTo = INT64_MIN;
        uint64_t used = 0;
    };

    // Whether `frames` is the tracked store moved by its ring's origin.
    bool movedBy(const int16_t* frames, int32_t frameCount, int64_t shift) const;
    SlotStats blockRange(int64_t firstBlock, int64_t lastBlock) const;
    // A result over frames first..last (indices): blocks(firstBlock, lastBlock) of the whole
    // blocks inside, joined with frames(a, b) of the frames before and after them (frames alone
    // when no whole block lies inside).
    template <class Result, class Frames, class Blocks, class Join>
    Result overRange(int64_t first, int64_t last, const Frames& frames, const Blocks& blocks, const Join& join) const;
    void computeBlock(int64_t number);
    // Computes every block from firstBlock to lastBlock that does not hold its current results.
    void computeStaleBlocks(int64_t firstBlock, int64_t lastBlock);
    Trail& trailFor(int slot, int64_t end, int32_t level, int32_t direction, int64_t dead);

    // Whether every frame of the block lies in the run of equal frames.
    bool uniform(int64_t number) const
    {
        return number * kBlock >= sameFrom_ && (number + 1) * kBlock <= sameEnd_;
    }
    // The first frame from `from` (absolute, up to `to`) whose code in `slot` passes `test`:
    // the run of equal frames is tested once.
    template <class Test>
    int64_t firstPassing(int slot, int64_t from, int64_t to, const Test& test) const;

    const int16_t* frames_ = nullptr;
    int32_t count_ = 0;
    int64_t origin_ = 0;  // absolute number of the store's frame 0
    std::vector<Block> blocks_;
    std::vector<int64_t> stale_;  // the blocks an update computes
    // A run of equal frames, absolute sameFrom_ .. sameEnd_ - 1 (none when empty), and that frame.
    int64_t sameFrom_ = 0;
    int64_t sameEnd_ = 0;
    std::array<int16_t, kChannelsPerFrame> sameFrame_{};
    std::array<Trail, 2> trails_;
    uint64_t uses_ = 0;
};

}  // namespace dsp
