// The advanced editor's answers to the player home's feature cards and hearing-test entry.

#include "assistant/overlay/AIOverlayPanel.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "mobile/sync/SyncPanel.h"
#include "params/ParamIds.h"
#include "ui/demo/DemoOverlayManager.h"
#include "ui/demo/DemoSpeechPanel.h"

using HomeEditor = ONYRLimiterAudioProcessorEditorV2;

// Shared first step of the card openers below, apart from the audio settings one, which leaves the
// player open.
void HomeEditor::closePlayerForHomeCard()
{
    if (audioPlayerPanel != nullptr && audioPlayerPanel->isVisible())
        audioPlayerPanel->setVisible(false);
    // The card is cleared even if the panel was already hidden, so button and panel can't
    // disagree. dontSendNotification keeps the button's own listeners from reacting.
    if (navigationPlayer != nullptr)
        navigationPlayer->playerCard.setToggleState(false, juce::dontSendNotification);
    enforceOverlayZOrder();
}

// Flag and route change before resized(), so the new layout is worked out from the closed state.
void HomeEditor::closeLimiterSlot()
{
    limiterSlotOpen = false;
    // The route falls back to Input just when Limiter is current; a user on another route stays
    // there.
    if (activeMainRoute == MainRoute::Limiter)
        setActiveMainRoute(MainRoute::Input);
    if (limiterSlotPanel != nullptr)
        limiterSlotPanel->setVisible(false);
    if (navigationPanel != nullptr)
        navigationPanel->limiterCard.setToggleState(false, juce::dontSendNotification);
    resized();
}

// Pairs the visual close with nav2_button set to off;
// openHearingPersonalizationFromAudioPlayerHome() writes the same parameter on when it opens the
// slot.
void HomeEditor::leaveLimiterSlotForHomeCard()
{
    closeLimiterSlot();
    writeNav(Param::nav2_button, false);
}

// The first three flags choose which overlays to close. With withTabs false, or with no tab bar,
// hideAndCollapse gets a null button, so the tab's toggle is not handed over for collapsing.
void HomeEditor::hideOverlays(bool ai, bool sync, bool device, bool withTabs)
{
    auto* tabs = withTabs ? verticalTabBar.get() : nullptr;
    if (ai)
        hideAndCollapse(aiOverlay.get(), aiOverlay != nullptr && aiOverlay->isOpenNow(),
                        tabs != nullptr ? &tabs->assistantTab : nullptr);
    if (sync)
        hideAndCollapse(syncPanel.get(), syncPanel != nullptr && syncPanel->isPanelShown(),
                        tabs != nullptr ? &tabs->syncTab : nullptr);
    if (device)
        hideAndCollapse(deviceOverlay.get(), deviceOverlay != nullptr && deviceOverlay->isShowing(),
                        tabs != nullptr ? &tabs->deviceTab : nullptr);
}

// Callers pass exactly one true flag. For (false, true, false) the convolution and EQ panels
// close, crossfeed opens, and nav9, nav10 and nav11 are written off, on, off. With all three
// false, every one of these panels closes.
void HomeEditor::openModuleFromHomeCard(bool correction, bool crossfeed, bool postEq)
{
    setAdaptGainInPanelVisible(false);
    writeNav(Param::nav5_button, false);
    setMacroPanelVisible(false);
    // The panel that opens comes last, so that its route is the one left current.
    if (correction)
    {
        setConvolutionPanelVisible(true);
        setCrossfeedPanelVisible(false);
        setPostDSPEQPanelVisible(false);
    }
    else if (crossfeed)
    {
        setConvolutionPanelVisible(false);
        setPostDSPEQPanelVisible(false);
        setCrossfeedPanelVisible(true);
    }
    else
    {
        setConvolutionPanelVisible(false);
        setCrossfeedPanelVisible(false);
        setPostDSPEQPanelVisible(postEq);
    }
    writeNav(Param::nav9_button, correction);
    writeNav(Param::nav10_button, crossfeed);
    writeNav(Param::nav11_button, postEq);
}

// Unlike the crossfeed and correction cards, this entry opens the limiter slot rather than leaving
// it, then shows the convolution panel on top of that state.
void HomeEditor::openHearingPersonalizationFromAudioPlayerHome()
{
    // When postIfNeeded returns true this run ends here and the lambda calls the same method again
    // on the editor it is given. Nothing that changes state may therefore stand above this check,
    // here or in the other openers.
    if (postIfNeeded([](HomeEditor& e) { e.openHearingPersonalizationFromAudioPlayerHome(); }))
        return;
    closePlayerForHomeCard();
    limiterSlotOpen = true;
    setActiveMainRoute(MainRoute::Limiter);
    if (limiterSlotPanel != nullptr)
        limiterSlotPanel->setVisible(true);
    if (navigationPanel != nullptr)
        navigationPanel->limiterCard.setToggleState(true, juce::dontSendNotification);
    resized();
    writeNav(Param::nav2_button, true);
    openModuleFromHomeCard(true, false, false);
}

void HomeEditor::openAdaptiveDriveFromAudioPlayerHome()
{
    if (postIfNeeded([](HomeEditor& e) { e.openAdaptiveDriveFromAudioPlayerHome(); }))
        return;
    closePlayerForHomeCard();
    leaveLimiterSlotForHomeCard();
    openWaveformAdaptInput();
}

void HomeEditor::openCrossfeedFromAudioPlayerHome()
{
    if (postIfNeeded([](HomeEditor& e) { e.openCrossfeedFromAudioPlayerHome(); }))
        return;
    closePlayerForHomeCard();
    leaveLimiterSlotForHomeCard();
    openModuleFromHomeCard(false, true, false);
}

void HomeEditor::openHeadphoneCorrectionFromAudioPlayerHome()
{
    if (postIfNeeded([](HomeEditor& e) { e.openHeadphoneCorrectionFromAudioPlayerHome(); }))
        return;
    closePlayerForHomeCard();
    leaveLimiterSlotForHomeCard();
    // This card leads to the post-DSP EQ panel through the third flag; the convolution panel
    // belongs to the hearing personalization entry.
    openModuleFromHomeCard(false, false, true);
}

// aiPanelMode must be the number of an AIPanelMode value, since it is cast as it stands. The
// lambda captures it by value, so a later run still has it.
void HomeEditor::openAIFromAudioPlayerHome(int aiPanelMode)
{
    if (postIfNeeded([aiPanelMode](HomeEditor& e) { e.openAIFromAudioPlayerHome(aiPanelMode); }))
        return;
    closePlayerForHomeCard();
    hideAllDrawers();
    // The AI overlay is left out of the closing because it is about to be shown; the mode is set
    // before show() so it opens on the requested page.
    hideOverlays(false, true, true, true);
    auto* tabs = verticalTabBar.get();
    if (aiOverlay != nullptr)
    {
        aiOverlay->setMode(static_cast<AIPanelMode>(aiPanelMode));
        aiOverlay->show();
        if (tabs != nullptr)
            tabs->assistantTab.setToggleState(true, juce::dontSendNotification);
    }
    enforceOverlayZOrder();
}

void HomeEditor::openAccountFromAudioPlayerHome()
{
    if (postIfNeeded([](HomeEditor& e) { e.openAccountFromAudioPlayerHome(); }))
        return;
    closePlayerForHomeCard();
    hideColorPanelPopup();
    hideOverlays(true, true, true, true);
    showAccountPanelPopup();
}

void HomeEditor::openLearnFromAudioPlayerHome()
{
    if (postIfNeeded([](HomeEditor& e) { e.openLearnFromAudioPlayerHome(); }))
        return;
    closePlayerForHomeCard();
    std::optional<WalkthroughHost> host;
    if (auto& finder = walkthroughHostFinder())
        host = finder(*this);
    // Without a host the method stops with the player already closed and the Learn tab's toggle
    // unchanged.
    if (!host.has_value())
        return;
    // Overlay and speech panel are tested separately, so a host that has just one of them still
    // gets that half of the setup.
    if (auto* overlay = host->overlay)
    {
        overlay->setDemoMode(true);
        overlay->clearSpotlight();
        overlay->setLabelHidden(true);
        overlay->repaint();
    }
    if (host->speechPanel != nullptr)
        host->speechPanel->showPlaylist();
    if (verticalTabBar != nullptr)
        verticalTabBar->learnTab.setToggleState(true, juce::dontSendNotification);
}

void HomeEditor::openTessalyFromAudioPlayerHome()
{
    if (postIfNeeded([](HomeEditor& e) { e.openTessalyFromAudioPlayerHome(); }))
        return;
    closePlayerForHomeCard();
    std::optional<WalkthroughHost> host;
    if (auto& finder = walkthroughHostFinder())
        host = finder(*this);
    // The callback is tested as well as the host, because calling an empty std::function would
    // throw.
    if (host.has_value() && host->switchToHearingTestHome)
        host->switchToHearingTestHome();
}

void HomeEditor::openAudioSettingsFromAudioPlayerHome()
{
    if (postIfNeeded([](HomeEditor& e) { e.openAudioSettingsFromAudioPlayerHome(); }))
        return;
    openAudioSettingsDrawer();
}
