/*
 * Turns a view's component, callbacks or parameter into a RegisteredTarget and hands it to the
 * caller's TargetRegistry; no state is kept here. For component targets, entryFor fills the three
 * common fields, and the calling function adds what its kind needs before registering, so the
 * registry receives a finished entry. registerState skips that step and passes its callbacks
 * straight on. Both registerVtsControl overloads accept a null component, while the other
 * component functions return without registering.
 */
#include "ui/demo/DemoTargetRegistration.h"

namespace
{
// Fields other than these three keep their defaults, which is how a panel or semantic area ends up
// without an action or parameter.
RegisteredTarget entryFor(juce::Component* component, const juce::String& type, const juce::String& description)
{
    RegisteredTarget target;
    target.component = component;
    target.type = type;
    target.description = description;
    return target;
}
} // namespace

namespace DemoTargetRegistration
{
void registerPanel(TargetRegistry& registry, const juce::String& id, juce::Component* component,
                   const juce::String& description)
{
    if (component != nullptr)
        registry.registerTarget(id, entryFor(component, "panel", description));
}

void registerButton(TargetRegistry& registry, const juce::String& id, juce::Component* component,
                    std::function<void()> action, const juce::String& description)
{
    if (component == nullptr)
        return;
    auto target = entryFor(component, "button", description);
    target.trigger = std::move(action);
    // The entry is moved because it is not used again, which spares a copy of the stored callback.
    registry.registerTarget(id, std::move(target));
}

void registerGetSet(TargetRegistry& registry, const juce::String& id, juce::Component* component,
                    std::function<juce::var()> getter, std::function<void(const juce::var&)> setter,
                    const juce::String& description, const juce::String& type)
{
    if (component == nullptr)
        return;
    auto target = entryFor(component, type, description);
    target.getter = std::move(getter);
    target.setter = std::move(setter);
    registry.registerTarget(id, std::move(target));
}

void registerBoundControl(TargetRegistry& registry, const juce::String& id, juce::Component* component,
                          const juce::String& description, const juce::String& type)
{
    if (component == nullptr)
        return;
    auto target = entryFor(component, type, description);
    // The component is dereferenced here, so the null check above has to come first.
    target.parameter = ParameterHandle::rowOf(*component);
    registry.registerTarget(id, std::move(target));
}

void registerVtsControl(TargetRegistry& registry, const juce::String& id, juce::Component* component, ParamId parameter,
                        const juce::String& description, const juce::String& type)
{
    auto target = entryFor(component, type, description);
    target.parameter = parameter;
    registry.registerTarget(id, std::move(target));
}

void registerVtsControl(TargetRegistry& registry, const juce::String& id, juce::Component* component,
                        AbsentParamId parameter, const juce::String& description, const juce::String& type)
{
    auto target = entryFor(component, type, description);
    target.vtsParamId = parameter.identifier();
    // The cast matches by number, so the values of VtsSource and those returned by tree() have to
    // stay in step.
    target.vtsSource = static_cast<RegisteredTarget::VtsSource>(parameter.tree());
    registry.registerTarget(id, std::move(target));
}

void registerState(TargetRegistry& registry, const juce::String& id, std::function<juce::var()> getter,
                   std::function<void(const juce::var&)> setter)
{
    registry.registerStateTarget(id, std::move(getter), std::move(setter));
}

void registerSemantic(TargetRegistry& registry, const juce::String& id, juce::Component* component,
                      const juce::String& description)
{
    if (component != nullptr)
        registry.registerTarget(id, entryFor(component, "semantic", description));
}
} // namespace DemoTargetRegistration
