#pragma once

#include <cstddef>

// Counts heap allocations (operator new in every form and, outside sanitizer builds, malloc,
// calloc and realloc) and frees (operator delete in every form and, outside sanitizer builds,
// free) made by the calling thread while a scope is alive. Link the object
// library tessaly_alloc_counter into a test executable to enable it.
namespace tessaly::test
{
class AllocationScope
{
public:
    AllocationScope();
    ~AllocationScope();

    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    // Allocations made on this thread since the scope began.
    std::size_t count() const;
    // Blocks freed on this thread since the scope began.
    std::size_t frees() const;

private:
    std::size_t startCount;
    std::size_t startFrees;
    bool wasArmed;
};

// True when malloc-family calls (free among them) are counted as well as operator new and delete.
bool countsMallocCalls();

// While it lives, watches the first block of exactly `bytes` bytes that a thread other than its
// maker's takes through operator new: onAllocated runs once on that thread, inside the
// allocation (before the caller holds the block), and freed() tells whether the block has been
// given back since. One watch at a time; the threads that may allocate it end before it does.
class AllocationWatch
{
public:
    AllocationWatch(std::size_t bytes, void (*onAllocated)(void* context), void* context);
    ~AllocationWatch();

    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    bool allocated() const;
    bool freed() const;
};
} // namespace tessaly::test
