// The Python interpreter the independent oracle scripts of the GUI tests run with.
#pragma once

#include <QString>

namespace testsupport {

// Debian's python3 (the one the dependencies install numpy and scipy for), else the python3 on
// the PATH: the first that imports the modules ("numpy", "numpy, scipy.signal"; none for any
// Python). An empty text when neither does, so that the caller can skip. Asked once per
// module list in a test program.
QString pythonWith(const QString& modules);

}  // namespace testsupport
