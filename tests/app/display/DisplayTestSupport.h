// Shared pieces of the display tests: the application object the widgets need, and a way to
// run the independent numpy re-computations beside the tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace displaytest {

// A Python interpreter that has numpy, or an empty text when there is none.
QString pythonWithNumpy();

// Runs the oracle script (a file beside the tests) with the arguments and gives its standard
// output; nothing when the script failed.
std::optional<QByteArray> runOracle(const QString& script, const QStringList& arguments,
                                    const QByteArray& input = QByteArray());

// Folder where the tests leave their screenshots for review (created on demand).
QString screenshotDir();

}  // namespace displaytest
