/*
 * Gives the window registry one factory per sensor calibration, so a dialog is built when its
 * factory runs and not at registration.
 */
#include "services/CalibrationModule.h"

#include "Names.h"
#include "mainwin/Launchers.h"
#include "services/frmServiceDetectSensor.h"
#include "services/frmServiceDetectSensorVibro.h"

namespace modules {

void RegisterSensorCalibrations(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    // The factory holds a reference to ctx, which must outlive it.
    registry.registerWindow(names::frmServiceDetectSensor,
                            [&ctx](QWidget* owner) { return new frmServiceDetectSensor(ctx, owner); });
    registry.registerWindow(names::frmServiceDetectSensorVibro,
                            [&ctx](QWidget* owner) { return new frmServiceDetectSensorVibro(ctx, owner); });
}

}  // namespace modules
