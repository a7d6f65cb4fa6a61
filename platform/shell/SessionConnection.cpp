#include "shell/SessionConnection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <dlfcn.h>

namespace platform {

namespace {

// The callbacks the application gave when it opened its connection; ours call them on.
SmcCallbacks g_given{};
// The shutdown flag of the last SaveYourself.
bool g_saveEnds = true;
// The socket of the connection given up, -1 while none is.
int g_deadSocket = -1;
// The application's wait for the session manager's leave to interact with the user, if it waits:
// its callback, called on when the leave comes, or when the connection is given up (the wait
// would never end).
SmcInteractProc g_waiting = nullptr;
SmPointer g_waitingData = nullptr;
SmcConn g_waitingConnection = nullptr;

void endWait()
{
    const SmcInteractProc waiting = g_waiting;
    g_waiting = nullptr;
    if (waiting) waiting(g_waitingConnection, g_waitingData);
}

void onInteract(SmcConn, SmPointer)
{
    endWait();
}

void onSaveYourself(SmcConn connection, SmPointer, int saveType, Bool shutdown, int interactStyle, Bool fast)
{
    g_saveEnds = shutdown != False;
    g_given.save_yourself.callback(connection, g_given.save_yourself.client_data, saveType, shutdown, interactStyle,
                                   fast);
}

// The socket of a dead connection stays readable (at its end) until the application closes the
// connection with itself, and each wake-up would only meet the dead connection again: its
// notifier is switched off at its first wake-up after the loss.
class DeadSocketFilter : public QObject {
public:
    explicit DeadSocketFilter(QCoreApplication* app) : QObject(app) { app->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::SockAct) return false;
        auto* notifier = qobject_cast<QSocketNotifier*>(watched);
        if (!notifier || notifier->socket() != g_deadSocket) return false;
        notifier->setEnabled(false);
        return true;
    }
};

void giveUp(IceConn connection, const char* why)
{
    if (g_deadSocket >= 0 || !connection) return;
    g_deadSocket = IceConnectionNumber(connection);
    std::fprintf(stderr, "Quandrell: %s; программа работает дальше без менеджера сеанса\n", why);
    std::fflush(stderr);
    if (QCoreApplication* app = QCoreApplication::instance()) new DeadSocketFilter(app);
    // The session manager's leave will not come: the wait ends (SessionManagerLost tells the
    // application that nobody may be asked).
    endWait();
}

// The library has marked the connection dead before it calls this; returning lets the call
// that met the error return it to its caller.
void onIOError(IceConn connection)
{
    giveUp(connection, "связь с менеджером сеанса прервана");
}

void reportError(IceConn connection, const char* protocol, int minorOpcode, int errorClass, int severity)
{
    std::fprintf(stderr, "Quandrell: ошибка протокола %s (сообщение %d, класс ошибки %d)\n", protocol, minorOpcode,
                 errorClass);
    std::fflush(stderr);
    if (severity != IceCanContinue) giveUp(connection, "менеджер сеанса нарушил протокол");
}

void onIceError(IceConn connection, Bool, int minorOpcode, unsigned long, int errorClass, int severity, IcePointer)
{
    reportError(connection, "ICE", minorOpcode, errorClass, severity);
}

void onSessionError(SmcConn connection, Bool, int minorOpcode, unsigned long, int errorClass, int severity,
                    SmPointer)
{
    reportError(connection ? SmcGetIceConnection(connection) : nullptr, "XSMP", minorOpcode, errorClass, severity);
}

void onBrokenPipe(int) {}

}  // namespace

void OutliveTheSessionManager()
{
    struct sigaction action = {};
    action.sa_handler = onBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
    IceSetIOErrorHandler(onIOError);
    IceSetErrorHandler(onIceError);
    SmcSetErrorHandler(onSessionError);
}

bool SessionSaveEnds()
{
    return g_saveEnds;
}

bool SessionManagerLost()
{
    return g_deadSocket >= 0;
}

}  // namespace platform

// The application's connection to the session manager is opened through here (the program
// exports this name, so Qt's platform plugin finds it before the session library's): the
// session library's own function opens it, with our SaveYourself callback in front of the
// application's to read the save's shutdown flag, which Qt passes on to nobody.
extern "C" SmcConn SmcOpenConnection(char* networkIdsList, SmPointer context, int xsmpMajorRev, int xsmpMinorRev,
                                     unsigned long mask, SmcCallbacks* callbacks, const char* previousId,
                                     char** clientIdRet, int errorLength, char* errorStringRet)
{
    using Open = SmcConn (*)(char*, SmPointer, int, int, unsigned long, SmcCallbacks*, const char*, char**, int,
                             char*);
    static const auto open = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "SmcOpenConnection"));
    if (!open) {
        if (errorStringRet && errorLength > 0) std::snprintf(errorStringRet, errorLength, "%s", "no libSM");
        if (clientIdRet) *clientIdRet = nullptr;
        return nullptr;
    }
    SmcCallbacks ours{};
    if (callbacks) ours = *callbacks;
    if (callbacks && (mask & SmcSaveYourselfProcMask) && callbacks->save_yourself.callback) {
        platform::g_given = *callbacks;
        ours.save_yourself.callback = platform::onSaveYourself;
    }
    return open(networkIdsList, context, xsmpMajorRev, xsmpMinorRev, mask, callbacks ? &ours : nullptr, previousId,
                clientIdRet, errorLength, errorStringRet);
}

// The application asks the session manager for leave to interact with the user and waits for it
// in an event loop of its own; its callback is kept so that the wait also ends when the
// connection is given up.
extern "C" Status SmcInteractRequest(SmcConn connection, int dialogType, SmcInteractProc interactProc,
                                     SmPointer clientData)
{
    using Request = Status (*)(SmcConn, int, SmcInteractProc, SmPointer);
    static const auto request = reinterpret_cast<Request>(::dlsym(RTLD_NEXT, "SmcInteractRequest"));
    if (!request || platform::g_deadSocket >= 0) return 0;
    platform::g_waiting = interactProc;
    platform::g_waitingData = clientData;
    platform::g_waitingConnection = connection;
    const Status sent = request(connection, dialogType, platform::onInteract, nullptr);
    if (!sent) platform::g_waiting = nullptr;
    return sent;
}
