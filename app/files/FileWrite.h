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

// Writes the bytes into a new file under the first free name of the row, as writeWholeFile
// writes them, never over another file (also not one that took the name meanwhile); its path
// in `saved`. False with the reason in `why`.
inline bool writeNewFile(const platform::files::NameRow& names, const std::uint8_t* bytes, std::int64_t size,
                         QString& saved, QString& why)
{
    return platform::files::writeNewFile(
        names, std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)), &saved, &why);
}

}  // namespace files
