// Runs tests/xlsx/xlsx_oracle.py (openpyxl) for the workbook tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xlsxtest {

// Runs the oracle with the arguments; a failure carries the oracle's own message. openpyxl
// missing is a failure too: scripts/deps.sh installs it.
::testing::AssertionResult oracle(const std::vector<std::string>& arguments);

// The file's bytes ("" when it cannot be read).
std::string readBytes(const std::string& path);

// Names in a folder (no "." or "..").
std::vector<std::string> folderEntries(const std::string& folder);

}  // namespace xlsxtest
