/*
 * Passes the formula to the script evaluator and rounds a good result; a failed evaluation gives
 * no value.
 */
#include "mainwin/ChannelFormula.h"

#include <cmath>
#include <limits>

#include "script/Formula.h"
#include "text/Numbers.h"

namespace mainwin {

double FloorHundredths(double r)
{
    const double p = r * 100;
    // NaN, infinity or a product that overflows hands r back unrounded.
    if (!std::isfinite(p)) return r;
    const double whole = vb::roundHalfEven(p);
    if (std::fabs(p - whole) <= 4 * std::numeric_limits<double>::epsilon() * std::fabs(p)) return whole / 100;
    return std::floor(p) / 100;
}

std::optional<double> AccountFormula(const QString& formula, double x)
{
    const script::FormulaResult r = script::EvaluateFormula(formula, x);
    if (!r.ok()) return std::nullopt;
    return FloorHundredths(r.value);
}

}  // namespace mainwin
