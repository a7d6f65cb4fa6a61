/*
 * Reduces the frames behind each picture column to the largest and smallest code of every channel
 * slot, and converts codes to picture rows. rebuild computes the whole blocks of a store, update
 * recomputes those touched by a change, and columns joins them with single frames at a column's
 * edges. All three rely on origin_, which translates between store indices and the stream
 * numbering that places a block in the ring. The store passed to columns must therefore be in the
 * state last given to rebuild or update. Lanes does the minimum and maximum work for every path,
 * columnsDirect included.
 */
#include "signal/EnvelopePyramid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/ChannelTypes.h"
#include "model/WorkParts.h"
#include "signal/SignalGeometry.h"

namespace signalview {

namespace {

constexpr int kSlots = modMain::ChannelsPerFrame;
constexpr int16_t kLowest = std::numeric_limits<int16_t>::min();
constexpr int16_t kHighest = std::numeric_limits<int16_t>::max();

// Eight codes at once (the compiler's vector type: one SSE register).
using Codes8 = int16_t __attribute__((vector_size(16)));
constexpr int kVectors = kSlots / 8;

// Copying through memcpy lets p have any 2-byte alignment; dereferencing a vector pointer would
// demand 16 bytes.
inline Codes8 load8(const int16_t* p)
{
    Codes8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Running largest and smallest code of all 32 slots, as four vectors each.
struct Lanes {
    Codes8 hi[kVectors];
    Codes8 lo[kVectors];

    // Starts from the neutral values, so the first frame replaces both. If no frame follows,
    // largest stays below smallest, which marks an empty range.
    void reset()
    {
        for (int k = 0; k < kVectors; ++k) {
            hi[k] = Codes8{} + kLowest;
            lo[k] = Codes8{} + kHighest;
        }
    }
    // Every frame of [first, last) (0-based frame indices).
    void frames(const int16_t* store, int64_t first, int64_t last)
    {
        // The running values are kept in locals during the loop and written back once at the end,
        // so the loop need not go through the members for each frame.
        Codes8 h[kVectors], l[kVectors];
#pragma GCC unroll 4
        for (int k = 0; k < kVectors; ++k) h[k] = hi[k], l[k] = lo[k];
        for (int64_t f = first; f < last; ++f) {
            const int16_t* row = store + f * kSlots;
#pragma GCC unroll 4
            for (int k = 0; k < kVectors; ++k) {
                const Codes8 v = load8(row + 8 * k);
                h[k] = v > h[k] ? v : h[k];
                l[k] = v < l[k] ? v : l[k];
            }
        }
#pragma GCC unroll 4
        for (int k = 0; k < kVectors; ++k) hi[k] = h[k], lo[k] = l[k];
    }
    // Whole blocks [first, last).
    void blocks(const int16_t* max, const int16_t* min, int64_t first, int64_t last)
    {
        Codes8 h[kVectors], l[kVectors];
#pragma GCC unroll 4
        for (int k = 0; k < kVectors; ++k) h[k] = hi[k], l[k] = lo[k];
        for (int64_t b = first; b < last; ++b) {
#pragma GCC unroll 4
            for (int k = 0; k < kVectors; ++k) {
                const Codes8 vh = load8(max + b * kSlots + 8 * k);
                const Codes8 vl = load8(min + b * kSlots + 8 * k);
                h[k] = vh > h[k] ? vh : h[k];
                l[k] = vl < l[k] ? vl : l[k];
            }
        }
#pragma GCC unroll 4
        for (int k = 0; k < kVectors; ++k) hi[k] = h[k], lo[k] = l[k];
    }
    // One column takes 4 vectors of 8 codes, that is 32 entries or 64 bytes. The arrays must
    // already have been sized by prepare.
    void store(ColumnCodes& out, int32_t column) const
    {
        std::memcpy(&out.largest[static_cast<size_t>(column) * kSlots], hi, sizeof hi);
        std::memcpy(&out.smallest[static_cast<size_t>(column) * kSlots], lo, sizeof lo);
    }
};

// resize keeps old contents when the arrays are reused, so entries from filled on may hold codes
// of an earlier picture and must not be read.
void prepare(ColumnCodes& out, int32_t columns)
{
    out.columns = std::max(columns, 0);
    out.filled = 0;
    out.largest.resize(static_cast<size_t>(out.columns) * kSlots);
    out.smallest.resize(static_cast<size_t>(out.columns) * kSlots);
}

// The window's frames as 0-based indices [first, first + count) of a store of frameCount frames.
struct FrameSpan {
    int64_t first = 0;
    int64_t count = 0;
};

// Window 0..50 over a store of 30 frames gives first 0 and count 30. A window that starts past the
// store's end gives count 0, never a negative one.
FrameSpan windowFrames(int32_t frameCount, int32_t windowBegin, int32_t windowEnd)
{
    const int64_t first = std::max<int64_t>(windowBegin, 1) - 1;
    const int64_t last = std::min<int64_t>(windowEnd, frameCount) - 1;
    return {first, std::max<int64_t>(last - first + 1, 0)};
}

bool usableScale(double pixelsPerFrame)
{
    return pixelsPerFrame > 0 && std::isfinite(pixelsPerFrame);
}

}  // namespace

int64_t FirstFrameOfColumn(int64_t column, double pixelsPerFrame, int64_t limit)
{
    const double c = static_cast<double>(column);
    const double estimate = std::ceil(c / pixelsPerFrame);
    // Written as a negated comparison so that NaN and infinity also end here, before the
    // conversion to an integer that could not hold them.
    if (!(estimate < static_cast<double>(limit))) return limit;
    int64_t j = static_cast<int64_t>(estimate);
    // The division may land one frame off the boundary that the multiplication defines.
    while (j > 0 && static_cast<double>(j - 1) * pixelsPerFrame >= c) --j;
    while (j < limit && static_cast<double>(j) * pixelsPerFrame < c) ++j;
    return j;
}

// 101 frames at 0.5 pixels per frame end in column floor(100 x 0.5) = 50, so 51 columns are
// filled, or fewer if the picture is narrower. Taking the minimum as a double keeps a huge product
// from overflowing the integer.
int32_t FilledColumns(int64_t frames, double pixelsPerFrame, int32_t columns)
{
    if (frames <= 0 || columns <= 0 || !usableScale(pixelsPerFrame)) return 0;
    const double lastColumn = std::floor(static_cast<double>(frames - 1) * pixelsPerFrame);
    return static_cast<int32_t>(std::min<double>(lastColumn + 1, columns));
}

void EnvelopePyramid::clear()
{
    frames_ = 0;
    origin_ = 0;
    // Stays at 1 rather than 0 because entry() divides by it.
    capacity_ = 1;
    blockMax_.clear();
    blockMin_.clear();
}

void EnvelopePyramid::rebuild(const int16_t* store, int32_t frameCount, int32_t sameFrom)
{
    frames_ = std::clamp(frameCount, 0, modMain::DataNGlobal);
    origin_ = 0;
    const int64_t blocks = frames_ / kBlock;  // whole blocks: a column uses no other
    // However the store is shifted against the block grid, it never contains more than frames_ /
    // kBlock whole blocks, so two blocks in use cannot fall on the same ring entry.
    capacity_ = blocks + 2;
    blockMax_.assign(static_cast<size_t>(capacity_) * kSlots, kLowest);
    blockMin_.assign(static_cast<size_t>(capacity_) * kSlots, kHighest);
    // The blocks of equal frames all hold that frame.
    int64_t read = blocks;
    if (sameFrom >= 1 && sameFrom <= frames_) {
        // Rounds up to the first block lying entirely in the equal frames. With sameFrom = 130 the
        // equal frames start at index 129, inside block 2, so blocks 0..2 are read and copying
        // starts at block 3.
        read = std::min<int64_t>(blocks, (int64_t{sameFrom} - 1 + kBlock - 1) / kBlock);
        const int16_t* frame = store + (int64_t{sameFrom} - 1) * kSlots;
        for (int64_t b = read; b < blocks; ++b) {
            std::memcpy(&blockMax_[entry(b)], frame, kSlots * sizeof(int16_t));
            std::memcpy(&blockMin_[entry(b)], frame, kSlots * sizeof(int16_t));
        }
    }
    if (read <= 0) return;
    // A large store is one pass over up to 64 MiB: its parts are read on several cores while
    // the caller waits (each part writes only its own blocks).
    constexpr int64_t kBlocksPerPart = 2048;
    const int parts = static_cast<int>(std::clamp<int64_t>(read / kBlocksPerPart, 1, modMain::workPartsMax()));
    modMain::runWorkParts(parts, [this, store, parts, read](int i) {
        // The bounds meet without gap or overlap: 5000 blocks in two parts give 0..2499 and
        // 2500..4999.
        buildBlocks(store, read * i / parts, read * (i + 1) / parts - 1);
    });
}

void EnvelopePyramid::update(const int16_t* store, const modMain::SamplesChange& change)
{
    // When nothing of the old store remains, no block can be reused. A rebuild also sets origin_
    // back to 0.
    if (change.shift < 0 || change.shift >= frames_) return rebuild(store, frames_, change.sameFrom);
    origin_ += change.shift;
    const int32_t first = std::max(change.first, 1);
    const int32_t last = std::min(change.last, frames_);
    if (first > last) return;
    // The whole blocks that hold a changed frame, numbered from the store's frame 0.
    const int64_t from = origin_ + first - 1, to = origin_ + last - 1;
    // Blocks cut by either end of the store are left out, since some of their frames are not
    // there. With origin 0, 1000 frames, a shift of 100 and frames 901..1000 changed, the stream
    // frames are 1000..1099. They touch blocks 15..17, but block 17 would need frames up to 1151,
    // so 15 and 16 are computed.
    const int64_t firstBlock = std::max(from / kBlock, (origin_ + kBlock - 1) / kBlock);
    const int64_t lastBlock = std::min(to / kBlock, (origin_ + frames_) / kBlock - 1);
    buildBlocks(store, firstBlock, lastBlock);
}

// The caller must pass blocks that lie wholly within the store, because the indices formed by
// subtracting origin_ are not checked. A reversed range does nothing.
void EnvelopePyramid::buildBlocks(const int16_t* store, int64_t firstBlock, int64_t lastBlock)
{
    Lanes lanes;
    for (int64_t b = firstBlock; b <= lastBlock; ++b) {
        lanes.reset();
        lanes.frames(store, b * kBlock - origin_, (b + 1) * kBlock - origin_);
        std::memcpy(&blockMax_[entry(b)], lanes.hi, sizeof lanes.hi);
        std::memcpy(&blockMin_[entry(b)], lanes.lo, sizeof lanes.lo);
        static_assert(sizeof lanes.hi == kSlots * sizeof(int16_t));
    }
}

void EnvelopePyramid::columns(const int16_t* store, int32_t windowBegin, int32_t windowEnd,
                              double pixelsPerFrame, int32_t columns, ColumnCodes& out) const
{
    prepare(out, columns);
    const FrameSpan w = windowFrames(frames_, windowBegin, windowEnd);
    if (!usableScale(pixelsPerFrame)) return;
    out.filled = FilledColumns(w.count, pixelsPerFrame, out.columns);
    Lanes lanes;
    int64_t j0 = 0;
    for (int32_t c = 0; c < out.filled; ++c) {
        // The end of one column is reused as the start of the next, so no frame is counted twice
        // or skipped between them. Above one pixel per frame, j1 can equal j0; such a column keeps
        // the values of reset().
        const int64_t j1 = FirstFrameOfColumn(c + 1, pixelsPerFrame, w.count);
        // Frames [a, b) of the store: the edges frame by frame, whole blocks from the blocks.
        const int64_t a = w.first + j0, b = w.first + j1;
        lanes.reset();
        // The start is rounded up and the end down to whole blocks. With origin 0, frames [100,
        // 300) give blocks 2 and 3, plus the edges 100..127 and 256..299.
        const int64_t blockA = (origin_ + a + kBlock - 1) / kBlock, blockB = (origin_ + b) / kBlock;
        if (blockA < blockB) {
            lanes.frames(store, a, blockA * kBlock - origin_);
            // The blocks as they lie in their ring: up to its end, then from its start.
            const int64_t at = blockA % capacity_;
            const int64_t head = std::min(blockB - blockA, capacity_ - at);
            lanes.blocks(blockMax_.data(), blockMin_.data(), at, at + head);
            // This range is empty unless the blocks wrap past the end of the ring.
            lanes.blocks(blockMax_.data(), blockMin_.data(), 0, blockB - blockA - head);
            lanes.frames(store, blockB * kBlock - origin_, b);
        } else {
            lanes.frames(store, a, b);
        }
        lanes.store(out, c);
        j0 = j1;
    }
}

void EnvelopePyramid::columnsDirect(const int16_t* store, int32_t frameCount, int32_t windowBegin,
                                    int32_t windowEnd, double pixelsPerFrame, int32_t columns, ColumnCodes& out)
{
    prepare(out, columns);
    const FrameSpan w = windowFrames(std::clamp(frameCount, 0, modMain::DataNGlobal), windowBegin, windowEnd);
    if (!usableScale(pixelsPerFrame)) return;
    out.filled = FilledColumns(w.count, pixelsPerFrame, out.columns);
    Lanes lanes;
    for (int32_t c = 0; c < out.filled; ++c) {
        const int64_t j0 = FirstFrameOfColumn(c, pixelsPerFrame, w.count);
        const int64_t j1 = FirstFrameOfColumn(c + 1, pixelsPerFrame, w.count);
        lanes.reset();
        lanes.frames(store, w.first + j0, w.first + j1);
        lanes.store(out, c);
    }
}

// ---- Rows --------------------------------------------------------------------------------------

int32_t LimitRow(int64_t row, int32_t height)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(row, -static_cast<int64_t>(kRowMargin), height + static_cast<int64_t>(kRowMargin)));
}

int32_t EnvelopeRowRule::row(double code) const
{
    const double v = currentMeter ? baseline - code * modMain::MillivoltPerCode * k
                                  : b0 - (code * modMain::MillivoltPerCode - offset) * s;
    // NaN must be caught before the clamp, which would let it through. The clamp in turn must
    // precede the conversion, as a double outside the integer's range has no defined result.
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::trunc(std::clamp(v, -kRowMargin, height + kRowMargin)));
}

EnvelopeRowRule EnvelopeRowRuleFor(const modMain::GlobalState& g, int32_t n, int32_t zeroLine, double scaleK,
                                   int32_t height)
{
    const size_t c = modMain::ChannelSlot(n);
    EnvelopeRowRule r;
    r.currentMeter = g.ChannelType[c] == channeltype::CurrentMeter;
    r.baseline = zeroLine;
    r.k = scaleK;
    r.height = height;
    const double sens = g.ChannelSens[c];
    // Without a usable sensitivity the factor is 0 instead of a division by zero, and finite codes
    // all land on the zero line.
    r.s = (sens == 0.0 || !std::isfinite(sens)) ? 0.0 : scaleK / sens;
    r.b0 = zeroLine + g.ChannelZero[c] * 1.25 * r.s;
    r.offset = static_cast<double>(g.ChannelOffset[c]) * RangeFactor(g.ChannelGain[c]);
    return r;
}

}  // namespace signalview
