// Placeholders for the marker, rotor-shape, level and display exports until their
// implementations land: each answers QuandrellStatusNotAvailable and writes nothing.
// Delete this file when those exports are implemented.
#include "Quandrell.h"

extern "C" {

QUANDRELL_API int32_t AccountSignalMax(const int16_t*, int32_t, int32_t, int32_t*, const int32_t*,
                                       const int32_t*, float*, int32_t*) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t AccountVolumeField(int32_t, const float*, const int32_t*, const int32_t*,
                                         int32_t, int32_t, int32_t, int32_t, const int16_t*,
                                         int32_t*, int32_t*, int32_t, double*, double*,
                                         const double*, const double*, double, int32_t, double,
                                         int32_t, int32_t, const int32_t*) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t AccountProbe(int32_t, int32_t, float*, int32_t*, const float*, float*,
                                   const int32_t*, const int32_t*, double, double, const double*,
                                   const double*, const double*) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t FormaRotorAccount(int32_t, const int16_t*, int32_t, int32_t, const int32_t*,
                                        const int32_t*, int32_t, int32_t*, int32_t*, double*,
                                        double*, double*, double*, double*, double*, double*,
                                        double*, double*, double*, int32_t) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t Otmetchick(const int16_t*, int32_t, const int32_t*, const int32_t*,
                                 int32_t*, int32_t*, double*, int32_t, double, double*, double*,
                                 int32_t*, int32_t*, int32_t, int32_t*, int32_t*, int32_t,
                                 int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t AccountDataBuildSignal(int32_t, int32_t, double, double, int32_t,
                                             const int16_t*, int32_t, int32_t, int32_t,
                                             const int32_t*, const float*, const float*,
                                             const int32_t*, const int32_t*, int32_t*) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t AccountDataBuildSpectr(int32_t, int32_t, int32_t, double, int32_t,
                                             const double*, int32_t, int32_t, int32_t, double,
                                             int32_t*, double*, double*, double*, double*,
                                             const int32_t*, const int32_t*, const int32_t*,
                                             const int32_t*, const int32_t*) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t ControlClearance(int32_t, const int16_t*, const int32_t*, const int32_t*,
                                       int32_t*, int32_t*) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t CutSignal(int16_t*, int32_t, const int32_t*, int32_t, const int32_t*,
                                int32_t*, int32_t*, int32_t, double*, double*, double,
                                double*) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t ShiftSignal(int16_t*, int32_t, int32_t, int32_t, int32_t,
                                  const int32_t*) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t AccountSignalValue(const int16_t*, int32_t, int32_t, int32_t, int32_t,
                                         int32_t, const float*, const float*, const int32_t*,
                                         const int32_t*, float*, float*, float*) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t Vertuschka(const int16_t*, const int32_t*, const int32_t*, const int32_t*,
                                 const float*, const float*, int32_t, int32_t, int32_t, int32_t,
                                 int32_t, int32_t*, float*, float*, int32_t, int32_t) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t AccountChannelConnect(int32_t, const int16_t*, const int32_t*,
                                            int32_t*) noexcept
{
    return QuandrellStatusNotAvailable;
}

}  // extern "C"
