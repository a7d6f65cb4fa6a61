// The module reads of the sensor calibrations. Each runs behind the module gate: on a worker
// thread under a modal wait without Cancel, serialised with every other module access. A read
// that the gate refuses because a measurement holds the module reports the library's busy
// status, the same as the library gives when its stream or recording holds the module.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "model/AppContext.h"

namespace services {

// The mean code of all 32 inputs over `frames` frames (about 1 s for 1024 frames).
int32_t ReadChannelMeans(modMain::AppContext& ctx, std::array<double, 32>& means, int32_t frames);

// The peak-to-peak in codes of input `index` (0..31) over `samples` samples (about 3.3 s for
// 32768 samples).
int32_t ReadVibroPeakToPeak(modMain::AppContext& ctx, int32_t index, double& peakToPeak, int32_t samples);

// The wait's text of the vibration reading.
QString VibroReadingText();

}  // namespace services
