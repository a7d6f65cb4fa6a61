/*
 * Hands sample arrays to a Python script through temporary binary files and reads its answer back,
 * so that tests can compare against values computed outside the library. Both public functions
 * make a temporary directory, have runScript start the script on paths inside it, and accept
 * out.bin only after exit code 0 and a size check. The files hold bare native doubles with no
 * header, so the element count is the only check on their layout.
 */
#include "PythonOracle.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "TestSupport.h"

namespace oracle {

namespace {

constexpr int kMissingModules = 3;  // oracle.py's exit code when numpy or scipy is missing
constexpr int kNotFound = 127;      // the shell's exit code for a missing command

// Runs oracle.py with the arguments under the first interpreter that has numpy and scipy.
Result runScript(const std::string& arguments)
{
    // Kept across calls: after the first success only that interpreter is tried, so later calls do
    // not start the other one again.
    static std::string chosen;
    const std::string script = "'" + testsupport::sourceDir() + "/tests/Dll/oracle.py'";
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
        if (!chosen.empty() && chosen != candidate)
            continue;
        const std::string command =
            std::string(candidate) + " " + script + " " + arguments + " 2>/dev/null";
        const int status = std::system(command.c_str());
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code == 0) {
            chosen = candidate;
            return Result::Ok;
        }
        // Only exit codes 3 and 127 move on to the next candidate. Any other code, or an end by
        // signal (-1), is a real failure and must not pass for a skipped test.
        if (code != kMissingModules && code != kNotFound)
            return Result::Failed;
    }
    return Result::Unavailable;
}

bool writeDoubles(const std::string& path, const std::vector<double>& values)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(values.size() * sizeof(double)));
    return static_cast<bool>(out);
}

std::vector<double> readDoubles(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Integer division drops a trailing partial value: 20 bytes give 2 doubles.
    std::vector<double> values(bytes.size() / sizeof(double));
    std::copy(bytes.begin(), bytes.begin() + values.size() * sizeof(double),
              reinterpret_cast<char*>(values.data()));
    return values;
}

}  // namespace

Result fft(const std::vector<double>& re, const std::vector<double>& im,
           std::vector<double>& outRe, std::vector<double>& outIm)
{
    const std::string dir = testsupport::makeTempDir();
    // One file carries all real parts, then all imaginary parts. The reply has the same layout, so
    // 8 points make 16 doubles each way.
    std::vector<double> input(re);
    input.insert(input.end(), im.begin(), im.end());
    if (!writeDoubles(dir + "/in.bin", input))
        return Result::Failed;
    const Result result = runScript("fft '" + dir + "/in.bin' '" + dir + "/out.bin'");
    if (result != Result::Ok)
        return result;
    const std::vector<double> output = readDoubles(dir + "/out.bin");
    if (output.size() != input.size())
        return Result::Failed;
    outRe.assign(output.begin(), output.begin() + re.size());
    outIm.assign(output.begin() + re.size(), output.end());
    return Result::Ok;
}

Result windows(int n, std::vector<std::vector<double>>& windows)
{
    const std::string dir = testsupport::makeTempDir();
    const Result result = runScript("windows " + std::to_string(n) + " '" + dir + "/out.bin'");
    if (result != Result::Ok)
        return result;
    const std::vector<double> values = readDoubles(dir + "/out.bin");
    if (values.size() != static_cast<std::size_t>(8 * n))
        return Result::Failed;
    windows.clear();
    // Window w starts at w * n: with n = 4 the reply has 32 values, and the third window is values
    // 8 to 11.
    for (int w = 0; w < 8; ++w)
        windows.emplace_back(values.begin() + w * n, values.begin() + (w + 1) * n);
    return Result::Ok;
}

}  // namespace oracle
