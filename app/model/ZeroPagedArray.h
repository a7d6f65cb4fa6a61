// A fixed-size array of trivially copyable values that starts zero-filled and costs no memory
// until it is written: the pages come from an anonymous private mapping, so the operating
// system supplies each page (zeroed) on its first touch. Used for the sample store and the
// large spectrum work arrays, which are hundreds of megabytes in size but mostly unused.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class ZeroPagedArray {
    static_assert(std::is_trivially_copyable_v<T>, "the mapping is zero bytes, never constructed");

public:
    explicit ZeroPagedArray(std::size_t count) : size_(count)
    {
        if (count == 0) return;
        void* p = ::mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<T*>(p);
    }
    ~ZeroPagedArray() { release(); }

    ZeroPagedArray(const ZeroPagedArray&) = delete;
    ZeroPagedArray& operator=(const ZeroPagedArray&) = delete;
    ZeroPagedArray(ZeroPagedArray&& o) noexcept
        : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0))
    {
    }
    ZeroPagedArray& operator=(ZeroPagedArray&& o) noexcept
    {
        if (this != &o) {
            release();
            data_ = std::exchange(o.data_, nullptr);
            size_ = std::exchange(o.size_, 0);
        }
        return *this;
    }

    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    // Every element zero again, as after construction: the written pages go back to the system
    // (a private anonymous mapping reads zeros where its pages were dropped).
    void zeroFill()
    {
        if (data_) ::madvise(data_, size_ * sizeof(T), MADV_DONTNEED);
    }

    // The whole pages from element `first` on go back to the system: their elements read as
    // zeros again (a fresh zero page at the next touch), while those before the next page
    // boundary keep their values. A record smaller than the one before then does not keep the
    // earlier one's memory resident.
    void releasePagesFrom(std::size_t first)
    {
        if (!data_ || first >= size_) return;
        static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        char* base = reinterpret_cast<char*>(data_);
        const std::size_t total = size_ * sizeof(T);
        const std::size_t pageStart = (first * sizeof(T) + page - 1) / page * page;
        if (pageStart < total) ::madvise(base + pageStart, total - pageStart, MADV_DONTNEED);
    }

private:
    void release()
    {
        if (data_) ::munmap(data_, size_ * sizeof(T));
        data_ = nullptr;
        size_ = 0;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
};
