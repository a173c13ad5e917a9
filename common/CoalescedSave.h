#pragma once
// A save that runs on a thread of its own whenever it is asked for, so that the thread asking
// (the message thread, at every edit) never waits for the disk. Requests made while a save runs
// are served together by the next one, which takes the state as it is when it starts: a burst of
// edits costs one or two saves, and the last save always follows the last request.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CoalescedSave
{
public:
    /** save is called on the thread, one call at a time. */
    explicit CoalescedSave(std::function<void()> save);
    /** Runs a save still asked for, then ends the thread. */
    ~CoalescedSave();

    CoalescedSave(const CoalescedSave&) = delete;
    CoalescedSave& operator=(const CoalescedSave&) = delete;

    /** Asks for a save; returns at once. Any thread. */
    void request();

private:
    void run();

    std::function<void()> save;
    std::mutex lock;
    std::condition_variable wake;
    bool pending = false, stopping = false;
    std::thread thread;
};
