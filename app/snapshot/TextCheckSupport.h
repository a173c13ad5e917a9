#pragma once
// What the snapshot tool's two text checks (the contrast report and the text audit) share: the
// class name a finding gives for a component, and a view drawn with its cached images switched
// off, so that every text is drawn (and watched) afresh.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <cxxabi.h>
#include <functional>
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

/** For its lifetime, switches a setting off on the component and every child under it that has it
    on, and back on after, on those that still exist. */
class SwitchedOff
{
public:
    SwitchedOff(juce::Component& root, std::function<bool(juce::Component&)> isOn,
                std::function<void(juce::Component&)> turnOff, std::function<void(juce::Component&)> turnOn)
        : on(std::move(turnOn))
    {
        visit(root, isOn, turnOff);
    }

    ~SwitchedOff()
    {
        for (auto& component : switched)
            if (component != nullptr)
                on(*component);
    }

    SwitchedOff(const SwitchedOff&) = delete;
    SwitchedOff& operator=(const SwitchedOff&) = delete;

private:
    void visit(juce::Component& component, const std::function<bool(juce::Component&)>& isOn,
               const std::function<void(juce::Component&)>& turnOff)
    {
        if (isOn(component))
        {
            switched.emplace_back(&component);
            turnOff(component);
        }
        for (auto* child : component.getChildren())
            visit(*child, isOn, turnOff);
    }

    std::function<void(juce::Component&)> on;
    std::vector<juce::Component::SafePointer<juce::Component>> switched;
};

/** Switches off the cached images of the component and its children for its lifetime, so that
    their text is drawn afresh; puts the caches back after. */
class CachesOff : private SwitchedOff
{
public:
    explicit CachesOff(juce::Component& root)
        : SwitchedOff(
            root, [](juce::Component& c) { return c.getCachedComponentImage() != nullptr; },
            [](juce::Component& c) { c.setCachedComponentImage(nullptr); },
            [](juce::Component& c) { c.setBufferedToImage(true); })
    {
    }
};

} // namespace Snapshot
