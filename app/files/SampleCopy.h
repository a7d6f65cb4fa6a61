// The sample part of a data file and the sample store: the file keeps each switched-on
// channel's codes together (channel after channel, little-endian int16), the store keeps frames
// of 32 slots. Both directions copy tile by tile, so that the frames being written (or read)
// stay in the cache while every channel's run is walked once, front to back.
#pragma once

#include <cstdint>

namespace files {

// Frames 1..dataN of the store from the channel runs at src (one run of dataN codes per
// switched-on channel, ascending channel order); the slots of switched-off channels become 0.
void planarToFrames(const std::uint8_t* src, std::int32_t dataN, const std::int32_t* channelOn, std::int16_t* frames);

// The channel runs of the switched-on channels of frames 1..dataN, written to dst.
void framesToPlanar(const std::int16_t* frames, std::int32_t dataN, const std::int32_t* channelOn, std::uint8_t* dst);

// Block geometry of a continuous record.
struct SolidGeometry {
    bool ok = false;        // at least one whole frame behind the header, and not too many
    bool tooLong = false;   // more blocks than a block number counts
    std::int32_t headerSize = 0;
    double sampleN = 0;     // whole frames in the file (an incomplete last frame is left out)
    std::int32_t dataN = 0; // frames of one block
    std::int32_t blockN = 0;
};
SolidGeometry solidGeometry(std::int64_t fileLength, std::int32_t headerSize, std::int32_t channelOnN);

}  // namespace files
