// The value of a channel's formula at a code, as the signal window's Function panel shows it
// (the main window's AccountFormula).
#pragma once

#include <QString>
#include <optional>

namespace mainwin {

// The formula evaluated with x bound to the code, rounded down to hundredths (towards minus
// infinity: -1/3 gives -0.34). Nothing when the formula cannot be evaluated (the panel then
// keeps its text).
std::optional<double> AccountFormula(const QString& formula, double x);

// r rounded down to hundredths. A product r x 100 that lies within a few units of the last
// place of a whole number counts as that number, so that 0.29 stays 0.29 although 0.29 x 100
// is 28.999999999999996 in binary.
double FloorHundredths(double r);

}  // namespace mainwin
