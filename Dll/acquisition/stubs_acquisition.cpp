// Placeholders for the module, streaming and recording exports until their implementations
// land: each answers QuandrellStatusNotAvailable (InformationFileData: 0 bytes, as before any
// recording) and writes nothing. Delete this file when those exports are implemented.
#include "Quandrell.h"

extern "C" {

// Each export here ignores its arguments and returns a constant, so the pointers, null or not, are
// not dereferenced and the functions can be called in any order. No state is kept between calls.
// Output buffers keep whatever the caller had in them, so a caller must look at the returned
// status before using them. The parameters have no names because nothing reads them.
QUANDRELL_API int32_t StartPotok(int32_t, const int32_t*, const int32_t*, const int32_t*, int32_t,
                                 int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                 char*, int32_t) noexcept
{
    return QuandrellStatusNotAvailable;
}

// StartPotok above begins no work, so there is no thread or buffer to wind down, and calling this
// without a start gives the same answer.
QUANDRELL_API int32_t StopPotok(int32_t*) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t CopySignalData(int16_t*, int32_t*, int32_t*) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t ReadDataChannels(double*, int32_t) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t MainInfoE140(char*, char*, char*, char*, char*, char*, char*,
                                   char*) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t DigitalLinesEnableTtlOut(int32_t) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t DigitalLinesTtlIn(int32_t*) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t DigitalLinesTtlOut(int32_t) noexcept
{
    return QuandrellStatusNotAvailable;
}

// The path is not opened and the counts are not checked, so valid and invalid arguments get the
// same status.
QUANDRELL_API int32_t ReadDataToFile(const char*, int32_t, int32_t, int32_t, double, int32_t,
                                     const int32_t*, const int32_t*, const int32_t*, int32_t,
                                     int32_t, int32_t, int32_t, int32_t, char*, int32_t, int32_t,
                                     int32_t) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t StopRDTF(void) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t EndRDTF(void) noexcept
{
    return QuandrellStatusNotAvailable;
}

// The result is a double rather than a status code, so a caller cannot tell from 0.0 alone that
// recording is unavailable; the other exports carry that news.
QUANDRELL_API double InformationFileData(void) noexcept
{
    return 0.0;
}

QUANDRELL_API int32_t ReadSolidBlock(int32_t, int32_t, int32_t, int32_t, const char*, int32_t,
                                     const int32_t*, int16_t*, int32_t) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t CopySignalDataDllRDTF(int16_t*, int32_t, int32_t*, int32_t*,
                                            const int32_t*, int32_t*) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t ReadRevisionADC(char*, char*) noexcept
{
    return QuandrellStatusNotAvailable;
}

QUANDRELL_API int32_t ReadDataVibro(int32_t, double*, int32_t) noexcept
{
    return QuandrellStatusNotAvailable;
}

}  // extern "C"
