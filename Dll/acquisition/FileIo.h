// Reads and writes at a file offset (64-bit), retried after interrupting signals and short
// transfers.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace acquisition {

// Reads up to `size` bytes at `offset`. Returns the bytes read, fewer only at the end of the
// file, or -1 on a read error.
inline int64_t readAt(int fd, char* data, size_t size, int64_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, data + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

// Writes all `size` bytes at `offset`; false when the file takes no more (a full disk, an
// I/O error).
inline bool writeAt(int fd, const char* data, size_t size, int64_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace acquisition
