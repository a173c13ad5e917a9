/*
 * Follows the calls that the audio player's home makes on the editor, and checks which panels
 * open, which close and how the nav parameters and tab buttons keep up. The tests run on one
 * editor inside a plain parent component, and steps within a test build on the panels left open by
 * the step before. Learn and the hearing test go through a static finder that a test may install
 * to supply a top-level host. Calls from another thread are posted, so their effect shows only
 * once the message loop runs.
 */
#include "processor/ProcessorModels.h"
#include "assistant/overlay/AIOverlayPanel.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "desktop/RightSlidePanelHost.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/DemoOverlayManager.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;

namespace
{
using HomeRoute = ONYRLimiterAudioProcessorEditorV2::MainRoute;

class PlayerHomeRouting : public ::testing::Test
{
protected:
    PlayerHomeRouting()
    {
        editor = std::make_unique<ONYRLimiterAudioProcessorEditorV2>(processor);
        parent.addAndMakeVisible(*editor);
    }
    ~PlayerHomeRouting() override
    {
        // Cleared first because the finder is static and would carry over into the next test, and
        // because the lambda a test installs refers to locals that no longer exist here.
        ONYRLimiterAudioProcessorEditorV2::walkthroughHostFinder() = nullptr;
        editor.reset();
        // Delivers what is still queued while the processor and the parent are alive; both are
        // destroyed only after this body.
        pumpFor(10);
    }
    float nav(const char* id) { return processor.getMainTree().getRawParameterValue(id)->load(); }

    TempHome home;
    ONYRLimiterAudioProcessor processor;
    juce::Component parent;
    std::unique_ptr<ONYRLimiterAudioProcessorEditorV2> editor;
};
} // namespace

TEST_F(PlayerHomeRouting, ModuleCardsOpenTheirPanelAndLeaveTheLimiterSlot)
{
    auto& e = *editor;
    // Lights the card without a notification, so only the call below can turn it off.
    e.navigationPlayer->playerCard.setToggleState(true, juce::dontSendNotification);
    e.openHearingPersonalizationFromAudioPlayerHome();
    EXPECT_FALSE(e.navigationPlayer->playerCard.getToggleState());
    // This route opens two things, the limiter slot and then the convolution panel. The active
    // route and nav9 follow the one opened last.
    EXPECT_TRUE(e.limiterSlotOpen);
    EXPECT_TRUE(e.limiterSlotPanel->isVisible());
    EXPECT_TRUE(e.convolutionPanelOpen);
    EXPECT_EQ(e.activeMainRoute, HomeRoute::HearingCorrection) << "the correction panel opens last, on its route";
    EXPECT_EQ(nav("nav9_button"), 1.0f);
    EXPECT_EQ(nav("nav10_button"), 0.0f);

    // Starts from the two panels opened above: both must close, and nav2 and nav9 must fall to 0,
    // before nav10 alone marks the crossfeed panel.
    e.openCrossfeedFromAudioPlayerHome();
    EXPECT_FALSE(e.limiterSlotOpen);
    EXPECT_FALSE(e.limiterSlotPanel->isVisible());
    EXPECT_FALSE(e.navigationPanel->limiterCard.getToggleState());
    EXPECT_FALSE(e.convolutionPanelOpen);
    EXPECT_TRUE(e.crossfeedPanelOpen);
    EXPECT_EQ(e.activeMainRoute, HomeRoute::Crossfeed);
    EXPECT_EQ(nav("nav2_button"), 0.0f);
    EXPECT_EQ(nav("nav9_button"), 0.0f);
    EXPECT_EQ(nav("nav10_button"), 1.0f);
    EXPECT_EQ(nav("nav11_button"), 0.0f);

    e.openHeadphoneCorrectionFromAudioPlayerHome();
    EXPECT_FALSE(e.crossfeedPanelOpen);
    // Compares with the panel's existence, so the check holds both for an editor that has this
    // panel and for one that has none.
    EXPECT_EQ(e.postDspEqPanelOpen, e.postDspEqPanel != nullptr);
    EXPECT_EQ(nav("nav10_button"), 0.0f);
    EXPECT_EQ(nav("nav11_button"), 1.0f);

    // Also closes the panel of the previous step, which is why nav11 is checked again after being
    // 1.
    e.openAdaptiveDriveFromAudioPlayerHome();
    EXPECT_EQ(e.activeMainRoute, HomeRoute::Input);
    EXPECT_FALSE(e.postDspEqPanelOpen);
    EXPECT_TRUE(e.waveformContainer->isVisible());
    EXPECT_EQ(nav("nav5_button"), 1.0f);
    EXPECT_EQ(nav("nav11_button"), 0.0f);
}

TEST_F(PlayerHomeRouting, TheAssistantCardOpensTheOverlayInAutoModeAndTouchesOnlyLitButtonsOfShownPanels)
{
    auto& e = *editor;
    auto& tabs = *e.verticalTabBar;
    tabs.syncTab.setToggleState(true, juce::dontSendNotification); // lit, its panel not showing
    tabs.deviceTab.setToggleState(true, juce::dontSendNotification);
    // Starts from a mode other than the expected one, so the 3 read below proves that the call set
    // it.
    e.aiOverlay->setMode(static_cast<AIPanelMode>(0));
    e.openAIFromAudioPlayerHome(AudioPlayerPanelHost::aiPanelModeAuto);
    EXPECT_TRUE(e.aiOverlay->isOpenNow());
    EXPECT_EQ(static_cast<int>(e.aiOverlay->getMode()), 3);
    EXPECT_TRUE(tabs.assistantTab.getToggleState());
    EXPECT_TRUE(tabs.syncTab.getToggleState());
    EXPECT_TRUE(tabs.deviceTab.getToggleState());

    // Now the device panel really is showing behind its lit tab, so the same call must hide it and
    // put the tab out. Before, with only the tab lit, it was left alone.
    e.deviceOverlay->show();
    e.openAIFromAudioPlayerHome(AudioPlayerPanelHost::aiPanelModeAuto);
    EXPECT_FALSE(e.deviceOverlay->isShowing());
    EXPECT_FALSE(tabs.deviceTab.getToggleState());

    // Account and audio settings each replace what is open: the account popup closes the assistant
    // overlay, and the settings drawer then closes the popup.
    e.openAccountFromAudioPlayerHome();
    EXPECT_FALSE(e.aiOverlay->isOpenNow());
    EXPECT_FALSE(tabs.assistantTab.getToggleState());
    ASSERT_NE(e.accountPopupHost, nullptr);
    EXPECT_TRUE(e.accountPopupHost->isOpen);

    e.openAudioSettingsFromAudioPlayerHome();
    EXPECT_FALSE(e.accountPopupHost->isOpen);
    ASSERT_NE(e.audioSettingsDrawerHost, nullptr);
    EXPECT_TRUE(e.audioSettingsDrawerHost->isOpen);
}

TEST_F(PlayerHomeRouting, LearnAndTheHearingTestReachTheTopLevelEditorWhenThereIsOne)
{
    auto& e = *editor;
    // No finder is installed yet, so these two calls have no host to act on and the learn tab
    // stays unlit.
    e.openLearnFromAudioPlayerHome();
    e.openTessalyFromAudioPlayerHome();
    EXPECT_FALSE(e.verticalTabBar->learnTab.getToggleState()) << "without a top-level editor only the player closes";

    TargetRegistry registry{&processor.models().parameters};
    // Keeps a pointer to the registry, so the registry is declared before it and destroyed after
    // it.
    DemoOverlayManager overlay{&registry};
    int hearingTests = 0;
    // Stands in for the top-level editor: it ignores the component it is given and returns a host
    // with the overlay and a counting callback. Both refer to locals of this test.
    ONYRLimiterAudioProcessorEditorV2::walkthroughHostFinder() = [&](juce::Component&) {
        ONYRLimiterAudioProcessorEditorV2::WalkthroughHost host;
        host.overlay = &overlay;
        host.switchToHearingTestHome = [&hearingTests] { ++hearingTests; };
        return std::optional(host);
    };
    e.openLearnFromAudioPlayerHome();
    EXPECT_TRUE(overlay.isDemoMode());
    EXPECT_TRUE(overlay.isLabelHidden());
    EXPECT_TRUE(e.verticalTabBar->learnTab.getToggleState());
    e.openTessalyFromAudioPlayerHome();
    // Exactly one: the call made before the finder was installed was not stored up and replayed.
    EXPECT_EQ(hearingTests, 1);
}

TEST_F(PlayerHomeRouting, CardsFromAnotherThreadArePostedAndDroppedOnceTheEditorIsGone)
{
    // The join ends the other thread before anything is checked. This thread has not run the
    // message loop since, so the panel must still be closed; the check does not depend on timing.
    std::thread([this] { editor->openCrossfeedFromAudioPlayerHome(); }).join();
    EXPECT_FALSE(editor->crossfeedPanelOpen);
    ASSERT_TRUE(pumpUntil([this] { return editor->crossfeedPanelOpen; }));

    // Both calls are made while the editor lives, but it is destroyed before the loop can deliver
    // them. Had the first one run, nav9 would be 1, as in the module card test.
    std::thread([this] {
        editor->openHearingPersonalizationFromAudioPlayerHome();
        editor->openAIFromAudioPlayerHome(3);
    }).join();
    editor.reset();
    pumpFor(30);
    EXPECT_EQ(nav("nav9_button"), 0.0f) << "nothing ran after the editor was gone";
}
