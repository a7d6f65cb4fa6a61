// A command that lets events through while it runs (a notice put on the screen, a progress with
// its Cancel, a wait for a worker thread or for the next picture of an animation) does it inside a
// CommandEvents scope. An end of the program that is asked for meanwhile (a signal, the session's
// end) reaches the program inside that command: it asks the command to stop, if it can, and waits
// until the command has returned before it closes the windows, so that no command goes on over a
// closed main window (launching views, showing notices, writing settings after the usage log's
// "Off").
#pragma once

#include <QEventLoop>

#include <functional>

namespace modMain {

class CommandEvents {
public:
    // `stop`, when given, makes the command return soon (an animation ends at its next picture).
    explicit CommandEvents(std::function<void()> stop = {});
    ~CommandEvents();
    CommandEvents(const CommandEvents&) = delete;
    CommandEvents& operator=(const CommandEvents&) = delete;

private:
    std::function<void()> stop_;
    friend void StopCommands();
};

// QCoreApplication::processEvents inside a scope of its own.
void LetEventsThrough(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// Whether a command that lets events through is running further down the stack.
bool CommandRunning();

// Asks every running command that can stop to do so.
void StopCommands();

}  // namespace modMain
