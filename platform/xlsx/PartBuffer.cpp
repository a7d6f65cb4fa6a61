#include "xlsx/PartBuffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace platform::xlsx::detail {

namespace {

constexpr size_t kMapFrom = size_t(4) << 20;
constexpr size_t kHugePage = size_t(2) << 20;

}  // namespace

PartBuffer::PartBuffer(size_t size) : size_(size)
{
    if (size < kMapFrom) {
        data_ = new char[size ? size : 1];
        return;
    }
    const size_t length = (size + kHugePage - 1) / kHugePage * kHugePage;
    // Huge pages only back whole aligned 2 MB pieces: map a little more and keep an aligned
    // stretch of it.
    void* at =
        ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::bad_alloc();
    char* const start = static_cast<char*>(at);
    char* const aligned =
        reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1));
    if (aligned > start) ::munmap(start, size_t(aligned - start));
    if (aligned + length < start + length + kHugePage)
        ::munmap(aligned + length, size_t(start + length + kHugePage - (aligned + length)));
#ifdef MADV_HUGEPAGE
    ::madvise(aligned, length, MADV_HUGEPAGE);  // a hint; without huge pages it works all the same
#endif
    data_ = aligned;
    mapped_ = length;
}

PartBuffer& PartBuffer::operator=(PartBuffer&& other) noexcept
{
    if (this != &other) {
        release();
        data_ = other.data_;
        size_ = other.size_;
        mapped_ = other.mapped_;
        other.data_ = nullptr;
        other.size_ = other.mapped_ = 0;
    }
    return *this;
}

void PartBuffer::release()
{
    if (mapped_)
        ::munmap(data_, mapped_);
    else
        delete[] data_;
    data_ = nullptr;
    size_ = mapped_ = 0;
}

}  // namespace platform::xlsx::detail
