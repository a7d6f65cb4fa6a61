// Writes a whole file in one step.
#pragma once

#include <QString>

#include "files/AtomicFile.h"

#include <cstdint>
#include <string_view>

namespace files {

// Replaces the file at path with the bytes, through a file beside it that takes its place only
// once it is completely written (a failure leaves no part of it and the old file as it was; any
// name that fits the folder saves). False with the reason in `why`.
inline bool writeWholeFile(const QString& path, const std::uint8_t* bytes, std::int64_t size, QString& why)
{
    return platform::files::writeWholeFile(
        path, std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)), &why);
}

}  // namespace files
