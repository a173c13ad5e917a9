/*
 * Hands a device to a worker thread through a shared block, then polls until the call is done or
 * the judge gives up. One mutex guards the done and abandoned flags, so exactly one side takes the
 * device back out. Two process-wide counters track the calls given up.
 */
#include "app/standalone/DriverCallBeside.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
std::atomic<int> left{0}, leftEnded{0};

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** What the call and its caller share: the device travels with whichever of them holds it. */
struct Shared
{
    std::mutex mutex;
    std::condition_variable ended;
    std::unique_ptr<juce::AudioIODevice> device;
    juce::String result;
    bool done = false, abandoned = false, closeWhenLeft = false;
};
} // namespace

juce::String DriverCallBeside::run(std::unique_ptr<juce::AudioIODevice>& device, const Call& call,
                                   const Answers& answers, bool closeWhenLeft)
{
    auto shared = std::make_shared<Shared>();
    shared->device = std::move(device);
    shared->closeWhenLeft = closeWhenLeft;
    // Both captures are copies: a call left behind outlives this function and the caller's
    // references.
    std::thread thread([shared, call] {
        auto result = call(shared->device);
        std::unique_lock<std::mutex> lock(shared->mutex);
        shared->done = true;
        shared->result = std::move(result);
        if (!shared->abandoned)
        {
            shared->ended.notify_all();
            return;
        }
        // Its caller went on: the device goes here.
        auto ownDevice = std::move(shared->device);
        // Closing may block for long, so the mutex is not held across it.
        lock.unlock();
        if (shared->closeWhenLeft && ownDevice != nullptr)
            ownDevice->close();
        // Deleted before the count rises, so a counted call no longer holds its device.
        ownDevice.reset();
        ++leftEnded;
    });

    const double start = nowMs();
    std::unique_lock<std::mutex> lock(shared->mutex);
    while (!shared->ended.wait_for(lock, std::chrono::milliseconds(lookEveryMs), [&] { return shared->done; }))
    {
        // The judge runs unlocked so that the call can finish meanwhile. Hence done is checked
        // again below: if the judge refuses just as the call ends, the next wait returns at once
        // and the real result is kept.
        lock.unlock();
        const bool answering = answers(nowMs() - start);
        lock.lock();
        if (!answering && !shared->done)
        {
            shared->abandoned = true;
            lock.unlock();
            thread.detach();
            ++left;
            juce::Logger::writeToLog("Tessaly: the audio device did not answer within "
                                     + juce::String(juce::roundToInt(nowMs() - start))
                                     + " ms; it is given up, and closed once its driver lets it");
            return noAnswer;
        }
    }
    lock.unlock();
    // Once joined, the thread no longer touches the shared block, so it is read without the lock.
    thread.join();
    device = std::move(shared->device);
    return shared->result;
}

int DriverCallBeside::leftSoFar() noexcept
{
    return left.load();
}

int DriverCallBeside::leftEndedSoFar() noexcept
{
    return leftEnded.load();
}
