// Runs tests/Dll/oracle.py (numpy and scipy) to get independent reference values.
#pragma once

#include <string>
#include <vector>

namespace oracle {

// A Python interpreter that has numpy and scipy, or "" when there is none (tests then skip).
const std::string& interpreter();

// numpy's forward DFT of re + j im.
bool fft(const std::vector<double>& re, const std::vector<double>& im, std::vector<double>& outRe,
         std::vector<double>& outIm);

// scipy's periodic data window `window` (1..8) of n points.
bool window(int window, int n, std::vector<double>& values);

}  // namespace oracle
