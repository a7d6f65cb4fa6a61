// "Стационарный режим": continuous acquisition from the E14-140 in the background, without the
// views of a measurement, for outside programs that read the settings store. Start starts the
// library's streaming (as the measurement does) and sets the measuring flag Config\Record to
// "1"; while the mode runs, a 1 ms tick takes the newest frames into the sample store whenever
// the library has delivered new ones, runs the live checks on them, low-passes the runout
// channels once (when that option is on) and publishes every switched-on channel's parameter
// values under "Channel"; Stop ends the streaming, writes "0" and deletes the published values.
// The dialog cannot be closed while the mode runs. Library errors are not shown meanwhile
// (StationaryModeRun), but a start that fails is reported.
#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include "mainwin/LiveStream.h"
#include "model/AppContext.h"
#include "parameters/ParameterLineView.h"

class QPlainTextEdit;
class QPushButton;
class QTimer;

class frmServiceStationaryMode : public QDialog {
    Q_OBJECT
public:
    explicit frmServiceStationaryMode(modMain::AppContext& ctx, QWidget* parent = nullptr);
    // A mode still running (the window torn down with the program) is stopped in the library.
    ~frmServiceStationaryMode() override;

    // Starts when stopped, stops when running.
    void cmdStartStop_Click();
    void Timer1_Timer();

    bool running() const { return running_; }
    // The shortest time between two copies (tests set 0).
    void setRefreshInterval(int ms) { refreshIntervalMs_ = ms; }
    // Copies of new frames taken since the start.
    int copies() const { return copies_; }

    QPlainTextEdit* txtInfo = nullptr;
    QPushButton* cmdStartStop = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void start();
    void stop();
    void publish();

    modMain::AppContext& ctx_;
    bool running_ = false;
    mainwin::StreamCopy stream_;
    QElapsedTimer sinceCopy_;
    int refreshIntervalMs_ = 20;
    int copies_ = 0;
    parameters::ParameterLine line_;
    parameters::PublishBatch batch_{};
};
