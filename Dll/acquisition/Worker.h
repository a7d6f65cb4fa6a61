// The hand-shake of an acquisition worker thread with the exports that start, poll and stop it:
// an atomic stop flag, ended flag and thread code.
#pragma once

#include <atomic>
#include <system_error>
#include <thread>

namespace acquisition {

class Worker {
public:
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    std::atomic<int> threadCode{0};

    bool running() const { return thread_.joinable(); }

    // Clears the flags and the code for a new start.
    void reset()
    {
        stop = false;
        ended = false;
        threadCode = 0;
    }

    // Starts `body` on a new thread; false if no thread can be created.
    template <typename Body>
    bool launch(Body body)
    {
        try {
            thread_ = std::thread(body);
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }

    // Called by the thread as it leaves.
    void leave(int code)
    {
        threadCode = code;
        ended = true;
    }

    // Sets the stop flag and waits for the thread to leave. The thread's own waits are bounded,
    // so this ends.
    void stopAndJoin()
    {
        stop = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

}  // namespace acquisition
