#pragma once
// A recursive mutex with priority inheritance (a thread that holds it runs at the priority of the
// highest waiter). Meets the Lockable requirements, so std::lock_guard and std::unique_lock work.

#include <pthread.h>

class RecursivePriorityMutex
{
public:
    RecursivePriorityMutex()
    {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
        if (pthread_mutex_init(&mutex, &attributes) != 0)
        {
            // Priority inheritance is optional on some systems: a plain recursive mutex then.
            pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_NONE);
            pthread_mutex_init(&mutex, &attributes);
        }
        pthread_mutexattr_destroy(&attributes);
    }

    ~RecursivePriorityMutex() { pthread_mutex_destroy(&mutex); }

    RecursivePriorityMutex(const RecursivePriorityMutex&) = delete;
    RecursivePriorityMutex& operator=(const RecursivePriorityMutex&) = delete;

    void lock() { pthread_mutex_lock(&mutex); }
    bool try_lock() { return pthread_mutex_trylock(&mutex) == 0; }
    void unlock() { pthread_mutex_unlock(&mutex); }

private:
    pthread_mutex_t mutex;
};
