#include "shell/TerminationSignals.h"

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::array<int, 3> kRequests = {SIGTERM, SIGHUP, SIGINT};

// The handler only writes the signal number into one end of a socket pair (the one thing a
// signal handler may safely do here); the event loop reads the other end.
int g_pair[2] = {-1, -1};
std::atomic<bool> g_taken{false};
// Set once the program is ending: the requests are ignored for good.
std::atomic<bool> g_ending{false};
// The actions the requests had before an instance installed its handlers.
std::array<struct sigaction, kRequests.size()> g_before{};

void onSignal(int signal)
{
    const int saved = errno;
    const char code = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pair[0], &code, 1);
    errno = saved;
}

void onFileSizeLimit(int) {}

void setHandler(int signal, void (*handler)(int), struct sigaction* before = nullptr)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, before);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (g_ending || g_taken.exchange(true)) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pair) != 0) {
        g_taken = false;
        return;
    }
    // A flood of signals must never block the handler.
    ::fcntl(g_pair[0], F_SETFL, ::fcntl(g_pair[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(g_pair[1], F_SETFL, ::fcntl(g_pair[1], F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    for (std::size_t i = 0; i < kRequests.size(); ++i) setHandler(kRequests[i], onSignal, &g_before[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_) return;
    if (!g_ending)
        for (std::size_t i = 0; i < kRequests.size(); ++i) ::sigaction(kRequests[i], &g_before[i], nullptr);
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

void IgnoreTerminationSignals()
{
    g_ending = true;
    for (const int signal : kRequests) setHandler(signal, SIG_IGN);
}

void KeepRunningPastFileSizeLimit()
{
    setHandler(SIGXFSZ, onFileSizeLimit);
}

}  // namespace platform
