// The block spectra of the cascade, in the window's own buffers: the record in memory cut into
// n equal consecutive blocks of L = <DataN / n> frames, each transformed by the library
// (CopyData, FFT, AccountSpectr) over its first l frames, l the largest power of two not above
// min(L, BlockSizeFFT), giving l / 2 lines l / FreqDesc Hz apart. The shared spectrum of the
// program (SpectrData, SpectrMax, SpectrLineN, StepDesc, DataN) is neither read nor written.
//
// The spectra are kept for their inputs (data generation, channel, n, FFT block, sensitivity,
// type, record length, sampling rate): a resize, a move of the depth point or a repaint draws
// from them without a transform.
#pragma once

#include <cstdint>
#include <vector>

#include "model/GlobalState.h"

namespace cascadeview {

struct CascadeInputs {
    uint64_t generation = 0;
    int32_t channel = 0, count = 0, fftBlock = 0, type = 0, dataN = 0, freqDesc = 0;
    float sens = 0;
    bool operator==(const CascadeInputs&) const = default;
};
// The inputs of the active channel's cascade of `count` spectra.
CascadeInputs InputsOf(const modMain::GlobalState& g, uint64_t generation, int32_t count);

class CascadeSpectra {
public:
    // Computes the block spectra unless those kept were computed for the same inputs. Returns
    // whether it computed.
    bool update(const modMain::GlobalState& g, const CascadeInputs& in);
    // Forgets the spectra (the next update computes).
    void clear();

    const CascadeInputs& inputs() const { return inputs_; }
    bool valid() const { return valid_; }
    int32_t count() const { return count_; }
    int32_t blockLength() const { return blockLength_; }          // L
    int32_t transformLength() const { return transformLength_; }  // l; 0: no line
    int32_t lineN() const { return lineN_; }                      // l / 2
    double stepDesc() const { return stepDesc_; }                 // FreqDesc / l
    // Line i (1..lineN - 1) of block a at amplitude(a)[i - 1].
    const double* amplitude(int32_t a) const
    {
        return amplitude_.data() + static_cast<size_t>(a) * static_cast<size_t>(lineN_);
    }
    // The largest line of block a, truncated, as the library gives it; and over all blocks.
    int32_t blockMax(int32_t a) const { return blockMax_[static_cast<size_t>(a)]; }
    int32_t max() const;

private:
    CascadeInputs inputs_;
    bool valid_ = false;
    int32_t count_ = 0, blockLength_ = 0, transformLength_ = 0, lineN_ = 0;
    double stepDesc_ = 0;
    std::vector<double> amplitude_;
    std::vector<int32_t> blockMax_;
    std::vector<double> re_, im_;
};

}  // namespace cascadeview
