/*
 * Builds the phone-layout editor view, stacks its child panels and joins them to the processor's
 * parameters, macro router and stored state. The constructor makes the children in a fixed order
 * and hands them callbacks that hold a weak pointer to the view; the destructor empties many of
 * those callbacks before it deletes the children. Work that needs the view to sit inside a parent
 * is posted to the message thread and dropped if the view is gone or detached by then. Macro knob
 * changes may arrive on another thread, so they are collected as bits and checked on the message
 * thread, where they can trigger a redesign of the correction stage. Mood buttons load a slot's
 * preset into the parameters, or save the current sound to the network or to local storage.
 */
#include "app/SimpleEditorView.h"
#include "common/StateKeys.h"

#include "account/landing/AnonymousLandingOverlay.h"
#include "account/panel/AccountPanelComponent.h"
#include "account/update/VersionManager.h"
#include "app/MasterEditor.h"
#include "assistant/overlay/AIOverlayPanel.h"
#include "common/LocaleManager.h"
#include "common/OutputVolumeHook.h"
#include "common/TemplateConstantsV2.h"
#include "mobile/MobileAccountDrawerPanel.h"
#include "mobile/MobilePanel.h"
#include "chrome/MobileAccountContentView.h"
#include "chrome/MobileStagePanel.h"
#include "mobile/pages/DspPageAdvanced.h"
#include "mobile/pages/MobileDspExpandPanel.h"
#include "mobile/pages/MobileDspMainPanel.h"
#include "mobile/sound/MobileScrollPanel.h"
#include "mobile/sync/SyncPanel.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TaskManager.h"
#include "params/ParamIds.h"
#include "services/cloud/MoodPresetGenerator.h"
#include "desktop/player/AudioPlayerPanel.h"
#include "services/presets/MobileStateXml.h"
#include "services/presets/MoodSlotCache.h"
#include "services/presets/PresetService.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/demo/DemoOverlayManager.h"
#include "ui/demo/DemoSpeechPanel.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/EventDrivenTooltip.h"
#include "processor/CurrentPreset.h"

namespace
{
// Position is the mood index 0 to 2 and must match moodNames; the slot cache and the save calls
// take index + 1.
constexpr ParamId moodSwitches[3] = {Param::mobile_mood_smooth, Param::mobile_mood_balanced,
                                     Param::mobile_mood_aggressive};
const char* const moodNames[3] = {"Smooth", "Balanced", "Aggressive"};

bool cloudSyncOn(const StateModel& state)
{
    // The fallback is true, so a state with no stored choice counts as sync switched on.
    return static_cast<bool>(state.get(StateKeys::cloudSyncMode, true));
}

/** The Sound page host somewhere inside the phone layout; null when the layout holds none. */
MobileScrollPanel* soundPageHost(juce::Component* root)
{
    if (root == nullptr)
        return nullptr;
    // Depth-first search: a child is tested before its own children, and the first match ends the
    // walk. The host is looked up by type, so the layout may nest it at any depth.
    for (auto* child : root->getChildren())
    {
        if (auto* host = dynamic_cast<MobileScrollPanel*>(child))
            return host;
        if (auto* host = soundPageHost(child))
            return host;
    }
    return nullptr;
}
} // namespace

SimpleEditorView::SimpleEditorView(ONYRLimiterAudioProcessor& processorToUse)
    : processor(processorToUse), parameters(processorToUse.models().parameters), state(processorToUse.models().state)
{
    // Set before any wiring, because the callbacks below copy this weak pointer at the moment they
    // are created. A copy taken earlier would stay null and its callback would do nothing.
    self = this;
    runAfterDelay = [](int ms, std::function<void()> call) { juce::Timer::callAfterDelay(ms, std::move(call)); };
    LocaleManager::getInstance().addLocaleListener(this);
    setLookAndFeel(&lookAndFeel);
    setWantsKeyboardFocus(true);

    background = std::make_unique<DynamicBackgroundContainer>(parameters, false);
    background->setAudioFrameSource(&processor.models().monitors.displayRing(0));
    addAndMakeVisible(*background);

    tooltip = std::make_unique<EventDrivenTooltip>();
    tooltip->setVisible(false);
    tooltip->setAlwaysOnTop(true);
    tooltip->setInterceptsMouseClicks(false, false);
    tooltip->showDelayMs = tooltipHoverDelayMs;

    router = &processor.models().stages.router();
    if (router != nullptr)
    {
        router->addListener(this);
        processor.models().stages.publishMacroModifiers();
    }

    // Macros are switched on whenever this view is built, whatever value the parameter held
    // before.
    if (parameters.holds(Param::macro_enabled))
        parameters.handle(Param::macro_enabled).setNormalised(1.0f);
    // The subscriptions live in listening, and the destructor resets it to stop parameterChanged
    // calls.
    for (const auto id : ParameterRouter::macroKnobs)
        listening.add(parameters.handle(id).listen(*this));

    // Defaults go in only when the router has no assignments, so an existing routing is kept. The
    // result is written to the state at once, so that the stored blob agrees with the router.
    if (router != nullptr && !router->hasAnyAssignments())
    {
        router->loadBuiltInDefaults();
        state.set(StateKeys::macroRouterState, router->serializeToBlob());
    }

    mobilePanel = std::make_unique<MobilePanel>(processor);
    addAndMakeVisible(*mobilePanel);
    // Both wiring calls dereference mobilePanel without a check, so they must come after it is
    // created.
    wireAccountPage();
    wireMobilePanel();

    syncPanel = std::make_unique<SyncPanel>(processor.models().view());
    syncPanel->topInset = 0;
    syncPanel->panelWidth = syncScreenMaxWidth;
    addAndMakeVisible(*syncPanel);
    // Callable no-ops: these two events need no action from this view.
    syncPanel->onSyncStarted = [] {};
    syncPanel->onSignInRequested = [] {};

    assistantOverlay = std::make_unique<AIOverlayPanel>(processor.models().view());
    assistantOverlay->topInset = 0;
    assistantOverlay->panelWidth = assistantWidth;
    assistantOverlay->hostState = true;
    assistantOverlay->processor = &processor;
    addAndMakeVisible(*assistantOverlay);

    playerPanel =
        std::make_unique<AudioPlayerPanel>(processor.models().players.music(), processor.models().view(), &processor);
    // Added without being made visible, unlike the other panels; resized still gives it bounds
    // while it is hidden.
    addChildComponent(*playerPanel);

    auto* essentials = getEssentialsPage();
    if (essentials != nullptr)
        essentials->onTooltipRequested = [safe = self](const juce::String& text, juce::Component* anchor) {
            if (safe != nullptr)
                safe->showTooltipFor(text, anchor);
        };

    refreshControlsDisplayNames();
    tooltip->attachToComponent(*this);

    versionManager = std::make_unique<VersionManager>();
    // Gives the area for update dialogs in this view's coordinates, since the stage reports its
    // overlay bounds in its own. Without a stage the rectangle is empty.
    versionManager->dialogAreaProvider = [safe = self]() -> juce::Rectangle<int> {
        if (safe == nullptr || safe->mobilePanel == nullptr || safe->mobilePanel->getStage() == nullptr)
            return {};
        auto& stage = *safe->mobilePanel->getStage();
        return safe->getLocalArea(&stage, stage.getOverlayContentBounds());
    };
    // A layout change can move the stage's overlay area, so an open dialog has to be placed again.
    mobilePanel->onLayoutChanged = [safe = self] {
        if (safe != nullptr && safe->versionManager != nullptr)
            safe->versionManager->reflowCurrentDialog();
    };

    // Posted because the view has no parent yet during construction. The check runs once when the
    // message is handled, and the timer is then started with the daily interval. userRequested is
    // false here, while the account page's button sets it to true.
    postWhileShown([](SimpleEditorView& view) {
        if (view.versionManager == nullptr)
            return;
        view.versionManager->hostComponent = &view;
        view.versionManager->userRequested = false;
        view.versionManager->performVersionCheck();
        view.versionManager->startTimer(VersionManager::dailyCheckMs);
    });
    if (essentials != nullptr)
    {
        essentials->onMoodActivated = [safe = self](int mood) {
            if (safe != nullptr)
                safe->applyMoodSlot(mood);
        };
        essentials->onSaveMoodRequested = [safe = self](int mood) {
            if (safe != nullptr)
                safe->saveMoodSlot(mood);
        };
    }
    postWhileShown([](SimpleEditorView&) {
        // The reply is ignored here, and nothing is fetched when there is no network object.
        if (auto* network = TaskManager::getInstance().network())
            network->fetchMoodSlots([](bool, juce::Array<MoodSlotInfo>) {});
    });
}

SimpleEditorView::~SimpleEditorView()
{
    // Comes first, while the children still exist. The weak pointers captured in the callbacks
    // stay non-null until the Component base class is destroyed, so their null checks would not
    // stop a child from calling into a half-destroyed view.
    emptyChildCallbacks();
    // Subscriptions end before the pending update is cancelled; in the other order a knob change
    // in between could queue a new one.
    listening.reset();
    cancelPendingUpdate();
    if (router != nullptr)
        router->removeListener(this);
    if (versionManager != nullptr)
        versionManager->stopTimer();
    LocaleManager::getInstance().removeLocaleListener(this);
    if (tooltip != nullptr)
        tooltip->detachFromComponent(this);
    // The look-and-feel is a member of this view and is destroyed before the Component base, so
    // the base must let go of it first.
    setLookAndFeel(nullptr);

    // Goes before mobilePanel, because its dialog area provider reads the stage through that
    // panel.
    versionManager.reset();
    tooltip.reset();
    syncPanel.reset();
    assistantOverlay.reset();
    playerPanel.reset();
    mobilePanel.reset();
    background.reset();
}

void SimpleEditorView::emptyChildCallbacks()
{
    if (syncPanel != nullptr)
        syncPanel->onSyncStarted = syncPanel->onSignInRequested = nullptr;
    if (mobilePanel != nullptr)
    {
        auto& m = *mobilePanel;
        m.onOpenCloudSync = m.onOpenHearingTest = m.onOpenOnboarding = m.onOpenLearn = m.onToggleAssistant =
            m.onSignInRequested = m.onLayoutChanged = nullptr;
        if (auto* drawer = m.getAccountDrawerPanel())
            if (auto* content = drawer->getContentView())
            {
                content->onSubViewChanged = nullptr;
                if (auto* page = content->getAccountPanel())
                    page->onLogout = page->onCheckForUpdates = page->onSignIn = page->onDeleteAccount = nullptr;
            }
    }
    // The page lives inside mobilePanel, so this lookup works only before that panel is reset.
    if (auto* essentials = getEssentialsPage())
    {
        essentials->onTooltipRequested = nullptr;
        essentials->onMoodActivated = nullptr;
        essentials->onSaveMoodRequested = nullptr;
    }
}

void SimpleEditorView::postWhileShown(std::function<void(SimpleEditorView&)> call)
{
    // The parent is tested when the message runs, not when it is posted. A call that finds the
    // view deleted or detached is dropped and not retried, so callers must accept that it may
    // never run.
    juce::MessageManager::callAsync([safe = self, call = std::move(call)] {
        if (auto* view = safe.getComponent(); view != nullptr && view->getParentComponent() != nullptr)
            call(*view);
    });
}

// ---- children --------------------------------------------------------------------------------

void SimpleEditorView::wireAccountPage()
{
    auto* drawer = mobilePanel->getAccountDrawerPanel();
    auto* content = drawer != nullptr ? drawer->getContentView() : nullptr;
    if (content == nullptr)
        return;
    if (auto* page = content->getAccountPanel())
    {
        page->onCheckForUpdates = [safe = self] {
            if (safe == nullptr || safe->versionManager == nullptr)
                return;
            // The host is set again here, so a click works even if the posted startup check was
            // dropped.
            safe->versionManager->hostComponent = safe.getComponent();
            safe->versionManager->userRequested = true;
            safe->versionManager->performVersionCheck();
        };
    }
    // Runs even when there is no account page to wire.
    content->refreshAccountData();
}

void SimpleEditorView::wireMobilePanel()
{
    auto& m = *mobilePanel;
    // The editor is looked up when a callback fires, not while wiring, because the view has no
    // parent during construction. It gives null when the view is gone or sits outside a
    // MasterEditor, and the callbacks then do nothing.
    const auto editorOf = [](const juce::Component::SafePointer<SimpleEditorView>& safe) -> MasterEditor* {
        return safe != nullptr ? safe->findParentComponentOfClass<MasterEditor>() : nullptr;
    };
    m.onOpenHearingTest = [safe = self, editorOf] {
        if (auto* editor = editorOf(safe))
            editor->switchToOnboardingHearingTestHome();
    };
    m.onOpenCloudSync = [safe = self] {
        if (safe == nullptr || safe->syncPanel == nullptr)
            return;
        // Acts as a toggle. The sync setting is read at the moment of opening, so a change made
        // since the last opening is picked up.
        if (safe->syncPanel->isPanelShown())
            safe->syncPanel->hide();
        else
            safe->syncPanel->show(cloudSyncOn(safe->state));
    };
    m.onOpenOnboarding = [safe = self, editorOf] {
        if (auto* editor = editorOf(safe))
            editor->switchToOnboarding();
    };
    m.onOpenLearn = [safe = self, editorOf] {
        auto* editor = editorOf(safe);
        if (editor == nullptr)
            return;
        // The overlay and the card are handled independently: the playlist is shown even when
        // there is no overlay manager.
        if (auto* overlay = editor->getOverlayManager())
        {
            overlay->setDemoMode(true);
            overlay->clearSpotlight();
            overlay->setLabelHidden(true);
            overlay->repaint();
        }
        if (auto* card = editor->getSpeechPanel())
            card->showPlaylist();
    };
    m.onToggleAssistant = [safe = self] {
        if (safe == nullptr || safe->assistantOverlay == nullptr)
            return;
        if (safe->assistantOverlay->isOpenNow())
            safe->assistantOverlay->hide();
        else
            safe->assistantOverlay->show();
    };
    m.onSignInRequested = [] {};
}

MobileDspMainPanel* SimpleEditorView::getEssentialsPage() const
{
    // Searched anew on each call instead of cached, so no pointer outlives a rebuilt layout. A
    // null mobilePanel is accepted and gives null, and callers must check the result.
    auto* host = soundPageHost(mobilePanel.get());
    return host != nullptr ? dynamic_cast<MobileDspMainPanel*>(host->getPageSet().getMainPanel()) : nullptr;
}

MobileDspExpandPanel* SimpleEditorView::getExpandPage() const
{
    auto* host = soundPageHost(mobilePanel.get());
    // Page 4 is expected to be the advanced page; if another type sits at that index the cast
    // yields null, and so does this method.
    auto* advanced = host != nullptr ? dynamic_cast<DspPageAdvanced*>(host->getPageSet().getPage(4)) : nullptr;
    return advanced != nullptr ? advanced->expandPanel.get() : nullptr;
}

// ---- moods and the tooltip -------------------------------------------------------------------

juce::String SimpleEditorView::presetNameOfMoodFile(const juce::File& file)
{
    // Strips a trailing id tag: "Warm [id=42].xml" becomes "Warm", while "Warm [id=42" has no
    // closing bracket and is returned whole.
    const auto name = file.getFileNameWithoutExtension();
    if (name.trim().endsWithChar(']'))
    {
        // The last tag is the one cut, so "A [id=1] [id=2]" becomes "A [id=1]". Trimming applies
        // to the bracket test alone; the cut is made in the untrimmed name.
        const int cut = name.lastIndexOf(" [id=");
        if (cut >= 0)
            return name.substring(0, cut);
    }
    return name;
}

void SimpleEditorView::applyMoodSlot(int index)
{
    // Valid moods are 0 to 2, and a detached view changes nothing.
    if (getParentComponent() == nullptr || index < 0 || index > 2)
        return;
    const auto [uuid, name] = MoodSlotCache::getSlot(index + 1);
    // An empty uuid means there is no preset to load; the mood switches below are still set.
    if (uuid.isNotEmpty())
    {
        const auto file = MobileStateXml::findByUuid(uuid);
        juce::String document;
        // A regular file of a preset's size only, opened without waiting (this is the message
        // thread): anything else leaves the sound as it is.
        if (PresetService::readPresetFileText(file, document))
        {
            MobileStateXml::applyToVTS(document, parameters, router);
            // Marked after the preset is applied, and only if its text could be read. The slot's
            // own name wins; without one, the name is taken from the file name.
            CurrentPreset::markLoaded(state, name.isNotEmpty() ? name : presetNameOfMoodFile(file), "MOOD_PRESET",
                                      file.getFullPathName());
        }
    }
    // Makes the switches exclusive: index 1 gives 0, 1, 0. This runs after the preset is applied,
    // so these values replace any the preset wrote to the same parameters.
    for (int i = 0; i < 3; ++i)
        if (parameters.holds(moodSwitches[i]))
            parameters.handle(moodSwitches[i]).setNormalised(i == index ? 1.0f : 0.0f);
}

void SimpleEditorView::saveMoodSlot(int index)
{
    if (getParentComponent() == nullptr || index < 0 || index > 2)
        return;
    const auto name = juce::String(moodNames[index]) + " Mood";
    // Takes a snapshot of the current parameters and routing; the same text serves both the
    // network and the local save.
    const auto text = MobileStateXml::buildFromVTS(parameters, router);
    auto* network = TaskManager::getInstance().network();
    // Cloud saving needs both the setting and a network object; otherwise the slot is saved
    // locally. Index 0 is saved as slot 1 under the name "Smooth Mood".
    if (cloudSyncOn(state) && network != nullptr)
        network->saveMoodSlotPreset(
            index + 1, name, text, [](const MoodSlotResult&) {}, false,
            state.get(StateKeys::selectedDeviceUuid, "").toString());
    else
        MoodPresetGenerator::saveMoodSlotLocal(index + 1, name, text);
}

void SimpleEditorView::showTooltipFor(const juce::String& text, juce::Component* anchor)
{
    if (tooltip == nullptr || anchor == nullptr || text.isEmpty())
        return;
    tooltip->showTooltip(text, anchor);
    // The view or its tooltip may be gone when the delay ends, so both are checked again before
    // hiding.
    runAfterDelay(tooltipHideDelayMs, [safe = self] {
        if (safe != nullptr && safe->tooltip != nullptr && safe->tooltip->isTooltipShowing())
            safe->tooltip->hideAndForget();
    });
}

// ---- macros ----------------------------------------------------------------------------------

void SimpleEditorView::refreshControlsDisplayNames()
{
    if (router == nullptr)
        return;
    // Slots number the macros first and the toggles after them. The labels below rely on four
    // macros: slot 4 then reads toggleNames[0] and slot 5 reads toggleNames[1]. An empty name
    // falls back to the slot's default.
    const auto nameOf = [this](int slot) {
        const auto& name = slot < ParameterRouter::numMacros
                               ? router->macroNames[(size_t) slot]
                               : router->toggleNames[(size_t) (slot - ParameterRouter::numMacros)];
        return name.isNotEmpty() ? name : ParameterRouter::getDefaultDisplayName(slot);
    };
    // Either page may be absent from the layout, in which case its labels are skipped.
    if (auto* essentials = getEssentialsPage())
    {
        essentials->updateSliderLabel(0, nameOf(0));
        essentials->updateSliderLabel(1, nameOf(1));
    }
    if (auto* expand = getExpandPage())
    {
        expand->updateSliderLabel(2, nameOf(2));
        expand->updateSliderLabel(3, nameOf(3));
        expand->updateToggleLabel(0, nameOf(4));
        expand->updateToggleLabel(1, nameOf(5));
    }
}

void SimpleEditorView::parameterChanged(ParamId id, float)
{
    const auto& knobs = ParameterRouter::macroKnobs;
    // An id that is not in the list gives the list's size, which the next test turns away.
    const int knob = (int) (std::find(knobs.begin(), knobs.end(), id) - knobs.begin());
    if (knob >= ParameterRouter::numMacros)
        return;
    // The router's slots change on the message thread only: a knob moved elsewhere (host
    // automation) is checked there.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        requestRedesignIfRoutedToCorrection(knob);
        return;
    }
    // One bit per knob: knobs 0 and 2 moved before the update runs give 1 | 4 = 5, and repeated
    // moves of a knob merge into one check. The bit is set before the trigger, so the update it
    // causes will see it.
    pendingKnobChecks.fetch_or(1 << knob);
    triggerAsyncUpdate();
}

void SimpleEditorView::handleAsyncUpdate()
{
    // Reads and clears in a single atomic step. A bit set during the loop stays for the next
    // update instead of being lost.
    const int knobs = pendingKnobChecks.exchange(0);
    for (int knob = 0; knob < ParameterRouter::numMacros; ++knob)
        if ((knobs & (1 << knob)) != 0)
            requestRedesignIfRoutedToCorrection(knob);
}

// Looks through the knob's assignments for an enabled one whose registry row has treeIndex 1. The
// caller must be on the message thread and pass a knob below numMacros, as the index is not
// checked here.
void SimpleEditorView::requestRedesignIfRoutedToCorrection(int knob)
{
    if (router == nullptr)
        return;
    const auto& registry = router->getRegistry();
    for (const auto& slot : router->macroSlots[(size_t) knob])
    {
        if (slot.paramID.isEmpty() || !slot.enabled)
            continue;
        const auto row =
            std::find_if(registry.begin(), registry.end(),
                         [&slot](const ParameterRouter::RoutableParam& r) { return r.paramID == slot.paramID; });
        // An assignment whose parameter is not in the registry is passed over.
        if (row == registry.end())
            continue;
        if (row->treeIndex == 1)
        {
            processor.models().stages.correction().requestRedesign();
            // One request covers the knob, so further matching slots need no look.
            return;
        }
    }
}

void SimpleEditorView::routerStateChanged()
{
    // Posting moves the label update to the message thread, whichever thread the router calls
    // from.
    postWhileShown([](SimpleEditorView& view) { view.refreshControlsDisplayNames(); });
}

void SimpleEditorView::localeChanged()
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // Called off the message thread, the method posts itself and starts over there, since
        // repaint belongs on that thread.
        postWhileShown([](SimpleEditorView& view) { view.localeChanged(); });
        return;
    }
    if (getParentComponent() != nullptr)
        repaint();
    // Default names are asked for again, so labels without a custom name can follow the new
    // language.
    postWhileShown([](SimpleEditorView& view) { view.refreshControlsDisplayNames(); });
}

// ---- targets ---------------------------------------------------------------------------------

void SimpleEditorView::registerDemoTargets(TargetRegistry& registry)
{
    MobileDemoRegistration::registerPanel(registry, "simple.panel.mobile", this, {});
    MobileDemoRegistration::registerState(
        registry, "simple.state.simpleBaseline",
        [safe = self]() -> juce::var { return safe != nullptr ? "ready" : "inactive"; },
        [safe = self](const juce::var& value) {
            // Setting this state reacts to the value "reset" alone; other values, or a detached
            // view, leave the panel as it is.
            if (value.toString() != "reset" || safe == nullptr || safe->getParentComponent() == nullptr)
                return;
            if (safe->mobilePanel != nullptr)
                safe->mobilePanel->resetToBaseline();
        });
    if (mobilePanel != nullptr)
        mobilePanel->registerDemoTargets(registry);
    if (syncPanel != nullptr)
        syncPanel->registerDemoTargets(registry);
}

// ---- component -------------------------------------------------------------------------------

void SimpleEditorView::paint(juce::Graphics& g)
{
    g.setColour(TemplateConstantsV2::Text::HINT);
    g.drawRect(getLocalBounds(), 1);
}

void SimpleEditorView::resized()
{
    // An empty view is not laid out. Past this point background, mobilePanel, syncPanel and
    // assistantOverlay are used unchecked, so the constructor must have built them before the view
    // gets a size.
    if (getWidth() < 1 || getHeight() < 1)
        return;
    const auto bounds = getLocalBounds();
    background->setBounds(bounds);
    background->toBack();
    mobilePanel->setBounds(bounds);
    // Follows mobilePanel's new bounds, because the dialog area is computed from its stage.
    if (versionManager != nullptr)
        versionManager->reflowCurrentDialog();
    // Visible overlays are raised again above the layout; false means they do not take keyboard
    // focus.
    if (syncPanel->isVisible())
        syncPanel->toFront(false);
    if (assistantOverlay->isVisible())
        assistantOverlay->toFront(false);
    if (playerPanel != nullptr)
        playerPanel->setBounds(bounds);
}

bool SimpleEditorView::keyPressed(const juce::KeyPress& key)
{
    // Only the standalone application installs the output-volume hook; the plug-in handles no key.
    auto* volume = OutputVolumeHook::get();
    // Returning false passes the key on to other handlers.
    if (volume == nullptr || !key.getModifiers().isCommandDown())
        return false;
    const int code = key.getKeyCode();
    if (code != juce::KeyPress::F10Key && code != juce::KeyPress::F11Key && code != juce::KeyPress::F12Key)
        return false;
    // Aims the hook at the current output device before the query, so a device switched since the
    // last key press is followed.
    volume->setTargetDeviceName(volume->currentOutputDeviceName());
    const auto volumeState = volume->queryState();
    // The key counts as handled even though this device's volume cannot be set.
    if (!volumeState.volumeSettable)
        return true;
    // F10 toggles mute, F11 lowers and F12 raises by volumeStep, held within 0 to 1. With a step
    // of 0.1, raising 0.95 would stop at 1.0.
    if (code == juce::KeyPress::F10Key)
        volume->setMuted(!volumeState.muted);
    else
        volume->setVolume(
            juce::jlimit(0.0f, 1.0f, volumeState.volume + (code == juce::KeyPress::F12Key ? volumeStep : -volumeStep)));
    return true;
}
