// Where the tests find the built binaries and the checked-in test data.
#pragma once

#include <string>

namespace testsupport {

// Folder of the running test executable: every binary of the build lands there
// (the library, the vendor stand-in, the program and its tools).
std::string binDir();

// Root of the source tree, and its tests/data folder.
std::string sourceDir();
std::string dataDir();

// A fresh empty folder below the system's temporary folder, removed at process exit.
std::string makeTempDir();

}  // namespace testsupport
