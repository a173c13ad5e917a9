#pragma once
// The snapshot tool's text checks draw a view with its cached images switched off, so that every
// text is drawn (and watched) afresh.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Snapshot
{
/** Switches off the cached images of the component and its children for its lifetime, so that
    their text is drawn afresh; puts the caches back after. */
class CachesOff
{
public:
    explicit CachesOff(juce::Component& root) { switchOff(root); }

    ~CachesOff()
    {
        for (auto& component : buffered)
            if (component != nullptr)
                component->setBufferedToImage(true);
    }

    CachesOff(const CachesOff&) = delete;
    CachesOff& operator=(const CachesOff&) = delete;

private:
    void switchOff(juce::Component& component)
    {
        if (component.getCachedComponentImage() != nullptr)
        {
            buffered.emplace_back(&component);
            component.setCachedComponentImage(nullptr);
        }
        for (auto* child : component.getChildren())
            switchOff(*child);
    }

    std::vector<juce::Component::SafePointer<juce::Component>> buffered;
};
} // namespace Snapshot
