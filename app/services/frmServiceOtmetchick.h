// "Искусственный отметчик": makes an artificial marker channel in the record in memory for a
// record taken without a marker sensor: one short pulse per revolution, the number of
// revolutions and a phase shift given by the user. The reference channel, the zero-crossing
// switch and the edge are kept with the other fields and decide which controls are enabled;
// the pulses do not depend on them. Apply is disabled while a measurement runs.
#pragma once

#include <QDialog>
#include <array>

#include "model/AppContext.h"
#include "services/ArtificialMarker.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace services {
class UpDown;
}

class frmServiceOtmetchick : public QDialog {
    Q_OBJECT
public:
    explicit frmServiceOtmetchick(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // Enables the reference-channel and edge controls with the zero-crossing switch on, the
    // phase-shift controls with it off.
    void ConfigElements();

    // Makes the marker channel (after the checks and the user's consent to replace a channel).
    void cmdApply_Click();
    // Apply, then the fields are stored and the dialog closes (also when Apply stopped).
    void cmdOK_Click();

    const services::MarkerFields& fields() const { return f_; }

    QLabel* Label4 = nullptr;
    QLineEdit* txtChannelO = nullptr;
    services::UpDown* udChannelO = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtPeriodN = nullptr;
    services::UpDown* udPeriodN = nullptr;
    QCheckBox* chkOnZero = nullptr;
    QLabel* lblChannelA = nullptr;
    QLineEdit* txtChannelA = nullptr;
    services::UpDown* udChannelA = nullptr;
    QGroupBox* fraFront = nullptr;
    std::array<QRadioButton*, 2> optFront{};
    QLabel* lblShiftF = nullptr;
    QLineEdit* txtShiftF = nullptr;
    services::UpDown* udShiftF = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    // A text box with its up-down feeding `field`.
    void bindNumber(QLineEdit* box, services::UpDown* ud, int32_t services::MarkerFields::*field);
    void followMeasuring();

    modMain::AppContext& ctx_;
    services::MarkerFields f_;
};
