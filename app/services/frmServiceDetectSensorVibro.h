// "Тарировка датчиков вибрации": a vibration sensor checked on a vibration table over 8
// frequencies by 6 double amplitudes, each point read from the module as the peak-to-peak of
// the sensor's channel. The rules live in VibroCalibration; this window shows them, asks for
// each point, reads the module through the module gate and keeps its settings.
#pragma once

#include "model/AppContext.h"
#include "services/CalibrationWindows.h"
#include "services/VibroCalibration.h"

class QLineEdit;

class frmServiceDetectSensorVibro : public services::CalibrationWindow {
    Q_OBJECT
public:
    explicit frmServiceDetectSensorVibro(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // Empties every point and frees the channel and the factor.
    void Reset();
    // Puts the grid with its result on the clipboard.
    void CopyData();
    // One reading of the sensor's channel in µm with the factor given; empty when the module
    // reports a failure (which is shown).
    QString DataRead(double factor);
    // Recomputes the result text from the grid.
    void AccountVibro();

    // The next empty point (the OK button), and a point of the grid (a double click).
    void cmdOK_Click();
    void MeasureCell(int row, int column);

    QLineEdit* txtKu = nullptr;

    const services::VibroCalibration& calibration() const { return calibration_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Form_Unload() override;
    bool reading() const override { return reading_; }

private:
    void showState();

    modMain::AppContext& ctx_;
    services::VibroCalibration calibration_;
    bool reading_ = false;
};
