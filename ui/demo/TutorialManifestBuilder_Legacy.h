#pragma once
// Manifest builder of the advanced desktop editor: its main view with the essentials route
// ("main") and the view-independent states ("global"), for "advanced_editor" and "essentials_editor".

#include "ui/demo/TutorialManifestBuilderCommon.h"

namespace TutorialManifestBuilder_Legacy
{
/** The manifest of this family for the profile; the registry may be null. */
juce::var build(TargetRegistry* registry, const juce::String& profile);
/** The view a target id belongs to, or an empty text when it belongs to none of this family. */
juce::String inferView(const juce::String& targetId);
/** Whether the target may be part of a manifest for the profile. */
bool isTargetAllowedForTutorialProfile(const juce::String& profile, const juce::String& targetId,
                                       const juce::String& view);
} // namespace TutorialManifestBuilder_Legacy
