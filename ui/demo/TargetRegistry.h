#pragma once
// The one directory of named user-interface targets. Views register their controls, panels and
// view-independent states under dotted identifiers ("button.topBar.bypass", "state.activeView");
// walkthroughs, the spotlight overlay and the tutorial manifest reach the interface only through
// it: a target's screen area, its description, its value, its action, and the listener's settings
// saved, restored or reset around a walkthrough. It also knows the processor's parameter model, so
// a target can be backed by a parameter (by its typed id) instead of callbacks.
//
// Message thread only; no locks.

#include "common/ParameterModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <optional>

/** One entry of the registry; a plain value. The callbacks a view stores hold a safe pointer to
    the view: once it is gone a trigger or setter does nothing, a getter returns a void var and a
    bounds provider an empty rectangle. */
struct RegisteredTarget
{
    /** Which tree holds vtsParamId, for a target named by its text (stored as a 32-bit integer). */
    enum class VtsSource : juce::int32
    {
        Main = 0,
        HearingCorrection = 1,
        Crossfeed = 2,
        PostDspEq = 3,
        None = 4
    };

    juce::Component::SafePointer<juce::Component> component;
    /** Optional: the area to show, in the component's own coordinates. */
    std::function<juce::Rectangle<int>()> boundsProvider;
    /** The parameter behind the target, by its typed id (which names its tree too). */
    std::optional<ParamId> parameter;
    /** For a target not named by a typed id: the name its records give its parameter, and the tree
        of that name. */
    juce::String vtsParamId;
    VtsSource vtsSource = VtsSource::None;
    std::function<void()> trigger;
    std::function<juce::var()> getter;
    std::function<void(const juce::var&)> setter;
    juce::String description;
    /** "panel", "button", "state", "semantic", or a control word of the caller ("slider",
        "toggle", "comboBox", ...). Only "button" changes what the registry does. */
    juce::String type;
};

class TargetRegistry
{
public:
    /** Serialised trees (ValueTree::writeToStream), in VtsSource order; an empty block stores
        nothing for its tree. */
    struct VtsSnapshot
    {
        std::array<juce::MemoryBlock, 4> trees;
    };

    /** The main state properties that keep their current values across restoreUserState. */
    static const std::array<const char*, 15>& preservedMainProperties();

    /** Over the parameter model, which must outlive the registry; null for a registry without
        parameters (every operation on them does nothing). A tree the model lacks is skipped. */
    explicit TargetRegistry(const ParameterModel* parameters);

    // ---- registration: each stores a complete fresh entry, replacing any of that identifier ----
    void registerSpotlightOnly(const juce::String& id, juce::Component* component);
    void registerButton(const juce::String& id, juce::Component* component, std::function<void()> action);
    void registerStateTarget(const juce::String& id, std::function<juce::var()> getter,
                             std::function<void(const juce::var&)> setter);
    void registerTarget(const juce::String& id, RegisteredTarget target);
    /** Erases every entry whose identifier starts with the prefix (case-sensitive). */
    void unregisterByPrefix(const juce::String& prefix);

    // ---- queries and actions; a target that is not usable behaves as missing ----
    /** The entry exists and has a live component, or a getter, or a parameter binding. */
    bool hasTarget(const juce::String& id) const;
    juce::Component* getComponent(const juce::String& id) const;
    /** Identifiers of every usable entry, in map order. */
    juce::StringArray getTargetIds() const;
    /** The visible area: clipped by every ancestor, empty when scrolled out or clipped away. In
        screen coordinates, or relative to the given component (which may be in another window). */
    juce::Rectangle<int> getBounds(const juce::String& id, const juce::Component* relativeTo) const;
    /** An object with "id", "type", "actionable", "vtsBacked" and, where they apply,
        "vtsParamId", "description", "currentValue", "min" and "max" (real units). */
    juce::var getTargetInfo(const juce::String& id) const;
    /** The getter's result, else the bound parameter's real value as a double, else void. */
    juce::var getValue(const juce::String& id) const;
    /** True when something was written or fired. A setter wins over a parameter; a "button"
        bound to a parameter is switched by its trigger, never by a write. */
    bool setValue(const juce::String& id, const juce::var& value);
    /** Runs the target's action, else flips its parameter; true when something was fired. */
    bool trigger(const juce::String& id);

    // ---- the listener's settings ----
    /** Stores the four trees and the values of the component-less state targets under the name. */
    void saveUserState(const juce::String& name);
    /** Puts a snapshot back once, then deletes it; nothing at all without one. */
    void restoreUserState(const juce::String& name);
    bool hasSnapshot(const juce::String& name) const;
    void discardUserState(const juce::String& name);
    /** Every parameter but "editor_mode" to its default; then "macro_enabled" on when the simple
        view is active or the essentials panel is open. */
    void resetToBaseline();

private:
    const RegisteredTarget* findUsable(const juce::String& id) const;
    juce::RangedAudioParameter* findParameter(const RegisteredTarget& target) const;

    std::map<juce::String, RegisteredTarget> targets;
    std::map<juce::String, VtsSnapshot> snapshots;
    std::map<juce::String, std::map<juce::String, juce::var>> stateSnapshots;
    const ParameterModel* parameters;
};
