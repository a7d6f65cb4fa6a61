#include "ServicesOracle.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace servicestest {

QString pythonWithNumpy()
{
    static const QString found = [] {
        for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            QProcess p;
            p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import numpy")});
            if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
                return candidate;
        }
        return QString();
    }();
    return found;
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
