// Shared helpers of the acquisition tests: a fresh simulated module, channel sets, and bounded
// waits for the worker threads.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "E140Simulator.h"
#include "Quandrell.h"

namespace acqtest {

// Configures the simulated module; the test fails on a bad scenario.
void configure(const std::string& scenario);

struct Channels {
    std::array<int32_t, 32> on{};
    std::array<int32_t, 32> type{};
    std::array<int32_t, 32> gain{};
    int count = 0;
    std::vector<int> enabled;  // channel indices 0..31, ascending

    // Switches on the given channel indices with the given input ranges (range 0 if none).
    static Channels of(std::vector<int> indices, std::vector<int> ranges = {});
    static Channels first(int n);
    // The enabled channel indices as a comma list, for the record reader.
    std::string list() const;
};

// The frame array of the program's sample store for `frames` frames, every code `fill`.
std::vector<int16_t> frameArray(size_t frames, int16_t fill = 0);

// The ramp scenario's code of channel index `channel` at frame `frame`.
int16_t ramp(int channel, uint64_t frame);

// Polls `done` until it holds or `within` of real time passed: a guard against a hang only (five
// minutes unless told), long enough for a machine that is busy with other work. Never sleeps.
template <typename Predicate>
bool eventually(Predicate done, std::chrono::seconds within = std::chrono::minutes(5))
{
    const auto limit = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::yield();
    }
    return true;
}

// Lets the virtual clock produce `words` words and waits until the worker thread has used
// them and waits for more.
void feed(uint64_t words);

// Starts a stream with the usual synchronisation arguments (none).
int32_t startStream(const Channels& c, int32_t bufferFrames, int32_t* rate, int32_t blockFrames,
                    char* serial = nullptr, int32_t differential = 0);

// Stops a stream without waiting for the wall clock: the module's clock turns instant first.
int32_t stopStream(int32_t* scrolled = nullptr);

// Path of the system's Python 3 with numpy, or "" when there is none.
const std::string& pythonWithNumpy();

// Runs the record reader script with the given arguments; its exit code (0 = all checks held).
int runReader(const std::string& arguments);

}  // namespace acqtest
