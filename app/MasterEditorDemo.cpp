// The walkthrough and tutorial wiring of the top-level editor: the machinery it owns and connects,
// the built-in walkthroughs of each view, the listener's tutorials from the tutorial service
// (played under an allow-list), the editor's own state targets and the tutorial manifest.

#include "app/MasterEditor.h"
#include "app/SimpleEditorView.h"

#include "app/editor/OnboardingLoadingPlaceholder.h"
#include "onboarding/OnboardingView.h"
#include "assistant/overlay/AIOverlayPanel.h"
#include "common/BoundedParse.h"
#include "common/EmbeddedResource.h"
#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleManager.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "hearing/editor/TessalyEditor.h"
#include "mobile/MobilePanel.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TaskManager.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoOverlayManager.h"
#include "ui/demo/DemoScriptParser.h"
#include "ui/demo/DemoScriptRunner.h"
#include "ui/demo/DemoScriptWatcher.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/demo/TutorialManifestBuilder_Legacy.h"
#include "ui/demo/TutorialManifestBuilder_Mobile.h"
#include "ui/demo/TutorialManifestBuilder_OnboardingTessaly.h"
#include "ui/dialogs/CustomConfirmDialog.h"

namespace
{
// The key is looked up at the moment of the call, so a caller that stores the result keeps the
// wording of the language in force then.
juce::String text(const juce::String& key)
{
    return LocaleManager::getInstance().getString(key);
}

// Ties the resource name of a walkthrough to the two locale keys that can describe it without its
// script. The pointers refer to string literals, so the table needs no cleanup.
struct FallbackKeys
{
    const char* resource;
    const char* titleKey;
    const char* descriptionKey;
};

// Rows are found by exact resource name in createBundledDemoEntry. A walkthrough without a row
// here gets an entry with empty title and description when its script cannot be read.
constexpr FallbackKeys fallbackKeys[] = {
    {"walkthrough_hearing_first_steps_json", "demo_playlist_hearing_first_steps_title",
     "demo_playlist_hearing_first_steps_desc"},
    {"walkthrough_hearing_home_json", "demo_playlist_hearing_home_title", "demo_playlist_hearing_home_desc"},
    {"walkthrough_simple_quick_start_json", "demo_playlist_simple_walkthrough_title",
     "demo_playlist_simple_walkthrough_desc"},
    {"walkthrough_quick_start_json", "demo_playlist_quick_title", "demo_playlist_quick_desc"},
    {"walkthrough_navigation_advanced_json", "demo_playlist_full_title", "demo_playlist_full_desc"},
    {"walkthrough_essentials_quick_start_json", "demo_playlist_essentials_title", "demo_playlist_essentials_desc"},
    {"walkthrough_essentials_first_open_json", "demo_playlist_essentials_first_open_title",
     "demo_playlist_essentials_first_open_desc"},
    {"walkthrough_essentials_graduation_json", "demo_playlist_essentials_graduation_title",
     "demo_playlist_essentials_graduation_desc"},
};

/** The row of a walkthrough whose resource is missing or does not parse. */
DemoSpeechPanel::DemoEntry createBundledDemoEntry(const juce::String& name)
{
    DemoSpeechPanel::DemoEntry entry;
    for (const auto& keys : fallbackKeys)
        if (name == keys.resource)
        {
            entry.titleKey = keys.titleKey;
            entry.descriptionKey = keys.descriptionKey;
        }
    // An unknown name leaves both keys empty, and an empty key is not looked up, so the title
    // stays empty too. The step count and duration are not touched here, because they come from
    // the script.
    if (entry.titleKey.isNotEmpty())
        entry.title = text(entry.titleKey);
    if (entry.descriptionKey.isNotEmpty())
        entry.description = text(entry.descriptionKey);
    return entry;
}

// Both play paths and the panel's slowdown callback pass their value through here before the
// runner gets it. For example 1.6 becomes 1.0, -0.9 becomes -0.5, and 0.25 stays as it is.
float clampSlowdown(float slowdown)
{
    return juce::jlimit(-0.5f, 1.0f, slowdown);
}

/** Families a script from outside never reaches: the account's controls and the narration card. */
bool isWithheldFromTutorials(const juce::String& targetId)
{
    // The dot is part of each prefix: "learn.card" would be withheld while "learning.card" would
    // not. The match is case-sensitive, so a new family of withheld ids has to be spelled here
    // exactly as it is registered.
    return targetId.startsWith("button.account.") || targetId.startsWith("learn.");
}
} // namespace

// ---- construction ------------------------------------------------------------------------------

void MasterEditor::askForTutorials()
{
    // The reply can arrive after the editor is gone, so the callback holds a safe pointer and
    // tests it, and the panel, before use. A failed or empty reply leaves the playlist as it was.
    const juce::Component::SafePointer<MasterEditor> safe(this);
    if (auto* network = TaskManager::getInstance().network())
        network->listTutorials(currentTutorialProfile(), [safe](bool ok, juce::Array<TutorialInfo> list) {
            if (ok && !list.isEmpty() && safe != nullptr && safe->speechPanel != nullptr)
                safe->speechPanel->appendTutorialEntries(list);
        });
}

// Builds the pieces in order of dependence: the overlay manager and the runner use the registry,
// the runner also uses the overlay manager, and the watcher points at the runner. Buttons of the
// panel and the overlay drive the runner; the runner reports back through onFinished and onError.
// It must run before scripts, view targets or assistant tutorials can be served, since those paths
// test these members for null.
void MasterEditor::wireDemoMachinery()
{
    targetRegistry = std::make_unique<TargetRegistry>(&owner.models().parameters);
    overlayManager = std::make_unique<DemoOverlayManager>(targetRegistry.get());
    scriptRunner = std::make_unique<DemoScriptRunner>(*targetRegistry, *overlayManager);
    scriptWatcher = std::make_unique<DemoScriptWatcher>(scriptRunner.get());
    addAndMakeVisible(*overlayManager);
    overlayManager->setBounds(getLocalBounds());
    // addAndMakeVisible has just shown the overlay, so it is hidden again here: nothing should
    // cover the editor until a demo or an error card needs it.
    overlayManager->setVisible(false);

    speechPanel = std::make_unique<DemoSpeechPanel>();
    // The panel is a child of the overlay, so it can be seen only while the overlay is visible.
    // That is why showDemoError shows the overlay before it opens the card.
    overlayManager->addChildComponent(*speechPanel);
    overlayManager->setNarrationCard(speechPanel.get());
    scriptRunner->setSpeechPanel(speechPanel.get());
    // Asked afresh on each call, so the panel gets the view that is on top at that time and not
    // the one present during wiring.
    speechPanel->backgroundSourceProvider = [this] { return visibleTopView(); };

    configureDemoEntriesForCurrentView();

    askForTutorials();

    // Several callbacks below capture these two plain references. Replacing the panel or the
    // runner later would mean wiring the callbacks again.
    auto& panel = *speechPanel;
    auto& runner = *scriptRunner;
    panel.onPlayEntry = [this](int index) { playEntry(index); };
    // Next counts only while the runner waits for the user; during a step that runs by itself the
    // button does nothing.
    panel.onNext = [&runner] {
        if (runner.isRunning() && runner.isWaitingForUser())
            runner.continueAfterUser();
    };
    // Skip ends the whole script through finishScript; it does not move on by one step.
    panel.onSkip = [&runner] {
        if (runner.isRunning())
            runner.finishScript();
    };
    panel.onStop = [&runner] { runner.stop(); };
    panel.onPauseToggle = [&runner, &panel] {
        if (runner.isRunning())
            runner.togglePause();
        // The panel takes its state from the runner after the toggle, not from the click, so the
        // two agree even when nothing was running.
        panel.setPaused(runner.isPaused());
    };
    panel.onBack = [&runner] {
        const int index = runner.getCurrentStepIndex();
        // At index 0 there is nothing to go back to. An index equal to the number of steps is
        // still accepted: with 5 steps, 1 to 5 pass and 0 or 6 do not.
        if (runner.isRunning() && index >= 1 && index <= (int) runner.getScript().steps.size())
            runner.goToPreviousStep();
    };
    panel.onPlaybackSlowdownChanged = [&runner](float slowdown) {
        runner.setPlaybackSlowdown(clampSlowdown(slowdown));
    };
    // This is the way out of demo mode; the end of a script leaves the mode on so that the
    // playlist stays available.
    panel.onClose = [this] {
        speechPanel->hide();
        if (overlayManager->isDemoMode())
            overlayManager->setDemoMode(false);
    };
    panel.onDeleteEntry = [this](int index, const juce::String& id) { deleteTutorialEntry(index, id); };

    runner.onFinished = [this] {
        // A run that stopped on an error keeps the card that says why; its button leads back.
        if (speechPanel->getMode() != DemoSpeechPanel::Mode::Card || lastDemoError.isEmpty())
            speechPanel->showPlaylist();
        // The overlay stays in demo mode after a run, but the spotlight and label of the last step
        // are removed, so the panel stands on a plain overlay.
        overlayManager->setDemoMode(true);
        overlayManager->clearSpotlight();
        overlayManager->setLabelHidden(true);
        overlayManager->repaint();
        // The callback is taken out of the member before it is called. It therefore runs once per
        // request, and it may set a new callback itself without having it wiped afterwards.
        if (auto done = std::exchange(demoCompletionCallback, nullptr))
            done();
    };
    // A script the runner refuses or that fails tells the listener why.
    runner.onError = [this](int, const juce::String& message) { showDemoError(message); };
    // These are copies of the panel's handlers, so they have to be taken after the handlers are
    // set. Assigning panel.onNext or panel.onSkip later would not change what the overlay does.
    overlayManager->onNext = panel.onNext;
    overlayManager->onSkip = panel.onSkip;
    overlayManager->onStop = [&runner] { runner.stop(); };

    registerMasterStateTargets();
    speechPanel->registerDemoTargets(*targetRegistry);
    // The onboarding view was built before the registry existed: its targets join now, as they do
    // on every later entry into the view.
    if (onboardingEditor != nullptr)
        onboardingEditor->registerDemoTargets(*targetRegistry);
    if (advancedEditor != nullptr)
    {
        configureAITutorialHooks(*advancedEditor);
        advancedEditor->registerDemoTargets(*targetRegistry);
    }
    if (simpleView != nullptr)
        configureAITutorialHooks(*simpleView);
}

void MasterEditor::showDemoError(const juce::String& message)
{
    // Stored before the null test, and read by onFinished: a non-empty message together with an
    // open card keeps the card on screen instead of replacing it with the playlist.
    lastDemoError = message;
    if (speechPanel == nullptr || overlayManager == nullptr)
        return;
    overlayManager->setVisible(true);
    // The argument false raises the overlay without taking keyboard focus.
    overlayManager->toFront(false);
    const juce::Component::SafePointer<MasterEditor> safe(this);
    const auto backToPlaylist = [safe] {
        if (safe != nullptr && safe->speechPanel != nullptr)
            safe->speechPanel->showPlaylist();
    };
    speechPanel->showCard(text("demo_error_title"), message, text("demo_error_ok"), {}, backToPlaylist, {});
}

// Publishes three values of the editor to scripts, each as a getter with an optional setter. The
// active view can be read and set; the size and the preset are registered with an empty setter.
// The lambdas hold a safe pointer and return a void value once the editor is gone.
void MasterEditor::registerMasterStateTargets()
{
    using namespace LegacyDemoTargetIds;
    const juce::Component::SafePointer<MasterEditor> safe(this);
    LegacyDemoRegistration::registerState(
        *targetRegistry, State::activeView,
        [safe]() -> juce::var {
            if (safe == nullptr)
                return {};
            switch (safe->getActiveView())
            {
                case ActiveView::Simple: return "Simple";
                case ActiveView::Onboarding: return "Onboarding";
                case ActiveView::Tessaly: return "Tessaly";
                // Main and Blackout share this branch, so the blackout view reads as "Main".
                default: return "Main";
            }
        },
        [safe](const juce::var& value) {
            if (safe == nullptr)
                return;
            // Spaces and case are ignored: " Tessaly " leads to switchToTessaly. A name outside
            // the list, "blackout" included, changes nothing. Onboarding and Tessaly may first
            // wait for a token check, so reading the state straight after setting it can still
            // give the old view.
            const auto name = value.toString().trim().toLowerCase();
            if (name == "main" || name == "advanced")
                safe->switchToMain();
            else if (name == "simple")
                safe->switchToSimple();
            else if (name == "onboarding")
                safe->switchToOnboarding();
            else if (name == "tessaly")
                safe->switchToTessaly();
        });
    LegacyDemoRegistration::registerState(*targetRegistry, State::layoutSize,
                                          [safe]() -> juce::var {
                                              if (safe == nullptr)
                                                  return {};
                                              // The format is width, "x", height, for example
                                              // "960x840".
                                              return juce::String(safe->getWidth()) + "x"
                                                     + juce::String(safe->getHeight());
                                          },
                                          {});
    LegacyDemoRegistration::registerState(
        *targetRegistry, State::currentPreset,
        [safe]() -> juce::var {
            if (safe == nullptr)
                return {};
            // The main tree's "preset_index", 0 when the tree has none: no tree of this program
            // declares it (it is no row of the parameter table), so the state reads 0.
            return 0;
        },
        {});
}

// ---- walkthroughs ------------------------------------------------------------------------------

juce::StringArray MasterEditor::walkthroughResourcesForCurrentView() const
{
    // A view offers only walkthroughs whose every target it registers itself; the runner refuses
    // a walkthrough of another view. The onboarding view says which it can play (the plain start
    // page none); the advanced editor and the simple view are not built in this program, so their
    // walkthroughs (kept in the resources) are offered nowhere; the blackout view has none.
    switch (getActiveView())
    {
        // Before the onboarding view exists the list is empty. createOnboardingAsync configures
        // the entries again once the view is there.
        case ActiveView::Onboarding:
            return onboardingEditor != nullptr ? onboardingEditor->walkthroughResources() : juce::StringArray();
        case ActiveView::Tessaly: return {"walkthrough_hearing_home_json"};
        default: return {};
    }
}

// A missing resource, unreadable JSON and a refused script all end in the bundled row, so one bad
// walkthrough does not disturb the others. Only a parsed script supplies a step count and a
// duration.
DemoSpeechPanel::DemoEntry MasterEditor::createDemoEntry(const juce::String& resourceName)
{
    const auto source = EmbeddedResource::text(resourceName);
    if (source.isEmpty())
        return createBundledDemoEntry(resourceName);
    const auto json = BoundedParse::parseJson(source);
    if (json.isVoid())
        return createBundledDemoEntry(resourceName);
    DemoScript script;
    if (!DemoScriptParser::parse(json, script))
        return createBundledDemoEntry(resourceName);
    return createDemoEntry(script);
}

DemoSpeechPanel::DemoEntry MasterEditor::createDemoEntry(const DemoScript& script)
{
    DemoSpeechPanel::DemoEntry entry;
    entry.titleKey = script.titleKey;
    entry.descriptionKey = script.descriptionKey;
    for (const auto& [language, block] : script.i18n)
    {
        // Empty texts are left out of the maps, so a language without a title is absent rather
        // than present with an empty string.
        if (block.title.isNotEmpty())
            entry.titlesByLanguage[language] = block.title;
        if (block.description.isNotEmpty())
            entry.descriptionsByLanguage[language] = block.description;
    }

    const auto language = LocaleManager::getInstance().getCurrentLanguage();
    // Picks the block of the current language, else the English one. With the language "de" and
    // blocks for "en" and "fr", the English block is used; with neither "de" nor "en" the pointer
    // stays null and the keys or plain texts decide.
    const DemoScriptI18nBlock* block = nullptr;
    if (auto it = script.i18n.find(language); it != script.i18n.end())
        block = &it->second;
    else if (language != "en")
        if (auto en = script.i18n.find("en"); en != script.i18n.end())
            block = &en->second;
    // The order is block text, then locale key, then the script's plain text, decided for each
    // field by itself. If the "de" block has a title but no description, the title comes from the
    // block and the description from descriptionKey; the English block is not consulted for the
    // gap.
    const auto pick = [](const juce::String& fromBlock, const juce::String& key, const juce::String& plain) {
        if (fromBlock.isNotEmpty())
            return fromBlock;
        return key.isNotEmpty() ? text(key) : plain;
    };
    entry.title = pick(block != nullptr ? block->title : juce::String(), script.titleKey, script.title);
    entry.description =
        pick(block != nullptr ? block->description : juce::String(), script.descriptionKey, script.description);

    entry.stepCount = (int) script.steps.size();
    int estimate = 0;
    for (const auto& step : script.steps)
    {
        // Each step counts for at least 1, and a step with any launchView action adds 200 once,
        // however many such actions it has. Raw durations of 0, 1500 and 3000, the last with a
        // launchView, give 1 + 1500 + 3200 = 4701.
        estimate += juce::jmax(1, juce::roundToInt((float) DemoScriptRunner::getRawStepDurationMs(step)));
        if (std::any_of(step.actions.begin(), step.actions.end(),
                        [](const DemoAction& action) { return action.type == "launchView"; }))
            estimate += 200;
    }
    entry.estimatedDurationMs = estimate;
    return entry;
}

void MasterEditor::configureDemoEntriesForCurrentView()
{
    if (speechPanel == nullptr)
        return;
    std::vector<DemoSpeechPanel::DemoEntry> entries;
    // Each name yields one entry, in list order, even when its script cannot be read. playEntry
    // relies on this: it uses the panel's index to look into the same list.
    for (const auto& name : walkthroughResourcesForCurrentView())
        entries.push_back(createDemoEntry(name));
    speechPanel->setDemoEntries(entries);
}

// The meaning of the index depends on the selected tab. On the walkthrough tab it selects an
// embedded script, which starts at once; otherwise it selects a tutorial entry, whose script is
// first fetched by id and starts when the reply arrives.
void MasterEditor::playEntry(int index)
{
    if (speechPanel == nullptr || scriptRunner == nullptr)
        return;
    if (speechPanel->getCurrentTab() == DemoSpeechPanel::PlaylistTab::Walkthroughs)
    {
        const auto list = walkthroughResourcesForCurrentView();
        // The unsigned cast covers both ends with one test: -1 becomes a huge number and is
        // rejected like an index past the end.
        if ((unsigned) index >= (unsigned) list.size())
            return;
        const auto source = EmbeddedResource::text(list[index]);
        if (source.isEmpty())
            return;
        const auto json = BoundedParse::parseJson(source);
        // Cleared before the load, so that onFinished does not take the error of an earlier run
        // for one of this run.
        lastDemoError = {};
        // The program's own walkthroughs may reach every target.
        scriptRunner->clearAllowList();
        if (!json.isVoid() && scriptRunner->loadScript(json))
        {
            // Set between load and start, so the first step already plays at the selected speed.
            scriptRunner->setPlaybackSlowdown(clampSlowdown(speechPanel->getSelectedPlaybackSlowdown()));
            scriptRunner->start();
        }
        return;
    }

    const auto& tutorials = speechPanel->getTutorialEntries();
    if (index < 0 || index >= (int) tutorials.size())
        return;
    auto* network = TaskManager::getInstance().network();
    if (network == nullptr)
        return;
    network->getTutorial(tutorials[(size_t) index].id, [safe = juce::Component::SafePointer<MasterEditor>(this)](
                                                           bool ok, const TutorialDetail& detail) {
        if (!ok || safe == nullptr || safe->scriptRunner == nullptr)
            return;
        // Applied before the script is loaded, because an earlier walkthrough may have cleared the
        // list. It is built for the view that is active when the reply arrives, which may differ
        // from the one where the entry was clicked.
        safe->applyTutorialAllowList();
        if (safe->scriptRunner->loadScript(detail.script_data))
        {
            safe->scriptRunner->setPlaybackSlowdown(clampSlowdown(safe->speechPanel->getSelectedPlaybackSlowdown()));
            safe->scriptRunner->start();
        }
    });
}

void MasterEditor::applyTutorialAllowList()
{
    if (scriptRunner == nullptr)
        return;
    // The provider is made and called on the spot, so the list reflects the targets known at this
    // moment. The same manifest feeds the assistant, but the withheld families are taken out here.
    const auto manifest = createTutorialManifestProvider(currentTutorialProfile())();
    juce::StringArray targets;
    for (const auto& id : TutorialManifestBuilderCommon::targetIds(manifest))
        if (!isWithheldFromTutorials(id))
            targets.add(id);
    juce::StringArray views;
    // The permitted views come from the "values" array of the active-view state in the manifest.
    // If that array is absent, the view list stays empty.
    if (const auto* values =
            manifest["targets"][juce::Identifier(LegacyDemoTargetIds::State::activeView)]["values"].getArray())
        for (const auto& value : *values)
            views.add(value.toString());
    scriptRunner->setAllowList(targets, views);
}

void MasterEditor::deleteTutorialEntry(int index, const juce::String& id)
{
    const juce::Component::SafePointer<MasterEditor> safe(this);
    confirmDialog = CustomConfirmDialog::show(
        this, text("ai_tutorial_delete_confirm_title"), text("ai_tutorial_delete_confirm_message"),
        [safe, index, id](bool confirmed) {
            // Two waits follow each other, the dialog and the service, and the editor may go
            // during either, so the safe pointer is tested after both.
            if (!confirmed || safe == nullptr)
                return;
            auto* network = TaskManager::getInstance().network();
            if (network == nullptr)
                return;
            network->deleteTutorial(id, [safe, index](bool deleted) {
                // The row goes only after the service has confirmed the deletion; a refusal leaves
                // it in the playlist.
                if (deleted && safe != nullptr && safe->speechPanel != nullptr)
                    safe->speechPanel->removeEntry(index);
            });
        },
        text("ai_tutorial_delete_confirm_delete"), text("ai_tutorial_delete_confirm_cancel"), 0,
        DialogFrame::Confirming::destroysWhatIsStored);
}

// ---- tutorials ---------------------------------------------------------------------------------

juce::String MasterEditor::currentTutorialProfile() const
{
    // The name selects both the tutorials asked from the service and the manifest builder. Main
    // has two profiles, depending on the editor mode, and Blackout falls back to the advanced one.
    switch (getActiveView())
    {
        case ActiveView::Main: return editorModeIs(2) ? "essentials_editor" : "advanced_editor";
        case ActiveView::Simple: return "simple_editor";
        case ActiveView::Onboarding: return "onboarding_editor";
        case ActiveView::Tessaly: return "tessaly_editor";
        default: return "advanced_editor";
    }
}

std::function<juce::var()> MasterEditor::createTutorialManifestProvider(const juce::String& profile)
{
    // The profile is fixed when the provider is made, but the registry is looked up on each call.
    // A provider may therefore be created before wireDemoMachinery has run, and it can outlive the
    // editor; in both cases the builder receives a null registry.
    return [safe = juce::Component::SafePointer<MasterEditor>(this), profile]() -> juce::var {
        auto* registry = safe != nullptr ? safe->targetRegistry.get() : nullptr;
        if (profile == "simple_editor")
            return TutorialManifestBuilder_Mobile::build(registry, profile);
        if (profile == "onboarding_editor" || profile == "onboarding" || profile == "tessaly_editor"
            || profile == "tessaly")
            return TutorialManifestBuilder_OnboardingTessaly::build(registry, profile);
        // Profiles not named above end here, among them "advanced_editor" and "essentials_editor".
        return TutorialManifestBuilder_Legacy::build(registry, profile);
    };
}

namespace
{
void hookAssistant(AIOverlayPanel* overlay, const std::function<juce::var()>& manifest,
                   const juce::Component::SafePointer<MasterEditor>& editor)
{
    if (overlay == nullptr)
        return;
    overlay->targetManifestProvider = manifest;
    // The overlay's second argument is dropped: the id alone is enough, since
    // handleTutorialPlayRequested finds the entry in a freshly fetched list.
    overlay->onPlayTutorial = [editor](const juce::String& id, const juce::String&) {
        if (editor != nullptr)
            editor->handleTutorialPlayRequested(id);
    };
}
} // namespace

// The simple view can reach the assistant through its own overlay and through the one in its
// mobile panel, so both get the same hooks. A newly built simple view needs this call again, as
// installSimpleView does.
void MasterEditor::configureAITutorialHooks(SimpleEditorView& view)
{
    const auto manifest = createTutorialManifestProvider("simple_editor");
    const juce::Component::SafePointer<MasterEditor> safe(this);
    hookAssistant(view.getAssistantOverlay(), manifest, safe);
    if (auto* phone = view.getMobilePanel())
        hookAssistant(phone->getAIOverlay(), manifest, safe);
}

void MasterEditor::configureAITutorialHooks(ONYRLimiterAudioProcessorEditorV2& view)
{
    hookAssistant(view.aiOverlay.get(), createTutorialManifestProvider("advanced_editor"),
                  juce::Component::SafePointer<MasterEditor>(this));
}

// Clears the assistant away, opens the playlist on the custom tab, then fetches the list and plays
// the entry with the wanted id. The playlist is shown before the request, so it stays open even if
// there is no network or the reply fails.
void MasterEditor::handleTutorialPlayRequested(const juce::String& tutorialId, const juce::String&)
{
    if (speechPanel == nullptr || overlayManager == nullptr || scriptRunner == nullptr)
        return;
    // The assistant that asked for the tutorial makes way for it.
    if (getActiveView() == ActiveView::Main && advancedEditor != nullptr && advancedEditor->aiOverlay != nullptr)
        advancedEditor->aiOverlay->hide();
    if (getActiveView() == ActiveView::Simple && simpleView != nullptr)
    {
        if (auto* overlay = simpleView->getAssistantOverlay(); overlay != nullptr && overlay->isOpenNow())
            overlay->hide();
        if (auto* phone = simpleView->getMobilePanel())
            phone->closeAssistantOverlay();
    }
    overlayManager->setDemoMode(true);
    overlayManager->clearSpotlight();
    overlayManager->setLabelHidden(true);
    overlayManager->repaint();
    speechPanel->showPlaylist();
    speechPanel->switchTab(DemoSpeechPanel::PlaylistTab::CustomTutorials);

    auto* network = TaskManager::getInstance().network();
    if (network == nullptr)
        return;
    network->listTutorials(currentTutorialProfile(), [safe = juce::Component::SafePointer<MasterEditor>(this),
                                                      tutorialId](bool ok, juce::Array<TutorialInfo> list) {
        if (!ok || safe == nullptr || safe->speechPanel == nullptr)
            return;
        auto& panel = *safe->speechPanel;
        panel.appendTutorialEntries(list);
        // The tab is selected a second time because the listener may have changed it while the
        // request ran. playEntry goes by the current tab, so on the walkthrough tab the index
        // found below would start a different script.
        panel.switchTab(DemoSpeechPanel::PlaylistTab::CustomTutorials);
        const auto& entries = panel.getTutorialEntries();
        // The first entry with the id is played through the same handler as a click, which fetches
        // its script and applies the allow-list. If no entry matches, the playlist just stays
        // open.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].id == tutorialId)
            {
                panel.selectPlaylistItem((int) i);
                if (panel.onPlayEntry)
                    panel.onPlayEntry((int) i);
                return;
            }
    });
}
