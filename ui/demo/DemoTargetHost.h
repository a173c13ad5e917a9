#pragma once
// What a top-level view offers the views below it for demonstrations: its TargetRegistry (views
// that appear later, such as overlays, register their targets with it) and its demonstration
// overlay, which such a view brings back to the front so that a running walkthrough stays on top.
// A view finds it by following its own parents.

#include <juce_gui_basics/juce_gui_basics.h>

class TargetRegistry;

class DemoTargetHost
{
public:
    virtual ~DemoTargetHost() = default;

    /** The registry of the host's views; null while there is none. */
    virtual TargetRegistry* getDemoTargetRegistry() = 0;
    /** The overlay that draws a running walkthrough; null while there is none. */
    virtual juce::Component* getDemoOverlayComponent() = 0;

    /** The nearest host among the component's parents (the component itself excluded), or null. */
    static DemoTargetHost* findAbove(juce::Component& component)
    {
        for (auto* parent = component.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            if (auto* host = dynamic_cast<DemoTargetHost*>(parent))
                return host;
        return nullptr;
    }
};
