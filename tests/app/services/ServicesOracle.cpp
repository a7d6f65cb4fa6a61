#include "ServicesOracle.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "OraclePython.h"

namespace servicestest {

QString pythonWithNumpy()
{
    return testsupport::pythonWith(QStringLiteral("numpy"));
}

std::optional<QByteArray> runModel(const QString& script, const QStringList& arguments, const QByteArray& input)
{
    QProcess p;
    p.start(pythonWithNumpy(), QStringList{QStringLiteral(SERVICES_ORACLE_DIR "/") + script} + arguments);
    if (!p.waitForStarted(30000)) {
        ADD_FAILURE() << "cannot start " << script.toStdString();
        return std::nullopt;
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << script.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

}  // namespace servicestest
