#include "app/MasterEditor.h"

#include "account/manual/UserManualWindow.h"
#include "params/ParamIds.h"

#include "account/landing/AnonymousLandingOverlay.h"
#include "app/LeftoverSweep.h"
#include "common/AtomicTextFile.h"
#include "app/SimpleEditorView.h"
#include "app/editor/BlackoutOverlay.h"
#include "app/editor/OnboardingLoadingPlaceholder.h"
#include "app/editor/OnboardingStartView.h"
#include "app/editor/StoredFileNotices.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "onboarding/OnboardingView.h"
#include "BinaryData.h"
#include "common/LocaleManager.h"
#include "common/DetachedThread.h"
#include "common/PathConstants.h"
#include "common/media/DemoTrack.h"
#include "services/presets/FactoryPresets.h"
#include "common/TemplateConstantsV2.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "ui/theme/LanguageFonts.h"
#include "hearing/editor/TessalyEditor.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "processor/player/ChildWindowHelper.h"
#include "services/presets/PresetService.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/backgrounds/HeroWaveLayerCache.h"
#include "ui/demo/DemoOverlayManager.h"
#include "ui/demo/DemoScriptRunner.h"
#include "ui/demo/DemoScriptWatcher.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/theme/ThemeAutoSwitcher.h"
#include "ui/theme/ThemeManager.h"
#include "processor/MainParameters.h"

namespace
{
constexpr int heroWaveDelayMs = 250;

bool isPluginWrapper(juce::AudioProcessor::WrapperType type)
{
    return type != juce::AudioProcessor::wrapperType_Standalone && type != juce::AudioProcessor::wrapperType_Undefined;
}

/** Opens the advanced editor's Essentials home, where its editor offers one. */
template <typename AdvancedEditor>
void showEssentialsHome(AdvancedEditor& editor)
{
    if constexpr (requires { editor.setEssentialsPanelVisible(true); })
        editor.setEssentialsPanelVisible(true);
}
} // namespace

namespace
{
/** Writes the bytes as folder/name unless a file of their size is there (a file of another size is
    what a write cut short left behind, or an older page), whole or not at all (AtomicTextFile, whose
    temporaries a later start's sweep knows and clears once their writer is gone). True when the file
    is in place. */
bool installEmbeddedFile(const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    const auto target = folder.getChildFile(name);
    if (target.existsAsFile() && target.getSize() == (juce::int64) size)
        return true;
    if (data == nullptr || !PathConstants::createFolder(folder))
        return false;
    return AtomicTextFile::writeData(target, data, size);
}
} // namespace

bool MasterEditor::installDemoTrack(const juce::File& folder)
{
    // The track is rendered only when the file is missing or cut short: its size is known
    // beforehand.
    const auto target = folder.getChildFile(demoTrackName);
    if (target.existsAsFile() && target.getSize() == DemoTrack::wavFileSize())
        return true;
    const auto& track = DemoTrack::wavFile();
    return installEmbeddedFile(folder, demoTrackName, track.getData(), track.getSize());
}

int MasterEditor::installManualPages(const juce::File& folder)
{
    int installed = 0;
    for (const auto* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
    {
        const auto page = PathConstants::getManualFileForLanguage(language).getFileName();
        int size = 0;
        const auto* data = BinaryData::getNamedResource(page.replaceCharacter('.', '_').toRawUTF8(), size);
        if (data != nullptr && installEmbeddedFile(folder, page, data, (size_t) size))
            ++installed;
    }
    return installed;
}

MasterEditor::MasterEditor(ONYRLimiterAudioProcessor& processor)
    : juce::AudioProcessorEditor(processor), owner(processor), pluginDeliverable(isPluginWrapper(processor.wrapperType))
{
    // While this editor is open the demonstration player may be heard in a plug-in.
    owner.openEditors.fetch_add(1, std::memory_order_acq_rel);
    // What writes and downloads of an earlier run left behind when they were cut short goes, on a
    // thread of its own: the views read the stores meanwhile, and the leftovers are nothing any
    // of them reads.
    LeftoverSweep::removeOnce();

    // Theme: the first editor of the process starts from the default seeds (the colour theme
    // file with the user's slots stays); every editor stores the seeds in its state.
    auto& theme = Theme::ThemeManager::getInstance();
    theme.beginEditorSession(owner.models().state);
    ThemeAutoSwitcher::getInstance().attach(owner.models().state);
    theme.pruneEditorRoots();
    theme.registerEditorRoot(this);

    // Folders and the demonstration track; failures are retried by the next editor.
    const auto product = PathConstants::getProductDirectory();
    (void) PathConstants::createFolder(product);
    for (const auto* sub : {"data", "data/tests", "cal", "sounds", "state", "playlists", "data/manual"})
        (void) PathConstants::createFolder(product.getChildFile(sub));
    PathConstants::ensureAppDataDirectoryExists();
    (void) PathConstants::createFolder(PathConstants::getDemoAudioDirectory());
    installDemoTrack(PathConstants::getDemoAudioDirectory());
    // The demonstration card plays the track from memory: have it rendered by the time a
    // listener gets there.
    DetachedThread::launch([] { DemoTrack::wavFile(); });
    installManualPages(product.getChildFile("data/manual"));
    // The factory presets the personal preset and the moods start from, where they are missing;
    // a preset file that is there is never replaced.
    FactoryPresets::installMissing();

    LocaleManager::getInstance().initialize("en");
    // Every text is drawn in the faces of the language shown, from here on and after each change.
    LanguageFonts::follow(LocaleManager::getInstance());

    currentView = (int) ActiveView::Onboarding;
    setResizable(true, true);
    applyResizeLimits();

    onboardingEditor = OnboardingView::create(owner);
    if (onboardingEditor == nullptr)
        onboardingEditor = std::make_unique<OnboardingStartView>();
    addAndMakeVisible(*onboardingEditor);

    const bool compactStart = editorModeIs(1);
    setSize(compactStart ? 390 : 960, compactStart ? 844 : 840);
    applySizeForView(ActiveView::Onboarding, compactStart ? 390 : 960, compactStart ? 844 : 840, false);
    onboardingEditor->setBounds(getLocalBounds());

    editorModeListening = owner.models().parameters.handle(Param::editor_mode).listen(*this);

    const juce::Component::SafePointer<MasterEditor> safe(this);
    // The device's mood slots are brought up to date for the views that read them later.
    juce::MessageManager::callAsync([safe] {
        if (safe != nullptr)
            if (auto* network = TaskManager::getInstance().network())
                network->fetchMoodSlots([](bool, juce::Array<MoodSlotInfo>) {});
    });

    // The landing page, hidden until a view asks for it.
    landingOverlay = std::make_unique<AnonymousLandingOverlay>(owner.models().view());
    const auto leaveLanding = [safe] {
        if (safe == nullptr)
            return;
        if (safe->landingOverlay != nullptr)
            safe->landingOverlay->setVisible(false);
        if (safe->onboardingEditor != nullptr)
            safe->onboardingEditor->visibilityChanged();
    };
    landingOverlay->onAccountReady = leaveLanding;
    landingOverlay->onContinueWithoutAccount = leaveLanding;
    // Opened when a view asks for a sign-in, the page can be left again without one.
    landingOverlay->onDismissed = leaveLanding;
    addChildComponent(*landingOverlay);

    wireDemoMachinery();

    editorReady = true;
    // The editor mode follows the view: starting in the onboarding view, a stored 1 becomes 0
    // once it has chosen the starting size.
    if (auto* mode = owner.models().parameters.parameter(Param::editor_mode))
    {
        const bool simple = getActiveView() == ActiveView::Simple;
        if (editorModeIs(1) != simple)
            mode->setValueNotifyingHost(mode->convertTo0to1(simple ? 1.0f : 0.0f));
    }
    scheduleInitialLayoutSync();

    if (auto* tessaly = owner.models().hearingTest())
        tessaly->setSampleLoadErrorCallback([safe](const juce::String& text) {
            if (safe != nullptr && text.isNotEmpty())
                safe->showSampleLoadError(text);
        });

    juce::Timer::callAfterDelay(heroWaveDelayMs, [safe] {
        if (safe != nullptr)
            HeroBackground::WaveLayerCache::getInstance().buildThemedWaveAsync(
                HeroBackground::Style::fromTheme(Theme::ThemeManager::getInstance().getSeeds(), true, 1.15f), {});
    });

    if (landingOverlay == nullptr || !landingOverlay->isVisible())
        juce::MessageManager::callAsync([safe] {
            if (safe == nullptr)
                return;
            safe->attemptAutoSync();
            safe->ensureOfflineCalibrationData();
            if (TempSession::signInSetAside())
                safe->startWaitsForRenewal = TempSession::signIn();
        });
    startRenewal.onChange = [this] { takeRenewedStart(); };
    TempSession::signInChanges().addChangeListener(&startRenewal);

    // In the plug-in this editor is all the listener sees of the program: it tells of the stored
    // files that cannot be read (those met since the processor was made, and later ones), each
    // once. The standalone window tells of them over this editor itself.
    if (pluginDeliverable)
    {
        storedFileNotices = std::make_unique<StoredFileNotices>([this]() -> juce::Component* { return this; });
        storedFileNotices->start();
    }
}

MasterEditor::~MasterEditor()
{
    TempSession::signInChanges().removeChangeListener(&startRenewal);
    liveness.end();
    owner.openEditors.fetch_sub(1, std::memory_order_acq_rel);
    auto& switcher = ThemeAutoSwitcher::getInstance();
    if (switcher.isAttachedTo(owner.models().state))
        switcher.detachInternal();
    Theme::ThemeManager::getInstance().unregisterEditorRoot(this);
    ChildWindowHelper::detachChildWindowsForParent(this);
    // The manual windows opened from the views go with the editor (and take their browsers'
    // helper processes with them).
    UserManualWindow::closeAll();
    if (auto* tessaly = owner.models().hearingTest())
        tessaly->setSampleLoadErrorCallback({});
    sampleLoadErrorDialog.reset();
    confirmDialog.reset();
    storedFileNotices.reset();
    editorModeListening.reset();

    if (landingOverlay != nullptr)
    {
        landingOverlay->onAccountReady = {};
        landingOverlay->onContinueWithoutAccount = {};
        landingOverlay->onDismissed = {};
    }
    if (tessalyEditor != nullptr)
        tessalyEditor->onOpenPlugin = {};

    simpleView.reset();
    landingOverlay.reset();
    blackoutOverlay.reset();
    tessalyEditor.reset();
    onboardingEditor.reset();
    speechPanel.reset();
    scriptWatcher.reset();
    scriptRunner.reset();
    overlayManager.reset();
    targetRegistry.reset();
    loadingPlaceholder.reset();
}

bool MasterEditor::editorModeIs(int mode) const
{
    const auto* editorMode = owner.models().parameters.raw(Param::editor_mode);
    return editorMode != nullptr && juce::roundToInt(editorMode->load()) == mode;
}

bool MasterEditor::isCompactMode() const
{
    return editorModeIs(1);
}

void MasterEditor::showSampleLoadError(const juce::String& text)
{
    if (!anotherWindowHoldsTheInput() && !anotherWindowCoversTheBox())
    {
        heldLoadError.stopTimer();
        presentSampleLoadError(text);
        return;
    }
    // A rate chosen in the audio settings fails the stimuli while their window stands over this
    // one, or another window of the program lies over the place of the box (the user manual; which
    // of the two is in front the desktop's window manager decides, unseen here): the box is told
    // once no such window stands there, and only if the error holds then (a rate chosen back
    // before the close leaves nothing to tell).
    constexpr int lookEveryMs = 200;
    heldLoadError.look = [this] {
        if (anotherWindowHoldsTheInput() || anotherWindowCoversTheBox())
            return;
        heldLoadError.stopTimer();
        if (auto* tessaly = owner.models().hearingTest())
            if (const auto held = tessaly->sampleLoadErrorText(); held.isNotEmpty())
                presentSampleLoadError(held);
    };
    heldLoadError.startTimer(lookEveryMs);
}

bool MasterEditor::anotherWindowHoldsTheInput() const
{
    auto* modal = juce::Component::getCurrentlyModalComponent();
    return modal != nullptr && modal->isOnDesktop() && modal != getTopLevelComponent() && !isParentOf(modal);
}

bool MasterEditor::anotherWindowCoversTheBox() const
{
    auto* own = getTopLevelComponent();
    if (!isShowing() || own == nullptr)
        return false;
    const auto box = juce::Rectangle<int>(sampleLoadErrorWidth, sampleLoadErrorHeight)
                         .withCentre(getScreenBounds().getCentre())
                         .getIntersection(getScreenBounds());
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != own
                                                    && dynamic_cast<juce::TopLevelWindow*>(window) != nullptr
                                                    && window->isShowing() && window->getScreenBounds().intersects(box))
            return true;
    return false;
}

void MasterEditor::presentSampleLoadError(const juce::String& text)
{
    sampleLoadErrorDialog = TYCustomErrorDialog::show(this, LocaleManager::getInstance().getString("test_error_title"),
                                                      text, {}, sampleLoadErrorWidth, sampleLoadErrorHeight);
    if (sampleLoadErrorDialog != nullptr)
    {
        // The message is composed from the texts when it is shown: a language chosen later writes
        // it again.
        sampleLoadErrorDialog->recomposeTexts = [&processor = owner](juce::String& title, juce::String& message) {
            title = LocaleManager::getInstance().getString("test_error_title");
            if (auto* tessaly = processor.models().hearingTest())
                if (const auto text = tessaly->sampleLoadErrorText(); text.isNotEmpty())
                    message = text;
        };
        sampleLoadErrorDialog->setAlwaysOnTop(true);
        sampleLoadErrorDialog->toFront(true);
    }
}

juce::Component* MasterEditor::visibleTopView() const
{
    for (juce::Component* view :
         {static_cast<juce::Component*>(tessalyEditor.get()), static_cast<juce::Component*>(onboardingEditor.get()),
          static_cast<juce::Component*>(loadingPlaceholder.get()), static_cast<juce::Component*>(simpleView.get()),
          static_cast<juce::Component*>(advancedEditor)})
        if (view != nullptr && view->isVisible())
            return view;
    return nullptr;
}

void MasterEditor::resized()
{
    const auto bounds = getLocalBounds();
    for (juce::Component* view :
         {static_cast<juce::Component*>(onboardingEditor.get()),
          static_cast<juce::Component*>(loadingPlaceholder.get()), static_cast<juce::Component*>(tessalyEditor.get()),
          static_cast<juce::Component*>(simpleView.get()), static_cast<juce::Component*>(blackoutOverlay.get())})
        if (view != nullptr && view->isVisible())
            view->setBounds(bounds);

    if (overlayManager != nullptr)
    {
        overlayManager->setBounds(bounds);
        if (overlayManager->isVisible())
            overlayManager->toFront(false);
    }

    if (landingOverlay != nullptr)
    {
        const bool compact = isCompactMode();
        if (landingOverlay->compactMode != compact)
        {
            landingOverlay->compactMode = compact;
            if (!compact)
                landingOverlay->compactContentAttached = false;
            landingOverlay->repaint();
        }
        landingOverlay->setBounds(bounds);
        if (landingOverlay->isVisible())
            landingOverlay->toFront(true);
    }

    schedulePersistCurrentViewSize();
}

void MasterEditor::moved()
{
    applyResizeLimits();
    if (!layoutSyncDone)
        scheduleInitialLayoutSync();
}

void MasterEditor::visibilityChanged()
{
    if (isVisible())
        scheduleInitialLayoutSync();
}

void MasterEditor::parentHierarchyChanged()
{
    scheduleInitialLayoutSync();
}

void MasterEditor::paint(juce::Graphics& g)
{
    g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG_RAISED);
}

void MasterEditor::parameterChanged(ParamId id, float newValue)
{
    if (id != Param::editor_mode || !editorReady)
        return;
    const int view = currentView.load();
    if (view != (int) ActiveView::Main && view != (int) ActiveView::Simple)
        return;
    const int mode = juce::roundToInt(newValue);
    if (mode == 2 || (mode == 1) != (view == (int) ActiveView::Simple))
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<MasterEditor>(this), mode] {
            if (safe == nullptr)
                return;
            safe->performViewSwitch(mode == 1 ? ActiveView::Simple : ActiveView::Main);
            if (mode == 2 && safe->getActiveView() == ActiveView::Main && safe->advancedEditor != nullptr)
                showEssentialsHome(*safe->advancedEditor);
        });
}
