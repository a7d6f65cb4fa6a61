#include "ReadRequests.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace acquisition {

namespace {
// How long one look at a request may block; a stop flag is seen within this time.
constexpr uint32_t kWaitSliceMs = 20;
// Extra real time granted to a module beyond a request's own time-out.
constexpr auto kUnansweredMargin = std::chrono::seconds(10);
// Words of an earlier conversion that a start discards at the most before it gives up.
constexpr uint64_t kMostDiscardedWords = uint64_t{1} << 24;
}  // namespace

ReadRequests::ReadRequests(ILE140& module, LusbHandle handle, int16_t* buffer, uint32_t words,
                           uint32_t timeoutMs)
    : module_(module), handle_(handle)
{
    for (int i = 0; i < 2; ++i)
        requests_[i] = LusbReadRequest{buffer + static_cast<size_t>(i) * words, words, 0, &overlapped_[i], timeoutMs};
}

int ReadRequests::start()
{
    if (!module_.STOP_ADC()) return 1;
    const int drained = discardHeldWords();
    if (drained != 0) return drained;
    if (!place(0)) return 2;
    if (!module_.START_ADC()) return 6;
    return 0;
}

int ReadRequests::discardHeldWords()
{
    // Request 0, placed and cancelled while the converter stands, takes whatever the module still
    // holds of an earlier conversion; those words are thrown away. A request that came back full
    // may have left more behind, so it is placed again. A module that keeps delivering after
    // its stop is given up as a stop that failed.
    const uint64_t rounds = 1 + kMostDiscardedWords / words();
    for (uint64_t round = 0; round < rounds; ++round) {
        if (!place(0)) return 2;
        if (!LusbCancelIo(handle_)) return 7;
        if (wait(0) != WaitResult::Done) return 0;
    }
    return 1;
}

int ReadRequests::finish(int code)
{
    const bool replaceable = code == 0 || code == 5;
    if (!module_.STOP_ADC() && replaceable) code = 1;
    if (!LusbCancelIo(handle_) && replaceable && code != 1) code = 7;
    return code;
}

bool ReadRequests::place(int i)
{
    overlapped_[i] = LusbOverlapped{};
    requests_[i].NumberOfWordsPassed = 0;
    return module_.ReadData(&requests_[i]);
}

WaitResult ReadRequests::wait(int i, const std::atomic<bool>* stop)
{
    const auto giveUp = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(requests_[i].TimeOut) + kUnansweredMargin;
    for (;;) {
        uint32_t passed = 0;
        const int state = LusbGetOverlappedResult(handle_, &overlapped_[i], &passed, kWaitSliceMs);
        if (state == LUSB_IO_DONE)
            return passed == requests_[i].NumberOfWordsToPass ? WaitResult::Done : WaitResult::Failed;
        if (state == LUSB_IO_FAILED) return WaitResult::Failed;
        if (stop && stop->load()) return WaitResult::Stopped;
        if (std::chrono::steady_clock::now() > giveUp) return WaitResult::Failed;
    }
}

std::vector<int16_t> slotMeans(const int16_t* block, size_t frames, size_t channels)
{
    std::vector<int16_t> means(channels, 0);
    for (size_t slot = 0; frames > 0 && slot < channels; ++slot) {
        int64_t sum = 0;
        for (size_t f = 0; f < frames; ++f) sum += block[f * channels + slot];
        means[slot] = static_cast<int16_t>(sum / static_cast<int64_t>(frames));
    }
    return means;
}

uint32_t requestTimeoutMs(double words, double adcRateKHz)
{
    const double ms = adcRateKHz > 0.0 ? words / adcRateKHz + 1000.0 : 1000.0;
    return static_cast<uint32_t>(std::min(ms, 4.0e9));
}

}  // namespace acquisition
