#pragma once
// Starts a joinable POSIX thread with a chosen stack size, for the filter-design workers whose
// generated design code keeps megabytes of working arrays on the stack.

#include <pthread.h>

#include <cstddef>
#include <functional>

struct LargeStackThread
{
    static constexpr std::size_t designStackBytes = 33554432; // 32 MiB

    /** Runs body once on a new thread; true when the thread started (the caller joins it). When
     *  the thread cannot be set up the body is destroyed unrun and false is returned. */
    static bool create(pthread_t& thread, std::function<void()> body, std::size_t stackBytes = designStackBytes);
};
