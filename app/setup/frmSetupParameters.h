// "Параметры": the program options on four tabs (display, processing, reminders, line colours).
// Apply checks the number boxes in a fixed order (the first failure is shown and changes
// nothing), then takes every option into the state and writes the sections Parameters and
// Color; "Сброс" deletes the whole configuration after two questions.
#pragma once

#include <QDialog>
#include <array>
#include <map>

#include "model/AppContext.h"
#include "model/OpenViews.h"
#include "setup/OptionsRules.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class frmSetupParameters : public QDialog {
    Q_OBJECT
public:
    explicit frmSetupParameters(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // Checks and commits; false (with the reason shown and the box focused) when refused.
    bool Apply();
    // "Сброс": the two questions and the reset of the settings store (not while measuring).
    void Reset();
    // Opens the colour dialog for swatch index and puts the colour chosen into the swatch.
    void SelectColor(int index);
    // Underlines the caption of colour row index and no other.
    void UnderLineLabelColor(int index);

    // What the dialog holds now.
    setup::OptionsEntry entry() const;
    // The colour a swatch shows (red in the lowest byte).
    int32_t swatchColor(int index) const { return colors_[static_cast<std::size_t>(index)]; }
    QLineEdit* box(setup::OptionBox b) const { return boxes_[static_cast<std::size_t>(b)]; }

    QTabWidget* SSTab = nullptr;
    std::vector<QCheckBox*> checks;  // by setup::OptionChecks() order
    std::array<QLabel*, setup::OptionColorCount> Label1{};
    std::array<QLabel*, setup::OptionColorCount> pctColor{};
    QPushButton* cmdSelectColorType = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGeneral();
    QWidget* buildProcessing();
    QWidget* buildReminders();
    QWidget* buildColors();
    QLineEdit* numberBox(setup::OptionBox b, const char* name);
    void showSwatch(int index);
    void followMeasuring();

    modMain::AppContext& ctx_;
    modMain::OpenWindowScope open_;
    std::array<QLineEdit*, setup::OptionBoxCount> boxes_{};
    std::array<int32_t, setup::OptionColorCount> colors_{};
};
