// A timer of the main window with the classic semantics: interval 0 means stopped (a QTimer of
// interval 0 would fire on every pass of the event loop), and ticks never overlap: a tick that
// opens a nested event loop (a message box, processEvents) is not entered again by the next
// timeout while it runs.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace mainwin {

class MainTimer : public QObject {
    Q_OBJECT
public:
    MainTimer(const QString& name, QObject* parent);

    void setTick(std::function<void()> tick) { tick_ = std::move(tick); }
    // 0 (or less) stops the timer; another value (re)starts it with that interval.
    void setInterval(int ms);
    int interval() const { return interval_; }
    bool running() const { return interval_ > 0; }
    bool inTick() const { return inTick_; }

    // One tick as the timer would run it; does nothing while a tick is running.
    void fire();

private:
    QTimer timer_;
    std::function<void()> tick_;
    int interval_ = 0;
    bool inTick_ = false;
};

}  // namespace mainwin
