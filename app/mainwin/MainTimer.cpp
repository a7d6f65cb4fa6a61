/*
 * Turns each timeout of a repeating QTimer into one call of the stored tick, with fire() as the
 * common way in for the timer and for direct callers.
 */
#include "mainwin/MainTimer.h"

namespace mainwin {

MainTimer::MainTimer(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
    timer_.setSingleShot(false);
    connect(&timer_, &QTimer::timeout, this, &MainTimer::fire);
}

void MainTimer::setInterval(int ms)
{
    interval_ = ms > 0 ? ms : 0;
    if (interval_ == 0)
        timer_.stop();
    else
        timer_.start(interval_);
}

void MainTimer::fire()
{
    if (inTick_ || !tick_) return;
    inTick_ = true;
    struct Reset {
        // The destructor clears the flag even when the tick throws; otherwise later ticks would
        // all be skipped.
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inTick_};
    tick_();
}

}  // namespace mainwin
