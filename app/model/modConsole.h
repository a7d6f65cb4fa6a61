// Text reports for the console window: OutConsole hands a status and a text to whatever shows
// them (the console window installs itself), and the rotor-shape report is built here.
#pragma once

#include <QString>

#include "model/GlobalState.h"

namespace modMain {

// Where console texts go: shows (or brings to the front) the console window, puts the text in
// its text box and the status in its status bar.
class ConsoleOutput {
public:
    virtual ~ConsoleOutput() = default;
    virtual void show(const QString& status, const QString& text) = 0;
};

// The output in force; none (texts are dropped) until the console window installs one.
void setConsoleOutput(ConsoleOutput* output);
ConsoleOutput* consoleOutput();

void OutConsole(const QString& status, const QString& text);

// The rotor-shape report: EMF RMS per pole and revolution, their percent deviations, the
// distortion per revolution, the harmonics of the shape and the rotation speeds; fields
// separated by TAB, lines by CR LF, no line end after the last line. Revolutions beyond 100 and
// poles beyond 200 (the capacity of the result tables) are not listed.
QString FormaRotorReport(const GlobalState& g);

// Shows the rotor-shape report in the console with the status "Форма ротора".
void OutConsoleFormaRotor(const GlobalState& g);

}  // namespace modMain
