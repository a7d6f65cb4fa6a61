// The one door to the ADC module for the library's one-shot reads (the channel means of the
// runout calibration, the peak-to-peak of the vibration sensor check).
//
// Such a read opens the module, acquires for seconds and releases it again within the call, so
// it must never overlap an acquisition or another module call. The gate runs the blocking call
// on a worker thread while a modal wait window without a Cancel covers the program: the
// windows keep painting, the user can start nothing else, and the read cannot be abandoned
// half-way. Its mutex serialises every module call of the program: a call made on the window
// thread meanwhile (a timer's) takes `Hold` and waits for the read to end first.
//
// The job runs on the worker thread: it may only call the library and write into buffers of
// its own (never the global state); the caller copies its results afterwards.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace modMain {

struct AppContext;

class ModuleGate {
public:
    // Held around any synchronous module call made on the window thread.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        std::unique_lock<std::mutex> lock_;
    };

    // True while a one-shot read holds the module.
    static bool busy();

    // Runs job (a library call returning its status) behind the modal wait showing waitText,
    // over the context's main window. Refused (nothing runs, nothing is shown) while a
    // measurement runs or another read holds the module: the result is then empty.
    static std::optional<int32_t> RunBlocking(AppContext& c, const QString& waitText,
                                              const std::function<int32_t()>& job);

    // The wait's text of the module reads.
    static QString ReadingText();
};

}  // namespace modMain
