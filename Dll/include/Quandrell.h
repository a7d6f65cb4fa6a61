// Public interface of libQuandrell.so: plain C functions, int32 results, outputs through
// pointers. Shared by the library, the program's run-time binding and the tests.
#pragma once

#include <stdint.h>

#if defined(QUANDRELL_BUILDING_LIBRARY)
#define QUANDRELL_API __attribute__((visibility("default")))
#else
#define QUANDRELL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Version of the library as four decimal numbers joined by "." ("3.4.20.630"); stands in for
// the file-version resource that the program's start-up check reads. Static text, never NULL.
QUANDRELL_API const char* QuandrellFileVersion(void);

#ifdef __cplusplus
}
#endif
