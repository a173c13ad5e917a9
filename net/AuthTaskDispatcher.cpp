#include "net/AuthTaskDispatcher.h"

AuthTaskDispatcher::AuthTaskDispatcher() : TaskDispatcher("AuthTaskDispatcher", 2)
{
    // The weak-reference master is made here, once, so that pool threads only ever read it.
    juce::WeakReference<AuthTaskDispatcher> made(this);
}

AuthTaskDispatcher::~AuthTaskDispatcher()
{
    stopAllJobs();
}

void AuthTaskDispatcher::dispatchEvent(AuthEvent event, const juce::var& payload)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->hasStopMessageBeenSent())
        return;

    juce::WeakReference<AuthTaskDispatcher> weak(this);
    juce::MessageManager::callAsync([weak, event, payload] {
        if (auto* dispatcher = weak.get())
            dispatcher->events.dispatchEvent(event, payload);
    });
}
