#include "files/StagedFrames.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "model/GlobalState.h"

namespace files {
namespace {

// The array kept between reads: as large as the store, taking memory only where written.
ZeroPagedArray<std::int16_t>& kept()
{
    static ZeroPagedArray<std::int16_t> frames(static_cast<std::size_t>(modMain::DataNGlobal) *
                                               modMain::ChannelsPerFrame);
    return frames;
}

}  // namespace

StagedFrames::StagedFrames(std::int32_t dataN)
    : frames_(std::move(kept())),
      codes_(static_cast<std::size_t>(std::clamp(dataN, 0, modMain::DataNGlobal)) * modMain::ChannelsPerFrame)
{
    // A read that did not give the array back (one that threw) left none to take.
    if (frames_.size() < codes_)
        frames_ = ZeroPagedArray<std::int16_t>(static_cast<std::size_t>(modMain::DataNGlobal) *
                                               modMain::ChannelsPerFrame);
}

StagedFrames::~StagedFrames()
{
    kept() = std::move(frames_);
}

void StagedFrames::clear()
{
    std::memset(frames_.data(), 0, codes_ * sizeof(std::int16_t));
}

void StagedFrames::copyFrom(const ZeroPagedArray<std::int16_t>& store)
{
    std::copy(store.data(), store.data() + std::min(codes_, store.size()), frames_.data());
}

void StagedFrames::commitTo(ZeroPagedArray<std::int16_t>& store) noexcept
{
    // The store's memory and the frames read change places. Pages of the store never written
    // are taken now in any case: the frames are copied into them, and the array keeps its memory
    // for the next read.
    if (store.frontResident(codes_))
        store.swapFront(frames_, codes_);
    else
        std::copy(frames_.data(), frames_.data() + codes_, store.data());
    // Kept for the next read: no more memory than the record in the store takes.
    frames_.releasePagesFrom(codes_);
}

}  // namespace files
