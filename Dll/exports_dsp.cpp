#include "Quandrell.h"

extern "C" {

QUANDRELL_API int32_t FFT(double*, double*, int32_t, int32_t, int32_t) noexcept { return QuandrellStatusNotAvailable; }
QUANDRELL_API int32_t AccountSpectr(const double*, const double*, double*, int32_t, float, int32_t, int32_t*, int32_t) noexcept { return QuandrellStatusNotAvailable; }
QUANDRELL_API int32_t CopyData(double*, const int16_t*, int32_t, int32_t, int32_t) noexcept { return QuandrellStatusNotAvailable; }
QUANDRELL_API int32_t AccountFilter(const int32_t*, const float*, double*, double*, int16_t*, int32_t, int32_t, int32_t) noexcept { return QuandrellStatusNotAvailable; }
QUANDRELL_API int32_t FillBpfWindow(int16_t*, int32_t, int32_t) noexcept { return QuandrellStatusNotAvailable; }
QUANDRELL_API int32_t AccountSpectrFull(double*, double*, double*, double*, double*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const int16_t*, int32_t, int32_t*, const int32_t*, int32_t, int32_t, double*, int32_t, int32_t*, int32_t*, const float*, int32_t, const int32_t*, int32_t) noexcept { return QuandrellStatusNotAvailable; }
QUANDRELL_API int32_t FilterSensorBienie(const int32_t*, const int32_t*, int32_t, double*, double*, int16_t*, int32_t) noexcept { return QuandrellStatusNotAvailable; }
QUANDRELL_API int32_t ConvertSignal(int32_t, int32_t, int16_t*, double*, double*, int32_t, int32_t) noexcept { return QuandrellStatusNotAvailable; }

}
