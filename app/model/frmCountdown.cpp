/*
 * Counts down in a modal window and ends it either by a button or by itself when the time is up.
 * CountdownDialog owns the widgets and the count; the two windows built on it place the widgets,
 * word the label and decide in finish() and reject() what an ending means. Showing the window
 * starts the timer, a tick moves the bar and the label, and the endings pass through done(), which
 * stops the count. Run() keeps the window on the stack, blocks in exec() and returns the choice as
 * a bool.
 */
#include "model/frmCountdown.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "text/Text.h"

namespace modMain {

// Leaves the widgets unplaced and the label without text: label() is pure virtual here, so a
// derived constructor has to write the first text itself. The limit is in seconds.
CountdownDialog::CountdownDialog(QWidget* owner, double limit)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      limit_(limit)
{
    lblInfo = new QLabel(this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    // The bar counts hundredths of a second so that it fills smoothly.
    ProgressBar->setRange(0, static_cast<int>(vb::roundHalfEven(limit * 100)));
    // A limit of 3 gives the range 0 to 300, so a tick of 0.01 s is one step of the bar.
    ProgressBar->setValue(0);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Отмена"), this);
    Timer = new QTimer(this);
    Timer->setInterval(10);
    connect(Timer, &QTimer::timeout, this, &CountdownDialog::Tick);
}

// Rounds down: with a limit of 30 the first tick makes elapsed_ 0.01, and 29.99 left reads as 29.
int CountdownDialog::SecondsLeft() const
{
    return static_cast<int>(std::floor(limit_ - elapsed_));
}

void CountdownDialog::Tick()
{
    // A tick after the end must change nothing, least of all call finish() a second time.
    if (isFinished_) return;
    ProgressBar->setValue(static_cast<int>(vb::roundHalfEven(elapsed_ * 100)));
    elapsed_ += 0.01;
    // Repeated steps of 0.01 are not exact in binary and may miss the limit by a hair, hence >=
    // and no test for equality.
    if (elapsed_ >= limit_) {
        finish();
        return;
    }
    lblInfo->setText(label(SecondsLeft()));
}

void CountdownDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window that has ended does not count again when it is shown once more.
    if (!isFinished_) Timer->start();
}

// accept() and the reject() overrides below all arrive here, so this one override stops the timer
// for the buttons, Esc and the end of the count alike.
void CountdownDialog::done(int result)
{
    // Whatever ends the window ends the count: nothing of it runs afterwards.
    isFinished_ = true;
    Timer->stop();
    QDialog::done(result);
}

// ---- frmWaitAutoRecord ------------------------------------------------------------------

frmWaitAutoRecord::frmWaitAutoRecord(QWidget* owner, GeneralState& g) : CountdownDialog(owner, 3), g_(g)
{
    setObjectName(QStringLiteral("frmWaitAutoRecord"));
    setWindowTitle(QStringLiteral("Автоматический запуск измерений"));
    const double dpi = logicalDpi(this);
    setFixedSize(twipsToPixels(7515, dpi), twipsToPixels(1365 - 360, dpi));
    PlaceTwips(lblInfo, 120, 120, 7215, 255);
    lblInfo->setText(QStringLiteral("Автоматический запуск измерений через 30 секунд"));
    PlaceTwips(ProgressBar, 120, 360, 7215, 375);
    PlaceTwips(cmdOk, 5040, 840, 1095, 375);
    PlaceTwips(cmdCancel, 6240, 840, 1095, 375);
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        g_.AutoRecordStart = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &frmWaitAutoRecord::reject);
    FitToContents(this);
}

// The answer is read from g and not from the result of exec(): "OK" and finish() set
// AutoRecordStart and reject() clears it, so an old value does not survive the window.
bool frmWaitAutoRecord::Run(QWidget* owner, GeneralState& g)
{
    frmWaitAutoRecord window(owner, g);
    window.exec();
    return g.AutoRecordStart;
}

void frmWaitAutoRecord::reject()
{
    g_.AutoRecordStart = false;
    done(Rejected);
}

void frmWaitAutoRecord::finish()
{
    g_.AutoRecordStart = true;
    accept();
}

QString frmWaitAutoRecord::label(int secondsLeft) const
{
    return QStringLiteral("Автоматический запуск измерений начнётся через ") + vb::intText(secondsLeft) +
           QStringLiteral(" секунд");
}

// ---- frmWaitLoadConfig ------------------------------------------------------------------

frmWaitLoadConfig::frmWaitLoadConfig(QWidget* owner, std::function<void()> reset)
    : CountdownDialog(owner, 30), reset_(std::move(reset))
{
    setObjectName(QStringLiteral("frmWaitLoadConfig"));
    setWindowTitle(QStringLiteral("Загрузка конфигурации"));
    const double dpi = logicalDpi(this);
    setFixedSize(twipsToPixels(7485, dpi), twipsToPixels(2430 - 360, dpi));
    PlaceTwips(lblInfo, 120, 120, 7215, 1215);
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceTwips(ProgressBar, 120, 1440, 7215, 375);
    PlaceTwips(cmdOk, 5040, 1920, 1095, 375);
    PlaceTwips(cmdCancel, 6240, 1920, 1095, 375);
    // The window is sized for the text the count shows from its first step on.
    lblInfo->setText(label(static_cast<int>(std::ceil(Limit())) - 1));
    FitToContents(this);
    connect(cmdOk, &QPushButton::clicked, this, &frmWaitLoadConfig::accept);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // Ends through done() directly, because reject() in this window means keeping the
        // settings. The reset runs before the window closes, and the choice is recorded even when
        // no reset function was given.
        resetChosen_ = true;
        if (reset_) reset_();
        done(Rejected);
    });
}

bool frmWaitLoadConfig::Run(QWidget* owner, std::function<void()> reset)
{
    frmWaitLoadConfig window(owner, std::move(reset));
    window.exec();
    return window.ResetChosen();
}

// Reports Accepted and leaves resetChosen_ false, so Run() returns false and reset_ is not called.
void frmWaitLoadConfig::reject()
{
    done(Accepted);
}

void frmWaitLoadConfig::finish()
{
    accept();
}

QString frmWaitLoadConfig::label(int secondsLeft) const
{
    return QStringLiteral(
               "Последний раз программа была завершена не корректно, возможно необходима "
               "загрузка программы в защищенном режиме.\n"
               "Нажмите \"ОК\" для загрузки программы с пользовательскими настройками или "
               "\"Отмена\" для загрузки программы в защищенном режиме.\n\n"
               "Через ") +
           vb::intText(secondsLeft) +
           QStringLiteral(" секунд программа загрузится с пользовательскими настройками.");
}

}  // namespace modMain
