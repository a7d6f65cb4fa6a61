// Runs one of the Python oracles beside these tests (configparser, numpy).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "OraclePython.h"

namespace measuresetup {

// The oracle's exit code and what it printed; nothing when python3 (with numpy, when asked
// for) is not there, so that the caller skips.
using testsupport::OracleResult;
std::optional<OracleResult> runOracle(const QString& script, const QStringList& args, bool needsNumpy = false);

}  // namespace measuresetup
