// The advanced editor's Essentials route and its first-open tour.

#include "common/BoundedParse.h"
#include "common/EmbeddedResource.h"
#include "desktop/EssentialsHomePanel.h"
#include "desktop/EssentialsJourneyFlags.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "params/ParamIds.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "ui/demo/DemoScriptRunner.h"
#include "ui/demo/DemoSpeechPanel.h"

namespace
{
using SafeEssentialsEditor = juce::Component::SafePointer<ONYRLimiterAudioProcessorEditorV2>;
}

// One finder is shared by all editors in the process. It is returned by reference so that an
// assignment through it lasts, and runEssentialsTourStep tests it before calling it.
ONYRLimiterAudioProcessorEditorV2::WalkthroughHostFinder& ONYRLimiterAudioProcessorEditorV2::walkthroughHostFinder()
{
    static WalkthroughHostFinder finder;
    return finder;
}

void ONYRLimiterAudioProcessorEditorV2::setEssentialsPanelVisible(bool visible)
{
    // When the call is posted, the lambda repeats it with the same argument, so this pass must
    // stop or the switch would run twice.
    if (postIfNeeded([visible](ONYRLimiterAudioProcessorEditorV2& e) { e.setEssentialsPanelVisible(visible); }))
        return;
    // A request to show a panel that does not exist takes the closing path, so the open flag and
    // the route never claim Essentials without a panel.
    const bool opening = visible && essentialsPanel != nullptr;
    if (opening)
    {
        // The cards are cleared without notification, so their listeners do not react; the panels
        // themselves are closed explicitly below.
        if (navigationPanel != nullptr)
            for (auto* card : {&navigationPanel->convolutionCard, &navigationPanel->crossfeedCard,
                               &navigationPanel->postDspEqCard, &navigationPanel->macroCard})
                card->setToggleState(false, juce::dontSendNotification);
        if (convolutionPanelOpen)
            setConvolutionPanelVisible(false);
        if (crossfeedPanelOpen)
            setCrossfeedPanelVisible(false);
        if (postDspEqPanelOpen)
            setPostDSPEQPanelVisible(false);
        if (macroPanelOpen)
            setMacroPanelVisible(false);
        if (limiterSlotOpen)
            closeLimiterSlot();
        if (adaptGainInOpen)
            setAdaptGainInPanelVisible(false);
        for (const ParamId id : {Param::nav9_button, Param::nav10_button, Param::nav11_button})
            writeNav(id, false);
        essentialsPanelOpen = true;
        setActiveMainRoute(MainRoute::Essentials);
    }
    else
    {
        // Falls back to Input only when Essentials is still the route. If another route has
        // already been chosen, closing this panel leaves it alone.
        essentialsPanelOpen = false;
        if (activeMainRoute == MainRoute::Essentials)
            setActiveMainRoute(MainRoute::Input);
    }
    // Runs on both paths, after the open flag and the route have been settled together.
    applyOverlayRouteRule();
    if (essentialsPanel != nullptr)
        essentialsPanel->setVisible(opening);
    refreshPanels(navigationPanel != nullptr ? &navigationPanel->essentialsCard : nullptr, essentialsPanelOpen, true);
    // The flag keeps a quick close and reopen from queuing a second tour while the first delay is
    // still running.
    if (opening && !essentialsTourScheduled)
        maybePlayEssentialsFirstOpenTour();
}

void ONYRLimiterAudioProcessorEditorV2::maybePlayEssentialsFirstOpenTour()
{
    if (EssentialsJourneyFlags::isSet(EssentialsJourneyFlags::readAll(), EssentialsJourneyFlags::kFirstOpenSeen))
        return;
    essentialsTourScheduled = true;
    // The editor may be deleted during the delay; the safe pointer then yields null and the step
    // is dropped.
    callAfterDelay(essentialsTourDelayMs, [safe = SafeEssentialsEditor(this)] {
        if (auto* editor = safe.getComponent())
            editor->runEssentialsTourStep();
    });
}

void ONYRLimiterAudioProcessorEditorV2::runEssentialsTourStep()
{
    std::optional<WalkthroughHost> host;
    // An empty finder leaves host without a value, which ends the step just as a finder that found
    // none does.
    if (auto& finder = walkthroughHostFinder())
        host = finder(*this);
    // The panel may have been closed or hidden during the delay, so its state is checked again.
    // Clearing the flag lets the next opening schedule the tour anew; the returns further down
    // leave it set.
    if (!essentialsPanelOpen || !isShowing() || !host.has_value())
    {
        essentialsTourScheduled = false;
        return;
    }
    // The tour counts as seen only once the runner took the script and started it: a script that
    // does not parse, a refused one or a busy runner leave the tour to be offered again next time.
    auto* runner = host->runner;
    // Leaves before the completion callback is replaced, so a script already running keeps its
    // own.
    if (runner == nullptr || runner->isRunning())
        return;
    // A script supplied through essentialsTourScript takes precedence over the embedded one.
    const auto text = essentialsTourScript ? essentialsTourScript() : EmbeddedResource::text(essentialsTourResource);
    if (text.isEmpty())
        return;
    const auto json = BoundedParse::parseJson(text);
    if (json.isVoid() || !runner->loadScript(json))
        return;
    // Installed once the script is loaded but before the start, so that its completion cannot be
    // missed. The callback holds a safe pointer because the runner may outlive this editor.
    if (host->setCompletionCallback)
        host->setCompletionCallback([safe = SafeEssentialsEditor(this)] {
            if (auto* editor = safe.getComponent())
                editor->completeEssentialsTour();
        });
    const float slowdown = host->speechPanel != nullptr ? host->speechPanel->getSelectedPlaybackSlowdown() : 0.0f;
    // Keeps the slowdown within -0.5 to 1.0: a selected 1.5 becomes 1.0. Without a speech panel it
    // is 0.
    runner->setPlaybackSlowdown(juce::jlimit(-0.5f, 1.0f, slowdown));
    runner->start();
    if (runner->isRunning())
        EssentialsJourneyFlags::markSet(EssentialsJourneyFlags::kFirstOpenSeen);
    else if (host->setCompletionCallback)
        host->setCompletionCallback(nullptr); // refused at the start (another view, a test under way)
}

void ONYRLimiterAudioProcessorEditorV2::completeEssentialsTour()
{
    if (essentialsPanel == nullptr)
        return;
    // A bar that is already revealed is not revealed again, but the layout below is redone either
    // way so that the panel makes room for what is now shown.
    if (auto* bar = essentialsPanel->promptBar.get(); bar != nullptr && !bar->isRevealed())
        bar->reveal();
    essentialsPanel->resized();
}
