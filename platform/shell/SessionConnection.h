// The connection to the desktop's session manager (XSMP over ICE), which Qt's X11 platform opens
// when the application is made. Left to the libraries' defaults, a session manager that crashes,
// is killed or goes with the display ends the program on the spot: the ICE library's I/O error
// handler and the error handlers of ICE and of the session protocol call exit(1), and a write
// into the closed connection raises SIGPIPE; the close never runs, the record in memory is lost
// and the next start takes the run for a crash. With the handlers below the program goes on
// without a session manager instead: the broken connection is marked dead by the library (no
// read or write is made on it any more), its socket is no longer watched, and Qt closes it with
// the application.
#pragma once

namespace platform {

// The first step of main, before the application connects to the session manager: installs the
// handlers (never exiting, never jumping out of the library) and lets a write into a closed
// connection fail with EPIPE instead of SIGPIPE ending the process. SIGPIPE is caught by a
// handler that does nothing rather than ignored, so the programs the program starts get its
// default action again.
void OutliveTheSessionManager();

// Whether the session manager's save under way ends the session (a logout, a shutdown) or only
// saves it (a checkpoint): the shutdown flag of its last SaveYourself. True where no SaveYourself
// was seen (the program then takes the save for an end, the careful reading).
bool SessionSaveEnds();

// The connection to the session manager broke (or its peer broke the protocol) and is no longer
// used.
bool SessionManagerLost();

}  // namespace platform
