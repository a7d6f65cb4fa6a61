/*
 * Finds a Python that has numpy, runs oracle scripts from DISPLAY_ORACLE_DIR with it and makes the
 * screenshot folder beside the test binaries. Without such a Python, runOracle returns nullopt
 * before any script is started.
 */
#include "DisplayTestSupport.h"

#include <QApplication>
#include <QDir>

#include "OraclePython.h"
#include "TestSupport.h"

namespace displaytest {

QString pythonWithNumpy()
{
    return testsupport::pythonWith(QStringLiteral("numpy"));
}

std::optional<QByteArray> runOracle(const QString& script, const QStringList& arguments,
                                    const QByteArray& input)
{
    const QString python = pythonWithNumpy();
    if (python.isEmpty()) return std::nullopt;
    return testsupport::runOracleScript(python, QStringLiteral(DISPLAY_ORACLE_DIR "/") + script, arguments, input);
}

QString screenshotDir()
{
    const QString dir = QString::fromStdString(testsupport::binDir()) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

}  // namespace displaytest
