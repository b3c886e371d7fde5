// Every heap allocation through operator new counted, with the bytes of the live blocks.

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "toolkit/testing/bench.hpp"

namespace {

std::atomic<long> g_allocations{0};
std::atomic<std::size_t> g_live{0}, g_large{0};

std::size_t block_size(void* p) {
#ifdef _WIN32
    return _msize(p);
#else
    return malloc_usable_size(p);
#endif
}

void* allocate(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) return nullptr;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t size = block_size(p);
    g_live.fetch_add(size, std::memory_order_relaxed);
    if (size >= bench_support::LARGE_BLOCK) g_large.fetch_add(size, std::memory_order_relaxed);
    return p;
}

void release(void* p) {
    if (!p) return;
    const std::size_t size = block_size(p);
    g_live.fetch_sub(size, std::memory_order_relaxed);
    if (size >= bench_support::LARGE_BLOCK) g_large.fetch_sub(size, std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

namespace bench_support {
long allocations() { return g_allocations.load(std::memory_order_relaxed); }
std::size_t live_bytes() { return g_live.load(std::memory_order_relaxed); }
std::size_t large_live_bytes() { return g_large.load(std::memory_order_relaxed); }
}  // namespace bench_support

// GCC cannot see that new and delete here pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
