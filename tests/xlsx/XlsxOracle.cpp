/*
 * Turns a Python script's exit code into a gtest result, and gives file bytes and folder listings
 * in a form that compares directly.
 */
#include "XlsxOracle.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestSupport.h"

namespace xlsxtest {

::testing::AssertionResult oracle(const std::vector<std::string>& arguments)
{
    std::string printed;
    const int code = testsupport::runPython("tests/xlsx/xlsx_oracle.py", arguments, &printed);
    if (code == 0) return ::testing::AssertionSuccess();
    if (code == 3) return ::testing::AssertionFailure() << "python3-openpyxl or python3-lxml is missing (scripts/deps.sh --test installs them)";
    // Needs a non-empty argument list, as front() labels the failure; exit -1 means the script
    // ended abnormally.
    return ::testing::AssertionFailure() << "oracle " << arguments.front() << " (exit " << code << "): " << printed;
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open equals the end iterator at once, hence the empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // directory_iterator has no specified order; sorting makes listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace xlsxtest
