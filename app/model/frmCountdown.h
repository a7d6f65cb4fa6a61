// The two countdown windows, shown modally over the main window:
// - frmWaitAutoRecord "Автоматический запуск измерений": 3 seconds, then the measurement starts
//   by itself (AutoRecordStart set); "OK" starts at once, "Отмена" or Esc cancels.
// - frmWaitLoadConfig "Загрузка конфигурации": 30 seconds after an abnormal end of the last
//   run; "OK", Enter, Esc, closing or the end of the countdown keep the user's settings; only
//   "Отмена" resets the whole configuration first.
// Each counts with a 10 ms timer that adds 0.01 to ElapsedSeconds per tick; Tick() is the
// timer's step, public so that tests drive the countdown without a clock.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "model/GlobalState.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace modMain {

// Common body: the label, the bar, the two buttons and the 10 ms timer that starts when the
// window is shown.
class CountdownDialog : public QDialog {
    Q_OBJECT
public:
    // One timer step: ElapsedSeconds += 0.01; at the limit the window ends, else the label and
    // the bar follow.
    void Tick();
    double ElapsedSeconds() const { return elapsed_; }
    // Whole seconds still to count, as the label writes them.
    int SecondsLeft() const;
    double Limit() const { return limit_; }

    QLabel* lblInfo = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* Timer = nullptr;

protected:
    CountdownDialog(QWidget* owner, double limit);
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    // What the window does when the count reaches the limit, and the label text at a step.
    virtual void finish() = 0;
    virtual QString label(int secondsLeft) const = 0;

private:
    double limit_;
    double elapsed_ = 0;
    bool isFinished_ = false;
};

class frmWaitAutoRecord : public CountdownDialog {
    Q_OBJECT
public:
    frmWaitAutoRecord(QWidget* owner, GeneralState& g);
    // Shows the countdown modally; true when the measurement is to start (AutoRecordStart).
    static bool Run(QWidget* owner, GeneralState& g);

    void reject() override;  // "Отмена", Esc, closing: no automatic start

protected:
    void finish() override;
    QString label(int secondsLeft) const override;

private:
    GeneralState& g_;
};

class frmWaitLoadConfig : public CountdownDialog {
    Q_OBJECT
public:
    // reset: deletes the configuration from the settings store (ResetConfigReg).
    frmWaitLoadConfig(QWidget* owner, std::function<void()> reset);
    // Shows the countdown modally; true when the user chose the reset.
    static bool Run(QWidget* owner, std::function<void()> reset);

    void reject() override;  // Esc and closing: keep the user's settings
    bool ResetChosen() const { return resetChosen_; }

protected:
    void finish() override;
    QString label(int secondsLeft) const override;

private:
    std::function<void()> reset_;
    bool resetChosen_ = false;
};

}  // namespace modMain
