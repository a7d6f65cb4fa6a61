// "Отметчик": the marker pulse detection's trigger (automatic, or a level and an edge) and its
// bounce and noise rejection. "Вертушка": the current meter's switch-on and switch-off levels.
#pragma once

#include <QDialog>
#include <array>

#include "model/AppContext.h"
#include "model/OpenViews.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmSetupOtmetchick : public QDialog {
    Q_OBJECT
public:
    explicit frmSetupOtmetchick(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // Stores and recomputes; false (with the reason shown) when a box holds no number.
    bool Apply();
    void Form_Activate();

    QCheckBox* chkOtmetchickAuto = nullptr;
    QLineEdit* txtOtmetchickDrebezg = nullptr;
    QLineEdit* txtOtmetchickNoise = nullptr;
    QLineEdit* txtOtmetchickLevel = nullptr;
    std::array<QRadioButton*, 2> optOtmetchick{};
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    void followAuto();
    void showLevel();

    modMain::AppContext& ctx_;
    modMain::OpenWindowScope open_;
    QLabel* lblDrebezg_ = nullptr;
    QLabel* lblNoise_ = nullptr;
    QLabel* lblLevel_ = nullptr;
};

class frmSetupVertuschka : public QDialog {
    Q_OBJECT
public:
    explicit frmSetupVertuschka(modMain::AppContext& ctx, QWidget* parent = nullptr);

    bool Apply();

    QLineEdit* txtImpulseOn = nullptr;
    QLineEdit* txtImpulseOff = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    modMain::AppContext& ctx_;
};
