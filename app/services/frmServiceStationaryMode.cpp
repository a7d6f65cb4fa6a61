#include "services/frmServiceStationaryMode.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "mainwin/MeasurementRun.h"
#include "mainwin/RecordChannels.h"
#include "model/AnalysisLibrary.h"
#include "model/ConfigStore.h"
#include "model/DllBinding.h"
#include "model/LiveChecks.h"
#include "model/ModuleGate.h"
#include "model/NextSetup.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "model/modError.h"
#include "model/modStart.h"
#include "services/DialogControls.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

namespace dll {
inline DllExport<decltype(::FilterSensorBienie)> FilterSensorBienie{"FilterSensorBienie"};
}  // namespace dll

namespace {

const QString kRecordKey = QStringLiteral("Record");
const QString kStart = QStringLiteral("Старт");
const QString kStop = QStringLiteral("Стоп");

}  // namespace

frmServiceStationaryMode::frmServiceStationaryMode(modMain::AppContext& ctx, QWidget* parent)
    : QDialog(parent, modMain::DialogFrameFlags()), ctx_(ctx), refreshIntervalMs_(mainwin::MeasurementRun::kRefreshIntervalMs)
{
    setObjectName(QStringLiteral("frmServiceStationaryMode"));
    setWindowTitle(QStringLiteral("Стационарный режим"));
    txtInfo = new QPlainTextEdit(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setPlainText(QStringLiteral(
        "При включении стационарного режима обработка данных производится в фоновом режиме и не отображаются в "
        "соотвествующих окнах и полях. Данные после обработки транслируются в файл настроек программы."));
    cmdStartStop = services::CommandButton(this, "cmdStartStop", kStart, true);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(cmdStartStop, &QPushButton::clicked, this, &frmServiceStationaryMode::cmdStartStop_Click);
    connect(Timer1, &QTimer::timeout, this, &frmServiceStationaryMode::Timer1_Timer);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtInfo);
    layout->addWidget(cmdStartStop, 0, Qt::AlignHCenter);
    const double dpi = modMain::logicalDpi(this);
    setFixedSize(QSize(modMain::twipsToPixels(4245, dpi), modMain::twipsToPixels(3135, dpi)).expandedTo(sizeHint()));
    modMain::CentreOnScreen(this);
}

frmServiceStationaryMode::~frmServiceStationaryMode()
{
    // Only the library and the flag: the rest of the program may already be going.
    if (running_) {
        int32_t scrolled = 0;
        mainwin::StopLiveStream(scrolled);
        ctx_.g.StationaryModeRun = false;
    }
}

void frmServiceStationaryMode::cmdStartStop_Click()
{
    if (running_) {
        stop();
    } else {
        start();
    }
}

void frmServiceStationaryMode::start()
{
    modMain::GlobalState& g = ctx_.g;
    // A measurement or a one-shot read holds the module; the samples in memory are replaced,
    // so unsaved data are asked about first.
    if (ctx_.run.measuring() || modMain::ModuleGate::busy()) return;
    if (!modMain::UnsavedDataQuestion(g, ctx_.events)) return;
    modMain::DeleteParameterKeys(ctx_.store);
    // The stream runs with the set-up chosen for the next measurement; a start that fails gives
    // the record in memory its own description back.
    const modMain::MeasurementSetup record = modMain::RecordSetup(g);
    const bool held = g.SetupHeld;
    const modMain::MeasurementSetup next = g.NextSetup;
    const int32_t bufferRefresh = g.BufferRefreshN;
    modMain::TakeHeldSetup(g);
    QString serial;
    const int32_t status = mainwin::StartLiveStream(g, serial);
    if (status != 0) {
        modMain::WriteSetup(g, record);
        g.SetupHeld = held;
        g.NextSetup = next;
        g.BufferRefreshN = bufferRefresh;
        modError::OutError(status, g);
        return;
    }
    running_ = true;
    // The stream's channel set is the record's from here on.
    mainwin::FollowRecordChannels(ctx_);
    g.StationaryModeRun = true;
    g.ModuleSerialNumber = serial;
    g.FreqDesc = g.FreqDescR;
    g.StepDesc = g.DataN > 0 ? static_cast<double>(g.FreqDescR) / g.DataN : 0.0;
    // Each copy rewrites the whole store: the runout filter works on it in place.
    stream_.reset(g, false);
    sinceCopy_.invalidate();
    copies_ = 0;
    ctx_.store.writeText(settingskeys::Config, kRecordKey, QStringLiteral("1"));
    ctx_.store.sync();
    cmdStartStop->setText(kStop);
    Timer1->start(1);
}

void frmServiceStationaryMode::stop()
{
    modMain::GlobalState& g = ctx_.g;
    Timer1->stop();
    int32_t scrolled = 0;
    mainwin::StopLiveStream(scrolled);  // a failure counts as stopped
    running_ = false;
    g.StationaryModeRun = false;
    ctx_.store.writeText(settingskeys::Config, kRecordKey, QStringLiteral("0"));
    modMain::DeleteParameterKeys(ctx_.store);
    ctx_.store.sync();
    cmdStartStop->setText(kStart);
    if (g.WarningOpen) ctx_.host.unloadWarning();
    if (stream_.copied()) {
        // The record in memory is the stream's last copy now: unsaved, and the views show it.
        // A store stopped before it filled holds the frames measured.
        modMain::SetFramesHeld(g, stream_.framesMeasured(g));
        g.DataSave = false;
        g.RecordPosition = 0;
        g.RecordFrames = 0;
        modMain::CopySignalFloat(g);
        ctx_.events.notifySamplesReplaced();
        modMain::RefreshAll(ctx_, -1);
    }
}

void frmServiceStationaryMode::Timer1_Timer()
{
    if (!running_) return;
    if (sinceCopy_.isValid() && sinceCopy_.elapsed() < refreshIntervalMs_) return;
    modMain::GlobalState& g = ctx_.g;
    int32_t first = 0;
    int32_t last = 0;
    // A tick without new frames leaves the samples as they are.
    if (!stream_.copy(g, first, last)) return;
    // The slots of the channels the stream lacks hold no codes of the record before.
    if (copies_ == 0) mainwin::ClearSlotsOff(g);
    sinceCopy_.start();
    ++copies_;
    modMain::ControlSignal(ctx_);
    // Each copy brings the library's raw frames: the runout filter runs once over them.
    if (g.StatusFilterBienie)
        dll::FilterSensorBienie(g.ChannelOn.data(), g.ChannelType.data(), g.DataN, g.FFTRe.data(), g.FFTIm.data(),
                                g.DataSignal.data(), g.FreqDesc);
    publish();
}

void frmServiceStationaryMode::publish()
{
    modMain::GlobalState& g = ctx_.g;
    ctx_.lib.Otmetchick(g);
    for (int32_t ch = 1; ch <= modMain::ChannelsPerFrame; ++ch) {
        if (g.ChannelOn[modMain::ChannelSlot(ch)] != 1) continue;
        modMain::AccountChannelParameters(ctx_, ch);
        parameters::AccountParameterLine(ctx_, ch, 0, line_);
        parameters::PublishParameterLine(ctx_.store, ch, line_, batch_);
    }
}

void frmServiceStationaryMode::closeEvent(QCloseEvent* event)
{
    // The mode must be stopped first.
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmServiceStationaryMode::reject()
{
    if (!running_) QDialog::reject();
}
