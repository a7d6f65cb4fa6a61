// Runs tests/Dll/oracle.py (numpy and scipy) to get independent reference values.
#pragma once

#include <string>
#include <vector>

namespace oracle {

enum class Result {
    Ok,
    Unavailable,  // no Python with numpy and scipy here: the test skips
    Failed,
};

// numpy's forward DFT of re + j im.
Result fft(const std::vector<double>& re, const std::vector<double>& im,
           std::vector<double>& outRe, std::vector<double>& outIm);

// scipy's periodic data windows 1..8 of n points: windows[w - 1][i].
Result windows(int n, std::vector<std::vector<double>>& windows);

}  // namespace oracle
