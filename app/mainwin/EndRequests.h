// The system's requests to end the program (SIGTERM from kill or a shutdown, SIGHUP at the end
// of the session) run the main window's normal close, so the clean-exit marker and the usage
// log's "Off" line are written as after a close by the user.
#pragma once

class frmMain;

namespace mainwin {

// The close on such a request: a running measurement is stopped first through its own command
// (which keeps what was recorded), since the close is refused while measuring; then the main
// window closes as it does for the user (it may still ask about unsaved data).
void CloseOnRequest(frmMain& w);

// Catches the requests for the life of the main window; each one runs CloseOnRequest.
void CloseOnTerminationSignals(frmMain& w);

}  // namespace mainwin
