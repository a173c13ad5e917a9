#pragma once
// For calls that may arrive on any thread but must run on the message thread (a language change,
// for example): off the message thread the call is posted there, guarded by a safe pointer, and
// the caller returns.

#include <juce_gui_basics/juce_gui_basics.h>

/** True when the member function was posted to the message thread (the caller then returns);
    false on the message thread, where the caller goes on. The posted call does nothing once the
    component is gone. */
template <typename ComponentType>
bool repostToMessageThread(ComponentType* component, void (ComponentType::*function)())
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        return false;
    juce::Component::SafePointer<ComponentType> weak(component);
    juce::MessageManager::callAsync([weak, function] {
        if (auto* target = weak.getComponent())
            (target->*function)();
    });
    return true;
}
