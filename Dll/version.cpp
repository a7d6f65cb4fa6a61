#include "Quandrell.h"

extern "C" QUANDRELL_API const char* QuandrellFileVersion(void)
{
    return "3.4.20.630";
}
