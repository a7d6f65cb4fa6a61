// "Тарировка датчиков биения": the static characteristic of a runout sensor, read gap by gap
// (0..15000 µm in steps of 500 µm) from the module's mean code of the sensor's channel. The
// rules live in RunoutCalibration; this window shows them, reads the module through the module
// gate and keeps the sensor's name, remark and allowed spread in the settings.
#pragma once

#include "model/AppContext.h"
#include "services/CalibrationWindows.h"
#include "services/RunoutCalibration.h"

class QLabel;
class QLineEdit;
class QStatusBar;

class frmServiceDetectSensor : public services::CalibrationWindow {
    Q_OBJECT
public:
    explicit frmServiceDetectSensor(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // Starts the calibration anew.
    void Reset();
    // Puts the table with its result on the clipboard.
    void CopyData();

    QLineEdit* txtRazbros = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusInfo = nullptr;  // the panel keyed "Info"

    const services::RunoutCalibration& calibration() const { return calibration_; }

    // Reads the next step (the OK button).
    void cmdOK_Click();

protected:
    void Form_Unload() override;
    bool reading() const override;

private:
    void txtRazbros_Change(const QString& text);
    void showState();

    modMain::AppContext& ctx_;
    services::RunoutCalibration calibration_;
};
