/*
 * Calibrates a vibration sensor point by point: OK takes the next empty cell and a double click
 * takes the cell under it, and both lead to MeasureCell. That method checks the factor, asks for
 * consent, reads the module through DataRead, stores the text in calibration_ and recalculates
 * before the grid is shown anew. The name, remark, channel and factor are saved when the window is
 * unloaded.
 */
#include "services/frmServiceDetectSensorVibro.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "model/WindowParts.h"
#include "model/modError.h"
#include "services/CalibrationReads.h"
#include "services/CalibrationWindows.h"
#include "services/DialogControls.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "text/Numbers.h"
#include "ui/MessageBox.h"

using services::VibroCalibration;

namespace {

constexpr int kReadSamples = 32768;  // samples of one reading: about 3.3 s
constexpr int kWidthTwips = 6990, kHeightTwips = 6180;

}  // namespace

frmServiceDetectSensorVibro::frmServiceDetectSensorVibro(modMain::AppContext& ctx, QWidget* parent)
    : CalibrationWindow(parent, QStringLiteral("frmServiceDetectSensorVibro"),
                        QStringLiteral("Тарировка датчиков вибрации"), VibroCalibration::Rows,
                        VibroCalibration::Columns, true),
      ctx_(ctx)
{
    QPalette light = txtInfo->palette();
    light.setColor(QPalette::Base, QColor(224, 224, 224));
    txtInfo->setPalette(light);

    // The grid's keys pass through eventFilter first, which takes Backspace for emptying a point.
    MSFlexGrid->installEventFilter(this);
    connect(MSFlexGrid, &QTableWidget::cellDoubleClicked, this, &frmServiceDetectSensorVibro::MeasureCell);

    txtKu = new QLineEdit(this);
    txtKu->setObjectName(QStringLiteral("txtKu"));
    txtKu->setAlignment(Qt::AlignCenter);
    services::SetupNumberBox(txtKu);
    auto* factor = new QHBoxLayout;
    factor->addWidget(new QLabel(QStringLiteral("Коэффициент преобразования, мВ/мкм"), this));
    factor->addWidget(txtKu);
    layOut(factor, nullptr, kWidthTwips, kHeightTwips);

    connect(cmdOK, &QPushButton::clicked, this, &frmServiceDetectSensorVibro::cmdOK_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmServiceDetectSensorVibro::Reset);
    connect(cmdCopy, &QPushButton::clicked, this, &frmServiceDetectSensorVibro::CopyData);

    // Load.
    const modMain::GlobalState& g = ctx_.g;
    txtSensor->setText(g.DetectSensorVibroName);
    txtRemark->setText(g.DetectSensorVibroRem);
    // The channel and factor come straight from the store, unlike the name and remark, which come
    // from the global state. The defaults handed over are index 0 and a factor of 10.
    cmbChannel->setCurrentIndex(VibroCalibration::ChannelIndexSetting(
        ctx_.store.readText(settingskeys::Sensor, QStringLiteral("SensorVibroN"), QStringLiteral("0"))));
    txtKu->setText(VibroCalibration::FactorSetting(
        ctx_.store.readText(settingskeys::Sensor, QStringLiteral("SensorVibroKu"), QStringLiteral("10"))));
    Reset();
}

void frmServiceDetectSensorVibro::Reset()
{
    calibration_.Reset();
    MSFlexGrid->setCurrentCell(1, 1);
    showState();
}

void frmServiceDetectSensorVibro::showState()
{
    showCalibration(calibration_);
    // The factor box is locked and freed together with the channel. Each point is converted with
    // the factor in force at its reading, so a change midway would mix two scales in one table.
    txtKu->setEnabled(calibration_.ChannelEnabled());
}

void frmServiceDetectSensorVibro::cmdOK_Click()
{
    const auto cell = calibration_.NextEmptyCell();
    // With no empty cell left OK does nothing; a filled point can still be measured again by a
    // double click.
    if (!cell) return;
    MSFlexGrid->setCurrentCell(cell->first, cell->second);
    MeasureCell(cell->first, cell->second);
}

void frmServiceDetectSensorVibro::MeasureCell(int row, int column)
{
    // Points start at row 1 and column 1. reading_ turns away a call that arrives while another
    // reading is under way.
    if (reading_ || row < 1 || column < 1) return;
    // A factor that is no number above 0 would divide by zero: nothing is read.
    const auto factor = VibroCalibration::Factor(txtKu->text());
    if (!factor) {
        platform::MsgBox(VibroCalibration::FactorWarning(), platform::MbExclamation, QStringLiteral("Внимание"));
        return;
    }
    if (platform::MsgBox(calibration_.PromptText(row, column), platform::MbOkCancel | platform::MbInformation,
                         QStringLiteral("Тарировка")) != platform::MrOk)
        return;
    // A failed read gives an empty text, so the point is then left empty.
    calibration_.SetCell(row, column, DataRead(*factor));
    // The point has to be stored before the calculation, which works on the cells in calibration_;
    // the window is shown once, after all three steps.
    calibration_.AccountVibro();
    calibration_.Measured();
    showState();
}

QString frmServiceDetectSensorVibro::DataRead(double factor)
{
    reading_ = true;
    double peakToPeak = 0.0;
    const int32_t status = services::ReadVibroPeakToPeak(ctx_, cmbChannel->currentIndex(), peakToPeak, kReadSamples);
    // Cleared before the status is looked at, so that an error does not block further
    // measurements.
    reading_ = false;
    if (status != 0) {
        modError::OutError(status, ctx_.g);
        return QString();
    }
    return VibroCalibration::ReadingText(peakToPeak, factor);
}

// Recalculates and shows the result at once. MeasureCell calls the calibration's own method
// instead, because it has one more step before showing.
void frmServiceDetectSensorVibro::AccountVibro()
{
    calibration_.AccountVibro();
    showState();
}

void frmServiceDetectSensorVibro::CopyData()
{
    copyCalibration(calibration_);
}

bool frmServiceDetectSensorVibro::eventFilter(QObject* watched, QEvent* event)
{
    // Backspace empties the current point; the result waits for the next reading.
    if (watched == MSFlexGrid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
        const int r = MSFlexGrid->currentRow(), c = MSFlexGrid->currentColumn();
        if (r >= 1 && c >= 1) {
            // The point is emptied in calibration_ and in the grid separately, since showState is
            // not called here.
            calibration_.SetCell(r, c, QString());
            MSFlexGrid->item(r, c)->setText(QString());
        }
        // The key is taken even when no point is current, so Backspace does not reach the table.
        return true;
    }
    return CalibrationWindow::eventFilter(watched, event);
}

void frmServiceDetectSensorVibro::Form_Unload()
{
    modMain::GlobalState& g = ctx_.g;
    g.DetectSensorVibroName = txtSensor->text();
    g.DetectSensorVibroRem = txtRemark->text();
    const QString& s = settingskeys::Sensor;
    ctx_.store.writeText(s, QStringLiteral("SensorVibroName"), g.DetectSensorVibroName);
    ctx_.store.writeText(s, QStringLiteral("SensorVibroRem"), g.DetectSensorVibroRem);
    ctx_.store.writeText(s, QStringLiteral("SensorVibroN"), vb::intText(cmbChannel->currentIndex()));
    // The factor is saved as typed, even if Factor would refuse it; the text goes through
    // FactorSetting at the next opening.
    ctx_.store.writeText(s, QStringLiteral("SensorVibroKu"), txtKu->text());
}
