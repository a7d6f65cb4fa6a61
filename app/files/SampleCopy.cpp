#include "files/SampleCopy.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "files/DataFileLayout.h"

namespace files {
namespace {

// Frames per tile: 2048 frames of 32 slots are 128 KiB of store, which stays in the cache.
constexpr std::int64_t TileFrames = 2048;
constexpr std::int32_t BlockFrames = 1048576;

inline std::int16_t loadLe16(const std::uint8_t* p)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

inline void storeLe16(std::uint8_t* p, std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<std::uint8_t>(u);
    p[1] = static_cast<std::uint8_t>(u >> 8);
}

}  // namespace

void planarToFrames(const std::uint8_t* src, std::int32_t dataN, const std::int32_t* channelOn, std::int16_t* frames)
{
    // A switched-off channel reads from a run of zeros, so every slot of a frame is written.
    static const std::uint8_t zeros[2 * TileFrames] = {};
    const std::int64_t n = dataN;
    const std::uint8_t* run[Channels];
    int k = 0;
    for (int c = 0; c < Channels; ++c) run[c] = channelOn[c] == 1 ? src + 2 * n * k++ : nullptr;

    // Four neighbouring slots per pass: each frame gets eight bytes at a time.
    constexpr int Group = 4;
    for (std::int64_t t0 = 0; t0 < n; t0 += TileFrames) {
        const std::int64_t len = std::min(n, t0 + TileFrames) - t0;
        for (int c0 = 0; c0 < Channels; c0 += Group) {
            const std::uint8_t* in[Group];
            for (int j = 0; j < Group; ++j) in[j] = run[c0 + j] ? run[c0 + j] + 2 * t0 : zeros;
            std::int16_t* dst = frames + t0 * Channels + c0;
            for (std::int64_t f = 0; f < len; ++f, dst += Channels)
                for (int j = 0; j < Group; ++j) dst[j] = loadLe16(in[j] + 2 * f);
        }
    }
}

void framesToPlanar(const std::int16_t* frames, std::int32_t dataN, const std::int32_t* channelOn, std::uint8_t* dst)
{
    const std::int64_t n = dataN;
    std::uint8_t* run[Channels];
    int k = 0;
    for (int c = 0; c < Channels; ++c) run[c] = channelOn[c] == 1 ? dst + 2 * n * k++ : nullptr;

    for (std::int64_t t0 = 0; t0 < n; t0 += TileFrames) {
        const std::int64_t t1 = std::min(n, t0 + TileFrames);
        for (int c = 0; c < Channels; ++c) {
            if (!run[c]) continue;
            const std::int16_t* in = frames + t0 * Channels + c;
            std::uint8_t* out = run[c] + 2 * t0;
            for (std::int64_t f = t0; f < t1; ++f, in += Channels, out += 2) storeLe16(out, *in);
        }
    }
}

SolidGeometry solidGeometry(std::int64_t fileLength, std::int32_t headerSize, std::int32_t channelOnN)
{
    SolidGeometry g;
    if (channelOnN <= 0) return g;
    // Whole frames only: a recording cut short by a full disk, or a torn copy, may end inside
    // a frame, and that partial frame is left out.
    if (fileLength - headerSize < 2 * static_cast<std::int64_t>(channelOnN)) return g;
    const double frames = static_cast<double>((fileLength - headerSize) / (2 * static_cast<std::int64_t>(channelOnN)));
    // The block number is an int32 (here and in the library's block read).
    const double blocks = std::ceil(frames / BlockFrames);
    if (blocks > INT32_MAX) {
        g.tooLong = true;
        return g;
    }
    g.ok = true;
    g.headerSize = headerSize;
    g.sampleN = frames;
    if (frames > BlockFrames) {
        g.dataN = BlockFrames;
        g.blockN = static_cast<std::int32_t>(blocks);
    } else {
        // The smallest power of two above the frame count, at most one block.
        std::int32_t p = 1;
        while (p <= frames && p < BlockFrames) p *= 2;
        g.dataN = p;
        g.blockN = 1;
    }
    return g;
}

}  // namespace files
