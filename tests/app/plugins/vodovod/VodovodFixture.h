// What the penstock tests share: meter readings with every channel a current meter.
#pragma once

#include "services/VodovodGeometry.h"

namespace vodovodtest {

// Every channel a switched-on, shown current meter at the given velocity.
inline vodovod::MeterReadings AllMetersAt(float v)
{
    vodovod::MeterReadings m;
    m.on.fill(1);
    m.view.fill(1);
    m.type.fill(vodovod::kCurrentMeterType);
    m.flow.fill(v);
    return m;
}

}  // namespace vodovodtest
