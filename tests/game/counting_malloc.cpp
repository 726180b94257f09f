// The process's malloc, calloc and realloc, counted and handed on to the C library's own.
#include "counting_malloc.h"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<long> allocations{0};
}

long heap_allocations() { return allocations.load(std::memory_order_relaxed); }

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* malloc(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* old, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(old, size);
}
