#pragma once
// A table of listener callbacks keyed by their owner's address. Every callback is called on the
// message thread: at once when the event is dispatched there, otherwise through one posted call
// per listener. Without a message manager, or once its loop is quitting, events are dropped.
// The owner address only identifies an entry; it is never dereferenced.

#include "net/RecursivePriorityMutex.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

template <typename EventType>
class EventSystem
{
public:
    using Callback = std::function<void(EventType, juce::var)>;

    EventSystem() = default;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /** Stores the callback under owner, replacing the one that owner had before. */
    void addListener(void* owner, Callback callback)
    {
        std::lock_guard<RecursivePriorityMutex> guard(listenerLock);
        listeners[owner] = std::move(callback);
    }

    /** Removes the owner's entry; an owner without an entry is ignored. */
    void removeListener(void* owner)
    {
        std::lock_guard<RecursivePriorityMutex> guard(listenerLock);
        listeners.erase(owner);
    }

    /** Delivers the event to a copy of the table taken now, in increasing owner-address order.
        Callbacks may add or remove listeners; that does not change a delivery under way. */
    void dispatchEvent(EventType event, const juce::var& payload)
    {
        std::vector<std::pair<void*, Callback>> copies;
        {
            std::lock_guard<RecursivePriorityMutex> guard(listenerLock);
            copies.assign(listeners.begin(), listeners.end());
        }

        for (auto& entry : copies)
        {
            auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
            if (messageManager == nullptr || entry.second == nullptr)
                continue;

            if (messageManager->isThisTheMessageThread())
            {
                entry.second(event, payload);
            }
            else if (!messageManager->hasStopMessageBeenSent())
            {
                juce::MessageManager::callAsync(
                    [callback = std::move(entry.second), event, payload] { callback(event, payload); });
            }
        }
    }

    int getNumListeners() const
    {
        std::lock_guard<RecursivePriorityMutex> guard(listenerLock);
        return static_cast<int>(listeners.size());
    }

private:
    mutable RecursivePriorityMutex listenerLock;
    std::map<void*, Callback> listeners;
};
