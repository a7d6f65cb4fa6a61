#include "XlsxOracle.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestSupport.h"

namespace xlsxtest {

namespace {
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char ch : text) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}
}  // namespace

::testing::AssertionResult oracle(const std::vector<std::string>& arguments)
{
    const std::string log = testsupport::makeTempDir() + "/oracle.log";
    // Debian's interpreter, whose python3-openpyxl the dependencies install.
    std::string command = "/usr/bin/python3 " + quoted(testsupport::sourceDir() + "/tests/xlsx/xlsx_oracle.py");
    for (const auto& a : arguments) command += " " + quoted(a);
    command += " >" + quoted(log) + " 2>&1";
    const int status = std::system(command.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 0) return ::testing::AssertionSuccess();
    if (code == 3) return ::testing::AssertionFailure() << "python3-openpyxl is missing (scripts/deps.sh installs it)";
    return ::testing::AssertionFailure() << "oracle " << arguments.front() << " (exit " << code
                                         << "): " << readBytes(log);
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace xlsxtest
