/*
 * Hands saves to one thread through two flags under a mutex: request raises pending, run clears it
 * and calls save unlocked, and the destructor raises stopping and joins.
 */
#include "common/CoalescedSave.h"
#include "common/ThreadPriority.h"

CoalescedSave::CoalescedSave(std::function<void()> saveToRun) : save(std::move(saveToRun)), thread([this] { run(); }) {}

CoalescedSave::~CoalescedSave()
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void CoalescedSave::request()
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        pending = true;
    }
    wake.notify_all();
}

void CoalescedSave::run()
{
    ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::saving, "Coalesced save");
    std::unique_lock<std::mutex> guard(lock);
    for (;;)
    {
        wake.wait(guard, [this] { return pending || stopping; });
        if (pending)
        {
            // Cleared before the save starts, so a request made during it raises the flag again
            // and brings another pass.
            pending = false;
            guard.unlock();
            if (save)
                save();
            guard.lock();
            continue;
        }
        if (stopping)
            return;
    }
}
