// Fuzz target of the channel-formula evaluator: the first eight bytes are x (a double, NaN and
// infinities replaced by 0 as no channel value is one), the rest the formula text in UTF-8. A
// result is a finite number with no message, or an error with its message.
//
// With clang the build links it against libFuzzer (target fuzz_formula); with any compiler the
// same entry point runs the checked-in corpus as a regression test (fuzz_formula_corpus).
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "script/Formula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    double x = 0;
    if (size >= sizeof x) {
        std::memcpy(&x, data, sizeof x);
        data += sizeof x;
        size -= sizeof x;
    }
    if (!std::isfinite(x)) x = 0;
    const QString formula = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const script::FormulaResult r = script::EvaluateFormula(formula, x);
    const bool sound = r.ok() ? std::isfinite(r.value) && r.message.isEmpty()
                              : r.error != script::FormulaError::None && !r.message.isEmpty();
    if (!sound) {
        std::fprintf(stderr, "fuzz_formula: \"%s\" with x = %.17g gave %.17g, error %d, message \"%s\"\n",
                     qPrintable(formula), x, r.value, static_cast<int>(r.error), qPrintable(r.message));
        std::abort();
    }
    return 0;
}
