// Counts every operator new of the process, for the benchmarks that report their allocations
// per call (the counter "allocs"). Include it in exactly one source file of a benchmark program:
// it replaces the global operator new and delete.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace benchalloc {
inline std::atomic<long> count{0};
}

void* operator new(std::size_t n)
{
    benchalloc::count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
