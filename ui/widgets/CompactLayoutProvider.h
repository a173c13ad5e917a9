#pragma once
// The editors that can lay their views out compactly (a small window, a phone-sized plug-in)
// implement this; views ask the nearest one above them which layout to use.

#include <juce_gui_basics/juce_gui_basics.h>

class CompactLayoutProvider
{
public:
    virtual ~CompactLayoutProvider() = default;
    virtual bool isCompactMode() const = 0;

    /** Walks up from the component's parent to the first component that implements this
        interface and returns its answer; false when none does (or for a null component). */
    static bool isCompactFor(const juce::Component* component)
    {
        for (auto* parent = component != nullptr ? component->getParentComponent() : nullptr; parent != nullptr;
             parent = parent->getParentComponent())
            if (auto* provider = dynamic_cast<const CompactLayoutProvider*>(parent))
                return provider->isCompactMode();
        return false;
    }
};
