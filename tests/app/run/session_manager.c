/* A session manager for the tests: the server side of XSMP (libSM over ICE) for one client,
 * listening on a local socket only and accepting that client without authentication. It prints
 * "listening NETWORK-IDS" (the value of SESSION_MANAGER for the client), then one line for each
 * message of the client:
 *   registered | interact-request | interact-done CANCEL | done SUCCESS | phase2-request |
 *   closed | lost
 * and reads commands from standard input, one a line, answering each with "sent ...":
 *   save TYPE SHUTDOWN INTERACT [hold]
 *                                 SaveYourself; TYPE local|global|both, SHUTDOWN 0|1,
 *                                 INTERACT none|errors|any; with "hold" the client's
 *                                 InteractRequest of this save is never granted
 *   die                           Die
 *   cancel                        ShutdownCancelled
 * An InteractRequest is granted at once, unless held. It ends at the end of its input, or when killed (as a
 * session manager that crashes).
 */
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The transport library's switch for the transports not to listen on. */
extern int _IceTransNoListen(const char* protocol);

/* Set when the client opens the session protocol, which is later than clientIce. In between,
   commands are answered with "no client". */
static SmsConn client;
static IceConn clientIce;
/* Set anew by each save command and read when the client asks to interact, so a hold lasts until
   the next save. */
static int holdInteraction;

/* Each line is flushed at once: output to a pipe is otherwise buffered, and a test waiting for the
   line would not see it. */
static void say(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    putchar('\n');
    fflush(stdout);
}

static Bool acceptAnyHost(char* hostname)
{
    (void)hostname;
    return True;
}

/* The default handler of libICE ends the process. Returning instead lets IceProcessMessages report
   the error, which the main loop prints as "lost". */
static void ignoreIOError(IceConn connection)
{
    (void)connection;
}

/* The callback owns previousId and frees it. The client gets a newly generated id even if it names
   an earlier one. */
static Status registerClient(SmsConn connection, SmPointer data, char* previousId)
{
    (void)data;
    free(previousId);
    char* id = SmsGenerateClientID(connection);
    /* If no id could be generated, the fixed text stands in. It is never freed, as id is then
       NULL. */
    SmsRegisterClientReply(connection, id ? id : (char*)"1test000000000000000000000000001");
    free(id);
    say("registered");
    return 1;
}

static void interactRequest(SmsConn connection, SmPointer data, int dialogType)
{
    (void)data;
    (void)dialogType;
    say("interact-request");
    if (!holdInteraction) SmsInteract(connection);
}

/* Only reports the answer. A cancelled shutdown is not passed on here; the test sends "cancel"
   itself. */
static void interactDone(SmsConn connection, SmPointer data, Bool cancelShutdown)
{
    (void)connection;
    (void)data;
    say("interact-done %d", cancelShutdown ? 1 : 0);
}

/* Does nothing, but the mask in newClient names this callback, so it has to be there. A save the
   client asks for itself is not started. */
static void saveYourselfRequest(SmsConn connection, SmPointer data, int saveType, Bool shutdown, int interactStyle,
                                Bool fast, Bool global)
{
    (void)connection, (void)data, (void)saveType, (void)shutdown, (void)interactStyle, (void)fast, (void)global;
}

/* Phase 2 is for clients that must wait until the others have saved. With a single client there is
   nobody to wait for, so it is granted at once. */
static void phase2Request(SmsConn connection, SmPointer data)
{
    (void)data;
    say("phase2-request");
    SmsSaveYourselfPhase2(connection);
}

static void saveYourselfDone(SmsConn connection, SmPointer data, Bool success)
{
    (void)connection;
    (void)data;
    say("done %d", success ? 1 : 0);
}

/* Works with either handle missing, as when the connection breaks before the session protocol is
   open. The session part is cleaned up first, because it uses the ICE connection closed after it. */
static void dropClient(void)
{
    IceConn ice = clientIce;
    if (client) SmsCleanUp(client);
    client = NULL;
    clientIce = NULL;
    if (ice) {
        /* Without this, closing would first negotiate with the other end, which may be gone
           already. */
        IceSetShutdownNegotiation(ice, False);
        IceCloseConnection(ice);
    }
}

/* Runs inside IceProcessMessages on the same connection. That call then returns "connection
   closed" to the main loop. */
static void closeConnection(SmsConn connection, SmPointer data, int count, char** reasons)
{
    (void)connection;
    (void)data;
    SmFreeReasons(count, reasons);
    say("closed");
    dropClient();
}

/* The array and every property in it belong to the callback. They are freed unread, which is why
   getProperties has none to return. */
static void setProperties(SmsConn connection, SmPointer data, int count, SmProp** properties)
{
    (void)connection;
    (void)data;
    for (int i = 0; i < count; ++i) SmFreeProperty(properties[i]);
    free(properties);
}

static void deleteProperties(SmsConn connection, SmPointer data, int count, char** names)
{
    (void)connection;
    (void)data;
    for (int i = 0; i < count; ++i) free(names[i]);
    free(names);
}

/* An empty list is still a reply, so a client waiting for one can go on. */
static void getProperties(SmsConn connection, SmPointer data)
{
    (void)data;
    SmsReturnProperties(connection, 0, NULL);
}

/* Called when a client opens the session protocol. Each callback set here needs its bit in the
   mask, and each bit its callback. */
static Status newClient(SmsConn connection, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks,
                        char** failureReason)
{
    (void)data;
    (void)failureReason;
    client = connection;
    memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = phase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    return 1;
}

/* Returns the index of the exact, case-sensitive match, or -1. The index also serves the value
   table that runs parallel to words. */
static int word(const char* text, const char* const* words, int count)
{
    for (int i = 0; i < count; ++i)
        if (strcmp(text, words[i]) == 0) return i;
    return -1;
}

/* A blank line gets no answer; any other line gets exactly one, so a test can pair its commands
   with the replies. */
static void command(char* line)
{
    static const char* const types[] = {"global", "local", "both"};          /* SmSaveGlobal.. */
    static const char* const styles[] = {"errors", "none", "any"};           /* SmInteractStyle.. */
    /* Must keep the order of styles, as typeValues must that of types: the position of a word
       picks its value. */
    static const int styleValues[] = {SmInteractStyleErrors, SmInteractStyleNone, SmInteractStyleAny};
    static const int typeValues[] = {SmSaveGlobal, SmSaveLocal, SmSaveBoth};
    char name[16] = "", type[16] = "", style[16] = "", hold[16] = "";
    int shutdown = 0;
    if (sscanf(line, "%15s", name) != 1) return;
    if (!client) {
        say("no client");
        return;
    }
    /* "hold" is optional, hence at least three fields: "save local 1 any" gives 3, with "hold" 4.
       A save with a missing or wrong word falls through to "unknown save". */
    if (strcmp(name, "save") == 0 && sscanf(line, "%*s %15s %d %15s %15s", type, &shutdown, style, hold) >= 3 &&
        word(type, types, 3) >= 0 && word(style, styles, 3) >= 0) {
        holdInteraction = strcmp(hold, "hold") == 0;
        SmsSaveYourself(client, typeValues[word(type, types, 3)], shutdown ? True : False,
                        styleValues[word(style, styles, 3)], False);
        say("sent save");
    } else if (strcmp(name, "die") == 0) {
        SmsDie(client);
        say("sent die");
    } else if (strcmp(name, "cancel") == 0) {
        SmsShutdownCancelled(client);
        say("sent cancel");
    } else {
        say("unknown %s", name);
    }
}

int main(void)
{
    char error[256] = "";
    /* Writing to a client that has gone would otherwise kill the process; now the write fails and
       is handled as an I/O error. */
    signal(SIGPIPE, SIG_IGN);
    IceSetIOErrorHandler(ignoreIOError);
    /* A local socket only: nothing listens on the network. */
    _IceTransNoListen("tcp");
    _IceTransNoListen("inet");
    _IceTransNoListen("inet6");
    /* The session protocol is registered before listening begins, so that it is known when the
       first client connects. */
    if (!SmsInitialize("Quandrell tests", "1.0", newClient, NULL, acceptAnyHost, sizeof error, error)) {
        fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = NULL;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0) {
        fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listeners[i], acceptAnyHost);
    char* ids = IceComposeNetworkIdList(count, listeners);
    /* Printed only once the sockets listen, so a client started after this line can connect. */
    say("listening %s", ids);
    free(ids);

    char input[4096];
    size_t held = 0;
    for (;;) {
        /* Rebuilt on each turn: entry 0 is standard input, the listeners follow from 1, and the
           client, if there is one, comes last. The limit of 63 keeps a place for it. */
        struct pollfd fds[64];
        int n = 0;
        fds[n++] = (struct pollfd){.fd = 0, .events = POLLIN};
        for (int i = 0; i < count && n < 63; ++i)
            fds[n++] = (struct pollfd){.fd = IceGetListenConnectionNumber(listeners[i]), .events = POLLIN};
        if (clientIce) fds[n++] = (struct pollfd){.fd = IceConnectionNumber(clientIce), .events = POLLIN};
        if (poll(fds, n, -1) < 0) continue;

        if (fds[0].revents) {
            const ssize_t got = read(0, input + held, sizeof input - 1 - held);
            /* Ends at once without closing the connection, so the client sees its session manager
               vanish. */
            if (got <= 0) _exit(0);
            held += (size_t)got;
            char* end;
            /* One read may bring several commands or a part of one. From "die\ncancel\n", 11
               bytes, the first round takes 4 and moves the other 7 to the front; an unfinished
               line stays for the next read. */
            while ((end = memchr(input, '\n', held)) != NULL) {
                *end = '\0';
                command(input);
                held -= (size_t)(end + 1 - input);
                memmove(input, end + 1, held);
            }
            /* A line that fills the buffer without an end is dropped, since otherwise the next
               read would have no room and its 0 would look like the end of input. */
            if (held == sizeof input - 1) held = 0;
        }
        for (int i = 0; i < count; ++i) {
            if (!fds[1 + i].revents) continue;
            IceAcceptStatus accepted;
            IceConn ice = IceAcceptConnection(listeners[i], &accepted);
            if (!ice) continue;
            IceConnectStatus status;
            /* The connection setup is carried through here, and commands wait until it is accepted
               or has failed. */
            while ((status = IceConnectionStatus(ice)) == IceConnectPending)
                if (IceProcessMessages(ice, NULL, NULL) == IceProcessMessagesIOError) break;
            if (IceConnectionStatus(ice) == IceConnectAccepted && !clientIce)
                clientIce = ice;
            else
                IceCloseConnection(ice);
        }
        /* The descriptor is compared because a client accepted in this same turn is not in fds
           yet; the last entry is then a listener. */
        if (clientIce && fds[n - 1].revents && fds[n - 1].fd == IceConnectionNumber(clientIce)) {
            /* The session callbacks above run from within this call and may already have dropped
               the client when it returns. */
            const IceProcessMessagesStatus status = IceProcessMessages(clientIce, NULL, NULL);
            if (status == IceProcessMessagesIOError) {
                say("lost");
                dropClient();
            } else if (status == IceProcessMessagesConnectionClosed) {
                /* The library has already disposed of the connection, so the handles are only
                   forgotten and not closed again. */
                client = NULL;
                clientIce = NULL;
            }
        }
    }
}
