// The bytes of a file or of an archive entry, read once and kept while the workbook is open.
//
// A large buffer (the sheet of a big template is tens of megabytes) is mapped by itself and
// asked for huge pages: filling it then takes a few page faults instead of thousands, which is
// much of the time of opening a big template on a busy machine. The bytes are not cleared
// first; they are written by the reader.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::xlsx::detail {

class PartBuffer {
public:
    PartBuffer() = default;
    explicit PartBuffer(size_t size);  // throws std::bad_alloc when no memory is left
    ~PartBuffer() { release(); }
    PartBuffer(PartBuffer&& other) noexcept { *this = static_cast<PartBuffer&&>(other); }
    PartBuffer& operator=(PartBuffer&& other) noexcept;
    PartBuffer(const PartBuffer&) = delete;
    PartBuffer& operator=(const PartBuffer&) = delete;

    char* data() { return data_; }
    const char* data() const { return data_; }
    size_t size() const { return size_; }
    std::string_view view() const { return {data_, size_}; }
    // Keeps only the first size bytes (size no larger than now).
    void shrink(size_t size) { size_ = size; }

private:
    void release();
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t mapped_ = 0;  // length of the mapping; 0 when from the heap
};

}  // namespace platform::xlsx::detail
