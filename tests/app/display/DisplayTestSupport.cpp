#include "DisplayTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QProcess>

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
