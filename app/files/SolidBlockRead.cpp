#include "files/SolidBlockRead.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "files/FileHooks.h"

namespace files {

std::int64_t solidBytesNeeded(const SolidBlockRequest& r)
{
    const auto recordFrames = static_cast<std::int64_t>(std::max(0.0, std::floor(r.recordFrames)));
    std::int64_t frames = recordFrames;
    if (!r.wholeRecord) {
        const std::int64_t lastBlock = static_cast<std::int64_t>(r.firstBlock) - 1 + r.decimation;
        frames = std::min(recordFrames, lastBlock * r.frameCount);
    }
    return r.headerSize + 2 * static_cast<std::int64_t>(r.channelCount) * frames;
}

std::int32_t solidFramesHeld(const SolidBlockRequest& r)
{
    const auto recordFrames = static_cast<std::int64_t>(std::max(0.0, std::floor(r.recordFrames)));
    const std::int64_t n = std::max(r.frameCount, 0);
    const std::int64_t s = std::max(r.decimation, 1);
    // The block read takes elementary block firstBlock + i - 1 for the output frames
    // n x i div s .. n x (i + 1) div s - 1 (i from 0), from that block's first frame on, every s-th.
    std::int64_t held = 0;
    for (std::int64_t i = 0; i < s; ++i) {
        const std::int64_t from = n * i / s;
        const std::int64_t count = n * (i + 1) / s - from;
        const std::int64_t first = (static_cast<std::int64_t>(r.firstBlock) - 1 + i) * n;
        const std::int64_t left = recordFrames - first;
        const std::int64_t whole = left <= 0 ? 0 : std::min(count, (left + s - 1) / s);
        held += whole;
        if (whole < count) break;
    }
    return static_cast<std::int32_t>(held);
}

void clearFramesAfter(std::int16_t* frames, std::int32_t held, std::int32_t frameCount)
{
    constexpr std::int64_t perFrame = 32;
    const std::int64_t end = std::max<std::int64_t>(frameCount, 0) * perFrame;
    // Only codes that are not zero are written, so that untouched pages stay untouched.
    for (std::int64_t k = std::max<std::int64_t>(held, 0) * perFrame; k < end; ++k)
        if (frames[k] != 0) frames[k] = 0;
}

SolidBlockResult readSolidBlock(const SolidBlockRequest& r, std::int16_t* frames)
{
    SolidBlockResult result;
    beforeSamplesRead(r.path);
    result.status = solidBlockReader()(r.frameCount, r.channelCount, r.headerSize, r.firstBlock,
                                       QFile::encodeName(r.path), r.differential, r.channelOn, frames, r.decimation);
    if (result.status != 0) return result;
    // The length as it is now, not as an earlier look at the file left it; a file that is gone
    // holds nothing.
    QFileInfo now(r.path);
    now.setCaching(false);
    const std::int64_t length = now.exists() ? now.size() : 0;
    result.cutShort = length < solidBytesNeeded(r);
    return result;
}

}  // namespace files
