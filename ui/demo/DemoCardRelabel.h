#pragma once
// The language refresh of the demonstration cards. A change reported off the message thread is
// posted there and runs only while the card exists and has a parent; on the message thread the
// relabel runs at once, unless a relabel of some card is running already (one guard for all).

#include <juce_gui_basics/juce_gui_basics.h>

namespace DemoCardRelabel
{
inline bool& running()
{
    static bool flag = false;
    return flag;
}

/** Calls (card.*relabel)() as described above. */
template <typename Card>
void onMessageThread(Card& card, void (Card::*relabel)())
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<Card>(&card), relabel] {
            if (safe != nullptr && safe->getParentComponent() != nullptr)
                ((*safe).*relabel)();
        });
        return;
    }
    if (running())
        return;
    running() = true;
    (card.*relabel)();
    running() = false;
}
} // namespace DemoCardRelabel
