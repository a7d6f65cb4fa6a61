// The two overlapped read requests with which a worker thread keeps one read always
// outstanding while it handles the other's block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Lusbapi.h"

namespace acquisition {

enum class WaitResult { Done, Failed, Stopped };

class ReadRequests {
public:
    // Two requests of `words` words on the halves of `buffer` (2 x words), each with the
    // given time-out.
    ReadRequests(ILE140& module, LusbHandle handle, int16_t* buffer, uint32_t words, uint32_t timeoutMs);

    // Starts the conversion: STOP_ADC, the words the module still holds from an earlier
    // conversion discarded, request 0 placed, START_ADC. The first block thus begins with the
    // first frame of this conversion. Returns 0, or the thread code of the step that failed:
    // 1 (STOP_ADC, or a module that does not stop delivering) and 2 (request refused) leave at
    // once, 6 (START_ADC) and 7 (CancelIo) still go through finish().
    int start();

    // Ends the conversion: STOP_ADC (code 1) and CancelIo (code 7). These codes replace only
    // 0 and 5 (a stop on request); an earlier failure keeps its own code. Returns the code.
    int finish(int code);

    // Places request i; false when the module refuses it.
    bool place(int i);

    // Waits for request i. Every wait is bounded: the module fails a request at its time-out,
    // and a module that never answers is given up after the time-out plus a margin. With a
    // stop flag the wait also ends as soon as the flag is set.
    WaitResult wait(int i, const std::atomic<bool>* stop = nullptr);

    const int16_t* block(int i) const { return requests_[i].Buffer; }
    uint32_t words() const { return requests_[0].NumberOfWordsToPass; }

private:
    // Drains what the module holds while the converter stands: 0, or the thread code 1, 2 or 7.
    int discardHeldWords();

    ILE140& module_;
    LusbHandle handle_;
    LusbOverlapped overlapped_[2] = {};
    LusbReadRequest requests_[2] = {};
};

// Each slot's mean over the first `frames` frames of a block of `channels`-code frames,
// truncated toward zero.
std::vector<int16_t> slotMeans(const int16_t* block, size_t frames, size_t channels);

// Time-out of a request of `words` words at `adcRateKHz` (all channels): the time the module
// needs for them plus one second.
uint32_t requestTimeoutMs(double words, double adcRateKHz);

}  // namespace acquisition
