// Reads an exact number of bytes at an offset of an open file.
#pragma once

#include <QFile>

#include <cerrno>
#include <cstdint>
#include <unistd.h>

namespace files {

// True when all length bytes from offset were read into dest.
inline bool readExactly(QFile& file, std::int64_t offset, std::uint8_t* dest, std::int64_t length)
{
    if (!file.seek(offset)) return false;
    std::int64_t done = 0;
    while (done < length) {
        const qint64 got = file.read(reinterpret_cast<char*>(dest + done), length - done);
        if (got <= 0) return false;
        done += got;
    }
    return true;
}

// The same on a file descriptor, without moving its position (reads of several places of one
// file in turn cost one call each).
inline bool preadExactly(int fd, std::int64_t offset, std::uint8_t* dest, std::int64_t length)
{
    std::int64_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, dest + done, static_cast<std::size_t>(length - done), offset + done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += got;
    }
    return true;
}

}  // namespace files
