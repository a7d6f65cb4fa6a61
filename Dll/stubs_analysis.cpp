// Placeholders for the marker, rotor-shape, level and display exports until their
// implementations land: each answers QuandrellStatusNotAvailable and writes nothing.
// Delete this file when those exports are implemented.
#include "Quandrell.h"

extern "C" {

QUANDRELL_API int32_t AccountVolumeField(int32_t, const float*, const int32_t*, const int32_t*,
                                         int32_t, int32_t, int32_t, int32_t, const int16_t*,
                                         int32_t*, int32_t*, int32_t, double*, double*,
                                         const double*, const double*, double, int32_t, double,
                                         int32_t, int32_t, const int32_t*) noexcept
{
    return QuandrellStatusNotAvailable;
}

}  // extern "C"
