// A fixed-size array of trivially copyable values that starts zero-filled and costs no memory
// until it is written: the pages come from an anonymous private mapping, so the operating
// system supplies each page (zeroed) on its first touch. Used for the sample store and the
// large spectrum work arrays, which are hundreds of megabytes in size but mostly unused.
//
// The sample store can also act as a ring while a stream runs: its first `ringElements`
// elements are then one shared memory file mapped twice, back to back, with ordinary pages
// after them up to the array's full size, and data() points at the ring's origin. Reading
// data()[0 .. ringElements) gives the ring from its origin on, wrapped around, as one
// contiguous run: a writer puts each new element at its place in the ring (ringData()) and
// moves the origin, and every reader sees the elements oldest first without any copy.
// While a ring, only the ring's elements are the array's: the ones after them up to twice the
// ring repeat it. makePlain() turns the array back into ordinary memory, oldest first.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

template <class T>
class ZeroPagedArray {
    static_assert(std::is_trivially_copyable_v<T>, "the mapping is zero bytes, never constructed");

public:
    explicit ZeroPagedArray(std::size_t count) : size_(count)
    {
        if (count == 0) return;
        base_ = mapZeros(bytes());
        if (!base_) throw std::bad_alloc();
        data_ = reinterpret_cast<T*>(base_);
    }
    ~ZeroPagedArray() { release(); }

    ZeroPagedArray(const ZeroPagedArray&) = delete;
    ZeroPagedArray& operator=(const ZeroPagedArray&) = delete;
    ZeroPagedArray(ZeroPagedArray&& o) noexcept
        : base_(std::exchange(o.base_, nullptr)),
          data_(std::exchange(o.data_, nullptr)),
          size_(std::exchange(o.size_, 0)),
          ringBytes_(std::exchange(o.ringBytes_, 0))
    {
    }
    ZeroPagedArray& operator=(ZeroPagedArray&& o) noexcept
    {
        if (this != &o) {
            release();
            base_ = std::exchange(o.base_, nullptr);
            data_ = std::exchange(o.data_, nullptr);
            size_ = std::exchange(o.size_, 0);
            ringBytes_ = std::exchange(o.ringBytes_, 0);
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
    // (a private anonymous mapping reads zeros where its pages were dropped; the ring's shared
    // pages are removed from their file, which then reads zeros in both of its mappings).
    void zeroFill()
    {
        if (!base_) return;
        if (ring()) {
            ::madvise(base_, ringBytes_, MADV_REMOVE);
            if (bytes() > ringBytes_) ::madvise(base_ + 2 * ringBytes_, bytes() - ringBytes_, MADV_DONTNEED);
            return;
        }
        ::madvise(base_, bytes(), MADV_DONTNEED);
    }

    // The whole pages from element `first` on go back to the system: their elements read as
    // zeros again (a fresh zero page at the next touch), while those before the next page
    // boundary keep their values. A record smaller than the one before then does not keep the
    // earlier one's memory resident. A ring becomes ordinary memory first.
    void releasePagesFrom(std::size_t first)
    {
        if (!base_ || first >= size_) return;
        makePlain();
        const std::size_t page = pageSize();
        const char* at = reinterpret_cast<const char*>(data_ + first);
        const std::size_t pageStart = static_cast<std::size_t>((at - base_) + page - 1) / page * page;
        if (!ring()) {
            if (pageStart < bytes()) ::madvise(base_ + pageStart, bytes() - pageStart, MADV_DONTNEED);
            return;
        }
        // Still a ring (no memory for the plain copy): the ring's elements from that page boundary
        // on are cleared in place.
        const std::size_t end = static_cast<std::size_t>(reinterpret_cast<char*>(data_) - base_) + ringBytes_;
        if (pageStart < end) std::memset(base_ + pageStart, 0, end - pageStart);
    }

    // The array as a ring of its first `ringElements` elements (a whole number of pages, at
    // most the array): the ring's elements keep their values and the origin is element 0.
    // False, and the array stays as it was, where no ring can be made.
    bool makeRing(std::size_t ringElements) noexcept
    {
        if (!base_ || ringElements == 0 || ringElements > size_) return false;
        const std::size_t rb = ringElements * sizeof(T);
        if (rb % pageSize() != 0) return false;
        makePlain();
        if (ring()) return false;
        const int fd = ::memfd_create("Quandrell samples", MFD_CLOEXEC);
        if (fd < 0) return false;
        char* nb = nullptr;
        if (::ftruncate(fd, static_cast<off_t>(rb)) == 0) nb = mapZeros(bytes() + rb);
        // Both mappings are filled in now (every element is written below anyway): the readers,
        // which read through the second mapping as the origin moves, then meet no page faults.
        constexpr int kShared = MAP_SHARED | MAP_FIXED | MAP_POPULATE;
        const bool mapped = nb && ::mmap(nb, rb, PROT_READ | PROT_WRITE, kShared, fd, 0) != MAP_FAILED &&
                            ::mmap(nb + rb, rb, PROT_READ | PROT_WRITE, kShared, fd, 0) != MAP_FAILED;
        ::close(fd);  // the mappings keep the memory
        if (!mapped) {
            if (nb) ::munmap(nb, bytes() + rb);
            return false;
        }
        std::memcpy(nb, base_, rb);
        ::munmap(base_, bytes());
        base_ = nb;
        data_ = reinterpret_cast<T*>(nb);
        ringBytes_ = rb;
        return true;
    }

    // Ring: the element that data() shows first (0 .. ringElements() - 1).
    void setOrigin(std::size_t element) noexcept
    {
        if (ring()) data_ = reinterpret_cast<T*>(base_) + element % ringElements();
    }

    // Ordinary memory again, the ring's elements oldest first from element 0; the elements after
    // the ring read zeros. Nothing happens to an array that is no ring.
    //
    // `inPlace` marks, element i by inPlace[i % inPlace.size()], the elements that stay at their
    // places in the ring's storage (ringData()) instead of following the origin: the slots of a
    // record that the ring's writer never touches keep their places. Its size divides the
    // ring's elements and the origin.
    void makePlain(std::span<const bool> inPlace = {}) noexcept
    {
        if (!ring()) return;
        const std::size_t origin = this->origin();
        const std::size_t elements = ringElements();
        const bool keep = origin != 0 && !inPlace.empty() && elements % inPlace.size() == 0 &&
                          origin % inPlace.size() == 0 &&
                          std::find(inPlace.begin(), inPlace.end(), true) != inPlace.end();
        char* nb = mapZeros(bytes());
        if (!nb) {
            // No memory to be had for the copy: the ring is turned in place to its origin, and
            // the elements kept in place are turned back, each run of them on its own.
            T* const at = reinterpret_cast<T*>(base_);
            std::rotate(at, data_, at + elements);
            data_ = at;
            if (keep) {
                const std::size_t period = inPlace.size();
                const std::size_t runs = elements / period;
                const std::size_t shift = runs - origin / period;  // the rotate moved them back this far
                auto reverse = [&](std::size_t k, std::size_t from, std::size_t to) {
                    for (; from + 1 < to; ++from, --to) std::swap(at[from * period + k], at[(to - 1) * period + k]);
                };
                for (std::size_t k = 0; k < period; ++k) {
                    if (!inPlace[k]) continue;
                    reverse(k, 0, shift);
                    reverse(k, shift, runs);
                    reverse(k, 0, runs);
                }
            }
            return;
        }
        std::memcpy(nb, data_, ringBytes_);  // through the double mapping: oldest first
        if (keep) {
            const T* stored = reinterpret_cast<const T*>(base_);
            T* out = reinterpret_cast<T*>(nb);
            const std::size_t period = inPlace.size();
            for (std::size_t i = 0; i < elements; i += period)
                for (std::size_t k = 0; k < period; ++k)
                    if (inPlace[k]) out[i + k] = stored[i + k];
        }
        ::munmap(base_, bytes() + ringBytes_);
        base_ = nb;
        data_ = reinterpret_cast<T*>(nb);
        ringBytes_ = 0;
    }

    // Exchanges the first `count` elements (at most either array's size) with those of `other`;
    // the elements after them keep their values, and both arrays keep their addresses. Whole
    // pages are exchanged by moving them between the two mappings, not copied; only a last part
    // page is copied. A reader can so fill a second array and hand it over once it is complete,
    // and keep the memory of the record it replaced for the next one. A ring becomes ordinary
    // memory first (where that is impossible, the elements are exchanged one by one).
    void swapFront(ZeroPagedArray& other, std::size_t count) noexcept
    {
        count = std::min({count, size_, other.size_});
        if (count == 0 || this == &other) return;
        makePlain();
        other.makePlain();
        // Still a ring (no memory for the plain copy): only the ring's own elements.
        if (ring()) count = std::min(count, ringElements());
        if (other.ring()) count = std::min(count, other.ringElements());
        std::size_t moved = 0;
        if (!ring() && !other.ring()) moved = swapPages(base_, other.base_, count * sizeof(T) / pageSize() * pageSize());
        std::swap_ranges(data_ + moved / sizeof(T), data_ + count, other.data_ + moved / sizeof(T));
    }

    // Whether every page of the first `count` elements is in memory (a ring's always are). A page
    // written out to swap space counts as not in memory.
    bool frontResident(std::size_t count) const noexcept
    {
        count = std::min(count, size_);
        if (ring() || count == 0) return true;
        const std::size_t page = pageSize();
        const std::size_t pages = (count * sizeof(T) + page - 1) / page;
        unsigned char state[1024];
        for (std::size_t first = 0; first < pages; first += sizeof state) {
            const std::size_t n = std::min(pages - first, sizeof state);
            if (::mincore(base_ + first * page, n * page, state) != 0) return false;
            for (std::size_t i = 0; i < n; ++i)
                if (!(state[i] & 1)) return false;
        }
        return true;
    }

    bool ring() const { return ringBytes_ != 0; }
    std::size_t ringElements() const { return ringBytes_ / sizeof(T); }
    // The ring as it is stored: element i of the ring, whatever the origin.
    T* ringData() { return reinterpret_cast<T*>(base_); }
    std::size_t origin() const { return static_cast<std::size_t>(data_ - reinterpret_cast<T*>(base_)); }

private:
    std::size_t bytes() const { return size_ * sizeof(T); }
    static std::size_t pageSize()
    {
        static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        return page;
    }
    // Exchanges the pages of [a, a + bytes) and [b, b + bytes) (whole pages of two ordinary
    // mappings) by moving them through a reserved stretch of address space. Returns the bytes
    // exchanged: `bytes`, or 0 when the pages could not be moved and both stretches are as they
    // were.
    static std::size_t swapPages(char* a, char* b, std::size_t bytes) noexcept
    {
        if (bytes == 0) return 0;
        void* parked = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (parked == MAP_FAILED) return 0;
        const auto move = [bytes](void* from, void* to) {
            return ::mremap(from, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, to) != MAP_FAILED;
        };
        if (!move(a, parked)) {
            ::munmap(parked, bytes);
            return 0;
        }
        if (!move(b, a)) {
            // Back where they were: moving into the stretch just left free does not fail.
            if (!move(parked, a)) std::abort();
            return 0;
        }
        if (!move(parked, b)) {
            // b's pages are at a now: they go back, and so do a's.
            if (!move(a, b) || !move(parked, a)) std::abort();
            return 0;
        }
        return bytes;
    }
    static char* mapZeros(std::size_t n)
    {
        void* p = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
    }
    void release()
    {
        if (base_) ::munmap(base_, bytes() + ringBytes_);
        base_ = nullptr;
        data_ = nullptr;
        size_ = 0;
        ringBytes_ = 0;
    }

    char* base_ = nullptr;  // the mapping's start
    T* data_ = nullptr;     // element 0 as the readers see it
    std::size_t size_ = 0;
    std::size_t ringBytes_ = 0;  // 0: ordinary memory
};
