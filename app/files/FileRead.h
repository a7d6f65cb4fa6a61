// Reads an exact number of bytes at an offset of an open file.
#pragma once

#include <QFile>

#include <cstdint>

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

}  // namespace files
