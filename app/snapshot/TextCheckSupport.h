#pragma once
// What the snapshot tool's two text checks (the contrast report and the text audit) share: the
// class name a finding gives for a component, and a view drawn with its cached images switched
// off, so that every text is drawn (and watched) afresh.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <vector>

namespace Snapshot
{
/** The component's class, demangled where the runtime can. */
inline juce::String className(const juce::Component& component)
{
    int status = 0;
    const char* raw = typeid(component).name();
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    juce::String name(status == 0 && demangled != nullptr ? demangled : raw);
    std::free(demangled);
    return name;
}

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
