// The samples that a refused input must leave in memory, for the fuzz targets of the readers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/GlobalState.h"

namespace testfiles {

// The frames of the record in memory, kept when an input is accepted: a refused input must leave
// them, and the frame count, as they were. The comparison costs what the record's size costs, as
// the open of such a record does.
class RecordWitness {
public:
    void keep(const modMain::GlobalState& g)
    {
        dataN_ = g.DataN;
        const auto codes = static_cast<std::size_t>(std::clamp(g.DataN, 0, modMain::DataNGlobal)) *
                           modMain::ChannelsPerFrame;
        codes_.assign(g.DataSignal.data(), g.DataSignal.data() + codes);
    }
    bool unchanged(const modMain::GlobalState& g) const
    {
        return g.DataN == dataN_ && std::equal(codes_.begin(), codes_.end(), g.DataSignal.data());
    }

private:
    int32_t dataN_ = 0;
    std::vector<int16_t> codes_;
};

}  // namespace testfiles
