// Streaming acquisition into memory for live viewing: StartPotok connects to the module and
// starts the worker thread, which reads block by block with two overlapped requests and keeps
// the newest frames in a ring buffer; CopySignalData hands the buffer out calibrated, oldest
// frame first; StopPotok ends it all.
//
// The thread and the exports share the ring buffer and its counters under one mutex; the stop
// flag, the ended flag and the thread's code are atomic. Buffers are allocated before the
// thread starts and freed after it has been joined.
//
// A copy holds the mutex only while it takes the raw frames appended since its previous copy
// and calibrates them after releasing it, so the thread never waits for a whole buffer to be
// calibrated. CopySignalData keeps a calibrated mirror of the ring on the exports' side and
// writes the caller's whole array from it, oldest frame first; CopySignalRing writes the new
// frames straight into the caller's own ring, where they stand at the same places as in the
// library's, and tells where the oldest frame is.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Calibration.h"
#include "ModuleConnection.h"
#include "Quandrell.h"
#include "ReadRequests.h"
#include "Worker.h"
#include "dsp/SplitWork.h"

using namespace acquisition;

namespace {

constexpr int kMaxBufferFrames = 1048576;  // frames of the program's sample store

struct Stream {
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    // At exit a stream that still runs is stopped before its buffers go.
    ~Stream()
    {
        if (worker.running()) worker.stopAndJoin();
    }

    // Set up by StartPotok before the thread starts; read-only while it runs.
    ModuleConnection connection;
    LusbAdcParameters parameters{};
    std::array<int32_t, 32> channelOn{};
    std::array<int32_t, 32> channelGain{};
    int channelCount = 0;
    int bufferFrames = 0;
    int blockFrames = 0;
    std::vector<int16_t> readBuffer;
    CalibrationTables calibration;
    Worker worker;

    // Guarded by `mutex`. Frame number n of the stream (from 0) sits at ring frame
    // n mod bufferFrames; until the buffer has filled, the ring's start is frame 0.
    std::mutex mutex;
    std::vector<int16_t> ring;       // bufferFrames x channelCount raw codes, frame-major (those
                                     // past the fill position are never read)
    std::vector<int16_t> fillCodes;  // what the frames not yet written show: the first block's means
    uint64_t appended = 0;           // frames appended since the start
    uint32_t fillEpoch = 0;          // changes when fillCodes are set: a copy then paints them anew
    int filledFrames = 0;
    uint32_t scrolledFrames = 0;
    bool firstBlock = true;

    // The copy side, touched only by the thread that calls the exports. Each kind of copy
    // keeps how far it has taken the stream: CopySignalData a calibrated mirror of the ring,
    // frame for frame, from which it writes the caller's whole array; the ring copy the
    // caller's own ring, which it brings up to date with the new frames only.
    struct Taken {
        std::vector<int16_t> raw;   // raw frames taken under the mutex
        std::vector<int16_t> fill;  // raw fill codes taken with them
        uint64_t appended = 0;      // the stream's frames taken in all
        uint32_t epoch = 0;
        bool valid = false;
    };
    // What one take brought: the stream frames from..newest-1 in `raw` (after the fill codes
    // over the whole ring when `refill`), and the counts of that moment.
    struct Take {
        uint64_t from = 0;
        uint64_t newest = 0;
        int filled = 0;
        uint32_t scrolled = 0;
        bool refill = false;
    };
    struct Mirror {
        Taken taken;
        std::vector<int16_t> calibrated;  // bufferFrames x channelCount, allocated at the first copy
    } mirror;
    struct RingCopy {
        Taken taken;
        const int16_t* target = nullptr;  // the ring written by the previous copy
    } ringCopy;

    // The enabled channels: slot and calibration table of each position in a stream frame.
    struct Positions {
        int count = 0;
        int slots[32] = {};
        const int16_t* tables[32] = {};
        void calibrate(const int16_t* src, int16_t* dst) const
        {
            for (int p = 0; p < count; ++p) dst[p] = tables[p][src[p] + 32768];
        }
    };
    Positions positions() const;

    void appendBlock(const int16_t* block);
    void counts(Take& got);
    bool take(Taken& t, bool whole, Take& got);
    void keepSmall(Taken& t) const;
    void copyOut(int16_t* frames, int32_t* filled, int32_t* scrolled);
    int32_t copyRing(int16_t* target, int32_t targetFrames, bool whole, int32_t* filled, int32_t* scrolled,
                     int32_t* origin);
    void run();
    void release();
};

// Frames from..to-1 of `frames` (32 codes each) all set to `row`. Nothing reads them again soon
// (they stand for frames not yet received), so the stores go past the caches where they can.
void paintFrames(int16_t* frames, int64_t from, int64_t to, const int16_t (&row)[32])
{
#if defined(__SSE2__)
    if (reinterpret_cast<std::uintptr_t>(frames) % 16 == 0) {
        __m128i v[4];
        for (int k = 0; k < 4; ++k) v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 8 * k));
        for (int64_t f = from; f < to; ++f) {
            auto* out = reinterpret_cast<__m128i*>(frames + f * 32);
            for (int k = 0; k < 4; ++k) _mm_stream_si128(out + k, v[k]);
        }
        _mm_sfence();  // the streamed stores are seen before the copy returns
        return;
    }
#endif
    for (int64_t f = from; f < to; ++f) std::copy(row, row + 32, frames + f * 32);
}

Stream& stream()
{
    static Stream s;
    return s;
}

void Stream::appendBlock(const int16_t* block)
{
    const size_t cc = static_cast<size_t>(channelCount);
    if (firstBlock) {
        // Until the buffer has filled, the frames beyond the fill position show each
        // channel's mean over the first block. They are not written here: a copy takes only
        // the frames written and paints these codes in all others, so the buffer (64 MB at
        // full size) is not walked while the copies wait for the mutex.
        fillCodes = slotMeans(block, static_cast<size_t>(blockFrames), cc);
        ++fillEpoch;
        firstBlock = false;
    }
    // The block goes to the frames after the newest one; once the buffer is full it replaces
    // the oldest frames and the ring's start moves past them.
    const int at = static_cast<int>(appended % static_cast<uint64_t>(bufferFrames));
    const int first = std::min(blockFrames, bufferFrames - at);
    std::copy(block, block + first * cc, ring.begin() + at * cc);
    std::copy(block + first * cc, block + blockFrames * cc, ring.begin());
    appended += static_cast<uint64_t>(blockFrames);
    filledFrames = static_cast<int>(std::min<uint64_t>(appended, static_cast<uint64_t>(bufferFrames)));
    scrolledFrames = static_cast<uint32_t>(appended - static_cast<uint64_t>(filledFrames));
}

// The counts of this moment, nothing taken.
void Stream::counts(Take& got)
{
    std::lock_guard<std::mutex> lock(mutex);
    got.filled = filledFrames;
    got.scrolled = scrolledFrames;
    got.newest = appended;
}

// Takes, under the mutex, the raw frames written since the copy's previous take (all of them,
// after the fill codes, on its first take, after a new fill or when `whole`). False, with the
// counts only, when there is no buffer.
bool Stream::take(Taken& t, bool whole, Take& got)
{
    const size_t cc = static_cast<size_t>(channelCount);
    const uint64_t bufferSize = static_cast<uint64_t>(bufferFrames);
    std::lock_guard<std::mutex> lock(mutex);
    got.filled = filledFrames;
    got.scrolled = scrolledFrames;
    if (ring.empty()) return false;
    got.newest = appended;
    got.refill = whole || !t.valid || t.epoch != fillEpoch;
    got.from = got.refill ? 0 : t.appended;
    if (got.refill) {
        t.fill = fillCodes;
        t.fill.resize(cc, 0);  // zeros before the first block, as the ring holds
    }
    // Frames written since the previous take; more than a buffer's worth is the whole ring.
    got.from = std::max(got.from, got.newest > bufferSize ? got.newest - bufferSize : 0);
    const size_t count = static_cast<size_t>(got.newest - got.from);
    t.raw.resize(count * cc);
    const size_t at = static_cast<size_t>(got.from % bufferSize);
    const size_t head = std::min(count, static_cast<size_t>(bufferSize) - at);
    std::copy(ring.begin() + at * cc, ring.begin() + (at + head) * cc, t.raw.begin());
    std::copy(ring.begin(), ring.begin() + (count - head) * cc, t.raw.begin() + head * cc);
    t.epoch = fillEpoch;
    t.appended = got.newest;
    t.valid = true;
    return true;
}

// A take after a long pause held the whole ring; that much is not kept between copies.
void Stream::keepSmall(Taken& t) const
{
    if (t.raw.size() > 4 * static_cast<size_t>(blockFrames) * static_cast<size_t>(channelCount))
        std::vector<int16_t>().swap(t.raw);
}

Stream::Positions Stream::positions() const
{
    Positions p;
    for (int k = 0; k < 32 && p.count < channelCount; ++k) {
        if (channelOn[k] != 1) continue;
        p.slots[p.count] = k;
        p.tables[p.count] = calibration.range(channelGain[k]);
        ++p.count;
    }
    return p;
}

void Stream::copyOut(int16_t* frames, int32_t* filled, int32_t* scrolled)
{
    const size_t cc = static_cast<size_t>(channelCount);
    const size_t bufferSize = static_cast<size_t>(bufferFrames);
    if (frames && !ring.empty() && mirror.calibrated.size() != bufferSize * cc) {
        // The mirror is made by the first copy that needs it.
        mirror = Mirror{};
        try {
            mirror.calibrated.assign(bufferSize * cc, 0);
        } catch (const std::bad_alloc&) {
            mirror = Mirror{};
            frames = nullptr;  // the counts only
        }
    }
    Take got;
    const bool taken = frames ? take(mirror.taken, false, got) : (counts(got), false);
    if (filled) *filled = got.filled;
    if (scrolled) *scrolled = static_cast<int32_t>(got.scrolled);
    if (!taken) return;

    const Positions pos = positions();
    std::vector<int16_t>& m = mirror.calibrated;
    if (got.refill) {
        int16_t row[32] = {};
        pos.calibrate(mirror.taken.fill.data(), row);
        for (size_t f = 0; f < bufferSize; ++f) std::copy(row, row + cc, m.begin() + f * cc);
    }
    const int16_t* src = mirror.taken.raw.data();
    for (uint64_t n = got.from; n < got.newest; ++n, src += cc) pos.calibrate(src, m.data() + (n % bufferSize) * cc);
    keepSmall(mirror.taken);

    // The frames oldest first: the ring's start is frame 0 until the buffer has filled.
    const size_t start = got.filled < bufferFrames ? 0 : static_cast<size_t>(got.newest % bufferSize);
    const size_t tail = bufferSize - start;
    auto copyFrames = [&](size_t fromPhysical, size_t count, int16_t* out) {
        const int16_t* in = m.data() + fromPhysical * cc;
        if (pos.count == 32) {  // every slot on: the mirror's frames are the caller's frames
            std::copy(in, in + count * 32, out);
            return;
        }
        for (size_t f = 0; f < count; ++f, in += cc, out += 32)
            for (int p = 0; p < pos.count; ++p) out[pos.slots[p]] = in[p];
    };
    copyFrames(start, tail, frames);
    copyFrames(0, start, frames + tail * 32);
}

int32_t Stream::copyRing(int16_t* target, int32_t targetFrames, bool whole, int32_t* filled, int32_t* scrolled,
                         int32_t* origin)
{
    Take got;
    bool taken = false;
    if (!target) {
        counts(got);
    } else {
        if (targetFrames != bufferFrames) return QuandrellStatusSignalBuffer;
        // Another ring than the previous copy's, or one its owner changed, is written whole.
        taken = take(ringCopy.taken, whole || target != ringCopy.target, got);
    }
    if (filled) *filled = got.filled;
    if (scrolled) *scrolled = static_cast<int32_t>(got.scrolled);
    const uint64_t bufferSize = static_cast<uint64_t>(std::max(bufferFrames, 1));
    if (origin) *origin = got.filled < bufferFrames ? 0 : static_cast<int32_t>(got.newest % bufferSize);
    if (!taken) return QuandrellStatusOk;
    ringCopy.target = target;
    // A stream copied into a ring needs no mirror of its own.
    if (!mirror.calibrated.empty()) mirror = Mirror{};

    const size_t cc = static_cast<size_t>(channelCount);
    const Positions pos = positions();
    auto put = [&](const int16_t* calibrated, int16_t* out) {
        if (pos.count == 32) {
            std::copy(calibrated, calibrated + 32, out);
            return;
        }
        for (int p = 0; p < pos.count; ++p) out[pos.slots[p]] = calibrated[p];
    };
    int16_t row[32] = {};
    if (got.refill) {
        pos.calibrate(ringCopy.taken.fill.data(), row);
        // The whole ring (64 MB at full size), shared among a few cores.
        const auto frames = static_cast<int64_t>(bufferSize);
        dsp::runSplit(frames, dsp::splitParts(frames, 65536), [&](int64_t from, int64_t to) {
            if (pos.count == 32) return paintFrames(target, from, to, row);
            for (int64_t f = from; f < to; ++f) put(row, target + f * 32);
        });
    }
    const int16_t* src = ringCopy.taken.raw.data();
    for (uint64_t n = got.from; n < got.newest; ++n, src += cc) {
        pos.calibrate(src, row);
        put(row, target + (n % bufferSize) * 32);
    }
    keepSmall(ringCopy.taken);
    return QuandrellStatusOk;
}

void Stream::run()
{
    ILE140& module = connection.module();
    const uint32_t words = static_cast<uint32_t>(blockFrames * channelCount);
    // The request holds blockFrames x channelCount words: its time-out counts them all.
    ReadRequests requests(module, connection.handle(), readBuffer.data(), words,
                          requestTimeoutMs(words, parameters.AdcRate));
    int code = requests.start();
    if (code == 1 || code == 2) return worker.leave(code);
    for (int current = 0; code == 0; current = 1 - current) {
        if (!requests.place(1 - current)) {
            code = 2;
            break;
        }
        const WaitResult r = requests.wait(current, &worker.stop);
        if (r == WaitResult::Stopped) {
            code = 5;
            break;
        }
        if (r == WaitResult::Failed) {
            code = 3;
            break;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            appendBlock(requests.block(current));
        }
        if (worker.stop) code = 5;
    }
    worker.leave(requests.finish(code));
}

void Stream::release()
{
    std::vector<int16_t>().swap(readBuffer);
    mirror = Mirror{};
    ringCopy = RingCopy{};
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<int16_t>().swap(ring);
}

int failStart(Stream& s, int status)
{
    status = s.connection.close(status);
    s.release();
    return status;
}

}  // namespace

extern "C" {

QUANDRELL_API int32_t StartPotok(int32_t channelCount, const int32_t* channelOn,
                                 const int32_t* /*channelType*/, const int32_t* channelGain,
                                 int32_t bufferFrames, int32_t* rate, int32_t blockFrames,
                                 int32_t inputMode, int32_t synchroAdType, int32_t synchroAdMode,
                                 int32_t synchroAdChannel, int32_t synchroAdPorog, char* serial,
                                 int32_t differential) noexcept
{
    Stream& s = stream();
    // A stream that still runs holds the module: the device would refuse a second opening.
    if (s.worker.running()) return QuandrellStatusOpenDevice;
    if (!channelOn) return QuandrellStatusChannelOnCopy;
    if (!channelGain) return QuandrellStatusChannelGainCopy;
    if (channelCount < 1 || channelCount > 32 || !rate || *rate <= 0) return QuandrellStatusSetAdcPars;
    if (!rangesValid(channelOn, channelGain)) return QuandrellStatusSetAdcPars;
    if (bufferFrames < 1 || bufferFrames > kMaxBufferFrames) return QuandrellStatusSignalBuffer;
    if (blockFrames < 1) return QuandrellStatusReadBuffer;

    s.worker.reset();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.filledFrames = 0;
        s.scrolledFrames = 0;
        s.appended = 0;
        s.fillCodes.clear();
        s.firstBlock = true;
    }
    s.mirror = Stream::Mirror{};
    s.ringCopy = Stream::RingCopy{};
    std::copy(channelOn, channelOn + 32, s.channelOn.begin());
    std::copy(channelGain, channelGain + 32, s.channelGain.begin());
    s.channelCount = channelCount;
    s.bufferFrames = bufferFrames;
    // A block larger than the buffer would overrun it: one block fills the buffer at most.
    s.blockFrames = std::min(blockFrames, bufferFrames);

    int status = s.connection.open(StepsAll);
    if (status != QuandrellStatusOk) return failStart(s, status);

    const double adcRate = static_cast<double>(*rate) * channelCount / 1000.0;  // kHz
    const char revision = s.connection.description().Module.Revision;
    if (revision == 'A' && adcRate > 100.0) return failStart(s, QuandrellStatusRateOver100k);
    if (revision != 'A' && adcRate > 200.0) return failStart(s, QuandrellStatusRateOver200k);
    copySerial(s.connection, serial);

    LusbAdcParameters& p = s.parameters;
    p = LusbAdcParameters{};
    setAcquisitionInputs(p, channelCount, channelOn, channelGain, differential != 0,
                         {inputMode, synchroAdType, synchroAdMode, synchroAdChannel, synchroAdPorog});
    p.AdcRate = adcRate;
    p.InterKadrDelay = 1.0 / adcRate;
    if (!s.connection.module().SET_ADC_PARS(&p)) return failStart(s, QuandrellStatusSetAdcPars);
    if (!s.connection.module().GET_ADC_PARS(&p)) return failStart(s, QuandrellStatusGetAdcPars);

    // The rate per channel that the requested ADC rate gives, to the nearest whole hertz.
    *rate = static_cast<int32_t>(std::lround(adcRate * 1000.0 / channelCount));

    try {
        s.readBuffer.assign(2 * static_cast<size_t>(s.blockFrames) * channelCount, 0);
    } catch (const std::bad_alloc&) {
        return failStart(s, QuandrellStatusReadBuffer);
    }
    try {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.ring.assign(static_cast<size_t>(bufferFrames) * channelCount, 0);
        s.calibration.build(s.connection.description().Adc);
    } catch (const std::bad_alloc&) {
        return failStart(s, QuandrellStatusSignalBuffer);
    }
    if (!s.worker.launch([&s] { s.run(); })) return failStart(s, QuandrellStatusThreadCreate);
    return QuandrellStatusOk;
}

QUANDRELL_API int32_t StopPotok(int32_t* scrolledFrames) noexcept
{
    Stream& s = stream();
    int status = QuandrellStatusOk;
    if (s.worker.running()) {
        s.worker.stopAndJoin();
        status = s.connection.close(QuandrellStatusOk);
        s.release();
    }
    if (scrolledFrames) {
        std::lock_guard<std::mutex> lock(s.mutex);
        *scrolledFrames = static_cast<int32_t>(s.scrolledFrames);
    }
    return status;
}

QUANDRELL_API int32_t CopySignalData(int16_t* frames, int32_t* filledFrames,
                                     int32_t* scrolledFrames) noexcept
{
    stream().copyOut(frames, filledFrames, scrolledFrames);
    return 0;
}

QUANDRELL_API int32_t CopySignalRing(int16_t* ring, int32_t ringFrames, int32_t whole,
                                     int32_t* filledFrames, int32_t* scrolledFrames,
                                     int32_t* originFrame) noexcept
{
    return stream().copyRing(ring, ringFrames, whole != 0, filledFrames, scrolledFrames, originFrame);
}

QUANDRELL_API int32_t PotokThreadCode(void) noexcept
{
    return stream().worker.threadCode;
}

}  // extern "C"
