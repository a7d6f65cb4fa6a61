/*
 * Finds a Python interpreter first, then runs the named script from the oracle directory.
 */
#include "OracleRun.h"

#include "OraclePython.h"

namespace measuresetup {

std::optional<OracleResult> runOracle(const QString& script, const QStringList& args, bool needsNumpy)
{
    const QString py = testsupport::pythonWith(needsNumpy ? QStringLiteral("numpy") : QString());
    if (py.isEmpty()) return std::nullopt;
    // The macro must expand to a string literal, because it is joined to "/" at compile time.
    return testsupport::runOracleCheck(py, QStringLiteral(MEASURESETUP_ORACLE_DIR "/") + script, args);
}

}  // namespace measuresetup
