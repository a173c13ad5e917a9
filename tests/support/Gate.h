#pragma once
// Holds the threads that enter it (typically jobs of a dispatcher under test) until it is opened,
// and lets the test wait until a number of them have entered.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tessaly::test
{
class Gate
{
public:
    void enterAndWait()
    {
        std::unique_lock<std::mutex> guard(lock);
        ++entered;
        changed.notify_all();
        changed.wait(guard, [this] { return open; });
    }

    /** True once count threads have entered; false after 5 s. */
    bool waitForEntered(int count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(5), [&] { return entered >= count; });
    }

    void openNow()
    {
        std::lock_guard<std::mutex> guard(lock);
        open = true;
        changed.notify_all();
    }

    /** Opens the gate from another thread after 100 ms (for calls that wait for running jobs). */
    std::thread openLater()
    {
        return std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            openNow();
        });
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    int entered = 0;
    bool open = false;
};
} // namespace tessaly::test
