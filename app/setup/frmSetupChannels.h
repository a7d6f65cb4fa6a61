// "Настройка каналов": the 32-channel configuration in two tabs of 16 rows, the input
// synchronisation in a third, the colour sets, the runout sensor calibration and the printed
// channel table.
//
// The dialog edits its own controls; only Apply reads them into a form, checks it and writes
// it back to the globals (ChannelSetupRules). The colour sets, the line dialog and the runout
// calibration change the globals at once, as their users expect, and Cancel leaves that. While
// a measurement runs the controls that reach the module, the switches, the ranges, Reset and the
// synchronisation are locked; the lock follows the start and the stop of measurements.
#pragma once

#include <QDialog>
#include <QFrame>
#include <array>
#include <functional>
#include <memory>

#include "model/AppContext.h"
#include "model/OpenViews.h"
#include "setup/ChannelSetupRules.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace setup {

// A row's colour swatch: shows a colour, reports the release of any mouse button over it.
class ColorSwatch : public QFrame {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent = nullptr);
    QColor color() const { return color_; }
    void setColor(const QColor& color);

signals:
    void mouseUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor color_;
};

class frmSetupChannels : public QDialog {
    Q_OBJECT
public:
    frmSetupChannels(modMain::AppContext& ctx, QWidget* owner = nullptr);
    ~frmSetupChannels() override;

    template <class T>
    using Row = std::array<T*, modMain::ChannelsPerFrame + 1>;  // index = channel number 1..32

    // Controls by their names; arrays indexed by the channel number.
    QTabWidget* SSTab1 = nullptr;
    Row<QCheckBox> chkChannel{};
    Row<ColorSwatch> pctColor{};
    Row<QComboBox> cmbChannel{};
    Row<QComboBox> cmbPlace{};
    Row<QComboBox> cmbDirect{};
    Row<QComboBox> cmbVolume{};
    Row<QLineEdit> txtSensorName{};
    Row<QLineEdit> txtKu{};
    Row<QPushButton> cmdSetKu{};
    Row<QLineEdit> txtZero{};
    Row<QPushButton> cmdSetK0{};
    Row<QLineEdit> txtF{};
    QCheckBox* chkChannelDifferential = nullptr;
    QPushButton* cmdSetup = nullptr;
    QComboBox* ImageCombo1 = nullptr;
    QFrame* Line1 = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    // The synchronisation tab.
    QComboBox* cmbInputMode = nullptr;
    QTextEdit* txtInfo = nullptr;
    QFrame* Line2 = nullptr;
    QComboBox* cmbSynchroAdType = nullptr;
    QComboBox* cmbSynchroAdMode = nullptr;
    QComboBox* cmbSynchroAdChannel = nullptr;
    QLineEdit* txtSynchroAdPorog = nullptr;

    // The dialog's public operations.
    void EnableElements(int n);
    void ConfigSynchro();
    void SaveSetColor(int32_t color);

    // Handlers, as the controls raise them (public so that a test can raise them too).
    void Form_Activate();
    void cmdApply_Click();
    void cmdOK_Click();
    void cmdReset_Click();
    void cmdPrint_Click();
    void cmdSetup_Click();
    void cmdSetKu_Click(int n);
    void cmdSetK0_Click(int n);
    void cmbChannel_Click(int n);
    void chkChannelDifferential_Click();
    void ImageCombo1_Click();
    void SSTab1_Click();
    void pctColor_MouseUp(int n);

    // The dialog's edits as Apply reads them.
    ChannelSetupForm form() const;
    // Whether the dialog counts as measuring (its lock is on).
    bool measuring() const;
    // The lines the print sends, from the applied configuration and the dialog's current
    // differential box and synchronisation controls.
    std::vector<PrintLine> printLines() const;

    // Apply's check results (set by Apply, read by OK).
    bool ErrorAllOff = false, ErrorZeroKu = false, ErrorMarkers = false;

    // Where colour set 7 draws its numbers in [0, 1) (tests make it repeatable).
    std::function<double()> random;

protected:
    bool event(QEvent* e) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Apply with its checks; true when they passed. The window may be gone when it returns.
    bool applyChecked();
    void buildRows(int tab, QWidget* page);
    void buildSynchroTab(QWidget* page);
    void loadRows();
    void loadSynchro();
    void resetSynchro();
    void applyDifferential();
    void followRunState();
    void setRowTextColor(int n, const QColor& color);
    // The runout calibration's reading of every input's mean code into ChannelMeanRead from
    // entry `first`; false when it did not run or the library reported a status (shown).
    bool readMeans(std::size_t first);
    // The two prompts, each followed by its reading: the initial gap into entries 0..31, the
    // final gap into 32..63. False when the user cancelled or a reading did not succeed.
    bool readAtBothGaps(const QString& sensors, const QString& firstTail, const QString& secondTail);
    // Checks before a calibration step reaches the module; shows why it may not.
    bool moduleFree();
    QString calibrationRowText(int n) const;

    modMain::AppContext& ctx_;
    modMain::GlobalState& g_;
    std::unique_ptr<modMain::OpenWindowScope> open_;
    QSize tabGrowth_{0, 0};  // how much the tabs grew beyond their designed size to fit their texts
    bool activated_ = false;
};

}  // namespace setup
