/*
 * Exports the version as a string literal, which callers must not free.
 */
#include "Quandrell.h"

extern "C" QUANDRELL_API const char* QuandrellFileVersion(void) noexcept
{
    return "3.4.20.630";
}
