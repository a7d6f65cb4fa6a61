// Where the entries of a zip archive lie in its file, read from its central directory: the bytes
// each entry's local header and packed data take, and those of the directory itself. Entries
// whose stretches overlap unpack the same packed data more than once, which no archive writer
// does; a hostile archive does it to make a small file unpack to gigabytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xlsx::detail {

struct ArchiveLayout {
    struct Span {
        std::uint64_t begin = 0, end = 0;  // in the file, end past the packed data
    };
    std::vector<Span> entries;  // in the order of the directory
    Span directory;
};

// The layout of the directory that lists exactly these entry names (as stored, not converted),
// in this order; of several end records in the file's last 64 KiB the one nearest its end that
// does. Nothing when no directory lists them, or an entry's local header is not where the
// directory says.
std::optional<ArchiveLayout> archiveLayout(std::string_view file, const std::vector<std::string>& names);

// Two entries (by place in the directory) whose stretches overlap, or one that overlaps the
// directory (the second of the pair then npos); nothing when each lies apart.
std::optional<std::pair<size_t, size_t>> overlappingEntries(const ArchiveLayout& layout);

}  // namespace platform::xlsx::detail
