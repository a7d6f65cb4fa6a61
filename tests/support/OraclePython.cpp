/*
 * Finds a Python interpreter that can import what an oracle script needs, then runs such scripts
 * as child processes and blocks until they end. Callers pass the path from pythonWith on to either
 * runner. One runner reports a failed run as a test failure, while the other hands back exit code
 * and output for the caller to judge.
 */
#include "OraclePython.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <map>

namespace testsupport {

QString pythonWith(const QString& modules)
{
    static std::map<QString, QString> found;
    const auto known = found.find(modules);
    if (known != found.end()) return known->second;
    const QString probe = modules.isEmpty() ? QStringLiteral("pass") : QStringLiteral("import ") + modules;
    QString python;
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(candidate, {QStringLiteral("-c"), probe});
        if (p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
            python = candidate;
            break;
        }
    }
    // An empty answer is stored too, so a search that found nothing is not repeated for the same
    // module text.
    found.emplace(modules, python);
    return python;
}

std::optional<QByteArray> runOracleScript(const QString& python, const QString& script, const QStringList& arguments,
                                          const QByteArray& input)
{
    QProcess p;
    p.start(python, QStringList{script} + arguments);
    if (!p.waitForStarted(30000)) {
        ADD_FAILURE() << "cannot start " << script.toStdString();
        return std::nullopt;
    }
    p.write(input);
    // Ends the script's standard input; a script that reads to the end would otherwise wait until
    // the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << script.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

OracleResult runOracleCheck(const QString& python, const QString& script, const QStringList& arguments)
{
    QProcess p;
    p.start(python, QStringList{script} + arguments);
    if (!p.waitForFinished(300000)) return OracleResult{-1, QStringLiteral("the oracle did not finish")};
    return OracleResult{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

}  // namespace testsupport
