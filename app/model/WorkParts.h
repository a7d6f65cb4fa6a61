// A long pass over a large array split into parts that run on a few cores while the caller waits:
// part 0 on the calling thread, the others on helper threads started for the call.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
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

// Runs chunk(0) .. chunk(chunks - 1), each once, on the calling thread and on up to `helpers`
// helper threads: each takes the next chunk left when it is free. Returns when every chunk has
// ended. On a busy machine a helper may start only after the caller has taken the last chunk:
// it then finds nothing left and ends by itself, and the caller waits for no such helper, so the
// pass never takes much longer than on the calling thread alone.
template <class Chunk>
void runWorkChunks(int helpers, std::int64_t chunks, const Chunk& chunk)
{
    // A chunk that throws would leave the others running on data the caller gives up.
    static_assert(std::is_nothrow_invocable_v<const Chunk&, std::int64_t>, "a chunk must not throw");
    struct Shared {
        const Chunk* chunk = nullptr;  // used only while a chunk is left, so while the caller waits
        std::int64_t chunks = 0;
        std::atomic<std::int64_t> next{0};
        std::mutex m;
        std::condition_variable allEnded;
        std::int64_t ended = 0;
    };
    auto shared = std::make_shared<Shared>();
    shared->chunk = &chunk;
    shared->chunks = chunks;
    const auto work = [](Shared& s) {
        for (std::int64_t i = s.next++; i < s.chunks; i = s.next++) {
            (*s.chunk)(i);
            std::lock_guard<std::mutex> lock(s.m);
            if (++s.ended == s.chunks) s.allEnded.notify_all();
        }
    };
    for (int i = 0; i < helpers && i + 1 < chunks; ++i) {
        try {
            std::thread([shared, work] { work(*shared); }).detach();
        } catch (const std::system_error&) {
            break;  // no thread to be had: the others take its chunks
        }
    }
    work(*shared);
    std::unique_lock<std::mutex> lock(shared->m);
    shared->allEnded.wait(lock, [&] { return shared->ended == shared->chunks; });
}

}  // namespace modMain
