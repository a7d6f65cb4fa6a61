// The text and number module in one include: rounding and number texts (Numbers.h), date
// values and texts (DateTime.h), Windows-1251 text and fixed-width fields (Cp1251.h).
#pragma once

#include "text/Cp1251.h"
#include "text/DateTime.h"
#include "text/Numbers.h"
