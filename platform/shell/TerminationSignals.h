// The requests of the system to end the program: SIGTERM (kill, shutdown) and SIGHUP (the end
// of the user's session). Without a handler either ends the process at once, without the
// program's own close, so the next start would take the run for a crash. An instance catches
// both and reports each one on the thread that owns it (the user-interface thread), through
// its event loop, where the program runs its normal close.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; at most one instance at a time (a second one installs nothing and
    // reports nothing). The destructor restores the default actions.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    bool installed() const { return notifier_ != nullptr; }

signals:
    // The signal number (SIGTERM or SIGHUP) that arrived.
    void requested(int signal);

private:
    void drain();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace platform
