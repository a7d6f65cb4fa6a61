// The sample part of a data file and the sample store: the file keeps each switched-on
// channel's codes together (channel after channel, little-endian int16), the store keeps frames
// of 32 slots. Both directions copy tile by tile, so that the frames being written (or read)
// stay in the cache while every channel's run is walked once, front to back.
#pragma once

#include <cstdint>
#include <functional>

namespace files {

// Reads length bytes of a file at offset into dest; false when they cannot be read.
using RunReader = std::function<bool(std::int64_t offset, std::uint8_t* dest, std::int64_t length)>;

// Frames 1..dataN of the store from the channel runs that start at byte offset of a file (one run
// of dataN little-endian codes per switched-on channel, ascending channel order); the slots of
// switched-off channels become 0. The runs are read a stretch of frames at a time into a buffer
// that stays in the cache and transposed from there straight into the store, so that every
// sample passes once from the file to the store. False when a read failed; the frames before the
// failed stretch are then in the store.
bool streamRunsToFrames(const RunReader& read, std::int64_t offset, std::int32_t dataN, const std::int32_t* channelOn,
                        std::int16_t* frames);

// The same from the file open as fd: runs of 1 MiB and more are mapped into memory and
// transposed from the page cache straight into the store, a large record in parts of its frames
// on a few cores at once; smaller ones (and a file that cannot be mapped) are read as above.
// False when the file could not be read to the end of its runs (it was cut short meanwhile).
bool mappedRunsToFrames(int fd, std::int64_t offset, std::int32_t dataN, const std::int32_t* channelOn,
                        std::int16_t* frames);

// Runs read, which reads the bytes [begin, end) of a file mapped into memory, on the calling
// thread; false when a byte there was gone (the file was cut short meanwhile, which shows as a
// bus error): read then ends at that byte instead of the program. read leaves behind what it
// holds on its own frame at that moment, so it reads into memory it was handed and holds nothing
// that must be destroyed.
bool readMappedBytes(const std::uint8_t* begin, const std::uint8_t* end, const std::function<void()>& read);

// Frames 1..dataN of the store from the interleaved frames of a WAVE file (fileFrames frames of
// `channels` samples of sampleBytes bytes: unsigned 8-bit or little-endian signed 16-bit): frame j
// takes the file's frame round(fileFrames / dataN x (j - 1)) (halves to even), the last one at
// most; slot t of a frame is channel t of the file, the other slots become 0.
void resampleFrames(const std::uint8_t* data, std::int64_t fileFrames, int channels, int sampleBytes,
                    std::int32_t dataN, std::int16_t* frames);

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
