// Transforms from several threads at once, each on its own arrays, while the twiddle tables
// of their lengths are being built for the first time in this process; channel analyses (spectrum
// and band levels) from several threads at once, also with the band levels from the running
// results of a scrolling store.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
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

// Channel analyses on several threads at once, each into arrays of its own, with records of
// different lengths: the band levels scale each spectrum back by the length of its own transform,
// whatever the other threads transform meanwhile, and equal those of the analyses run in turn.
TEST(AnalysisThreads, BandLevelsOfChannelsAnalysedAtOnceEqualThoseAnalysedInTurn)
{
    constexpr int kChannel = 3;
    constexpr int32_t kRate = 2000;
    constexpr int32_t kBlock = 1048576;
    struct Analysis {
        int32_t frames;
        std::vector<int16_t> samples;
        std::vector<double> fftRe, fftIm, spectrRe, spectrIm, spectrum;
        std::array<int32_t, 32> zero{}, type{}, gain{};
        std::array<float, 32> sens{};
        std::array<int32_t, 4> window{}, turns{};

        explicit Analysis(int32_t n) : frames(n), samples(static_cast<size_t>(n) * 32)
        {
            type.fill(1);
            sens.fill(1.0f);
            for (int32_t f = 0; f < n; ++f) {
                const double t = f / static_cast<double>(kRate);
                const double v = 800 * std::sin(2 * M_PI * 0.7 * t) + 300 * std::sin(2 * M_PI * 12 * t) +
                                 120 * std::sin(2 * M_PI * 90 * t) + (f % 7);
                samples[static_cast<size_t>(f) * 32 + kChannel - 1] = static_cast<int16_t>(std::lround(v));
            }
        }
        void run()
        {
            for (std::vector<double>* a : {&fftRe, &fftIm, &spectrRe, &spectrIm, &spectrum})
                a->assign(static_cast<size_t>(frames) + 1, 0.0);
            double lineStep = 0;
            int32_t lineCount = 0, spectrMax = 0;
            AccountSpectrFull(fftRe.data(), fftIm.data(), spectrRe.data(), spectrIm.data(), spectrum.data(), 0, 0, 1,
                              frames, kBlock, frames, samples.data(), kChannel, zero.data(), type.data(), -1, kBlock,
                              &lineStep, kRate, &lineCount, &spectrMax, sens.data(), 0, nullptr, -1);
            AccountVolumeField(kChannel, sens.data(), gain.data(), type.data(), 1, frames, 0, 0, samples.data(),
                               window.data(), turns.data(), frames, fftRe.data(), fftIm.data(), spectrRe.data(),
                               spectrIm.data(), lineStep, lineCount, 0.0, kBlock, 0, nullptr);
        }
    };
    const std::vector<int32_t> lengths = {4096, 16384, 8192, 65536, 32768, 4096, 16384, 65536};
    std::vector<std::array<int32_t, 4>> expected;
    for (int32_t n : lengths) {
        Analysis a(n);
        a.run();
        ASSERT_NE(a.window[2], 0) << "n = " << n;  // the 1-30 Hz band carries the 12 Hz line
        expected.push_back(a.window);
    }
    for (int round = 0; round < 10; ++round) {
        std::vector<std::unique_ptr<Analysis>> jobs;
        for (int32_t n : lengths) jobs.push_back(std::make_unique<Analysis>(n));
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (auto& job : jobs) {
            threads.emplace_back([&ready, j = job.get(), count = static_cast<int>(jobs.size())] {
                ready.fetch_add(1);
                while (ready.load() < count) {
                }
                for (int k = 0; k < 3; ++k) j->run();
            });
        }
        for (std::thread& t : threads) t.join();
        for (size_t i = 0; i < jobs.size(); ++i)
            EXPECT_EQ(jobs[i]->window, expected[i]) << "round " << round << ", n = " << lengths[i];
    }
}

// The band levels from the running results on several threads at once, one channel type each,
// with the displacement channels' bands computed meanwhile: between rounds the store scrolls and
// the library is told; within a round each thread's levels equal the full pass over the store.
TEST(AnalysisThreads, BandLevelsFromTheRunningResultsOnSeveralThreadsEqualTheFullPass)
{
    constexpr int32_t kFrames = 65536;
    constexpr int32_t kRate = 2000;
    constexpr int32_t kBlock = 8192;
    std::vector<int16_t> store(static_cast<size_t>(kFrames) * 32);
    int64_t next = 0;  // the stream's next frame
    auto produce = [&](int32_t index) {
        const double t = static_cast<double>(next) / kRate;
        for (int slot = 0; slot < 4; ++slot)
            store[static_cast<size_t>(index) * 32 + static_cast<size_t>(slot)] = static_cast<int16_t>(std::lround(
                (700 + 100 * slot) * std::sin(2 * M_PI * (0.9 + slot) * t) + 200 * std::sin(2 * M_PI * 40 * t) +
                static_cast<double>((next * 7919 + slot) % 31)));
        ++next;
    };
    for (int32_t i = 0; i < kFrames; ++i) produce(i);
    LiveFramesChanged(store.data(), kFrames, -1, 1, kFrames, 0);

    struct Job {
        explicit Job(int32_t c) : channel(c) {}
        int32_t channel;  // channel c has type types[c - 1]
        std::array<int32_t, 4> window{}, turns{};
        std::vector<double> fftRe, fftIm, spectrRe, spectrIm, spectrum;
    };
    std::array<int32_t, 32> types{}, gain{}, zero{};
    types.fill(5);
    types[0] = 0;
    types[1] = 1;
    types[2] = 14;
    types[3] = 15;
    std::array<float, 32> sens{};
    sens.fill(0.5f);
    std::vector<int32_t> pulses;
    for (int32_t p = 1500; p < kFrames; p += 2345) pulses.push_back(p);
    auto levels = [&](Job& j, bool live) {
        for (std::vector<double>* a : {&j.fftRe, &j.fftIm, &j.spectrRe, &j.spectrIm, &j.spectrum})
            a->assign(static_cast<size_t>(kFrames), 0.0);
        j.window.fill(-1);
        j.turns.fill(-1);
        double lineStep = 0;
        int32_t lineCount = 0, spectrMax = 0;
        std::array<int32_t, 32> z = zero;
        const auto count = static_cast<int32_t>(pulses.size());
        AccountSpectrFull(j.fftRe.data(), j.fftIm.data(), j.spectrRe.data(), j.spectrIm.data(), j.spectrum.data(), 0,
                          0, 1, kFrames, kFrames, kFrames, store.data(), j.channel, z.data(), types.data(), -1, kBlock,
                          &lineStep, kRate, &lineCount, &spectrMax, sens.data(), count, pulses.data(), -1);
        auto field = live ? LiveAccountVolumeField : AccountVolumeField;
        field(j.channel, sens.data(), gain.data(), types.data(), 1, kFrames, 0, 0, store.data(), j.window.data(),
              j.turns.data(), kFrames, j.fftRe.data(), j.fftIm.data(), j.spectrRe.data(), j.spectrIm.data(), lineStep,
              lineCount, 0.0, kBlock, count, pulses.data());
    };
    for (int round = 0; round < 4; ++round) {
        std::vector<Job> expected, jobs;
        for (int32_t channel = 1; channel <= 4; ++channel)
            for (int copy = 0; copy < 2; ++copy) {
                expected.emplace_back(channel);
                levels(expected.back(), false);
                jobs.emplace_back(channel);
            }
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (Job& job : jobs)
            threads.emplace_back([&, j = &job] {
                ready.fetch_add(1);
                while (ready.load() < static_cast<int>(jobs.size())) {
                }
                levels(*j, true);
            });
        for (std::thread& t : threads) t.join();
        ASSERT_GT(expected[0].window[1], 0) << "no runout level to compare";
        ASSERT_GT(expected[2].turns[1], 0) << "no displacement band over revolutions to compare";
        for (size_t i = 0; i < jobs.size(); ++i) {
            EXPECT_EQ(jobs[i].window, expected[i].window) << "round " << round << ", channel " << jobs[i].channel;
            EXPECT_EQ(jobs[i].turns, expected[i].turns) << "round " << round << ", channel " << jobs[i].channel;
        }
        // The store scrolls by a part of a block and takes new frames.
        constexpr int32_t kShift = 3001;
        std::memmove(store.data(), store.data() + static_cast<size_t>(kShift) * 32,
                     static_cast<size_t>(kFrames - kShift) * 32 * sizeof(int16_t));
        for (int32_t i = kFrames - kShift; i < kFrames; ++i) produce(i);
        LiveFramesChanged(store.data(), kFrames, kShift, kFrames - kShift + 1, kFrames, 0);
    }
    LiveFramesChanged(nullptr, 0, 0, 0, 0, 0);
}

// Filters of blocks of any length on several threads at once, each on a store of its own with
// a length and filter values of its own: each gives what it gives alone (the kernels and work
// space of one call are its own).
TEST(FilterThreads, AnyLengthFiltersAtOnceEqualThoseRunInTurn)
{
    struct Job {
        int32_t frames;
        float lowPass;
        dsptest::Frames store;
        std::vector<int16_t> alone;
    };
    std::vector<Job> jobs;
    for (const auto& [frames, lowPass] : {std::pair{1000, 40.0f}, {1200, 100.0f}, {999, 250.0f}, {3001, 60.0f}})
        jobs.push_back({frames, lowPass, dsptest::Frames(frames), {}});
    auto filter = [](Job& job) {
        std::array<int32_t, 32> on{};
        std::array<float, 32 * 4> values{};
        values.fill(-1.0f);
        for (int c = 0; c < 3; ++c) {
            on[static_cast<std::size_t>(c)] = 1;
            values[static_cast<std::size_t>(c) * 4 + 1] = job.lowPass;
        }
        std::vector<double> re(static_cast<std::size_t>(job.frames)), im(re.size());
        AccountFilter(on.data(), values.data(), re.data(), im.data(), job.store.data.data(), job.frames, 1000,
                      job.frames);
    };
    for (Job& job : jobs) {
        for (int c = 1; c <= 3; ++c) {
            dsptest::addSine(job.store, c, 1000, 30.5 * c, 100);
            dsptest::addSine(job.store, c, 400, job.frames / 3.3);
        }
        dsptest::Frames original = job.store;
        filter(job);
        job.alone = job.store.data;
        job.store = original;
    }
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (Job& job : jobs)
        threads.emplace_back([&ready, &job, &filter, count = static_cast<int>(jobs.size())] {
            ready.fetch_add(1);
            while (ready.load() < count) {
            }
            filter(job);
        });
    for (std::thread& t : threads)
        t.join();
    for (const Job& job : jobs)
        EXPECT_EQ(job.store.data, job.alone) << job.frames << " frames";
}
