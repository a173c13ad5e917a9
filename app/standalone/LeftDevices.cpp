#include "app/standalone/LeftDevices.h"

#include "common/RestingBeat.h"

#include <algorithm>

namespace
{
double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** What is left to the process stays known to it until it ends (a leak check finds it held, not
    lost): a thread may still call it. */
void keepForTheProcess(void* leftObject)
{
    static auto* kept = new std::vector<void*>();
    kept->push_back(leftObject);
}
} // namespace

// One held device and the silent callback that tells whether its thread delivers again.
struct LeftDevices::Left final : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs,
                                          int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        const CallbackThreadWatch::Callback watched(watch, nowMs());
        for (int i = 0; i < numOutputs; ++i)
            if (outputs[i] != nullptr)
                juce::FloatVectorOperations::clear(outputs[i], numSamples);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    /** Its thread calls back again, or is gone: closing it waits for nothing. */
    bool releasable(double now) const
    {
        if (watch.calledBack())
            return now - watch.lastMs() <= deliveringMs
                   || watch.threadState() == CallbackThreadWatch::ThreadState::ended;
        return thread > 0 && CallbackThreadWatch::stateOf(thread) == CallbackThreadWatch::ThreadState::ended;
    }

    std::unique_ptr<juce::AudioIODevice> device;
    CallbackThreadWatch watch;
    int thread = 0; // the thread that called back last before it was left
};

LeftDevices::LeftDevices() = default;

LeftDevices::~LeftDevices()
{
    stopTimer();
    look();
    for (auto& left : devices)
    {
        juce::Logger::writeToLog("Tessaly: an audio device's thread still does not deliver; it is left to end with "
                                 "the program");
        keepForTheProcess(left->device.release());
    }
    // The callbacks stay for the threads that may still call them.
    for (auto& left : devices)
        keepForTheProcess(left.release());
}

void LeftDevices::leave(std::unique_ptr<juce::AudioIODevice> device, const CallbackThreadWatch& watch)
{
    if (device == nullptr)
        return;
    auto left = std::make_unique<Left>();
    left->thread = watch.threadId();
    left->device = std::move(device);
    // A driver's start only hands its thread the callback (it waits for no I/O of the thread).
    left->watch.starting(nowMs());
    left->device->start(left.get());
    devices.push_back(std::move(left));
    if (!isTimerRunning())
        startTimer(RestingBeat::msUntilNext(RestingBeat::beatMs));
}

bool LeftDevices::givesUp(const CallbackThreadWatch& watch, double now, double stallMs) const
{
    if (!ending)
        return watch.isStalled(now, stallMs);
    if (!watch.calledBack())
        return now - watch.lastMs() > stallMs;
    return watch.isStalled(now, stallMs, 0.0, stallMs);
}

void LeftDevices::look()
{
    const double now = nowMs();
    for (auto it = devices.begin(); it != devices.end();)
    {
        if (!(*it)->releasable(now))
        {
            ++it;
            continue;
        }
        (*it)->device->stop();
        (*it)->device->close();
        (*it)->device.reset();
        ++closed;
        it = devices.erase(it);
    }
}

void LeftDevices::timerCallback()
{
    look();
    if (devices.empty())
        stopTimer();
    else
        startTimer(RestingBeat::msUntilNext(RestingBeat::beatMs));
}
