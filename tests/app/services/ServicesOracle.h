// The numpy models beside these tests, run as Python scripts.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace servicestest {

// A Python 3 with numpy, or an empty text when there is none.
QString pythonWithNumpy();

// Runs the script of this folder with the arguments and the input on its standard input;
// its standard output, or nothing (and a test failure) when it did not run through.
std::optional<QByteArray> runModel(const QString& script, const QStringList& arguments, const QByteArray& input);

}  // namespace servicestest
