/*
 * Splits the held record into equal blocks and computes one amplitude spectrum for each through
 * the DLL's CopyData, FFT and AccountSpectr. InputsOf gathers what the result depends on, and
 * update recomputes only when those inputs differ from the last ones or clear was called. The
 * amplitudes lie block after block in one array, lineN_ values apiece.
 */
#include "analysis/CascadeSpectra.h"

#include <algorithm>
#include <cmath>

#include "model/DllBinding.h"
#include "text/Numbers.h"

namespace dll {
inline DllExport<decltype(::CopyData)> CopyData{"CopyData"};
inline DllExport<decltype(::FFT)> FFT{"FFT"};
inline DllExport<decltype(::AccountSpectr)> AccountSpectr{"AccountSpectr"};
}  // namespace dll

namespace cascadeview {

namespace {

constexpr int32_t kShortest = 4;

int32_t powerOfTwoAtMost(int32_t v)
{
    int32_t p = 1;
    while (p <= v / 2) p *= 2;
    return v >= 1 ? p : 0;
}

}  // namespace

CascadeInputs InputsOf(const modMain::GlobalState& g, uint64_t generation, int32_t count)
{
    CascadeInputs in;
    in.generation = generation;
    in.count = count;
    in.fftBlock = g.BlockSizeFFT;
    in.dataN = modMain::FramesHeld(g);
    in.freqDesc = g.FreqDesc;
    if (const int32_t a = modMain::ActiveChannelOrNone(g)) {
        const size_t c = modMain::ChannelSlot(a);
        in.channel = a;
        in.type = g.ChannelType[c];
        in.sens = g.ChannelSens[c];
    }
    return in;
}

void CascadeSpectra::clear()
{
    valid_ = false;
}

int32_t CascadeSpectra::max() const
{
    int32_t m = 0;
    for (int32_t a = 0; a < count_ && a < static_cast<int32_t>(blockMax_.size()); ++a)
        m = std::max(m, blockMax_[static_cast<size_t>(a)]);
    return m;
}

bool CascadeSpectra::update(const modMain::GlobalState& g, const CascadeInputs& in)
{
    // Samples changed in place go unnoticed while the inputs compare equal, so such a change needs
    // a new generation or a call to clear.
    if (valid_ && in == inputs_) return false;
    inputs_ = in;
    valid_ = true;
    count_ = std::clamp(in.count, 1, 32);
    const int32_t dataN = std::clamp(in.dataN, 0, modMain::DataNGlobal);
    // Rounding can go up: 1008 frames in 32 blocks give 31.5, so 32, which would need 1024 frames;
    // the loop below brings it back to 31.
    blockLength_ = static_cast<int32_t>(vb::roundHalfEven(static_cast<double>(dataN) / count_));
    // The last block may not reach past the record.
    while (blockLength_ > 0 && static_cast<int64_t>(blockLength_) * count_ > dataN) --blockLength_;
    const int32_t usable = std::min(blockLength_, std::max(in.fftBlock, 0));
    // The transform takes the largest power of two that fits both the block and the FFT setting:
    // 5000 usable frames give 4096, hence 2048 lines.
    transformLength_ = usable >= kShortest && in.channel != 0 ? powerOfTwoAtMost(usable) : 0;
    lineN_ = transformLength_ / 2;
    stepDesc_ = transformLength_ > 0 && in.freqDesc > 0 ? static_cast<double>(in.freqDesc) / transformLength_ : 0;
    blockMax_.assign(static_cast<size_t>(count_), 0);
    // An empty result is cached too, and true then means recomputed, not that there are lines to
    // draw.
    if (transformLength_ == 0 || stepDesc_ == 0) {
        lineN_ = 0;
        amplitude_.clear();
        return true;
    }

    amplitude_.assign(static_cast<size_t>(count_) * static_cast<size_t>(lineN_), 0.0);
    re_.resize(static_cast<size_t>(transformLength_));
    im_.resize(static_cast<size_t>(transformLength_));
    const int16_t* frames = g.DataSignal.data();
    for (int32_t a = 0; a < count_; ++a) {
        // Frame numbers start at 1 and the range includes its last frame. Frames of a block beyond
        // the transform length are left out.
        const int32_t first = a * blockLength_ + 1;
        dll::CopyData(re_.data(), frames, first, first + transformLength_ - 1, in.channel);
        std::fill(im_.begin(), im_.end(), 0.0);
        dll::FFT(re_.data(), im_.data(), transformLength_, 1, transformLength_);
        int32_t blockMax = 0;
        dll::AccountSpectr(re_.data(), im_.data(),
                           amplitude_.data() + static_cast<size_t>(a) * static_cast<size_t>(lineN_), transformLength_,
                           in.sens, in.type, &blockMax, transformLength_);
        blockMax_[static_cast<size_t>(a)] = blockMax;
    }
    return true;
}

}  // namespace cascadeview
