// The program's run state: whether a measurement is being started, runs or is being stopped.
// It is the one source of truth for "measuring": the main window's "Пуск измерений" check mark,
// the menus' measuring lock and every window that must know follow its change signal.
#pragma once

#include <QObject>

namespace modMain {

class RunState : public QObject {
    Q_OBJECT
public:
    enum class Phase { Idle, Starting, Measuring, Stopping };
    Q_ENUM(Phase)

    using QObject::QObject;

    Phase phase() const { return phase_; }
    // Measuring from the press that starts a measurement until the stop has completed.
    bool measuring() const { return phase_ != Phase::Idle; }

    void setPhase(Phase p)
    {
        if (p == phase_) return;
        phase_ = p;
        emit changed(p);
    }

signals:
    void changed(modMain::RunState::Phase phase);

private:
    Phase phase_ = Phase::Idle;
};

}  // namespace modMain
