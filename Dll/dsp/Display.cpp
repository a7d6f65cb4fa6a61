// Display preparation: the per-column envelope of one channel for the signal picture and the
// spectrum curve on a piecewise-linear frequency axis.
#include <algorithm>
#include <cmath>

#include "Quandrell.h"
#include "dsp/FrameAccess.h"

namespace {

using namespace dsp;

constexpr double kNoLargest = -100000000.0;
constexpr double kNoSmallest = 100000000.0;

// First frame offset j (from the first frame of the range) whose column (int)(j * pixelsPerFrame)
// is at least `column`, at most `limit`. Compared in floating point, so that no scale, however
// extreme, converts an out-of-range double to an integer.
int64_t firstFrameOfColumn(int64_t column, double pixelsPerFrame, int64_t limit)
{
    const double c = static_cast<double>(column);
    const double estimate = std::ceil(c / pixelsPerFrame);
    if (!(estimate < static_cast<double>(limit))) return limit;
    int64_t j = static_cast<int64_t>(estimate);
    // The division may land one frame off the boundary that the multiplication defines.
    while (j > 0 && static_cast<double>(j - 1) * pixelsPerFrame >= c) --j;
    while (j < limit && static_cast<double>(j) * pixelsPerFrame < c) ++j;
    return j;
}

}  // namespace

extern "C" QUANDRELL_API int32_t AccountDataBuildSignal(int32_t columns, int32_t baseline,
                                                        double pixelsPerFrame,
                                                        double pixelsPerUnit, int32_t channelIndex,
                                                        const int16_t* frames, int32_t frameCount,
                                                        int32_t windowBegin, int32_t windowEnd,
                                                        const int32_t* channelType,
                                                        const float* channelSens,
                                                        const float* channelOffset,
                                                        const int32_t* channelGain,
                                                        const int32_t* channelZero,
                                                        int32_t* envelope) noexcept
{
    if (columns < 1 || channelIndex < 0 || channelIndex >= kChannelsPerFrame) return 0;
    if (!(pixelsPerFrame > 0.0) || !std::isfinite(pixelsPerFrame) || !std::isfinite(pixelsPerUnit)) return 0;

    // The bounds are frame numbers; frames past the end of the record are not read.
    const int64_t lastFrame = std::min(frameCount, kStoreFrames);
    const int64_t first = frameIndexOf(std::max<int64_t>(windowBegin, 1));
    const int64_t last = frameIndexOf(std::min<int64_t>(windowEnd, lastFrame));

    const ChannelSamples samples(frames, channelIndex);
    const int type = channelType[channelIndex];
    const double sens = channelSens[channelIndex];
    const double s = (sens == 0.0 || !std::isfinite(sens)) ? 0.0 : pixelsPerUnit / sens;
    const double b0 = baseline + channelZero[channelIndex] * 1.25 * s;
    const double offset = static_cast<double>(channelOffset[channelIndex]) * rangeFactor(channelGain[channelIndex]);
    auto row = [&](double code) {
        if (type == kTypeCurrentMeter) return truncSaturate<int32_t>(baseline - code * 1.25 * pixelsPerUnit);
        return truncSaturate<int32_t>(b0 - (code * 1.25 - offset) * s);
    };

    const int64_t frameTotal = last - first + 1;
    for (int64_t column = 0; column < columns; ++column) {
        double largest = kNoLargest;
        double smallest = kNoSmallest;
        if (frameTotal > 0) {
            const int64_t j0 = firstFrameOfColumn(column, pixelsPerFrame, frameTotal);
            const int64_t j1 = firstFrameOfColumn(column + 1, pixelsPerFrame, frameTotal);
            if (j0 < j1) {
                int32_t hi = samples[first + j0];
                int32_t lo = hi;
                for (int64_t i = first + j0 + 1; i < first + j1; ++i) {
                    const int32_t c = samples[i];
                    hi = std::max(hi, c);
                    lo = std::min(lo, c);
                }
                largest = hi;
                smallest = lo;
            }
        }
        envelope[2 * column] = row(largest);
        envelope[2 * column + 1] = row(smallest);
    }
    return 0;
}

extern "C" QUANDRELL_API int32_t AccountDataBuildSpectr(int32_t /*unused1*/, int32_t width,
                                                        int32_t baseline, double unitsPerPixel,
                                                        int32_t /*unused2*/, const double* spectrum,
                                                        int32_t lineCount, int32_t /*unused3*/,
                                                        int32_t /*unused4*/, double lineStep,
                                                        int32_t* columnTop, double* pixelsPerLine1,
                                                        double* pixelsPerLine2,
                                                        double* pixelsPerLine3,
                                                        double* pixelsPerLine4,
                                                        const int32_t* divisions1,
                                                        const int32_t* divisions2,
                                                        const int32_t* divisions3,
                                                        const int32_t* divisions4,
                                                        const int32_t* divisionsTotal) noexcept
{
    if (width < 0) return 0;
    std::fill(columnTop, columnTop + static_cast<int64_t>(width) + 1, baseline);
    if (width < 1 || baseline < 1) return 0;
    const int32_t total = *divisionsTotal;
    if (total <= 0 || !(lineStep > 0.0) || !std::isfinite(lineStep) || unitsPerPixel == 0.0 || !std::isfinite(unitsPerPixel)) return 0;
    const int64_t lines = std::max(lineCount, 0);

    // Segment i covers frequencies up to upper[i] Hz and takes pixels[i] columns.
    const int32_t* divisions[4] = {divisions1, divisions2, divisions3, divisions4};
    const double upperHz[4] = {static_cast<double>(*divisions1), *divisions2 * 10.0 + 10.0,
                               *divisions3 * 100.0 + 100.0, *divisions4 * 1000.0 + 1000.0};
    const int segments = total > 28 ? 4 : total > 19 ? 3 : total > 10 ? 2 : 1;
    double* perLine[4] = {pixelsPerLine1, pixelsPerLine2, pixelsPerLine3, pixelsPerLine4};

    int64_t upperLine[4] = {0, 0, 0, 0};
    double step[4] = {0.0, 0.0, 0.0, 0.0};
    int64_t previous = 0;
    for (int k = 0; k < segments; ++k) {
        const double pixels = static_cast<double>(static_cast<int64_t>(*divisions[k]) * width / total);
        int64_t upper = truncSaturate<int32_t>(upperHz[k] / lineStep);
        if (k == 0) {
            upper = std::min(upper, lines);
            if (upper == 0) upper = 1;
            step[0] = pixels / static_cast<double>(upper);
        } else {
            if (k == 1) upper -= 1;
            // An empty segment draws nothing and must not divide by zero.
            step[k] = upper > previous ? pixels / static_cast<double>(upper - previous) : 0.0;
            upper = std::min(upper, lines);
        }
        *perLine[k] = step[k];
        upperLine[k] = upper;
        previous = upper;
    }

    // Line i is drawn at the position reached so far, which then advances by the step of the
    // segment that line belongs to: the first line of a segment lies one step of the previous
    // segment past that segment's last line. Positions beyond the last column (rounding of
    // the steps, an axis wider than the picture) are not drawn.
    double p = step[0];
    int64_t i = 0;
    for (int k = 0; k < segments; ++k) {
        for (; i < std::min(upperLine[k], lines); ++i) {
            if (p >= 0.0 && p < static_cast<double>(width) + 1.0) {
                const int64_t column = static_cast<int64_t>(p);
                const int32_t row = truncSaturate<int32_t>(baseline - spectrum[i] / unitsPerPixel);
                if (row < columnTop[column]) columnTop[column] = row;
            }
            p += step[k];
        }
    }
    return 0;
}
