// Registration of the two sensor calibrations of the service menu: runout sensors
// (frmServiceDetectSensor) and vibration sensors (frmServiceDetectSensorVibro).
#pragma once

#include "model/AppContext.h"

namespace mainwin {
class Registry;
}

namespace modules {

void RegisterSensorCalibrations(mainwin::Registry& registry, modMain::AppContext& ctx);

}  // namespace modules
