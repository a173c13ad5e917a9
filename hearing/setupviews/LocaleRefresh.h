#pragma once
// The language refresh of the setup views: a relabel posted to the message thread, dropped when
// the view is gone or has no parent by then. Views that coalesce changes keep their own pending
// flag, so every view of a kind (the setup holds two profile forms) is relabelled.

#include <juce_gui_basics/juce_gui_basics.h>

namespace LocaleRefresh
{
/** Posts relabel(view) for this change; it runs only while the view exists and has a parent. */
template <typename View, typename Relabel>
void post(View& view, Relabel relabel)
{
    juce::Component::SafePointer<View> safe(&view);
    juce::MessageManager::callAsync([safe, relabel] {
        if (safe != nullptr && safe->getParentComponent() != nullptr)
            relabel(*safe);
    });
}

/** As post, but one call for all the changes that arrive before it runs (pending is the view's
    own flag). */
template <typename View, typename Relabel>
void postOnce(View& view, bool View::*pending, Relabel relabel)
{
    if (view.*pending)
        return;
    view.*pending = true;
    juce::Component::SafePointer<View> safe(&view);
    juce::MessageManager::callAsync([safe, pending, relabel] {
        if (safe == nullptr)
            return;
        (*safe).*pending = false;
        if (safe->getParentComponent() != nullptr)
            relabel(*safe);
    });
}
} // namespace LocaleRefresh
