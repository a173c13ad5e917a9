#pragma once
// Views take language changes (and a few other notifications) on any thread. Off
// the message thread the call is posted there and the caller returns; the posted call runs only
// while the view still exists and (unless told otherwise) still has a parent.

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace MessageThreadRelay
{
/** Posts `call` to the message thread from any thread, also from the message thread itself (a
    call that must run after the current one). It runs only while the component still exists and
    (with needsParent) still has a parent. */
template <typename ComponentType, typename Call>
void postToMessageThread(ComponentType& component, Call call, bool needsParent = true)
{
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<ComponentType>(&component),
                                     call = std::move(call), needsParent]() mutable {
        if (auto* target = safe.getComponent();
            target != nullptr && (!needsParent || target->getParentComponent() != nullptr))
            call(*target);
    });
}

/** True when `call` was posted (the caller returns); false on the message thread. With
    needsParent false the posted call asks only that the component still exists (for a view that
    may stand alone). */
template <typename ComponentType, typename Call>
bool postIfOffMessageThread(ComponentType& component, Call call, bool needsParent = true)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        return false;
    postToMessageThread(component, std::move(call), needsParent);
    return true;
}

/** Runs `body` unless a run guarded by the same flag is under way (a language change that
    arrives while a panel relabels itself). */
template <typename Body>
void runGuarded(bool& running, Body body)
{
    if (running)
        return;
    running = true;
    body();
    running = false;
}
} // namespace MessageThreadRelay
