#include "OracleRun.h"

#include <QProcess>
#include <QStandardPaths>

namespace measuresetup {

namespace {

QString python()
{
    const QString p = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return p.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : p;
}

}  // namespace

std::optional<OracleResult> runOracle(const QString& script, const QStringList& args, bool needsNumpy)
{
    const QString py = python();
    if (py.isEmpty()) return std::nullopt;
    if (needsNumpy && QProcess::execute(py, {QStringLiteral("-c"), QStringLiteral("import numpy")}) != 0)
        return std::nullopt;
    QProcess p;
    p.start(py, QStringList{QStringLiteral(MEASURESETUP_ORACLE_DIR "/") + script} + args);
    if (!p.waitForFinished(120000)) return OracleResult{-1, QStringLiteral("the oracle did not finish")};
    return OracleResult{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

}  // namespace measuresetup
