// The transform exactly as the library's documentation states it, step by step: radix-2
// decimation in frequency with twiddles advanced by a recurrence from one sine and one cosine
// per stage, pi = 3.14159265358, then bit-reversal reordering. Slow and literal on purpose:
// it is the oracle for the fast transform and its yardstick in the benchmarks.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

namespace reference {

inline void fft(double* re, double* im, int n, int direction, int fftLimit)
{
    if (fftLimit == 0)
        return;
    n = std::min(n, fftLimit);
    const double pi = 3.14159265358;
    for (int length = n; length >= 2; length /= 2) {
        const int h = length / 2;
        const double c = std::cos(pi / h);
        const double s = -direction * std::sin(pi / h);
        double wr = 1, wi = 0;
        for (int i = 0; i < h; ++i) {
            for (int k = i; k < n; k += length) {
                const int m = k + h;
                const double dr = re[k] - re[m];
                const double di = im[k] - im[m];
                re[k] += re[m];
                im[k] += im[m];
                re[m] = dr * wr - di * wi;
                im[m] = dr * wi + di * wr;
            }
            const double t = wr;
            wr = wr * c - wi * s;
            wi = wi * c + t * s;
        }
    }
    int j = 0;
    for (int i = 0; i < n - 1; ++i) {
        if (i > j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int k = n / 2;
        while (j >= k) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
}

}  // namespace reference
