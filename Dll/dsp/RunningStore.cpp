#include "dsp/RunningStore.h"

#include <algorithm>
#include <cstdint>

#include "dsp/SplitWork.h"

namespace dsp {

namespace {

void merge(SlotStats& into, const SlotStats& s)
{
    for (size_t c = 0; c < static_cast<size_t>(kChannelsPerFrame); ++c) {
        into.sum[c] += s.sum[c];
        into.smallest[c] = std::min(into.smallest[c], s.smallest[c]);
        into.largest[c] = std::max(into.largest[c], s.largest[c]);
    }
}

}  // namespace

void RunningStore::reset()
{
    frames_ = nullptr;
    count_ = 0;
    // The blocks of the largest store are made ready here, before a measurement: its first copy
    // then finds their memory in place.
    constexpr auto kMostBlocks = static_cast<size_t>(kStoreFrames / kBlock + 2);
    if (blocks_.capacity() < kMostBlocks) blocks_.assign(kMostBlocks, Block{});
    blocks_.clear();
    sameFrom_ = sameEnd_ = 0;
    for (Trail& t : trails_) t = Trail{};
}

void RunningStore::update(const int16_t* frames, int32_t frameCount, int64_t shift, int64_t first, int64_t last,
                          int64_t sameFrom)
{
    if (!frames || frameCount < 1 || frameCount > kStoreFrames) return reset();
    if (shift < 0 || shift >= frameCount || !(tracks(frames, frameCount) || movedBy(frames, frameCount, shift))) {
        // Every frame anew: block numbers past all those used before, no pulse search kept.
        origin_ += count_ + kBlock;
        frames_ = frames;
        count_ = frameCount;
        first = 0;
        last = frameCount - 1;
        for (Trail& t : trails_) t = Trail{};
        blocks_.assign(static_cast<size_t>(frameCount / kBlock + 2), Block{});
        sameFrom_ = sameEnd_ = 0;
    } else {
        origin_ += shift;
        frames_ = frames;
    }
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, count_ - 1);
    const auto cap = static_cast<int64_t>(blocks_.size());
    if (first <= last) {
        const int64_t from = origin_ + first;
        const int64_t to = origin_ + last;
        for (Trail& t : trails_) {
            t.dirtyFrom = std::min(t.dirtyFrom, from);
            t.dirtyTo = std::max(t.dirtyTo, to);
        }
        for (int64_t b = from / kBlock; b <= to / kBlock; ++b) {
            Block& block = blocks_[static_cast<size_t>(b % cap)];
            if (block.number == b) block.number = -1;
        }
        // The run of equal frames keeps the part before the changed frames, or after them when
        // they cut off its beginning (a stream filling its store).
        if (from <= sameFrom_)
            sameFrom_ = std::max(sameFrom_, to + 1);
        else
            sameEnd_ = std::min(sameEnd_, from);
    }
    if (sameFrom >= 0 && sameFrom < count_) {
        sameFrom_ = origin_ + sameFrom;
        sameEnd_ = origin_ + count_;
        std::copy_n(frames_ + sameFrom * kChannelsPerFrame, kChannelsPerFrame, sameFrame_.begin());
    }
    if (sameFrom_ >= sameEnd_) sameFrom_ = sameEnd_ = 0;
    const int64_t firstBlock = (origin_ + kBlock - 1) / kBlock;
    const int64_t lastBlock = (origin_ + count_) / kBlock - 1;
    computeStaleBlocks(firstBlock, lastBlock);
}

void RunningStore::computeStaleBlocks(int64_t firstBlock, int64_t lastBlock)
{
    const auto cap = static_cast<int64_t>(blocks_.size());
    // A tick's copy leaves a block or two to compute, done here; blocks of equal frames cost
    // nothing to read. A new store (the first copy of a run, a change of channels) can have every
    // block to compute: a pass over the whole store, shared among a few cores. Each block is
    // computed alone into its own entry, so the result is the same however they are shared out.
    stale_.clear();
    for (int64_t b = firstBlock; b <= lastBlock; ++b) {
        if (blocks_[static_cast<size_t>(b % cap)].number == b) continue;
        if (uniform(b))
            computeBlock(b);
        else
            stale_.push_back(b);
    }
    const auto count = static_cast<int64_t>(stale_.size());
    runSplit(count, splitParts(count, 64), [this](int64_t from, int64_t to) {
        for (int64_t i = from; i < to; ++i) computeBlock(stale_[static_cast<size_t>(i)]);
    });
}

bool RunningStore::movedBy(const int16_t* frames, int32_t frameCount, int64_t shift) const
{
    if (!frames_ || frameCount != count_) return false;
    const auto was = reinterpret_cast<std::intptr_t>(frames_);
    const auto now = reinterpret_cast<std::intptr_t>(frames);
    const std::intptr_t frameBytes = kChannelsPerFrame * static_cast<std::intptr_t>(sizeof(int16_t));
    return now == was + shift * frameBytes || now == was - (frameCount - shift) * frameBytes;
}

void RunningStore::computeBlock(int64_t number)
{
    Block& block = blocks_[static_cast<size_t>(number % static_cast<int64_t>(blocks_.size()))];
    block.number = number;
    if (uniform(number)) {
        block.smallest = block.largest = sameFrame_;
        for (size_t c = 0; c < static_cast<size_t>(kChannelsPerFrame); ++c) block.sum[c] = int64_t{sameFrame_[c]} * kBlock;
        return;
    }
    const int64_t first = number * kBlock - origin_;
    const SlotStats s = slotStats(frames_, first, first + kBlock - 1);
    block.smallest = s.smallest;
    block.largest = s.largest;
    block.sum = s.sum;
}

SlotStats RunningStore::blockRange(int64_t firstBlock, int64_t lastBlock) const
{
    const auto cap = static_cast<int64_t>(blocks_.size());
    const Block& head = blocks_[static_cast<size_t>(firstBlock % cap)];
    SlotStats s;
    s.smallest = head.smallest;
    s.largest = head.largest;
    s.sum = head.sum;
    for (int64_t b = firstBlock + 1; b <= lastBlock; ++b) {
        const Block& block = blocks_[static_cast<size_t>(b % cap)];
        for (size_t c = 0; c < static_cast<size_t>(kChannelsPerFrame); ++c) {
            s.sum[c] += block.sum[c];
            s.smallest[c] = std::min(s.smallest[c], block.smallest[c]);
            s.largest[c] = std::max(s.largest[c], block.largest[c]);
        }
    }
    return s;
}

template <class Result, class Frames, class Blocks, class Join>
Result RunningStore::overRange(int64_t first, int64_t last, const Frames& frames, const Blocks& blocks,
                               const Join& join) const
{
    const int64_t from = origin_ + first;
    const int64_t to = origin_ + last;
    const int64_t firstBlock = (from + kBlock - 1) / kBlock;
    const int64_t lastBlock = (to + 1) / kBlock - 1;
    if (firstBlock > lastBlock) return frames(first, last);
    Result r = blocks(firstBlock, lastBlock);
    if (from < firstBlock * kBlock) join(r, frames(first, firstBlock * kBlock - origin_ - 1));
    if ((lastBlock + 1) * kBlock <= to) join(r, frames((lastBlock + 1) * kBlock - origin_, last));
    return r;
}

SlotStats RunningStore::stats(int64_t first, int64_t last) const
{
    return overRange<SlotStats>(
        first, last, [this](int64_t a, int64_t b) { return slotStats(frames_, a, b); },
        [this](int64_t firstBlock, int64_t lastBlock) { return blockRange(firstBlock, lastBlock); }, merge);
}

CodeRange RunningStore::range(int slot, int64_t first, int64_t last) const
{
    const ChannelSamples samples(frames_, slot);
    const auto k = static_cast<size_t>(slot);
    const auto cap = static_cast<int64_t>(blocks_.size());
    auto blocks = [&](int64_t firstBlock, int64_t lastBlock) {
        const Block& head = blocks_[static_cast<size_t>(firstBlock % cap)];
        CodeRange r{head.smallest[k], head.largest[k]};
        for (int64_t b = firstBlock + 1; b <= lastBlock; ++b) {
            const Block& block = blocks_[static_cast<size_t>(b % cap)];
            r.take({block.smallest[k], block.largest[k]});
        }
        return r;
    };
    return overRange<CodeRange>(
        first, last, [&](int64_t a, int64_t b) { return codeRange(samples, a, b); }, blocks,
        [](CodeRange& r, CodeRange edge) { r.take(edge); });
}

RunningStore::Trail& RunningStore::trailFor(int slot, int64_t end, int32_t level, int32_t direction, int64_t dead)
{
    ++uses_;
    // A search over the whole store and one over its filled frames (while the store fills) each
    // keep their own: taking the other's would cost a pass over the frames not yet filled.
    const bool whole = end - origin_ == count_;
    Trail* best = nullptr;
    for (Trail& t : trails_) {
        if (!t.valid || t.slot != slot || t.level != level || t.direction != direction || t.dead != dead ||
            t.whole != whole)
            continue;
        if (!best || t.end == end) best = &t;
    }
    if (!best) {
        best = &trails_[0];
        for (Trail& t : trails_)
            if (!t.valid || t.used < best->used) best = &t;
        *best = Trail{};
        best->slot = slot;
        best->level = level;
        best->direction = direction;
        best->dead = dead;
        best->whole = whole;
    }
    best->used = uses_;
    return *best;
}

template <class Test>
int64_t RunningStore::firstPassing(int slot, int64_t from, int64_t to, const Test& test) const
{
    const ChannelSamples codes(frames_, slot);
    int64_t x = from;
    while (x < to) {
        if (x >= sameFrom_ && x < sameEnd_) {
            // In the run of equal frames: one test stands for all of them.
            if (test(sameFrame_[static_cast<size_t>(slot)])) return x;
            x = std::min(to, sameEnd_);
            continue;
        }
        const int64_t stop = x < sameFrom_ ? std::min(to, sameFrom_) : to;
        while (x < stop && !test(codes[x - origin_])) ++x;
        if (x < stop) return x;
    }
    return x;
}

int32_t RunningStore::findPulses(int slot, int64_t scan, int32_t level, int32_t direction, int64_t dead,
                                 int32_t* pulses, bool& full)
{
    const int64_t begin = origin_;
    const int64_t end = origin_ + scan;
    Trail& old = trailFor(slot, end, level, direction, dead);
    auto beyond = [&](int16_t c) { return direction == 1 ? c > level : c < level; };
    auto back = [&](int16_t c) { return direction == 1 ? c < level : c > level; };

    // Where the previous search still holds: its frames before the first changed one, and
    // those after the last changed one, within what it scanned.
    const bool have = old.valid;
    const int64_t oldLimit = have ? std::min(old.end, end) : begin;
    auto zoneLimit = [&](int64_t p) -> int64_t {
        if (!have || p < begin || p < old.begin || p >= oldLimit) return -1;
        if (p < old.dirtyFrom) return std::min(old.dirtyFrom, oldLimit);
        if (p > old.dirtyTo) return oldLimit;
        return -1;
    };

    std::vector<Run> runs;
    runs.reserve(old.runs.size() + 8);
    auto push = [&](Run r) {
        // Stretches of one phase without a finding that meet are one stretch.
        if (!runs.empty()) {
            Run& l = runs.back();
            if (!l.found && l.seeking == r.seeking && l.to + 1 == r.from) {
                l.to = r.to;
                l.found = r.found;
                return;
            }
        }
        runs.push_back(r);
    };

    int32_t count = 0;
    full = false;
    bool seeking = true;
    int64_t pos = begin;
    auto event = [&](int64_t at) {
        if (seeking) {
            pulses[count++] = static_cast<int32_t>(at - begin);
            if (count == kMaxPulses) full = true;
            pos = at + dead;
            seeking = false;
        } else {
            pos = at;
            seeking = true;
        }
    };

    size_t k = 0;
    while (!full && pos < end) {
        const int64_t lim = zoneLimit(pos);
        int64_t bound = end;  // this stretch tests the frames pos..bound-1 at most
        if (lim >= 0) {
            while (k < old.runs.size() && old.runs[k].to < pos) ++k;
            const Run* same = nullptr;  // the previous search tested pos in this phase
            int64_t next = INT64_MAX;   // where it next begins a stretch in this phase
            for (size_t j = k; j < old.runs.size() && old.runs[j].from < lim; ++j) {
                const Run& r = old.runs[j];
                if (r.seeking != seeking) continue;
                if (r.from <= pos && pos <= r.to) {
                    same = &r;
                    break;
                }
                if (r.from > pos) {
                    next = r.from;
                    break;
                }
            }
            if (same) {
                // From here on both searches test the same frames in the same way.
                if (same->to < lim) {
                    push({pos, same->to, seeking, same->found});
                    if (same->found)
                        event(same->to);
                    else
                        pos = same->to + 1;
                } else {
                    push({pos, lim - 1, seeking, false});
                    pos = lim;
                }
                continue;
            }
            bound = std::min(next, lim);
        } else if (have && pos <= old.dirtyTo && old.dirtyTo + 1 < oldLimit) {
            bound = old.dirtyTo + 1;  // past the changed frames the previous search may hold again
        }
        const int64_t x = seeking ? firstPassing(slot, pos, bound, beyond) : firstPassing(slot, pos, bound, back);
        if (x < bound) {
            push({pos, x, seeking, true});
            event(x);
        } else {
            if (bound > pos) push({pos, bound - 1, seeking, false});
            pos = bound;
        }
    }

    old.runs.swap(runs);
    old.valid = true;
    old.begin = begin;
    old.end = end;
    old.full = full;
    old.dirtyFrom = INT64_MAX;
    old.dirtyTo = INT64_MIN;
    return count;
}

}  // namespace dsp
