// A long pass over a large array split into parts that run on a few cores while the caller waits:
// part 0 on the calling thread, the others on helper threads started for the call.
#pragma once

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace modMain {

// How many cores a split pass uses at most: a few, whatever the machine has, so that a pass
// leaves the others to the rest of the system.
inline int workPartsMax()
{
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

// Runs part(0) .. part(parts - 1) and returns when all have ended. A helper thread that cannot be
// had leaves its part to the calling thread. A part of the calling thread that throws is passed
// on only after the helpers have ended.
template <class Part>
void runWorkParts(int parts, const Part& part)
{
    std::vector<std::thread> helpers;
    struct JoinAll {
        std::vector<std::thread>& threads;
        ~JoinAll()
        {
            for (std::thread& t : threads)
                if (t.joinable()) t.join();
        }
    } joinAll{helpers};
    helpers.reserve(static_cast<std::size_t>(std::max(parts - 1, 0)));
    for (int i = 1; i < parts; ++i) {
        try {
            helpers.emplace_back([&part, i] { part(i); });
        } catch (const std::system_error&) {
            part(i);
        }
    }
    if (parts > 0) part(0);
}

}  // namespace modMain
