// Recording straight into a data file: ReadDataToFile connects to the module, takes back the
// header that the program wrote, and starts the worker thread, which appends every block of
// raw codes (a whole number of frames) to the file and keeps a wrapping preview of the newest
// frames. StopRDTF ends it;
// EndRDTF cleans up after a thread that ended by itself.
//
// The preview and its counters are exchanged under one mutex; the flags, the thread's code and
// the byte count are atomic. Buffers are allocated before the thread starts and freed after
// it has been joined. File offsets are 64-bit.
#include "Record.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <new>
#include <vector>

#include "FileIo.h"
#include "ModuleConnection.h"
#include "Quandrell.h"
#include "ReadRequests.h"
#include "Worker.h"

using namespace acquisition;

namespace {

struct Recording {
    Recording() = default;
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
    // At exit a recording that still runs is stopped as StopRDTF does: its last block is
    // written and the file closed before the buffers go.
    ~Recording() { stopAndClean(); }

    // Set up by ReadDataToFile before the thread starts; read-only while it runs.
    ModuleConnection connection;
    LusbAdcParameters parameters{};
    int channelCount = 0;
    int blockWords = 0;
    int maxBlocks = 0;
    int previewFrames = 0;
    bool clearOnWrap = false;
    std::vector<int16_t> readBuffer;
    int file = -1;
    int64_t fileEnd = 0;  // written by the thread only
    Worker worker;
    int result = 0;  // of the latest StopRDTF

    std::atomic<double> fileBytes{0.0};

    // Guarded by `mutex`.
    std::mutex mutex;
    std::vector<int16_t> preview;  // previewFrames x channelCount codes
    size_t previewFill = 0;
    int previewFramesFilled = 0;
    int32_t wrapCountA = 1;
    int32_t wrapCountB = 1;
    bool firstBlock = true;

    void previewBlock(const int16_t* block);
    bool writeBlock(const int16_t* block);
    void run();
    int stopAndClean();
    void release();
};

Recording& recording()
{
    static Recording r;
    return r;
}

void Recording::previewBlock(const int16_t* block)
{
    const size_t cc = static_cast<size_t>(channelCount);
    const size_t capacity = preview.size();
    if (firstBlock) {
        const std::vector<int16_t> means = slotMeans(block, static_cast<size_t>(blockWords) / cc, cc);
        for (size_t f = 0; f < static_cast<size_t>(previewFrames); ++f)
            std::copy(means.begin(), means.end(), preview.begin() + f * cc);
        firstBlock = false;
    }
    size_t n = static_cast<size_t>(blockWords);
    if (previewFill + n <= capacity) {
        std::copy(block, block + n, preview.begin() + previewFill);
        previewFill += n;
        previewFramesFilled = static_cast<int>(previewFill / cc);
        return;
    }
    // A wrap: the head of the block ends this sweep, the rest starts the next one. A block
    // longer than the whole preview wraps more than once.
    while (previewFill + n > capacity) {
        const size_t k = capacity - previewFill;
        std::copy(block, block + k, preview.begin() + previewFill);
        block += k;
        n -= k;
        if (clearOnWrap) std::fill(preview.begin(), preview.end(), int16_t{0});
        previewFill = 0;
        ++wrapCountA;
        ++wrapCountB;
    }
    std::copy(block, block + n, preview.begin());
    previewFill = n;
}

bool Recording::writeBlock(const int16_t* block)
{
    const size_t bytes = static_cast<size_t>(blockWords) * sizeof(int16_t);
    if (!writeAt(file, reinterpret_cast<const char*>(block), bytes, fileEnd)) {
        // A full disk took part of the block: the file is cut back to the last whole block,
        // so that it ends on a whole frame.
        [[maybe_unused]] const int cut = ftruncate(file, fileEnd);
        return false;
    }
    fileEnd += static_cast<int64_t>(bytes);
    return true;
}

void Recording::run()
{
    ILE140& module = connection.module();
    const uint32_t words = static_cast<uint32_t>(blockWords);
    ReadRequests requests(module, connection.handle(), readBuffer.data(), words,
                          requestTimeoutMs(words, parameters.AdcRate));
    int code = requests.start();
    if (code == QuandrellRecordThreadStopAdc || code == QuandrellRecordThreadReadRequest)
        return worker.leave(code);
    int current = 0;
    for (int block = 1; code == 0 && block < maxBlocks; ++block) {
        if (!requests.place(1 - current)) {
            code = QuandrellRecordThreadReadRequest;
            break;
        }
        if (requests.wait(current) != WaitResult::Done) {
            code = QuandrellRecordThreadWaitRequest;
            break;
        }
        if (!writeBlock(requests.block(current))) {
            code = QuandrellRecordThreadWriteFile;
            break;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            previewBlock(requests.block(current));
        }
        fileBytes = static_cast<double>(fileEnd);
        current = 1 - current;
        if (worker.stop) break;
    }
    if (code == 0) {
        // The request still outstanding completes the recording: every placed request that
        // delivers is written, so the file holds whole blocks only. A request that failed
        // delivers nothing and nothing of it is written.
        if (requests.wait(current) != WaitResult::Done)
            code = QuandrellRecordThreadWaitRequest;
        else if (!writeBlock(requests.block(current)))
            code = QuandrellRecordThreadWriteFile;
        else
            fileBytes = static_cast<double>(fileEnd);
    }
    worker.leave(requests.finish(code));
}

void Recording::release()
{
    std::vector<int16_t>().swap(readBuffer);
    if (file >= 0) ::close(file);
    file = -1;
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<int16_t>().swap(preview);
}

int Recording::stopAndClean()
{
    if (!worker.running()) return result;
    worker.stopAndJoin();
    const int code = worker.threadCode;
    result = connection.close(code == 0 ? QuandrellStatusOk : QuandrellStatusRecordThread + code);
    release();
    return result;
}

int failStart(Recording& r, int status)
{
    status = r.connection.close(status);
    r.release();
    return status;
}

// The header back into the file that the program wrote. The file is not truncated before the
// header is in place, so a failing write leaves the program's header as it was; the frames of
// an earlier recording behind the header are cut off afterwards.
int rewriteHeader(Recording& r, const char* path, int32_t headerBytes)
{
    std::vector<char> header;
    try {
        header.assign(static_cast<size_t>(headerBytes), 0);
    } catch (const std::bad_alloc&) {
        return QuandrellStatusHeaderBuffer;
    }
    const int in = ::open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) return QuandrellStatusOpenHeader;
    const bool headerRead = readAt(in, header.data(), header.size(), 0) == static_cast<int64_t>(header.size());
    ::close(in);
    if (!headerRead) return QuandrellStatusReadHeader;

    r.file = ::open(path, O_WRONLY | O_CLOEXEC);
    if (r.file < 0 || flock(r.file, LOCK_EX | LOCK_NB) != 0) return QuandrellStatusCreateRecordFile;
    if (!writeAt(r.file, header.data(), header.size(), 0) || ftruncate(r.file, headerBytes) != 0)
        return QuandrellStatusWriteHeader;
    posix_fadvise(r.file, 0, 0, POSIX_FADV_SEQUENTIAL);
    r.fileEnd = headerBytes;
    return QuandrellStatusOk;
}

}  // namespace

namespace acquisition {

void requestRecordStop()
{
    recording().worker.stop = true;
}

}  // namespace acquisition

extern "C" {

QUANDRELL_API int32_t ReadDataToFile(const char* path, int32_t headerBytes, int32_t blockWords,
                                     int32_t maxBlocks, double adcRate, int32_t channelCount,
                                     const int32_t* channelOn, const int32_t* /*channelType*/,
                                     const int32_t* channelGain, int32_t inputMode,
                                     int32_t synchroAdType, int32_t synchroAdMode,
                                     int32_t synchroAdChannel, int32_t synchroAdPorog,
                                     char* serial, int32_t differential, int32_t previewFrames,
                                     int32_t clearOnWrap) noexcept
{
    Recording& r = recording();
    // A recording that still runs holds the module: the device would refuse a second opening.
    if (r.worker.running()) return QuandrellStatusOpenDevice;
    if (!path) return QuandrellStatusOpenHeader;
    if (headerBytes < 0) return QuandrellStatusHeaderBuffer;
    if (blockWords < 1 || maxBlocks < 1) return QuandrellStatusReadBuffer;
    if (previewFrames < 1) return QuandrellStatusPreviewBuffer;
    if (!channelOn || !channelGain || channelCount < 1 || channelCount > 32 || !(adcRate > 0.0))
        return QuandrellStatusSetAdcPars;
    if (!rangesValid(channelOn, channelGain)) return QuandrellStatusSetAdcPars;
    // Blocks hold whole frames, so that a recording that ends after any block (by a stop or a
    // full disk) leaves whole frames only: the block size is rounded down to them.
    blockWords -= blockWords % channelCount;
    if (blockWords < 1) return QuandrellStatusReadBuffer;

    r.worker.reset();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.previewFill = 0;
        r.previewFramesFilled = 0;
        r.wrapCountA = 1;
        r.wrapCountB = 1;
        r.firstBlock = true;
    }
    r.channelCount = channelCount;
    r.blockWords = blockWords;
    r.maxBlocks = maxBlocks;
    r.previewFrames = previewFrames;
    r.clearOnWrap = clearOnWrap == 1;

    int status = r.connection.open(StepsAll);
    if (status != QuandrellStatusOk) return failStart(r, status);
    copySerial(r.connection, serial);

    LusbAdcParameters& p = r.parameters;
    if (!r.connection.module().GET_ADC_PARS(&p)) return failStart(r, QuandrellStatusGetAdcPars);
    setAcquisitionInputs(p, channelCount, channelOn, channelGain, differential != 0,
                         {inputMode, synchroAdType, synchroAdMode, synchroAdChannel, synchroAdPorog});
    p.AdcRate = adcRate;
    p.InterKadrDelay = 0.0;
    if (!r.connection.module().SET_ADC_PARS(&p)) return failStart(r, QuandrellStatusSetAdcPars);

    try {
        r.readBuffer.assign(2 * static_cast<size_t>(blockWords), 0);
    } catch (const std::bad_alloc&) {
        return failStart(r, QuandrellStatusReadBuffer);
    }
    status = rewriteHeader(r, path, headerBytes);
    if (status != QuandrellStatusOk) return failStart(r, status);
    r.fileBytes = static_cast<double>(headerBytes);

    try {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.preview.assign(static_cast<size_t>(previewFrames) * channelCount, 0);
    } catch (const std::bad_alloc&) {
        return failStart(r, QuandrellStatusPreviewBuffer);
    }
    if (!r.worker.launch([&r] { r.run(); })) return failStart(r, QuandrellStatusThreadCreate);
    return QuandrellStatusOk;
}

QUANDRELL_API int32_t StopRDTF(void) noexcept
{
    return recording().stopAndClean();
}

QUANDRELL_API int32_t EndRDTF(void) noexcept
{
    Recording& r = recording();
    if (!r.worker.ended) return 0;
    r.stopAndClean();
    return 1;
}

QUANDRELL_API double InformationFileData(void) noexcept
{
    return recording().fileBytes;
}

QUANDRELL_API int32_t CopySignalDataDllRDTF(int16_t* frames, int32_t frameCount,
                                            int32_t* wrapCountA, int32_t* wrapCountB,
                                            const int32_t* channelOn, int32_t* filledFrames) noexcept
{
    Recording& r = recording();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (wrapCountA) *wrapCountA = r.wrapCountA;
    if (wrapCountB) *wrapCountB = r.wrapCountB;
    if (filledFrames) *filledFrames = r.previewFramesFilled;
    if (!frames || !channelOn || r.preview.empty()) return 0;
    // Codes in order into the enabled slots, up to the preview's end whatever the count asked.
    size_t next = 0;
    for (int32_t j = 0; j < frameCount && next < r.preview.size(); ++j)
        for (int k = 0; k < 32 && next < r.preview.size(); ++k)
            if (channelOn[k] == 1) frames[static_cast<size_t>(j) * 32 + k] = r.preview[next++];
    return 0;
}

}  // extern "C"
