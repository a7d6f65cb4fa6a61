#include "files/SampleCopy.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <vector>

#include "files/DataFileLayout.h"
#include "files/FileRead.h"
#include "model/WorkParts.h"
#include "text/Numbers.h"

#include <csetjmp>
#include <csignal>
#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace files {
namespace {

// Frames per tile of a save: 2048 frames of 32 slots are 128 KiB of store, which stays in the
// cache while every channel's run is written.
constexpr std::int64_t TileFrames = 2048;
// Frames per tile of a read: the runs of a tile (16 KiB per channel) stay in the cache while
// they are transposed into the store.
constexpr std::int64_t ReadTileFrames = 8192;
// The smallest sample part of a record that is mapped rather than read.
constexpr std::int64_t SmallestMappedRuns = std::int64_t{1} << 20;
// The runs that the transpose hands to one core at a time (a helper thread costs tens of
// microseconds to start, a megabyte of runs a few hundred to transpose).
constexpr std::int64_t RunsPerChunk = std::int64_t{1} << 20;
alignas(16) const std::uint8_t zeroRun[2 * ReadTileFrames] = {};
constexpr std::int32_t BlockFrames = 1048576;

inline std::int16_t loadLe16(const std::uint8_t* p)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

inline void storeLe16(std::uint8_t* p, std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<std::uint8_t>(u);
    p[1] = static_cast<std::uint8_t>(u >> 8);
}

// count frames of the store from out on, slot c of frame f from src[c] + 2 x f (little-endian
// codes). Whole cache lines of frames are written around the cache: the store is
// far larger than any cache, and its lines are not read first.
void transposeTile(const std::uint8_t* const src[Channels], std::int64_t count, std::int16_t* out)
{
    std::int64_t f = 0;
#if defined(__SSE2__) && (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
    const bool lineAligned = reinterpret_cast<std::uintptr_t>(out) % 64 == 0;
    for (; lineAligned && f + 8 <= count; f += 8) {
        // Eight frames are put together in the first-level cache, then written as whole lines.
        alignas(64) std::int16_t block[8 * Channels];
        for (int c0 = 0; c0 < Channels; c0 += 8) {
            // Eight slots of eight frames, transposed to eight frames of eight slots.
            __m128i r[8];
            for (int k = 0; k < 8; ++k)
                r[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src[c0 + k] + 2 * f));
            const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
            const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
            const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
            const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
            const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
            const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
            const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
            const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
            const __m128i t[8] = {_mm_unpacklo_epi64(b0, b4), _mm_unpackhi_epi64(b0, b4),
                                  _mm_unpacklo_epi64(b1, b5), _mm_unpackhi_epi64(b1, b5),
                                  _mm_unpacklo_epi64(b2, b6), _mm_unpackhi_epi64(b2, b6),
                                  _mm_unpacklo_epi64(b3, b7), _mm_unpackhi_epi64(b3, b7)};
            for (int j = 0; j < 8; ++j) _mm_store_si128(reinterpret_cast<__m128i*>(block + j * Channels + c0), t[j]);
        }
        std::int16_t* frame = out + f * Channels;
        for (int q = 0; q < 8 * Channels; q += 8)
            _mm_stream_si128(reinterpret_cast<__m128i*>(frame + q),
                             _mm_load_si128(reinterpret_cast<const __m128i*>(block + q)));
    }
    _mm_sfence();
#endif
    for (; f < count; ++f)
        for (int c = 0; c < Channels; ++c) out[f * Channels + c] = loadLe16(src[c] + 2 * f);
}

// Where each slot's codes of a tile come from: its channel's run, or a run of zeros.
struct TileSources {
    const std::uint8_t* at[Channels];
};

// Frames first..last - 1 from channel runs that lie in memory (run[c] nullptr: a switched-off
// channel).
void runsToFrames(const std::uint8_t* const run[Channels], std::int64_t first, std::int64_t last,
                  std::int16_t* frames)
{
    for (std::int64_t t0 = first; t0 < last; t0 += ReadTileFrames) {
        TileSources s;
        for (int c = 0; c < Channels; ++c) s.at[c] = run[c] ? run[c] + 2 * t0 : zeroRun;
        transposeTile(s.at, std::min(last, t0 + ReadTileFrames) - t0, frames + t0 * Channels);
    }
}

// A bus error while the bytes of a mapped file are read (the file was cut short meanwhile) ends
// the reading of the thread that read there instead of the program.
thread_local sigjmp_buf* busJump = nullptr;
thread_local const std::uint8_t* busFrom = nullptr;
thread_local const std::uint8_t* busTo = nullptr;
struct sigaction previousBusAction;

void onBusError(int, siginfo_t* info, void*)
{
    const auto* at = static_cast<const std::uint8_t*>(info->si_addr);
    if (busJump && at >= busFrom && at < busTo) siglongjmp(*busJump, 1);
    // Not a read of the mapped file: the handler in force before takes it when the faulting
    // instruction runs again.
    sigaction(SIGBUS, &previousBusAction, nullptr);
}

// The bus-error handler in force for as long as it lives.
class BusErrorHandler {
public:
    BusErrorHandler()
    {
        struct sigaction guard {};
        guard.sa_sigaction = onBusError;
        guard.sa_flags = SA_SIGINFO;
        sigemptyset(&guard.sa_mask);
        installed_ = sigaction(SIGBUS, &guard, &previousBusAction) == 0;
    }
    ~BusErrorHandler()
    {
        if (installed_) sigaction(SIGBUS, &previousBusAction, nullptr);
    }
    BusErrorHandler(const BusErrorHandler&) = delete;
    BusErrorHandler& operator=(const BusErrorHandler&) = delete;
    bool installed() const { return installed_; }

private:
    bool installed_ = false;
};

// Runs read(arg) on the calling thread while the handler is in force; false when it met a byte
// of [begin, end) that is gone. What read holds on its own frame is left behind at such a byte.
bool readCaught(const std::uint8_t* begin, const std::uint8_t* end, void (*read)(const void*), const void* arg)
{
    sigjmp_buf jump;
    bool whole = false;
    if (sigsetjmp(jump, 1) == 0) {
        busFrom = begin;
        busTo = end;
        busJump = &jump;
        read(arg);
        whole = true;
    }
    busJump = nullptr;
    return whole;
}

// Transposes the runs (runBytes in all) of the mapped bytes [begin, end) under the bus-error
// guard; false when the mapping could not be read to its end. A large record is transposed in
// chunks of its frames on a few cores: one core alone does not draw the bandwidth of the memory.
bool runsToFramesGuarded(const std::uint8_t* const run[Channels], std::int64_t n, std::int64_t runBytes,
                         std::int16_t* frames, const std::uint8_t* begin, const std::uint8_t* end)
{
    const BusErrorHandler handler;
    if (!handler.installed()) return false;
    // Chunks of about a megabyte of runs, whole read tiles.
    const std::int64_t chunkFrames =
        std::max<std::int64_t>(ReadTileFrames, RunsPerChunk * n / std::max<std::int64_t>(runBytes, 1));
    const std::int64_t chunks = (n + chunkFrames - 1) / chunkFrames;
    std::atomic<bool> failed{false};
    modMain::runWorkChunks(modMain::workPartsMax() - 1, chunks, [&](std::int64_t i) noexcept {
        if (failed.load(std::memory_order_relaxed)) return;
        struct Chunk {
            const std::uint8_t* const* run;
            std::int64_t first, last;
            std::int16_t* frames;
        } chunk{run, i * chunkFrames, std::min(n, (i + 1) * chunkFrames), frames};
        const auto transpose = [](const void* arg) {
            const auto* c = static_cast<const Chunk*>(arg);
            runsToFrames(c->run, c->first, c->last, c->frames);
        };
        if (!readCaught(begin, end, transpose, &chunk)) failed = true;
    });
    return !failed;
}

}  // namespace

bool readMappedBytes(const std::uint8_t* begin, const std::uint8_t* end, const std::function<void()>& read)
{
    const BusErrorHandler handler;
    if (!handler.installed()) return false;
    const auto call = [](const void* arg) { (*static_cast<const std::function<void()>*>(arg))(); };
    return readCaught(begin, end, call, &read);
}

bool mappedRunsToFrames(int fd, std::int64_t offset, std::int32_t dataN, const std::int32_t* channelOn,
                        std::int16_t* frames)
{
    const std::int64_t n = dataN;
    int on = 0;
    for (int c = 0; c < Channels; ++c) on += channelOn[c] == 1 ? 1 : 0;
    const std::int64_t length = offset + 2 * n * on;
    const auto reader = [fd](std::int64_t at, std::uint8_t* dest, std::int64_t bytes) {
        return preadExactly(fd, at, dest, bytes);
    };
    // A small record is read a stretch at a time: mapping it would cost more (the map, and the
    // unmap's flush of the address caches of every processor the program ran on) than the
    // copy it saves. So is a file that cannot be mapped.
    if (2 * n * on < SmallestMappedRuns) return streamRunsToFrames(reader, offset, dataN, channelOn, frames);
    void* map = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map == MAP_FAILED) return streamRunsToFrames(reader, offset, dataN, channelOn, frames);
    const auto* bytes = static_cast<const std::uint8_t*>(map);
    const std::uint8_t* run[Channels];
    int k = 0;
    for (int c = 0; c < Channels; ++c) run[c] = channelOn[c] == 1 ? bytes + offset + 2 * n * k++ : nullptr;
    const bool whole = runsToFramesGuarded(run, n, 2 * n * on, frames, bytes, bytes + length);
    ::munmap(map, static_cast<std::size_t>(length));
    return whole;
}

bool streamRunsToFrames(const RunReader& read, std::int64_t offset, std::int32_t dataN, const std::int32_t* channelOn,
                        std::int16_t* frames)
{
    const std::int64_t n = dataN;
    int on = 0;
    for (int c = 0; c < Channels; ++c) on += channelOn[c] == 1 ? 1 : 0;
    const std::int64_t tile = std::min(n, ReadTileFrames);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(2 * tile * on));
    for (std::int64_t t0 = 0; t0 < n; t0 += ReadTileFrames) {
        const std::int64_t len = std::min(n, t0 + ReadTileFrames) - t0;
        TileSources s;
        int k = 0;
        for (int c = 0; c < Channels; ++c) {
            if (channelOn[c] != 1) {
                s.at[c] = zeroRun;
                continue;
            }
            std::uint8_t* dest = buffer.data() + 2 * tile * k;
            if (!read(offset + 2 * (n * k + t0), dest, 2 * len)) return false;
            s.at[c] = dest;
            ++k;
        }
        transposeTile(s.at, len, frames + t0 * Channels);
    }
    return true;
}

void resampleFrames(const std::uint8_t* data, std::int64_t fileFrames, int channels, int sampleBytes,
                    std::int32_t dataN, std::int16_t* frames)
{
    const double ratio = static_cast<double>(fileFrames) / dataN;
    const std::int64_t frameBytes = static_cast<std::int64_t>(channels) * sampleBytes;
    const std::int64_t dataBytes = fileFrames * frameBytes;
#if defined(__SSE2__) && (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
    // A frame of the store is four vectors of eight slots: slots 0..channels-1 from the file,
    // the others 0. It is put together in registers from a 32-byte read of the file's frame and
    // written as one whole line around the cache.
    const bool lineAligned = reinterpret_cast<std::uintptr_t>(frames) % 64 == 0;
    alignas(16) std::int16_t maskSlots[Channels];
    for (int t = 0; t < Channels; ++t) maskSlots[t] = t < channels ? -1 : 0;
    __m128i mask[4];
    for (int q = 0; q < 4; ++q) mask[q] = _mm_load_si128(reinterpret_cast<const __m128i*>(maskSlots + 8 * q));
    const __m128i zero = _mm_setzero_si128();
    const std::int64_t readBytes = sampleBytes == 1 ? 32 : 64;
#endif
    for (std::int64_t j = 0; j < dataN; ++j) {
        const auto from = std::min(static_cast<std::int64_t>(vb::roundHalfEven(ratio * j)), fileFrames - 1);
        const std::uint8_t* p = data + from * frameBytes;
        std::int16_t* out = frames + j * Channels;
#if defined(__SSE2__) && (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
        if (lineAligned && from * frameBytes + readBytes <= dataBytes) {
            __m128i v[4];
            if (sampleBytes == 1) {
                const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
                v[0] = _mm_unpacklo_epi8(b0, zero);
                v[1] = _mm_unpackhi_epi8(b0, zero);
                v[2] = _mm_unpacklo_epi8(b1, zero);
                v[3] = _mm_unpackhi_epi8(b1, zero);
            } else {
                for (int q = 0; q < 4; ++q) v[q] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q));
            }
            for (int q = 0; q < 4; ++q)
                _mm_stream_si128(reinterpret_cast<__m128i*>(out + 8 * q), _mm_and_si128(v[q], mask[q]));
            continue;
        }
#endif
        // Near the end of the data (or without vectors) slot by slot.
        for (int t = 0; t < Channels; ++t)
            out[t] = t >= channels ? 0 : sampleBytes == 1 ? static_cast<std::int16_t>(p[t]) : loadLe16(p + 2 * t);
    }
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

void framesToPlanar(const std::int16_t* frames, std::int32_t dataN, const std::int32_t* channelOn, std::uint8_t* dst)
{
    const std::int64_t n = dataN;
    std::uint8_t* run[Channels];
    int k = 0;
    for (int c = 0; c < Channels; ++c) run[c] = channelOn[c] == 1 ? dst + 2 * n * k++ : nullptr;

    for (std::int64_t t0 = 0; t0 < n; t0 += TileFrames) {
        const std::int64_t t1 = std::min(n, t0 + TileFrames);
        for (int c = 0; c < Channels; ++c) {
            if (!run[c]) continue;
            const std::int16_t* in = frames + t0 * Channels + c;
            std::uint8_t* out = run[c] + 2 * t0;
            for (std::int64_t f = t0; f < t1; ++f, in += Channels, out += 2) storeLe16(out, *in);
        }
    }
}

SolidGeometry solidGeometry(std::int64_t fileLength, std::int32_t headerSize, std::int32_t channelOnN)
{
    SolidGeometry g;
    if (channelOnN <= 0) return g;
    // Whole frames only: a recording cut short by a full disk, or a torn copy, may end inside
    // a frame, and that partial frame is left out.
    if (fileLength - headerSize < 2 * static_cast<std::int64_t>(channelOnN)) return g;
    const double frames = static_cast<double>((fileLength - headerSize) / (2 * static_cast<std::int64_t>(channelOnN)));
    // The block number is an int32 (here and in the library's block read).
    const double blocks = std::ceil(frames / BlockFrames);
    if (blocks > INT32_MAX) {
        g.tooLong = true;
        return g;
    }
    g.ok = true;
    g.headerSize = headerSize;
    g.sampleN = frames;
    if (frames > BlockFrames) {
        g.dataN = BlockFrames;
        g.blockN = static_cast<std::int32_t>(blocks);
    } else {
        // The smallest power of two above the frame count, at most one block.
        std::int32_t p = 1;
        while (p <= frames && p < BlockFrames) p *= 2;
        g.dataN = p;
        g.blockN = 1;
    }
    return g;
}

}  // namespace files
