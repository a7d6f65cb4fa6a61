#include "PythonOracle.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "TestSupport.h"

namespace oracle {

namespace {

bool run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

std::string script()
{
    return "'" + testsupport::sourceDir() + "/tests/Dll/oracle.py'";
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
    std::vector<double> values(bytes.size() / sizeof(double));
    std::copy(bytes.begin(), bytes.begin() + values.size() * sizeof(double),
              reinterpret_cast<char*>(values.data()));
    return values;
}

}  // namespace

const std::string& interpreter()
{
    static const std::string found = [] {
        for (const char* candidate : {"python3", "/usr/bin/python3"}) {
            const std::string probe = std::string(candidate) +
                                      " -c 'import numpy, scipy.signal.windows' >/dev/null 2>&1";
            if (run(probe))
                return std::string(candidate);
        }
        return std::string();
    }();
    return found;
}

bool fft(const std::vector<double>& re, const std::vector<double>& im, std::vector<double>& outRe,
         std::vector<double>& outIm)
{
    const std::string dir = testsupport::makeTempDir();
    std::vector<double> input(re);
    input.insert(input.end(), im.begin(), im.end());
    if (!writeDoubles(dir + "/in.bin", input))
        return false;
    if (!run(interpreter() + " " + script() + " fft '" + dir + "/in.bin' '" + dir + "/out.bin'"))
        return false;
    const std::vector<double> output = readDoubles(dir + "/out.bin");
    if (output.size() != input.size())
        return false;
    outRe.assign(output.begin(), output.begin() + re.size());
    outIm.assign(output.begin() + re.size(), output.end());
    return true;
}

bool window(int window, int n, std::vector<double>& values)
{
    const std::string dir = testsupport::makeTempDir();
    if (!run(interpreter() + " " + script() + " window " + std::to_string(window) + " " +
             std::to_string(n) + " '" + dir + "/out.bin'"))
        return false;
    values = readDoubles(dir + "/out.bin");
    return values.size() == static_cast<std::size_t>(n);
}

}  // namespace oracle
