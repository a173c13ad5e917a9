#pragma once
// Views take language changes (and a few other notifications) on any thread. Off
// the message thread the call is posted there and the caller returns; the posted call runs only
// while the view still exists and (unless told otherwise) still has a parent.

#include <juce_gui_basics/juce_gui_basics.h>

namespace MessageThreadRelay
{
/** True when `call` was posted (the caller returns); false on the message thread. With
    needsParent false the posted call asks only that the component still exists (for a view that
    may stand alone). */
template <typename ComponentType, typename Call>
bool postIfOffMessageThread(ComponentType& component, Call call, bool needsParent = true)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        return false;
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<ComponentType>(&component), call, needsParent]() mutable {
            if (auto* target = safe.getComponent(); target != nullptr && (!needsParent || target->getParentComponent() != nullptr))
                call(*target);
        });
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
