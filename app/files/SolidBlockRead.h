// One block of a continuous record read back from its file, and taken only when the file still
// holds it. The library's block read fills the frames that lie beyond the end of the file with
// zeros, as the last block of every record needs; it cannot tell a record that ends there from
// one that another program cut short after its length was taken. So once the block is read, the
// file's length is looked at again: a file shorter than the block needs (0 bytes, cut inside the
// header or inside one of the block's frames) means that the frames read are not the record's.
#pragma once

#include <QString>

#include <cstdint>

namespace files {

struct SolidBlockRequest {
    QString path;
    std::int32_t frameCount = 0;  // frames of an elementary block, and of the frames read into
    std::int32_t channelCount = 0;
    std::int32_t headerSize = 0;
    std::int32_t firstBlock = 1;  // the first elementary block, from 1
    std::int32_t decimation = 1;  // elementary blocks read, every decimation-th frame kept
    std::int32_t differential = 0;
    const std::int32_t* channelOn = nullptr;
    // The record's whole frames when its geometry was taken: the frames the file must still hold
    // are the block's, but no more than these.
    double recordFrames = 0;
    // The file must hold every frame of the record, not only the block's (the open, whose block
    // count stands on the record's length).
    bool wholeRecord = false;
};

struct SolidBlockResult {
    std::int32_t status = 0;  // the library's status code, 0 when it read the block
    bool cutShort = false;    // read, but the file no longer holds what the block needs
    bool ok() const { return status == 0 && !cutShort; }
};

// The bytes the file must hold for the request: its header and the whole frames it needs.
std::int64_t solidBytesNeeded(const SolidBlockRequest& r);

// The frames of the block that are the record's: the whole frames the record has from the
// block's first frame on (every decimation-th), at most frameCount. The block read fills the
// frames after them with zeros past the end of the file, or with the codes of a frame the file
// holds only in part; neither is a sample.
std::int32_t solidFramesHeld(const SolidBlockRequest& r);

// Clears every slot of frames held + 1 .. frameCount (of 32 slots each).
void clearFramesAfter(std::int16_t* frames, std::int32_t held, std::int32_t frameCount);

// Reads the block into frames (frameCount x 32 codes) through the block read in force and checks
// the file's length afterwards. The frames are the caller's to take only when the result is ok().
SolidBlockResult readSolidBlock(const SolidBlockRequest& r, std::int16_t* frames);

}  // namespace files
