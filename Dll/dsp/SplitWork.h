// A long pass over a large array shared among a few cores while the caller waits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace dsp {

// How many parts a pass over `items` takes: one per `itemsPerPart` items, at most four and no
// more than the machine's cores, so that the pass leaves the others to the rest of the system.
inline int64_t splitParts(int64_t items, int64_t itemsPerPart)
{
    const auto cores = static_cast<int64_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    return std::clamp<int64_t>(items / std::max<int64_t>(itemsPerPart, 1), 1, cores);
}

// Runs part(from, to) over the items 0 .. items - 1 cut into `parts` ranges [from, to): the
// first on the calling thread, the others on helper threads (a helper that cannot be had leaves
// its range to the calling thread). Returns when every range has been done.
template <class Part>
void runSplit(int64_t items, int64_t parts, const Part& part)
{
    parts = std::clamp<int64_t>(parts, 1, std::max<int64_t>(items, 1));
    auto bound = [&](int64_t i) { return items * i / parts; };
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<size_t>(parts - 1));
    for (int64_t i = 1; i < parts; ++i) {
        try {
            helpers.emplace_back([&part, from = bound(i), to = bound(i + 1)] { part(from, to); });
        } catch (const std::system_error&) {
            part(bound(i), bound(i + 1));
        }
    }
    part(bound(0), bound(1));
    for (std::thread& t : helpers) t.join();
}

}  // namespace dsp
