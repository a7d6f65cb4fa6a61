/*
 * Runs a script in a Python child process and turns printed text into doubles, so tests can
 * compare results with numpy's. A failed pipe or nonzero exit gives an empty optional.
 */
#include "DspTestSupport.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "TestSupport.h"

namespace dsptest {

namespace {

std::optional<std::string> run(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // The exit status is known only here, so output already read is dropped when the command
    // fails.
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> runNumpy(const std::string& script)
{
    const std::string path = testsupport::makeTempDir() + "/oracle.py";
    std::ofstream(path) << script;
    // The system interpreter carries the distribution's numpy; a user-installed one may not.
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        const std::string probe = std::string(python) + " -c 'import numpy' 2>/dev/null";
        if (!run(probe)) continue;
        // The first interpreter that imports numpy decides; if the script fails there, the next is
        // not tried.
        return run(std::string(python) + " " + path);
    }
    return std::nullopt;
}

// Stops at the first token that is not a number and keeps the values before it.
std::vector<double> parseNumbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<double> values;
    double v;
    while (in >> v) values.push_back(v);
    return values;
}

}  // namespace dsptest
