#pragma once
// Short registration functions with which views fill the TargetRegistry, one per kind of target.
// One implementation serves the three families of views under their own names:
// LegacyDemoRegistration (desktop views), OnboardingDemoRegistration (onboarding and hearing-test
// views; it has no registerVtsControl) and MobileDemoRegistration (the phone-style layout).
//
// Each call builds one fresh entry (every field not named at its default) and stores it under
// the identifier, replacing an earlier entry. Descriptions and types are stored exactly as given.

#include "ui/demo/TargetRegistry.h"

namespace DemoTargetRegistration
{
/** A panel that can be spotlighted; nothing is registered for a null component. */
void registerPanel(TargetRegistry& registry, const juce::String& id, juce::Component* component,
                   const juce::String& description);
/** A control with an action; nothing is registered for a null component. */
void registerButton(TargetRegistry& registry, const juce::String& id, juce::Component* component,
                    std::function<void()> action, const juce::String& description);
/** A control read and written through callbacks; nothing is registered for a null component. */
void registerGetSet(TargetRegistry& registry, const juce::String& id, juce::Component* component,
                    std::function<juce::var()> getter, std::function<void(const juce::var&)> setter,
                    const juce::String& description, const juce::String& type);
/** A control bound by the kit to its parameter (an attachment, a kit binding or
    ParameterHandle::mark): the target names the row the control stands for, so the parameter is
    declared once, where the control is bound. Nothing is registered for a null component; a
    control bound to nothing stands for no parameter. */
void registerBoundControl(TargetRegistry& registry, const juce::String& id, juce::Component* component,
                          const juce::String& description, const juce::String& type);
/** A control bound to a parameter; without a component the entry is stored anyway and stays
    usable through its parameter (it has no bounds and cannot be spotlighted). */
void registerVtsControl(TargetRegistry& registry, const juce::String& id, juce::Component* component, ParamId parameter,
                        const juce::String& description, const juce::String& type);
/** The same for a control whose records name a parameter this build lacks (by its constant): the
    target is stored under that name and its tree, and reads and moves nothing. */
void registerVtsControl(TargetRegistry& registry, const juce::String& id, juce::Component* component,
                        AbsentParamId parameter, const juce::String& description, const juce::String& type);
/** A view-independent state (TargetRegistry::registerStateTarget). */
void registerState(TargetRegistry& registry, const juce::String& id, std::function<juce::var()> getter,
                   std::function<void(const juce::var&)> setter);
/** An area that can be described and spotlighted but has no action of its own; nothing is
    registered for a null component. */
void registerSemantic(TargetRegistry& registry, const juce::String& id, juce::Component* component,
                      const juce::String& description);

/** An action that runs one of the owner's callbacks while the owner exists and the callback is set. */
template <typename Owner>
std::function<void()> callbackAction(Owner& owner, std::function<void()> Owner::*callback)
{
    return [safe = juce::Component::SafePointer<Owner>(&owner), callback] {
        if (auto* live = safe.getComponent(); live != nullptr && live->*callback)
            (live->*callback)();
    };
}
} // namespace DemoTargetRegistration

namespace LegacyDemoRegistration
{
using DemoTargetRegistration::registerBoundControl;
using DemoTargetRegistration::registerButton;
using DemoTargetRegistration::registerGetSet;
using DemoTargetRegistration::registerPanel;
using DemoTargetRegistration::registerSemantic;
using DemoTargetRegistration::registerState;
using DemoTargetRegistration::registerVtsControl;
} // namespace LegacyDemoRegistration

namespace OnboardingDemoRegistration
{
using DemoTargetRegistration::callbackAction;
using DemoTargetRegistration::registerButton;
using DemoTargetRegistration::registerGetSet;
using DemoTargetRegistration::registerPanel;
using DemoTargetRegistration::registerSemantic;
using DemoTargetRegistration::registerState;
} // namespace OnboardingDemoRegistration

namespace MobileDemoRegistration
{
using DemoTargetRegistration::registerBoundControl;
using DemoTargetRegistration::registerButton;
using DemoTargetRegistration::registerGetSet;
using DemoTargetRegistration::registerPanel;
using DemoTargetRegistration::registerSemantic;
using DemoTargetRegistration::registerState;
using DemoTargetRegistration::registerVtsControl;
} // namespace MobileDemoRegistration
