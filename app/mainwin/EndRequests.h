// The system's requests to end the program (SIGTERM from kill or a shutdown, SIGHUP at the end
// of the session, SIGINT from Ctrl+C in the terminal) run the main window's normal close, so the
// clean-exit marker and the usage log's "Off" line are written as after a close by the user.
#pragma once

#include <functional>

class frmMain;

namespace mainwin {

// The close on such a request: a running measurement is stopped first through its own command
// (which keeps what was recorded), since the close is refused while measuring; then the main
// window closes as it does for the user, except that nobody is asked about unsaved data (a
// question nobody may be there to answer would only leave the program to be killed): a record
// in memory that is not saved is kept in a data file of its own (mainwin/KeptRecords.h).
void CloseOnRequest(frmMain& w);

// The whole end on a request, step by step until the main window has closed: a modal window
// still open (a message box, a dialog, a countdown) is closed as cancelled, as Esc closes it, and
// the code that opened it goes on as after "Отмена" (a box it shows then is cancelled by the
// next step); a running wait window is cancelled (a report stops); a load still running, and a
// command that lets events through (model/CommandEvents.h: an open, a module read, an animation,
// which is stopped), are let finish; then CloseOnRequest. A box that the close itself opens (a
// failed stop reports its code) is cancelled by the next step. Further requests while it runs
// change nothing.
void EndOnRequest(frmMain& w);

// Catches the requests for the life of the main window; the first one runs EndOnRequest.
void CloseOnTerminationSignals(frmMain& w);

// The desktop session's manager asks the program to commit its data before the session ends (a
// logout, a shutdown: `sessionEnds`) or while it only saves the session (a checkpoint). A
// checkpoint ends nothing: the program asks nothing, keeps nothing and never fails the save. Before
// an end, where the session manager lets the program ask the user (allowsInteraction, asked only
// when there is something to ask), the program asks as its close does: a close that would be
// refused (a measurement or a report runs) and No to the unsaved-data question cancel the
// session's end (cancel). Otherwise nobody may be there: as on the end by a signal, the record in
// memory that is not saved is kept in a data file of its own and told of at the next start
// (mainwin/KeptRecords.h), here before the end itself, which writes that file again; a running
// measurement is left to the end itself, which stops it first. The program goes on running: the
// session manager ends it afterwards, or the session goes on (the end cancelled, the session
// manager gone), and a close by the user then withdraws the note (frmMain::closeEvent).
void AnswerSessionCommit(frmMain& w, bool sessionEnds, const std::function<bool()>& allowsInteraction,
                         const std::function<void()>& cancel);

// For the life of the main window: the session manager's commit requests are answered by
// AnswerSessionCommit, as an end or as a checkpoint as the save's shutdown flag says
// (platform::SessionSaveEnds); its order to end (the application asked to quit while the main
// window is open) runs EndOnRequest, so nobody is asked and the clean-exit marker is written; and
// where the display is lost (the X server ends first), the process, which then ends at once
// without a close, keeps the record and writes the marker just before (frmMain::EndWithoutDisplay),
// from the report of the broken connection, before anything is torn down.
void FollowTheSession(frmMain& w);

}  // namespace mainwin
