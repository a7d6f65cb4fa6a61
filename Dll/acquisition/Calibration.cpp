#include "Calibration.h"

#include <cmath>

namespace acquisition {

int16_t CalibrationTables::calibrate(int16_t code, double offset, double scale)
{
    const double v = std::trunc((code + offset) * scale);
    if (std::isnan(v)) return 0;
    if (v <= INT16_MIN) return INT16_MIN;
    if (v >= INT16_MAX) return INT16_MAX;
    return static_cast<int16_t>(v);
}

void CalibrationTables::build(const LusbConverterInfo& adc)
{
    table_.resize(4 * 65536);
    for (int r = 0; r < 4; ++r) {
        int16_t* t = table_.data() + static_cast<size_t>(r) * 65536;
        for (int code = INT16_MIN; code <= INT16_MAX; ++code)
            t[code + 32768] = calibrate(static_cast<int16_t>(code), adc.OffsetCalibration[r], adc.ScaleCalibration[r]);
    }
}

}  // namespace acquisition
