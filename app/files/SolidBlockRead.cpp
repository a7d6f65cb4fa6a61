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
