/*
 * Describes the onboarding and hearing-test views to the common manifest builder. build hands over
 * two rules as plain functions together with a table of described targets. The first rule derives
 * a view name from a target id, the second takes that name with the id and the profile and answers
 * whether the target is admitted. The view names are bare strings repeated in both rules and in
 * the table, so a renamed or added view has to be changed in all three places. Nothing here keeps
 * state between calls.
 */
#include "ui/demo/TutorialManifestBuilder_OnboardingTessaly.h"

#include "common/LegacyDemoTargetIds.h"
#include "common/OnboardingDemoTargetIds.h"

namespace TutorialManifestBuilder_OnboardingTessaly
{
// Goes by the text of the id alone and asks no registry, so an id gets its view whether or not a
// component for it exists at that moment.
juce::String inferView(const juce::String& targetId)
{
    // The exact match comes before the prefix tests, so this one id is "global" however it is
    // spelled.
    if (targetId == LegacyDemoTargetIds::State::activeView)
        return "global";
    // The dot is part of the prefix and the comparison is case-sensitive: "tessaly.x" belongs to
    // the view, while "tessalyx" and "Tessaly.x" do not.
    if (targetId.startsWith("tessaly."))
        return "tessaly";
    if (targetId.startsWith("onboarding."))
        return "onboarding";
    // The filter below refuses the empty view for any profile, since it is neither "global" nor
    // one of the two family views.
    return {};
}

bool isTargetAllowedForTutorialProfile(const juce::String& profile, const juce::String& targetId,
                                       const juce::String& view)
{
    // Decided before the profile is looked at, so the active view is admitted even for a profile
    // name that the lines below do not know. Any other id is refused under "global".
    if (view == "global")
        return targetId == LegacyDemoTargetIds::State::activeView;
    // True for the two views that this family serves. The onboarding profiles and the empty
    // profile both depend on it, so a third view has to be added here to reach them.
    const bool familyView = view == "onboarding" || view == "tessaly";
    // Id and view must both point to the hearing test. With "tessaly_editor", the id "tessaly.x"
    // in view "tessaly" passes, while "onboarding.x" in view "onboarding" is refused although that
    // view belongs to the family.
    if (profile == "tessaly_editor" || profile == "tessaly")
        return targetId.startsWith("tessaly.") && view == "tessaly";
    // Takes both prefixes, because this profile covers both views. Prefix and view are tested
    // separately and are not compared with each other: "tessaly.x" passed with view "onboarding"
    // is admitted too. A caller that takes the view from inferView gets matching pairs.
    if (profile == "onboarding_editor" || profile == "onboarding")
        return (targetId.startsWith("tessaly.") || targetId.startsWith("onboarding.")) && familyView;
    // Without a profile the view alone decides and the id's prefix is not tested. A profile name
    // that matched none of the cases above ends here as false, so a new profile needs its own
    // case.
    return profile.isEmpty() && familyView;
}

juce::var build(TargetRegistry* registry, const juce::String& profile)
{
    // Each row gives the target id, its view, its kind, a description and the list of accepted or
    // possible values. The list is filled for the active view and for the two mute switches, which
    // take "0" or "1"; the test view state explains its numbers 1 to 4 in the description instead.
    // In both audio settings groups the device, sample-rate and buffer-size choosers are
    // spotlights, to be pointed at and not set. A new row needs a view that the filter above
    // knows: "global", "onboarding" or "tessaly".
    return TutorialManifestBuilderCommon::build(registry, profile, inferView, isTargetAllowedForTutorialProfile,
    {
        { LegacyDemoTargetIds::State::activeView, "global", "state",
          "Current active application view", { "Main", "Simple", "Onboarding", "Tessaly" } },
        { OnboardingDemoTargetIds::Tessaly::editor, "tessaly", "spotlight",
          "Tessaly hearing test editor", {} },
        { OnboardingDemoTargetIds::Tessaly::State::testViewState, "tessaly", "state",
          "Tessaly test view state: 1 home, 2 setup/info, 3 active test, 4 results", {} },
        { OnboardingDemoTargetIds::Tessaly::homeTests, "tessaly", "spotlight",
          "Tessaly home and tests view", {} },
        { OnboardingDemoTargetIds::Tessaly::Button::hearingTest, "tessaly", "trigger",
          "Open hearing test section in Tessaly", {} },
        { OnboardingDemoTargetIds::Tessaly::Button::tyAudioSettings, "tessaly", "trigger",
          "Open Tessaly audio settings", {} },
        { OnboardingDemoTargetIds::Tessaly::audioSettingsDialog, "tessaly", "spotlight",
          "Native standalone audio settings dialog opened from Tessaly", {} },
        { OnboardingDemoTargetIds::Tessaly::audioSettingsViewport, "tessaly", "spotlight",
          "Scrollable region inside the Tessaly native standalone audio settings dialog", {} },
        { OnboardingDemoTargetIds::Tessaly::audioSettingsDeviceSelector, "tessaly", "spotlight",
          "Embedded JUCE audio device selector inside the Tessaly native standalone audio settings dialog", {} },
        { OnboardingDemoTargetIds::Tessaly::Button::audioSettingsMuteInput, "tessaly", "setValue",
          "Mute or unmute the live audio input inside the Tessaly native standalone audio settings dialog", { "0", "1" } },
        { OnboardingDemoTargetIds::Tessaly::Button::audioSettingsOutputDevice, "tessaly", "spotlight",
          "Semantic spotlight anchor for the output device chooser inside the Tessaly native standalone audio settings dialog", {} },
        { OnboardingDemoTargetIds::Tessaly::Button::audioSettingsInputDevice, "tessaly", "spotlight",
          "Semantic spotlight anchor for the input device chooser inside the Tessaly native standalone audio settings dialog", {} },
        { OnboardingDemoTargetIds::Tessaly::Button::audioSettingsSampleRate, "tessaly", "spotlight",
          "Semantic spotlight anchor for the sample-rate chooser inside the Tessaly native standalone audio settings dialog", {} },
        { OnboardingDemoTargetIds::Tessaly::Button::audioSettingsBufferSize, "tessaly", "spotlight",
          "Semantic spotlight anchor for the buffer-size chooser inside the Tessaly native standalone audio settings dialog", {} },
        { OnboardingDemoTargetIds::Tessaly::Setup::pathSelection, "tessaly", "spotlight",
          "Choose hearing test pathway", {} },
        { OnboardingDemoTargetIds::Tessaly::Setup::profileForm, "tessaly", "spotlight",
          "Hearing test profile form", {} },
        { OnboardingDemoTargetIds::Tessaly::Setup::createTestBtn, "tessaly", "trigger",
          "Create a new hearing test", {} },
        { OnboardingDemoTargetIds::Tessaly::Setup::volumeBluetooth, "tessaly", "spotlight",
          "Bluetooth volume setup card", {} },
        { OnboardingDemoTargetIds::Tessaly::Setup::volumeOther, "tessaly", "spotlight",
          "Non-Bluetooth volume setup card", {} },
        { OnboardingDemoTargetIds::Tessaly::Setup::deviceSearch, "tessaly", "spotlight",
          "Device search step", {} },
        { OnboardingDemoTargetIds::Tessaly::Setup::deviceSearchSubmitBtn, "tessaly", "trigger",
          "Submit selected device for hearing test", {} },
        { OnboardingDemoTargetIds::Tessaly::Setup::frequencyResponse, "tessaly", "spotlight",
          "Frequency response setup step", {} },
        { OnboardingDemoTargetIds::Tessaly::Setup::submitCard, "tessaly", "spotlight",
          "Final hearing test start card", {} },
        { OnboardingDemoTargetIds::Tessaly::Setup::startBtn, "tessaly", "trigger",
          "Start the hearing test", {} },
        { OnboardingDemoTargetIds::Tessaly::Results::view, "tessaly", "spotlight",
          "Hearing test results view", {} },
        { OnboardingDemoTargetIds::Tessaly::Results::personalizeBtn, "tessaly", "trigger",
          "Create personalization from hearing test results", {} },
        { OnboardingDemoTargetIds::Onboarding::editor, "onboarding", "spotlight",
          "Onboarding editor", {} },
        { OnboardingDemoTargetIds::Onboarding::navigation, "onboarding", "spotlight",
          "Onboarding navigation controls", {} },
        { OnboardingDemoTargetIds::Onboarding::Nav::audioSettings, "onboarding", "trigger",
          "Open onboarding audio settings", {} },
        { OnboardingDemoTargetIds::Onboarding::audioSettingsDialog, "onboarding", "spotlight",
          "Native standalone audio settings dialog opened from onboarding", {} },
        { OnboardingDemoTargetIds::Onboarding::audioSettingsViewport, "onboarding", "spotlight",
          "Scrollable region inside the onboarding native standalone audio settings dialog", {} },
        { OnboardingDemoTargetIds::Onboarding::audioSettingsDeviceSelector, "onboarding", "spotlight",
          "Embedded JUCE audio device selector inside the onboarding native standalone audio settings dialog", {} },
        { OnboardingDemoTargetIds::Onboarding::Nav::audioSettingsMuteInput, "onboarding", "setValue",
          "Mute or unmute the live audio input inside the onboarding native standalone audio settings dialog", { "0", "1" } },
        { OnboardingDemoTargetIds::Onboarding::Nav::audioSettingsOutputDevice, "onboarding", "spotlight",
          "Semantic spotlight anchor for the output device chooser inside the onboarding native standalone audio settings dialog", {} },
        { OnboardingDemoTargetIds::Onboarding::Nav::audioSettingsInputDevice, "onboarding", "spotlight",
          "Semantic spotlight anchor for the input device chooser inside the onboarding native standalone audio settings dialog", {} },
        { OnboardingDemoTargetIds::Onboarding::Nav::audioSettingsSampleRate, "onboarding", "spotlight",
          "Semantic spotlight anchor for the sample-rate chooser inside the onboarding native standalone audio settings dialog", {} },
        { OnboardingDemoTargetIds::Onboarding::Nav::audioSettingsBufferSize, "onboarding", "spotlight",
          "Semantic spotlight anchor for the buffer-size chooser inside the onboarding native standalone audio settings dialog", {} },
        { OnboardingDemoTargetIds::Onboarding::Pathway::panel, "onboarding", "spotlight",
          "Onboarding pathway selection panel", {} },
        { OnboardingDemoTargetIds::Onboarding::Pathway::accuracyBtn, "onboarding", "trigger",
          "Choose the accurate onboarding path", {} },
        { OnboardingDemoTargetIds::Onboarding::Pathway::quickValueBtn, "onboarding", "trigger",
          "Choose the quick value onboarding path", {} },
        { OnboardingDemoTargetIds::Onboarding::Pathway::explorerBtn, "onboarding", "trigger",
          "Choose the explorer onboarding path", {} },
        { OnboardingDemoTargetIds::Onboarding::Demo::panel, "onboarding", "spotlight",
          "Onboarding demonstration panel", {} },
        { OnboardingDemoTargetIds::Onboarding::Demo::audioPlayer, "onboarding", "spotlight",
          "Onboarding demo audio player", {} },
        { OnboardingDemoTargetIds::Onboarding::Demo::filterResponse, "onboarding", "spotlight",
          "Onboarding demo filter response visualization", {} },
        { OnboardingDemoTargetIds::Onboarding::Demo::aiChat, "onboarding", "spotlight",
          "Onboarding AI chat panel", {} },
        { OnboardingDemoTargetIds::Onboarding::PostDemo::panel, "onboarding", "spotlight",
          "Onboarding post-demo choice panel", {} },
        { OnboardingDemoTargetIds::Onboarding::PostDemo::simpleBtn, "onboarding", "trigger",
          "Choose simple mode after onboarding", {} },
        { OnboardingDemoTargetIds::Onboarding::PostDemo::advancedBtn, "onboarding", "trigger",
          "Choose advanced mode after onboarding", {} },
    }, TutorialManifestBuilderCommon::decorateActiveView);
}
} // namespace TutorialManifestBuilder_OnboardingTessaly
