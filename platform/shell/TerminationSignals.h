// The requests of the system to end the program: SIGTERM (kill, shutdown), SIGHUP (the end of the
// user's session) and SIGINT (Ctrl+C in the terminal that started it). Without a handler each
// ends the process at once, without the program's own close, so the next start would take the
// run for a crash. An instance catches them and reports each one on the thread that owns it (the
// user-interface thread), through its event loop, where the program runs its normal close.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; at most one instance at a time (a second one installs nothing and
    // reports nothing). The destructor gives the signals back the actions they had before, unless
    // IgnoreTerminationSignals has run meanwhile.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    bool installed() const { return notifier_ != nullptr; }

signals:
    // The signal number (SIGTERM, SIGHUP or SIGINT) that arrived.
    void requested(int signal);

private:
    void drain();

    QSocketNotifier* notifier_ = nullptr;
};

// The program is ending: a request that comes from now on changes nothing, whatever is still
// torn down after it (the windows, the libraries, the application), so the program still ends
// with its own exit code instead of being killed half-way.
void IgnoreTerminationSignals();

// The first step of the program's start, before anything is written: a write past the file-size
// limit of the process (ulimit -f) then fails with its reason (EFBIG, "файл слишком велик") like
// a write to a full disk, and is reported where the write is, instead of the signal SIGXFSZ
// ending the process. The signal is caught by a handler that does nothing rather than ignored,
// so that the programs the program starts (the desktop's opener) get its default action again.
void KeepRunningPastFileSizeLimit();

}  // namespace platform
