#pragma once
// How the phone-style music views take a call from another thread: off the message thread the
// call is posted there, holding only a weak reference to the view, and does nothing once the view
// is gone.

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace MobilePlayerThreads
{
inline bool isMessageThread()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

/** Always posts fn(view) to the message thread; nothing runs once the view is gone. */
template <typename View, typename Fn>
void post(View& view, Fn&& fn)
{
    juce::Component::SafePointer<View> safe(&view);
    juce::MessageManager::callAsync([safe, fn = std::forward<Fn>(fn)]() mutable {
        if (auto* live = safe.getComponent())
            fn(*live);
    });
}

/** Off the message thread: posts fn(view) and answers true; on it: answers false (run it now). */
template <typename View, typename Fn>
bool postUnlessMessageThread(View& view, Fn&& fn)
{
    if (isMessageThread())
        return false;
    post(view, std::forward<Fn>(fn));
    return true;
}
} // namespace MobilePlayerThreads
