// The frames of a record being read, in an array of their own: the sample store takes them only
// once the whole file has been read, so that a file that cannot be read to its end (cut short
// meanwhile, a share gone away, a device error) leaves the samples in memory as they were.
//
// The array is kept from one read to the next: it then holds the frames of the record that the
// last read replaced, in memory already in use, and no more of it than that record takes.
// Taking fresh memory for every read, or offering it back to the system after each one, would
// cost far more than the read itself (64 MiB are 16,384 page faults).
#pragma once

#include <cstdint>

#include "model/ZeroPagedArray.h"

namespace files {

class StagedFrames {
public:
    // Room for frames 1..dataN (32 slots each), of no particular values: the read writes them all.
    explicit StagedFrames(std::int32_t dataN);
    ~StagedFrames();
    StagedFrames(const StagedFrames&) = delete;
    StagedFrames& operator=(const StagedFrames&) = delete;

    std::int16_t* data() { return frames_.data(); }
    // Every slot of the frames zero (for a reader that writes the switched-on slots only).
    void clear();
    // Every slot of the frames as the store holds it (for a reader that writes the switched-on
    // slots only, the others keeping what the store shows).
    void copyFrom(const ZeroPagedArray<std::int16_t>& store);
    // The store's frames 1..dataN take the frames read; the store's frames after them keep
    // theirs. Cannot fail.
    void commitTo(ZeroPagedArray<std::int16_t>& store) noexcept;

private:
    ZeroPagedArray<std::int16_t> frames_;
    std::size_t codes_ = 0;
};

}  // namespace files
