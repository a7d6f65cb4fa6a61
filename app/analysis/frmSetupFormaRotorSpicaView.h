// The spokes dialog "Установка спиц ротора": how many spokes the rotor has, the pole spoke 1 lies
// on, the direction they are numbered in and whether the chart draws them. A choice changes the
// spoke settings of the state at once (the chart shows it at its next drawing); "Применить"
// saves them and redraws the chart when it is open, "ОК" does the same and closes, "Отмена"
// closes without saving. Settings outside the lists (a count of 0 or above 36, a first pole
// below 1 or above 360) show, and become, the nearest item.
#pragma once

#include <QDialog>

#include "model/AppContext.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace rotorview {

class frmSetupFormaRotorSpicaView : public QDialog {
    Q_OBJECT
public:
    explicit frmSetupFormaRotorSpicaView(modMain::AppContext& ctx, QWidget* parent = nullptr);

    void cmdApply_Click();
    void cmdOK_Click();

    QComboBox* cmbSpicaN = nullptr;
    QComboBox* cmbSpicaPolus = nullptr;
    QComboBox* cmbSpicaDirection = nullptr;
    QCheckBox* chkVisible = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    modMain::AppContext& ctx_;
    modMain::GlobalState& g_;
};

}  // namespace rotorview
