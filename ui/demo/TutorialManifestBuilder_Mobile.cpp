/*
 * Describes the Simple view to the common manifest builder through two rules and a short table of
 * state targets. inferView turns a target id into a view name, and
 * isTargetAllowedForTutorialProfile decides by that name, so the two must use the same strings.
 * Neither rule keeps any state.
 */
#include "ui/demo/TutorialManifestBuilder_Mobile.h"

#include "common/LegacyDemoTargetIds.h"
#include "common/MobileDemoTargetIds.h"

namespace TutorialManifestBuilder_Mobile
{
juce::String inferView(const juce::String& targetId)
{
    if (targetId == LegacyDemoTargetIds::State::activeView)
        return "global";
    if (targetId.startsWith("simple."))
        return "simple";
    return {};
}

bool isTargetAllowedForTutorialProfile(const juce::String& profile, const juce::String& targetId,
                                       const juce::String& view)
{
    // An empty profile passes this test and gets the same targets as "simple_editor"; another
    // profile is refused whatever the view.
    if (profile.isNotEmpty() && profile != "simple_editor")
        return false;
    if (view == "global")
        return targetId == LegacyDemoTargetIds::State::activeView;
    // The id's prefix is not tested here: all ids but these two pass once the caller says
    // "simple", so the view must really belong to the id.
    if (view == "simple")
        return targetId != MobileDemoTargetIds::Button::hearingTest
               && targetId != MobileDemoTargetIds::Button::onboarding;
    return false;
}

juce::var build(TargetRegistry* registry, const juce::String& profile)
{
    return TutorialManifestBuilderCommon::build(registry, profile, inferView, isTargetAllowedForTutorialProfile,
                                                {
                                                    {LegacyDemoTargetIds::State::activeView,
                                                     "global",
                                                     "state",
                                                     "Current active application view",
                                                     {"Main", "Simple", "Onboarding", "Tessaly"}},
                                                    {MobileDemoTargetIds::State::simpleBaseline,
                                                     "simple",
                                                     "state",
                                                     "Reset the Simple view to its tutorial baseline state.",
                                                     {}},
                                                },
                                                TutorialManifestBuilderCommon::decorateActiveView);
}
} // namespace TutorialManifestBuilder_Mobile
