#pragma once
// Manifest builder of the onboarding view ("onboarding") and the hearing-test view ("tessaly"),
// for "onboarding_editor" / "onboarding" (both views) and "tessaly_editor" / "tessaly" (hearing test only).

#include "ui/demo/TutorialManifestBuilderCommon.h"

namespace TutorialManifestBuilder_OnboardingTessaly
{
/** The manifest of this family for the profile; the registry may be null. */
juce::var build(TargetRegistry* registry, const juce::String& profile);
/** The view a target id belongs to, or an empty text when it belongs to none of this family. */
juce::String inferView(const juce::String& targetId);
/** Whether the target may be part of a manifest for the profile. */
bool isTargetAllowedForTutorialProfile(const juce::String& profile, const juce::String& targetId,
                                       const juce::String& view);
} // namespace TutorialManifestBuilder_OnboardingTessaly
