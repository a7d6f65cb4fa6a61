/*
 * Finds a Python with numpy and runs a named script from the SERVICES_ORACLE_DIR folder on it,
 * leaving the process handling to testsupport.
 */
#include "ServicesOracle.h"

#include "OraclePython.h"

namespace servicestest {

QString pythonWithNumpy()
{
    return testsupport::pythonWith(QStringLiteral("numpy"));
}

std::optional<QByteArray> runModel(const QString& script, const QStringList& arguments, const QByteArray& input)
{
    return testsupport::runOracleScript(pythonWithNumpy(), QStringLiteral(SERVICES_ORACLE_DIR "/") + script, arguments,
                                        input);
}

}  // namespace servicestest
