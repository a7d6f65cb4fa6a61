// Calibration of raw ADC codes by input range, as lookup tables: one int16 result for every
// possible raw code of each of the four ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Lusbapi.h"

namespace acquisition {

class CalibrationTables {
public:
    // Tables from the module's ADC offset and scale coefficients: trunc((code + offset[r]) x
    // scale[r]), saturated to the int16 range. Throws std::bad_alloc.
    void build(const LusbConverterInfo& adc);

    // The table of range r (0..3), indexed by raw code + 32768.
    const int16_t* range(int r) const { return table_.data() + static_cast<size_t>(r & 3) * 65536; }

    static int16_t calibrate(int16_t code, double offset, double scale);

private:
    std::vector<int16_t> table_;
};

}  // namespace acquisition
