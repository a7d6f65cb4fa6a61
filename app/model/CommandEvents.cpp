#include "model/CommandEvents.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace modMain {

namespace {

// The scopes of the user-interface thread, innermost last.
std::vector<CommandEvents*>& scopes()
{
    // Never destroyed: nothing at the process's end depends on when it would be.
    static auto* open = new std::vector<CommandEvents*>;
    return *open;
}

}  // namespace

CommandEvents::CommandEvents(std::function<void()> stop) : stop_(std::move(stop))
{
    scopes().push_back(this);
}

CommandEvents::~CommandEvents()
{
    auto& open = scopes();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

void LetEventsThrough(QEventLoop::ProcessEventsFlags flags)
{
    CommandEvents scope;
    QCoreApplication::processEvents(flags);
}

bool CommandRunning()
{
    return !scopes().empty();
}

void StopCommands()
{
    // A stop may end its own scope; the callbacks are taken first.
    std::vector<std::function<void()>> stops;
    for (const CommandEvents* scope : scopes())
        if (scope->stop_) stops.push_back(scope->stop_);
    for (const auto& stop : stops) stop();
}

}  // namespace modMain
