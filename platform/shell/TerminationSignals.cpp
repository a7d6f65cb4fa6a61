#include "shell/TerminationSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// The handler only writes the signal number into one end of a socket pair (the one thing a
// signal handler may safely do here); the event loop reads the other end.
int g_pair[2] = {-1, -1};
std::atomic<bool> g_taken{false};

void onSignal(int signal)
{
    const int saved = errno;
    const char code = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pair[0], &code, 1);
    errno = saved;
}

void setHandler(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (g_taken.exchange(true)) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pair) != 0) {
        g_taken = false;
        return;
    }
    // A flood of signals must never block the handler.
    ::fcntl(g_pair[0], F_SETFL, ::fcntl(g_pair[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(g_pair[1], F_SETFL, ::fcntl(g_pair[1], F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    setHandler(SIGTERM, onSignal);
    setHandler(SIGHUP, onSignal);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_) return;
    setHandler(SIGTERM, SIG_DFL);
    setHandler(SIGHUP, SIG_DFL);
    delete notifier_;
    ::close(g_pair[0]);
    ::close(g_pair[1]);
    g_pair[0] = g_pair[1] = -1;
    g_taken = false;
}

void TerminationSignals::drain()
{
    char codes[16];
    ssize_t n;
    while ((n = ::read(g_pair[1], codes, sizeof codes)) > 0)
        for (ssize_t i = 0; i < n; ++i) emit requested(codes[i]);
}

}  // namespace platform
