/*
 * Replaces the global operator new and delete and, outside sanitizer builds, the malloc family, to
 * count heap traffic and to watch one chosen block. Plain forms of new pass through
 * allocateOrThrow, aligned ones through allocateAlignedOrThrow, and the delete forms through
 * release. Counters are per thread and run while an AllocationScope has armed them, whereas the
 * watch is a single object shared by all threads. An AllocationWatch fills that object in and
 * switches it on last.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Address and thread sanitizers intercept malloc and free themselves, so the replacements below
// are left out and new and delete do the counting.
#define TESSALY_COUNT_MALLOC 0
#else
#define TESSALY_COUNT_MALLOC 1
#endif

namespace
{
// These totals are never reset; a scope subtracts the values it started with. Constant initial
// values mean that no initialiser has to run, and perhaps allocate, inside malloc.
thread_local std::size_t allocationCount = 0;
thread_local std::size_t freeCount = 0;
thread_local bool armed = false;

inline void noteAllocation() noexcept
{
    if (armed)
        ++allocationCount;
}

inline void noteFree(const void* p) noexcept
{
    if (armed && p != nullptr)
        ++freeCount;
}

// The one AllocationWatch (see the header): its block's size, the thread that made it, the block
// once allocated, and whether it was freed.
struct Watch
{
    // The plain fields below are written before this is set with release and read after an acquire
    // load, so a thread that sees true also sees them filled in.
    std::atomic<bool> on{false};
    std::size_t bytes = 0;
    std::thread::id maker;
    void (*onAllocated)(void*) = nullptr;
    void* context = nullptr;
    std::atomic<bool> taken{false};
    std::atomic<void*> block{nullptr};
    std::atomic<bool> freed{false};
} watch;

inline void watchAllocation(void* p, std::size_t size)
{
    // The exchange stands last so that just a matching allocation can claim the watch. Of two
    // matching blocks, the first finds false and goes on, the second finds true and returns.
    if (!watch.on.load(std::memory_order_acquire) || size != watch.bytes || std::this_thread::get_id() == watch.maker
        || watch.taken.exchange(true))
        return;
    // Stored before the callback runs, so a free of this block during the callback is already
    // recognised.
    watch.block.store(p);
    watch.onAllocated(watch.context);
}

inline void watchFree(void* p) noexcept
{
    if (p != nullptr && watch.on.load(std::memory_order_acquire) && watch.block.load() == p)
        watch.freed.store(true);
}

// With free counted, operator delete is counted once, by free.
inline void release(void* p) noexcept
{
#if !TESSALY_COUNT_MALLOC
    noteFree(p);
#endif
    // Must come before std::free: afterwards another thread could be given the same address.
    watchFree(p);
    std::free(p);
}

// With malloc counted, operator new is counted once, by malloc.
void* allocateOrThrow(std::size_t size)
{
#if !TESSALY_COUNT_MALLOC
    noteAllocation();
#endif
    // malloc(0) may return null, which would look like a failure here, so one byte is requested.
    // The watch still compares the size the caller asked for.
    if (void* p = std::malloc(size == 0 ? 1 : size))
    {
        watchAllocation(p, size);
        return p;
    }
    throw std::bad_alloc();
}

// Counts for itself in both builds, since aligned_alloc is not among the functions replaced below.
// Blocks taken here are not offered to the watch.
void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc requires: 100 bytes at 64 become
    // 163 / 64 * 64 = 128, and 0 bytes become 64.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

#if TESSALY_COUNT_MALLOC
extern "C" {
// The C library's own entry points; calling malloc from its replacement would recurse without end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);

void* malloc(std::size_t size)
{
    noteAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size)
{
    // Counts as one allocation even if the block stays in place, and the old block is not counted
    // as a free.
    noteAllocation();
    return __libc_realloc(p, size);
}

void __libc_free(void*);

void free(void* p)
{
    noteFree(p);
    __libc_free(p);
}
}
#endif

void* operator new(std::size_t size)
{
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        // Going through the throwing form keeps counting and watching in one place; its exception
        // becomes null.
        return ::operator new(size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return ::operator new[](size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow(size, alignment);
}

void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}
// The size and alignment can be ignored, because free accepts blocks from aligned_alloc too.
void operator delete(void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}

namespace tessaly::test
{
AllocationScope::AllocationScope() : startCount(allocationCount), startFrees(freeCount), wasArmed(armed)
{
    armed = true;
}

AllocationScope::~AllocationScope()
{
    // Restoring the earlier state lets scopes nest: when an inner one ends, the outer one goes on
    // counting, and its total includes the inner one's.
    armed = wasArmed;
}

std::size_t AllocationScope::count() const
{
    // Reads the calling thread's counter, so ask on the thread that made the scope.
    return allocationCount - startCount;
}

std::size_t AllocationScope::frees() const
{
    return freeCount - startFrees;
}

bool countsMallocCalls()
{
    return TESSALY_COUNT_MALLOC != 0;
}

AllocationWatch::AllocationWatch(std::size_t bytes, void (*onAllocated)(void* context), void* context)
{
    watch.bytes = bytes;
    watch.maker = std::this_thread::get_id();
    watch.onAllocated = onAllocated;
    watch.context = context;
    watch.taken.store(false);
    watch.block.store(nullptr);
    watch.freed.store(false);
    watch.on.store(true, std::memory_order_release);
}

AllocationWatch::~AllocationWatch()
{
    watch.on.store(false, std::memory_order_release);
    watch.block.store(nullptr); // a block never freed is not held here (a leak check sees it)
}

bool AllocationWatch::allocated() const
{
    // Turns true when a block is claimed, just before the callback runs.
    return watch.taken.load();
}

bool AllocationWatch::freed() const
{
    return watch.freed.load();
}
} // namespace tessaly::test
