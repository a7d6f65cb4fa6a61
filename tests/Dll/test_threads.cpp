// Transforms from several threads at once, each on its own arrays, while the twiddle tables
// of their lengths are being built for the first time in this process.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "DspTestSupport.h"
#include "Quandrell.h"
#include "reference/ReferenceFft.h"

TEST(FftThreads, ConcurrentFirstUseOfEveryLengthGivesCorrectResults)
{
    const std::vector<int> lengths = {16, 32, 64, 256, 1024, 4096, 16384, 65536};
    struct Job {
        std::vector<double> re, im, expectedRe, expectedIm;
    };
    std::vector<Job> jobs;
    for (int round = 0; round < 2; ++round) {
        for (int n : lengths) {
            Job job{dsptest::randomValues(n, n + round), dsptest::randomValues(n, 3 * n + round), {}, {}};
            job.expectedRe = job.re;
            job.expectedIm = job.im;
            reference::fft(job.expectedRe.data(), job.expectedIm.data(), n, 1, n);
            jobs.push_back(std::move(job));
        }
    }
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (Job& job : jobs) {
        threads.emplace_back([&ready, &job, count = static_cast<int>(jobs.size())] {
            ready.fetch_add(1);
            while (ready.load() < count) {
            }
            const int n = static_cast<int>(job.re.size());
            FFT(job.re.data(), job.im.data(), n, 1, n);
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (const Job& job : jobs)
        EXPECT_LT(dsptest::relativeError(job.re, job.im, job.expectedRe, job.expectedIm), 1e-9)
            << "n = " << job.re.size();
}
