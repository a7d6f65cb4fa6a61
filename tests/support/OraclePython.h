// The Python interpreter the independent oracle scripts of the GUI tests run with.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace testsupport {

// Debian's python3 (the one the dependencies install numpy and scipy for), else the python3 on
// the PATH: the first that imports the modules ("numpy", "numpy, scipy.signal"; none for any
// Python). An empty text when neither does, so that the caller can skip. Asked once per
// module list in a test program.
QString pythonWith(const QString& modules);

// Runs the oracle script with that Python and the arguments, `input` on its standard input; its
// standard output. A script that does not start, does not finish within two minutes or ends with
// an error is a test failure (with the script's error output) and gives nothing.
std::optional<QByteArray> runOracleScript(const QString& python, const QString& script, const QStringList& arguments,
                                          const QByteArray& input);

// An oracle that checks: its exit code (-1 when it did not finish within two minutes) and what it
// printed (standard output, then error output).
struct OracleResult {
    int exitCode = -1;
    QString output;
};
OracleResult runOracleCheck(const QString& python, const QString& script, const QStringList& arguments);

}  // namespace testsupport
