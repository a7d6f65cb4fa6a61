/*
 * Fills the caller's 32-slot frames from `decimation` consecutive blocks of the file, each block
 * supplying its own share of the output. With 8 frames and decimation 2, frames 0, 2, 4, 6 of the
 * first block become output frames 0 to 3, and the same frames of the second become 4 to 7.
 */
#include "SolidBlockStandIn.h"

#include <QFile>

#include <vector>


namespace testfiles {

int32_t readSolidBlockStandIn(int32_t frameCount, int32_t channelCount, int32_t headerBytes, int32_t firstBlock,
                              const QByteArray& nativePath, int32_t differential, const int32_t* channelOn,
                              int16_t* frames, int32_t decimation)
{
    if (frameCount <= 0 || channelCount <= 0 || decimation <= 0 || firstBlock <= 0) return 34;
    const int64_t codes = static_cast<int64_t>(frameCount) * channelCount;
    std::vector<uint8_t> buffer(static_cast<size_t>(2 * codes));
    QFile file(QFile::decodeName(nativePath));
    if (!file.open(QIODevice::ReadOnly)) return 35;
    // Blocks count from 1, so block 1 starts right after the header.
    if (!file.seek(headerBytes + 2 * codes * (firstBlock - 1))) return 36;
    const int usable = differential == 1 ? 16 : 32;
    for (int32_t i = 1; i <= decimation; ++i) {
        // A read cut short by the end of the file is no error; the missing codes must be zero, not
        // left from the previous block.
        std::fill(buffer.begin(), buffer.end(), 0);
        if (file.read(reinterpret_cast<char*>(buffer.data()), 2 * codes) < 0) return 36;
        const int64_t from = static_cast<int64_t>(frameCount) * (i - 1) / decimation;
        const int64_t to = static_cast<int64_t>(frameCount) * i / decimation;
        for (int64_t j = from; j < to; ++j) {
            const int64_t blockFrame = (j - from) * decimation;
            int64_t code = blockFrame * channelCount;
            for (int k = 0; k < usable; ++k) {
                // The slot of a channel that is off keeps what the caller had there.
                if (channelOn[k] != 1) continue;
                if (code >= codes) break;
                const uint8_t* p = buffer.data() + 2 * code++;
                frames[j * 32 + k] = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
            }
        }
    }
    return 0;
}

}  // namespace testfiles
