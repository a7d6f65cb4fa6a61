/* The public header must stay usable from plain C. */
#include "Quandrell.h"

int quandrellHeaderIsC(void)
{
    return QuandrellStatusNotAvailable + QuandrellRecordThreadCancelIo;
}
