// The per-column envelope of the signal picture, fast: the largest and the smallest code of
// every channel over blocks of 64 frames, kept beside the sample store, so that a column of a
// zoomed-out picture costs its whole blocks plus the frames at its two edges instead of every
// frame. Minimum and maximum are associative, so the result is exactly what one pass over every
// frame of the column gives.
//
// The blocks follow the sample store: rebuilt when the samples are replaced, updated block by
// block with the frames a copy wrote while measuring. A block covers 64 frames counted in the
// stream's own numbering, so when the store scrolls the blocks already computed keep their
// numbers and only those of the new frames are computed. All 32 channel slots are kept at once,
// in the store's own frame order, so one pass reads each frame's cache line once.
//
// The column rule is the library's: frame j of the window (j from 0) goes to column
// (int)(j x pixelsPerFrame); codes become rows by the library's conversion (EnvelopeRowRule).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/GlobalState.h"
#include "model/StateEvents.h"

namespace signalview {

// Largest and smallest code of every channel slot per column: entry [column x 32 + slot].
struct ColumnCodes {
    int32_t columns = 0;
    int32_t filled = 0;  // columns 0..filled-1 hold frames; the rest hold none
    std::vector<int16_t> largest, smallest;
};

// First frame offset j (from the window's first frame, 0-based) whose column (int)(j x ppf) is
// at least `column`, at most `limit`; compared in floating point exactly as the library does.
int64_t FirstFrameOfColumn(int64_t column, double pixelsPerFrame, int64_t limit);

// Columns that receive frames when `frames` frames are spread at ppf over `columns` columns.
int32_t FilledColumns(int64_t frames, double pixelsPerFrame, int32_t columns);

class EnvelopePyramid {
public:
    static constexpr int32_t kBlock = 64;

    // Blocks of frames 1..frameCount of the store (all 32 slots). Frames sameFrom..frameCount
    // (0: none) are all equal to frame sameFrom and are not read.
    void rebuild(const int16_t* store, int32_t frameCount, int32_t sameFrom = 0);
    // The store (of the same frame count) changed as a copy while measuring changed it.
    void update(const int16_t* store, const modMain::SamplesChange& change);
    void clear();

    int32_t frameCount() const { return frames_; }
    bool empty() const { return frames_ == 0; }

    // The envelope of frames windowBegin..windowEnd (1-based, limited to 1..frameCount) over
    // `columns` columns at ppf pixels per frame, for every slot.
    void columns(const int16_t* store, int32_t windowBegin, int32_t windowEnd, double pixelsPerFrame,
                 int32_t columns, ColumnCodes& out) const;

    // The same computed frame by frame, without the blocks (the yardstick of the tests).
    static void columnsDirect(const int16_t* store, int32_t frameCount, int32_t windowBegin, int32_t windowEnd,
                              double pixelsPerFrame, int32_t columns, ColumnCodes& out);

private:
    // Computes blocks firstBlock..lastBlock (numbered from the store's frame 0 on).
    void buildBlocks(const int16_t* store, int64_t firstBlock, int64_t lastBlock);
    std::size_t entry(int64_t block) const { return static_cast<std::size_t>(block % capacity_) * 32; }

    int32_t frames_ = 0;
    int64_t origin_ = 0;    // the number of the store's first frame (from 0)
    int64_t capacity_ = 1;  // blocks kept: every whole block of the store, at [number mod capacity_]
    std::vector<int16_t> blockMax_, blockMin_;  // [entry(block) + slot]
};

// The library's conversion of a column's codes to picture rows for one channel (truncated
// towards zero), with the rows then limited to kRowMargin around the picture.
struct EnvelopeRowRule {
    bool currentMeter = false;
    double baseline = 0;  // the zero line
    double k = 0;         // ScaleK
    double s = 0;         // ScaleK / sensitivity (0 without a usable sensitivity)
    double b0 = 0;        // baseline + zero x 1.25 x s
    double offset = 0;    // offset x 4^range
    int32_t height = 0;
    int32_t row(double code) const;
};
EnvelopeRowRule EnvelopeRowRuleFor(const modMain::GlobalState& g, int32_t n, int32_t zeroLine, double scaleK,
                                   int32_t height);

// A row the library computed (already an integer), limited like EnvelopeRowRule::row.
int32_t LimitRow(int64_t row, int32_t height);

}  // namespace signalview
