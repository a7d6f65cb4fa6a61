/*
 * Calibrates a runout sensor step by step: each press of OK averages the module's channels, hands
 * the mean of the chosen one to calibration_ and shows the table and status that result. A
 * finished table goes to the clipboard without a further press. The allowed spread is stored at
 * each valid change of its box, the name and remark when the window is unloaded.
 */
#include "services/frmServiceDetectSensor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <algorithm>

#include "model/WindowParts.h"
#include "model/modError.h"
#include "services/CalibrationReads.h"
#include "services/CalibrationWindows.h"
#include "services/DialogControls.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "text/Numbers.h"
#include "ui/MessageBox.h"

using services::RunoutCalibration;

namespace {

constexpr int kReadFrames = 1024;  // frames of one reading: about a second
constexpr int kWidthTwips = 4950, kHeightTwips = 10725;

}  // namespace

frmServiceDetectSensor::frmServiceDetectSensor(modMain::AppContext& ctx, QWidget* parent)
    : CalibrationWindow(parent, QStringLiteral("frmServiceDetectSensor"), QStringLiteral("Тарировка датчиков биения"),
                        RunoutCalibration::Rows, RunoutCalibration::Columns, false),
      ctx_(ctx)
{

    txtRazbros = new QLineEdit(this);
    txtRazbros->setObjectName(QStringLiteral("txtRazbros"));
    txtRazbros->setAlignment(Qt::AlignRight);
    services::SetupNumberBox(txtRazbros);
    auto* spread = new QHBoxLayout;
    spread->addWidget(new QLabel(QStringLiteral("Допустимое значение отклонения (%)"), this));
    spread->addWidget(txtRazbros);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusInfo = new QLabel(StatusBar);
    StatusInfo->setObjectName(QStringLiteral("Info"));
    StatusBar->addWidget(StatusInfo, 1);
    layOut(spread, StatusBar, kWidthTwips, kHeightTwips);

    connect(cmdOK, &QPushButton::clicked, this, &frmServiceDetectSensor::cmdOK_Click);
    connect(cmdReset, &QPushButton::clicked, this, [this] {
        Reset();
        txtSensor->setFocus();
    });
    connect(cmdCopy, &QPushButton::clicked, this, &frmServiceDetectSensor::CopyData);
    connect(txtRazbros, &QLineEdit::textChanged, this, &frmServiceDetectSensor::txtRazbros_Change);

    // Load.
    const modMain::GlobalState& g = ctx_.g;
    txtSensor->setText(g.DetectSensorName);
    txtRemark->setText(g.DetectSensorRem);
    // The box is already connected, so this runs txtRazbros_Change, which parses the text and
    // stores the spread again.
    txtRazbros->setText(vb::intText(g.RazbrosIOP));
    MSFlexGrid->setCurrentCell(1, 1);
    cmbChannel->setCurrentIndex(0);
    Reset();
}

void frmServiceDetectSensor::Reset()
{
    calibration_.Reset();
    showState();
}

void frmServiceDetectSensor::showState()
{
    showCalibration(calibration_);
    StatusInfo->setText(calibration_.Status());
}

void frmServiceDetectSensor::cmdOK_Click()
{
    // The method is public, so a direct call has to be refused too; a disabled button stops only
    // the user's clicks.
    if (!cmdOK->isEnabled()) return;
    cmdOK->setEnabled(false);
    // Close is switched off for more than the user: reading() takes its state as the sign that a
    // reading is under way. Both buttons come back before the status is checked, so a failed
    // reading does not leave them off.
    cmdClose->setEnabled(false);
    std::array<double, 32> means{};
    const int32_t status = services::ReadChannelMeans(ctx_, means, kReadFrames);
    services::ReadingFinished();
    cmdOK->setEnabled(true);
    cmdClose->setEnabled(true);
    if (status != 0) {
        // The step stays where it is and can be read again.
        modError::OutError(status, ctx_.g);
        return;
    }
    // The means of all 32 channels go into the global state, not only that of the sensor. A failed
    // reading has returned above and leaves the earlier ones untouched.
    std::copy(means.begin(), means.end(), ctx_.g.ChannelMeanRead.begin());

    // The list's index is used directly as the place in the array: the first item reads means[0].
    const auto outcome = calibration_.TakeReading(means[static_cast<std::size_t>(cmbChannel->currentIndex())],
                                                  ctx_.g.RazbrosIOP);
    if (outcome == RunoutCalibration::Outcome::SensorFailed)
        platform::MsgBox(calibration_.FailText(), platform::MbCritical, QStringLiteral("Ошибка"));
    showState();
    if (outcome == RunoutCalibration::Outcome::Finished) CopyData();
}

void frmServiceDetectSensor::CopyData()
{
    copyCalibration(calibration_);
}

void frmServiceDetectSensor::txtRazbros_Change(const QString& text)
{
    const auto spread = RunoutCalibration::SpreadFromText(text);
    if (!spread) return;  // an emptied box or a lone sign keeps the spread in force
    ctx_.g.RazbrosIOP = *spread;
    ctx_.store.writeText(settingskeys::Sensor, QStringLiteral("RazbrosIOP"), vb::intText(*spread));
}

bool frmServiceDetectSensor::reading() const
{
    // The buttons are off while the module is read.
    return !cmdClose->isEnabled();
}

void frmServiceDetectSensor::Form_Unload()
{
    modMain::GlobalState& g = ctx_.g;
    // The constructor fills the boxes from the global state, so the texts are put there as well as
    // in the store; a window opened again in the same run then shows them.
    g.DetectSensorName = txtSensor->text();
    g.DetectSensorRem = txtRemark->text();
    ctx_.store.writeText(settingskeys::Sensor, QStringLiteral("SensorName"), g.DetectSensorName);
    ctx_.store.writeText(settingskeys::Sensor, QStringLiteral("SensorRem"), g.DetectSensorRem);
}
