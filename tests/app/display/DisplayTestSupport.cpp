#include "DisplayTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QProcess>

#include "TestSupport.h"

namespace displaytest {

namespace {

bool hasNumpy(const QString& python)
{
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QStringLiteral("import numpy")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

QString pythonWithNumpy()
{
    static const QString found = [] {
        for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")})
            if (hasNumpy(candidate)) return candidate;
        return QString();
    }();
    return found;
}

std::optional<QByteArray> runOracle(const QString& script, const QStringList& arguments,
                                    const QByteArray& input)
{
    const QString python = pythonWithNumpy();
    if (python.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(python, QStringList{QStringLiteral(DISPLAY_ORACLE_DIR "/") + script} + arguments);
    if (!p.waitForStarted(30000)) return std::nullopt;
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "oracle " << script.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

QString screenshotDir()
{
    const QString dir = QString::fromStdString(testsupport::binDir()) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

}  // namespace displaytest
