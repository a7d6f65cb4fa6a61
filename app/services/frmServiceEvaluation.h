// "Оценка вибрационного состояния": a reference calculator that shows, for a kind of structure
// and a vibration frequency, the limits between the five classes of the vibration state. It
// reads no samples; its only input from the state is the nominal speed (the first frequency).
#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "model/AppContext.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmServiceEvaluation : public QDialog {
    Q_OBJECT
public:
    explicit frmServiceEvaluation(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // Fills the five value labels from the frequency box and the selected kind of structure.
    void AccountEvaluation();

    std::array<QRadioButton*, 3> optType{};
    QLineEdit* txtFreg = nullptr;
    std::array<QLabel*, 6> lblEvaluation{};  // 1..5; element 0 unused
    QPushButton* cmdClose = nullptr;

    // The frequency text last typed for the kinds that take a frequency.
    QString FreqText;

private:
    void optType_Click(int index);
    void txtFreg_Edited(const QString& text);
    int selectedType() const;
};
