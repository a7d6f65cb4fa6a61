// "Настройка измерений": how the next measurement acquires its samples. The three tabs are the
// record modes (continuous recording into a data file, a cycle of fixed duration, a cycle of
// whole revolutions). The dialog edits its own copy of the settings; Apply checks everything,
// then commits the copy, closes the record in memory (telling the user when it was a file's),
// clears the samples, saves the configuration and redraws.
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

// Commits an accepted copy: the record in memory is closed whole (modMain::CloseRecord, the
// main window forgets its file) and the sample store cleared, the state takes the copy, the
// rate warnings are shown, the rates, the visible window and the line spacing follow, the
// configuration is saved, menus, status bar and views are refreshed and the data count as
// unsaved (the store empty, nothing in it to be asked about).
void CommitRecording(modMain::AppContext& ctx, const RecStage& s);

// What Apply tells when the data in memory were a record held in its file: the record is closed,
// and the settings are those of the next measurement.
inline const QString RecordClosedText = QStringLiteral(
    "Открытая запись закрыта: данные в памяти очищены.\n"
    "Новые настройки записи будут действовать при следующем измерении.");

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
