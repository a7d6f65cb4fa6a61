/*
 * Drives the simulated module and the library's stream exports for the acquisition tests, and runs
 * the Python reader that checks record files. A test first configures a scenario, which requires
 * that no module is still open, then starts a stream, feeds words on the virtual clock and stops
 * it. The channel set built here supplies the arrays for the start call and the channel list for
 * the reader. The ramp formula lets a test compute the code expected at a given channel and frame.
 */
#include "AcquisitionTest.h"

#include <sys/wait.h>

#include <cstdlib>

namespace acqtest {

void configure(const std::string& scenario)
{
    ASSERT_EQ(E140SimOpenInstances(), 0) << "a previous step left the module open";
    ASSERT_EQ(E140SimConfigure(scenario.c_str()), 1) << E140SimLastError();
}

Channels Channels::of(std::vector<int> indices, std::vector<int> ranges)
{
    Channels c;
    for (size_t i = 0; i < indices.size(); ++i) {
        c.on[indices[i]] = 1;
        c.gain[indices[i]] = i < ranges.size() ? ranges[i] : 0;
    }
    // Scanning the switches instead of copying the argument puts the indices in ascending order
    // and counts a repeated index once.
    for (int k = 0; k < 32; ++k)
        if (c.on[k] == 1) c.enabled.push_back(k);
    c.count = static_cast<int>(c.enabled.size());
    return c;
}

Channels Channels::first(int n)
{
    std::vector<int> indices;
    for (int k = 0; k < n; ++k) indices.push_back(k);
    return of(indices);
}

std::string Channels::list() const
{
    std::string s;
    for (int k : enabled) s += (s.empty() ? "" : ",") + std::to_string(k);
    return s;
}

std::vector<int16_t> frameArray(size_t frames, int16_t fill)
{
    return std::vector<int16_t>(frames * 32, fill);
}

int16_t ramp(int channel, uint64_t frame)
{
    // The ramp repeats after 16384 frames, and neighbouring channels are 512 codes apart, so the
    // 32 channels differ in every frame. Channel 3 at frame 0 gives 1536 - 8192 = -6656.
    return static_cast<int16_t>(static_cast<int>((frame + 512u * static_cast<unsigned>(channel)) % 16384u) - 8192);
}

void feed(uint64_t words)
{
    E140SimAdvanceWords(words);
    ASSERT_EQ(E140SimWaitBlocked(300000), 1) << "the worker did not come back for more words";
}

int32_t startStream(const Channels& c, int32_t bufferFrames, int32_t* rate, int32_t blockFrames,
                    char* serial, int32_t differential)
{
    char ignored[16];
    return StartPotok(c.count, c.on.data(), c.type.data(), c.gain.data(), bufferFrames, rate,
                      blockFrames, 0, 0, 0, 0, 0, serial ? serial : ignored, differential);
}

int32_t stopStream(int32_t* scrolled)
{
    E140SimSetClock(E140ClockInstant);
    int32_t ignored = 0;
    return StopPotok(scrolled ? scrolled : &ignored);
}

const std::string& pythonWithNumpy()
{
    // The probe starts a process, so it runs once and its result is kept for later calls.
    static const std::string path = [] {
        const std::string python = QUANDRELL_PYTHON3;
        if (python.empty()) return std::string();
        const std::string check = "'" + python + "' -c 'import numpy' >/dev/null 2>&1";
        return std::system(check.c_str()) == 0 ? python : std::string();
    }();
    return path;
}

int runReader(const std::string& arguments)
{
    const std::string command =
        "'" + pythonWithNumpy() + "' '" + std::string(QUANDRELL_RECORD_READER) + "' " + arguments;
    const int status = std::system(command.c_str());
    // A reader ended by a signal has no exit code; -1 keeps that apart from success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace acqtest
