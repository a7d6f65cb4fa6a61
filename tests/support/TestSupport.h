// Where the tests find the built binaries and the checked-in test data.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

// Folder of the running test executable: every binary of the build lands there
// (the library, the vendor stand-in, the program and its tools).
std::string binDir();

// Root of the source tree, and its tests/data folder.
std::string sourceDir();
std::string dataDir();

// A fresh empty folder below the system's temporary folder, removed at process exit.
std::string makeTempDir();

// A folder below `base` whose path takes exactly `length` bytes (made of folders of 200 bytes and
// one that makes up the rest), made; for saves near the longest path (4,095 bytes).
std::string makeFolderOfLength(const std::string& base, std::size_t length);

// Runs a Python script of the source tree (a path relative to its root) with Debian's
// interpreter, whose python3-numpy, -scipy and -openpyxl the dependencies install, with the
// arguments as they stand. Returns its exit code (-1 when it did not exit normally) and leaves
// what it printed (output and errors) in *printed.
int runPython(const std::string& script, const std::vector<std::string>& arguments, std::string* printed);

// The processor time the calling thread has used, in seconds: the work it did, which a busy
// machine does not stretch as it stretches the time on the clock.
double threadSeconds();

// UTF-8 text in UTF-16 with its byte order mark, the low byte of each unit first or the high one.
std::string utf16(const std::string& utf8, bool littleEnd = true);

}  // namespace testsupport
