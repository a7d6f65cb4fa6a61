#include "OracleRun.h"

#include <QProcess>

#include "OraclePython.h"

namespace measuresetup {

std::optional<OracleResult> runOracle(const QString& script, const QStringList& args, bool needsNumpy)
{
    const QString py = testsupport::pythonWith(needsNumpy ? QStringLiteral("numpy") : QString());
    if (py.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(py, QStringList{QStringLiteral(MEASURESETUP_ORACLE_DIR "/") + script} + args);
    if (!p.waitForFinished(120000)) return OracleResult{-1, QStringLiteral("the oracle did not finish")};
    return OracleResult{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

}  // namespace measuresetup
