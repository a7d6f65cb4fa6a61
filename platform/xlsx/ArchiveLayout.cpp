/*
 * Finds where each entry of a zip file and its central directory lie, reading the raw bytes, and
 * tells whether any of these stretches overlap. archiveLayout searches backwards for an end
 * record, and layoutAt accepts one only if its directory lists exactly the expected names in the
 * expected order. The resulting spans are half-open offsets into the file, which
 * overlappingEntries then compares. Malformed input gives an empty result, so the bounds checks
 * must come before the reads they protect.
 */
#include "xlsx/ArchiveLayout.h"

#include <algorithm>
#include <cstring>

namespace platform::xlsx::detail {

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034B50;
constexpr std::uint32_t kDirectoryEntry = 0x02014B50;
constexpr std::uint32_t kEndRecord = 0x06054B50;
constexpr std::uint32_t kEndRecord64 = 0x06064B50;
constexpr std::uint32_t kEndLocator64 = 0x07064B50;
constexpr std::uint64_t kMax16 = 0xFFFF, kMax32 = 0xFFFFFFFF;

// Little-endian numbers of the file, read only where the file has the bytes.
class Reader {
public:
    explicit Reader(std::string_view file) : file_(file) {}
    bool has(std::uint64_t at, std::uint64_t length) const
    {
        // Written as a subtraction because at + length could wrap round for huge offsets taken
        // from the file and pass the test.
        return at <= file_.size() && length <= file_.size() - at;
    }
    std::uint64_t number(std::uint64_t at, int bytes) const
    {
        std::uint64_t value = 0;
        // Goes from the last byte to the first, so the bytes 34 12 (hex) give 0x1234. Nothing is
        // checked here: the caller must have made sure that the bytes exist.
        for (int k = bytes - 1; k >= 0; --k) value = (value << 8) | static_cast<unsigned char>(file_[size_t(at) + k]);
        return value;
    }
    std::string_view bytes(std::uint64_t at, std::uint64_t length) const { return file_.substr(size_t(at), size_t(length)); }

private:
    std::string_view file_;
};

// The directory of the end record at `end`, when it lists the names.
std::optional<ArchiveLayout> layoutAt(const Reader& r, std::uint64_t end, const std::vector<std::string>& names)
{
    std::uint64_t count = r.number(end + 10, 2), size = r.number(end + 12, 4), offset = r.number(end + 16, 4);
    // A field filled with ones means that the real value did not fit; one such field is enough to
    // take all three from the ZIP64 record.
    if (count == kMax16 || size == kMax32 || offset == kMax32) {
        // The numbers are in the ZIP64 end record, which the locator before this record finds.
        if (end < 20 || r.number(end - 20, 4) != kEndLocator64) return std::nullopt;
        // The locator is 20 bytes long and stands directly before the end record; its bytes 8 to
        // 15 hold the offset of the ZIP64 end record.
        const std::uint64_t end64 = r.number(end - 20 + 8, 8);
        if (!r.has(end64, 56) || r.number(end64, 4) != kEndRecord64) return std::nullopt;
        count = r.number(end64 + 32, 8);
        size = r.number(end64 + 40, 8);
        offset = r.number(end64 + 48, 8);
    }
    if (count != names.size() || !r.has(offset, size)) return std::nullopt;
    ArchiveLayout layout;
    layout.directory = {offset, offset + size};
    std::uint64_t at = offset;
    for (const std::string& name : names) {
        // The fixed part of a directory entry is 46 bytes; the name, extra field and comment
        // follow it, and their lengths are known only after this check.
        if (!r.has(at, 46) || r.number(at, 4) != kDirectoryEntry) return std::nullopt;
        std::uint64_t packed = r.number(at + 20, 4), unpacked = r.number(at + 24, 4), local = r.number(at + 42, 4);
        const std::uint64_t nameLength = r.number(at + 28, 2), extraLength = r.number(at + 30, 2),
                            commentLength = r.number(at + 32, 2);
        if (!r.has(at + 46, nameLength + extraLength + commentLength) || r.bytes(at + 46, nameLength) != name)
            return std::nullopt;
        // The ZIP64 field holds, in this order, those of the sizes and the offset that did not fit.
        for (std::uint64_t e = at + 46 + nameLength; e + 4 <= at + 46 + nameLength + extraLength;) {
            const std::uint64_t id = r.number(e, 2), length = r.number(e + 2, 2);
            if (e + 4 + length > at + 46 + nameLength + extraLength) break;
            if (id == 1) {
                std::uint64_t field = e + 4;
                const auto take = [&](std::uint64_t& value) {
                    // A value that fitted has no place in the field, so it must not move the
                    // position on. With unpacked and local full of ones and packed 1000, the first
                    // eight bytes go to unpacked and the next eight to local.
                    if (value != kMax32 || field + 8 > e + 4 + length) return;
                    value = r.number(field, 8);
                    field += 8;
                };
                take(unpacked);
                take(packed);
                take(local);
                break;
            }
            e += 4 + length;
        }
        // The local header is read for its own name and extra lengths, which may differ from those
        // in the directory and decide where the packed data start.
        if (!r.has(local, 30) || r.number(local, 4) != kLocalHeader) return std::nullopt;
        // Packed data said to run past the file's end still take their stretch: it overlaps the
        // directory.
        const std::uint64_t data = local + 30 + r.number(local + 26, 2) + r.number(local + 28, 2);
        layout.entries.push_back({local, data + packed});
        at += 46 + nameLength + extraLength + commentLength;
    }
    return layout;
}

}  // namespace

std::optional<ArchiveLayout> archiveLayout(std::string_view file, const std::vector<std::string>& names)
{
    const Reader r(file);
    // An end record without a comment takes 22 bytes; a shorter file would make the next
    // subtraction wrap.
    if (file.size() < 22) return std::nullopt;
    const std::uint64_t last = file.size() - 22;
    // The archive comment after the end record has a 16-bit length, so the record starts at most
    // 65535 bytes before the last possible place. In a file of 100000 bytes the search runs from
    // 99978 down to 34443.
    const std::uint64_t first = last > 65535 ? last - 65535 : 0;
    for (std::uint64_t end = last + 1; end-- > first;) {
        if (r.number(end, 4) != kEndRecord) continue;
        // The signature may also occur by chance in the comment or in packed data, so a candidate
        // that does not fit the names is passed over and the search goes on.
        if (auto layout = layoutAt(r, end, names)) return layout;
    }
    return std::nullopt;
}

// Gives the indexes of two overlapping entries, the smaller first, or one entry and size_t(-1)
// when it overlaps the directory. Only the first clash by file position is reported.
std::optional<std::pair<size_t, size_t>> overlappingEntries(const ArchiveLayout& layout)
{
    std::vector<size_t> order(layout.entries.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return layout.entries[a].begin != layout.entries[b].begin ? layout.entries[a].begin < layout.entries[b].begin
                                                                  : a < b;
    });
    // Each entry against the one reaching furthest of those that start before it.
    size_t furthest = size_t(-1);
    for (const size_t i : order) {
        const ArchiveLayout::Span& s = layout.entries[i];
        // Spans are half-open, so an entry that begins exactly where another ends does not overlap
        // it.
        if (furthest != size_t(-1) && s.begin < layout.entries[furthest].end)
            return std::pair{std::min(furthest, i), std::max(furthest, i)};
        if (s.begin < layout.directory.end && layout.directory.begin < s.end) return std::pair{i, size_t(-1)};
        if (furthest == size_t(-1) || s.end > layout.entries[furthest].end) furthest = i;
    }
    return std::nullopt;
}

}  // namespace platform::xlsx::detail
