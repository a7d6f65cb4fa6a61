// The live checks of the newest samples while a measurement runs (overload, a runout sensor
// touching the shaft or out of its range, channels without connection) shown in the warning
// bubble, and the check that the sampling rate suits the channel types in use.
#pragma once

#include <QString>
#include <array>

#include "model/AppContext.h"

namespace modMain {

// The bubble's three lines for the findings of one check (empty texts: nothing found). The
// connection check runs only when the other findings are empty.
std::array<QString, 3> LiveCheckTexts(AppContext& c);

// Runs the checks and shows, updates or unloads the warning bubble.
void ControlSignal(AppContext& c);

// The texts of the rate warnings, in order (runout, vibration, turn); empty when the rate suits.
QStringList FreqDescWarnings(const GlobalState& g);
// Shows each of those warnings in a box titled "Внимание"; changes nothing.
void ControlFreqDesc(const GlobalState& g);

}  // namespace modMain
