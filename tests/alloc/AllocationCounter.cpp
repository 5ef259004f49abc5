// The program's malloc and its relatives: each counts on a counting thread,
// then hands on to the C library's own.
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void* __libc_valloc(size_t);
void* __libc_pvalloc(size_t);
}

namespace alloccount {
thread_local bool tCounting = false;
std::atomic<long> gAllocations{0};
}  // namespace alloccount

namespace {
void Count() {
    if (alloccount::tCounting) alloccount::gAllocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

// Exported, so that the libraries and the loaded module reach them in place
// of the C library's (the build hides everything not exported on purpose).
#define REPLACEMENT __attribute__((visibility("default")))

extern "C" {
REPLACEMENT void* malloc(size_t n) {
    Count();
    return __libc_malloc(n);
}
REPLACEMENT void* calloc(size_t count, size_t size) {
    Count();
    return __libc_calloc(count, size);
}
REPLACEMENT void* realloc(void* p, size_t n) {
    Count();
    return __libc_realloc(p, n);
}
REPLACEMENT void* memalign(size_t alignment, size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
REPLACEMENT void* aligned_alloc(size_t alignment, size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}
REPLACEMENT int posix_memalign(void** out, size_t alignment, size_t n) {
    Count();
    void* p = __libc_memalign(alignment, n);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
REPLACEMENT void* valloc(size_t n) {
    Count();
    return __libc_valloc(n);
}
REPLACEMENT void* pvalloc(size_t n) {
    Count();
    return __libc_pvalloc(n);
}
}

namespace {

// Kept where the compiler cannot see them unused, so no allocation is elided.
void* volatile gSink = nullptr;

TEST(AllocationCounter, SeesEveryKindOfAllocation) {
    struct Case {
        const char* name;
        void (*allocate)();
    };
    const Case cases[] = {
        {"malloc",
         [] {
             gSink = malloc(8);
             free(gSink);
         }},
        {"calloc",
         [] {
             gSink = calloc(2, 8);
             free(gSink);
         }},
        {"realloc",
         [] {
             gSink = realloc(nullptr, 8);
             free(gSink);
         }},
        {"posix_memalign",
         [] {
             void* p = nullptr;
             if (posix_memalign(&p, 64, 64) == 0) gSink = p;
             free(gSink);
         }},
        {"aligned_alloc",
         [] {
             gSink = aligned_alloc(64, 64);
             free(gSink);
         }},
        {"operator new",
         [] {
             gSink = ::operator new(24);
             ::operator delete(gSink);
         }},
        {"aligned operator new",
         [] {
             gSink = ::operator new (64, std::align_val_t{64});
             ::operator delete (gSink, std::align_val_t{64});
         }},
    };
    for (const Case& c : cases) EXPECT_EQ(alloccount::CountOnFreshThread(c.allocate), 1) << c.name;
}

}  // namespace
