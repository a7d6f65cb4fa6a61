// "Тарировочный бассейн": finds the coefficient A of up to five hydrometric current meters towed
// through a calibration basin. The marker channel drops once at each of a row of equally spaced
// marks; each meter's channel drops once per revolution. "Расчет" finds the marks, the interval
// speeds and the longest run of intervals with a steady speed (the linear section), and shows
// per meter its revolutions over the section and A, the metres travelled per revolution.
//
// The values typed into the boxes act only after a successful Apply (or OK), which checks them
// in a fixed order and refuses the first fault with a message, changing nothing; the applied
// values live in section "Plugin\Bassein". "Сброс" deletes the section and loads the defaults.
// The window works on the whole record in memory and takes no part in the recompute.
#pragma once

#include <QDialog>
#include <array>

#include "model/AppContext.h"
#include "services/BaseinCalc.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class frmPluginBasein : public QDialog {
    Q_OBJECT
public:
    explicit frmPluginBasein(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // Fills the lists and boxes from the settings, the applied values with them, and clears the
    // results.
    void Init();
    // The channel list and the coefficient box of meter i are enabled while its box is ticked.
    void ConfigElements();

    void cmdApply_Click();
    void cmdOK_Click();
    void cmdReset_Click();
    void cmdAccount_Click();

    // True after loading and after an Apply that passed.
    bool ApplyOK = true;
    const basin::BaseinFields& applied() const { return f_; }
    const basin::BaseinResult& result() const { return r_; }

    // Index 0 of the channel lists is the marker's; indices 1..5 are the meters' (index 0 of
    // the other per-meter arrays is unused).
    std::array<QComboBox*, basin::kMeters + 1> cmbChannel{};
    std::array<QCheckBox*, basin::kMeters + 1> chkOn{};
    std::array<QComboBox*, basin::kMeters + 1> cmbType{};
    std::array<QLineEdit*, basin::kMeters + 1> txtKA{};
    std::array<QLineEdit*, basin::kMeters + 1> txtVertN{};
    QLineEdit* txtLevelOn = nullptr;
    QLineEdit* txtLevelOff = nullptr;
    QLineEdit* txtVertLevelOn = nullptr;
    QLineEdit* txtVertLevelOff = nullptr;
    QLineEdit* txtMetkaBegin = nullptr;
    QLineEdit* txtMetkaEnd = nullptr;
    QLineEdit* txtBaseC = nullptr;
    QLineEdit* txtTimeLineField = nullptr;
    QLineEdit* txtLenM = nullptr;
    QLineEdit* txtBaseR = nullptr;
    QTableWidget* MSFlexGrid1 = nullptr;
    QPushButton* cmdAccount = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void createControls();
    // The grid as Init leaves it: the four row titles only.
    void resetGrid(int columns);
    void fillGrid();
    // Every column of the grid as wide as its texts need, and at least as designed.
    void fitColumns();
    // The section and the meters' results of the last calculation.
    void AccountLineField();
    QLineEdit* boxOf(basin::EntryBox which) const;

    modMain::AppContext& ctx_;
    basin::BaseinFields f_;
    basin::BaseinResult r_;
};
