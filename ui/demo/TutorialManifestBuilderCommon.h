#pragma once
// The tutorial target manifest: tells the AI tutorial generator which targets a tutorial may use
// in an editor profile. One shared assembly step serves the three view families, each of which
// supplies its view inference, profile filter, catalogue and decorator
// (TutorialManifestBuilder_Legacy, _OnboardingTessaly, _Mobile).
//
// The manifest is {"targets": {id: {"view", "type", "desc", ["currentValue"], ["range",
// "valueType"], ["values"]}}}: the usable registry targets the family admits, in registry order,
// then the catalogue rows the registry did not produce. Message thread only; keeps no state.

#include "ui/demo/TargetRegistry.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <initializer_list>

namespace TutorialManifestBuilderCommon
{
/** One catalogue row: a target that belongs in the manifest whether or not it is registered. */
struct Entry
{
    juce::String targetId;
    juce::String view;
    /** "trigger", "setValue", "state" or "spotlight". */
    juce::String type;
    juce::String description;
    juce::StringArray values;
};

using ViewInference = std::function<juce::String(const juce::String& targetId)>;
using ProfileFilter =
    std::function<bool(const juce::String& profile, const juce::String& targetId, const juce::String& view)>;
using Decorator = std::function<void(juce::DynamicObject& target, const juce::String& targetId, const juce::var& info)>;

/** Assembles a manifest. The registry may be null (only the catalogue is used); inferView and
    filter must be set; the decorator, which sees registry targets only, may be empty. */
juce::var build(TargetRegistry* registry, const juce::String& profile, const ViewInference& inferView,
                const ProfileFilter& filter, std::initializer_list<Entry> catalogue, const Decorator& decorator);

/** Sets "values" to the list (replacing an earlier one); an empty list does nothing. */
void addValues(juce::DynamicObject& target, const juce::StringArray& values);

/** The manifest kind of a registry target type: "button" is "trigger"; "slider", "toggle" and
    "comboBox" are "setValue"; "state" is "state"; anything else is "spotlight". */
juce::String kindForTargetType(const juce::String& type);

/** The decorator of the families that can switch views: "state.activeView" offers the four
    view names. Every other target passes unchanged. */
void decorateActiveView(juce::DynamicObject& target, const juce::String& targetId, const juce::var& info);

/** The target ids a manifest names, in its order; empty for anything that is not a manifest. */
juce::StringArray targetIds(const juce::var& manifest);
} // namespace TutorialManifestBuilderCommon
