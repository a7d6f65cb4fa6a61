// "Настройка измерений": how the next measurement acquires its samples. The three tabs are the
// record modes (continuous recording into a data file, a cycle of fixed duration, a cycle of
// whole revolutions). The dialog edits its own copy of the settings; Apply checks everything,
// then commits the copy, clears the samples in memory, saves the configuration and redraws.
// Cancel and the close box leave the program's state as it was.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <optional>

#include "model/AppContext.h"
#include "model/OpenViews.h"
#include "setup/RecRules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolButton;

namespace setup {

// Commits an accepted copy: the state takes it, the rate warnings are shown, the sample store
// is cleared, the rates, the visible window and the line spacing follow, the configuration is
// saved, menus and views are refreshed and the data count as unsaved.
void CommitRecording(modMain::AppContext& ctx, const RecStage& s);

}  // namespace setup

class frmSetupRec : public QDialog {
    Q_OBJECT
public:
    explicit frmSetupRec(modMain::AppContext& ctx, QWidget* parent = nullptr);

    // Checks and commits; false (with the reason shown) when refused. The window may be gone
    // when it returns (unloaded by another window while one of its boxes was up).
    bool Apply();
    void AccountData();
    bool AccountBufferMin();
    void OutInfoRecord2();

    // The working copy (tests).
    const setup::RecStage& stage() const { return s_; }

    QTabWidget* SSTab = nullptr;
    QSlider* sldFreqSolid = nullptr;
    QSlider* sldFreqCycle = nullptr;
    QLineEdit* DirSolid = nullptr;
    QToolButton* cmdDirSolid = nullptr;
    QLineEdit* txtSolidFileName = nullptr;
    QComboBox* cmbRecTimeHour = nullptr;
    QComboBox* cmbRecTimeMin = nullptr;
    QComboBox* cmbRecTimeSec = nullptr;
    QComboBox* cmbRecTimeHourCycle = nullptr;
    QComboBox* cmbRecTimeMinCycle = nullptr;
    QComboBox* cmbRecTimeSecCycle = nullptr;
    std::array<QComboBox*, 3> cmbData{};
    QComboBox* cmbSignalDataN = nullptr;
    QComboBox* cmbTimeRefresh = nullptr;
    QLabel* lblFreqADC2 = nullptr;
    QLabel* lblFreqChannel2 = nullptr;
    QLabel* lblFreqADC3 = nullptr;
    QLabel* lblFreqChannel3 = nullptr;
    QLabel* lblBuf2 = nullptr;
    QLabel* lblBuf3 = nullptr;
    QLabel* lblFR = nullptr;
    QLabel* lblOneRotor = nullptr;
    QLabel* lblFG = nullptr;
    QLabel* lblStepDesc = nullptr;
    QLabel* lblTimeRec = nullptr;
    QLabel* lblFreqDesc = nullptr;
    QLabel* lblFreqDescADC = nullptr;
    QLabel* lblBuffer = nullptr;
    QPlainTextEdit* txtInformation1 = nullptr;
    QPlainTextEdit* txtInformation2 = nullptr;
    QPlainTextEdit* txtInformation3 = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void buildTabs();
    void load();
    void tabClick(int index);
    void rateHandlerSolid();
    void rateHandlerCycle();
    void cmbSignalDataNClick();
    void cmbTimeRefreshClick();
    void chooseFolder();
    void folderChanged();
    void updateOk();
    void followMeasuring();
    setup::Hms recordTime() const;
    setup::Hms cycleTime() const;
    setup::BoundInput boundInput() const;

    modMain::AppContext& ctx_;
    modMain::OpenWindowScope open_;
    setup::RecStage s_;
    bool filled_ = false;
    bool boundOutOfRange_ = false;
};
