// Frames of a continuous record read back block by block, with decimation.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <vector>

#include "FileIo.h"
#include "Quandrell.h"

namespace {

constexpr int32_t kMaxFrames = 1048576;  // frames of the program's sample store

class File {
public:
    explicit File(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC)) {}
    ~File()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool isOpen() const { return fd_ >= 0; }
    // The file's length in bytes, -1 when it cannot be had.
    int64_t size() const
    {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
    }

    // Reads up to `size` bytes at `offset`; what lies beyond the end of the file stays as it
    // was. False only on a read error.
    bool readAt(char* data, size_t size, int64_t offset) const
    {
        return acquisition::readAt(fd_, data, size, offset) >= 0;
    }

private:
    int fd_;
};

}  // namespace

extern "C" QUANDRELL_API int32_t ReadSolidBlock(int32_t frameCount, int32_t channelCount,
                                                int32_t headerBytes, int32_t firstBlock,
                                                const char* path, int32_t differential,
                                                const int32_t* channelOn, int16_t* frames,
                                                int32_t decimation) noexcept
{
    if (frameCount < 1 || frameCount > kMaxFrames || channelCount < 1 || channelCount > 32 ||
        headerBytes < 0 || firstBlock < 1 || decimation < 1 || !channelOn || !frames)
        return QuandrellStatusBlockBuffer;
    const size_t blockCodes = static_cast<size_t>(frameCount) * channelCount;
    std::vector<int16_t> block;
    try {
        block.resize(blockCodes);
    } catch (const std::bad_alloc&) {
        return QuandrellStatusBlockBuffer;
    }
    if (!path) return QuandrellStatusOpenDataFile;
    const File file(path);
    if (!file.isOpen()) return QuandrellStatusOpenDataFile;

    const int64_t blockBytes = static_cast<int64_t>(blockCodes) * 2;
    int64_t offset = headerBytes + blockBytes * (firstBlock - 1);
    const int slots = differential == 1 ? 16 : 32;
    // Each enabled slot takes the next code of the frame, up to the file's channel count.
    auto put = [&](int64_t j, const int16_t* source) {
        int16_t* out = frames + j * 32;
        for (int k = 0, next = 0; k < slots && next < channelCount; ++k)
            if (channelOn[k] == 1) out[k] = source ? source[next++] : (++next, int16_t{0});
    };
    // Blocks past the end of the file read as zeros: only the blocks that hold data are read,
    // so that a large decimation costs no more than the record's length.
    const int64_t length = file.size();
    if (length < 0) return QuandrellStatusReadDataFile;
    const int64_t blocksWithData = length > offset ? (length - offset + blockBytes - 1) / blockBytes : 0;
    const int64_t blocksRead = std::min<int64_t>(decimation, blocksWithData);
    for (int64_t i = 1; i <= blocksRead; ++i, offset += blockBytes) {
        // Frames missing at the end of the file read as zeros.
        std::fill(block.begin(), block.end(), int16_t{0});
        if (!file.readAt(reinterpret_cast<char*>(block.data()), static_cast<size_t>(blockBytes), offset))
            return QuandrellStatusReadDataFile;
        const int64_t from = frameCount * (i - 1) / decimation;
        const int64_t to = frameCount * i / decimation;
        const int16_t* source = block.data();
        for (int64_t j = from; j < to; ++j, source += static_cast<size_t>(decimation) * channelCount) put(j, source);
    }
    for (int64_t j = frameCount * blocksRead / decimation; j < frameCount; ++j) put(j, nullptr);
    return QuandrellStatusOk;
}
