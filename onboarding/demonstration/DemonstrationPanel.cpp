// The demonstration panel's construction, steps, visibility, language and theme, file drops, the
// reset for a new onboarding, its targets and the listener's input (the switch, playback, the
// arrows, typed messages), the processing indicator and the guide's idle tick.

#include "onboarding/demonstration/DemonstrationPanel.h"

#include "params/ParamIds.h"
#include "services/assistant/fitting/PresetAudition.h"
#include "assistant/panel/AIChatPanel.h"
#include "assistant/transcript/ChatTranscriptView.h"
#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "net/AppState.h"
#include "net/TempSession.h"
#include "onboarding/demonstration/DemonstrationCards.h"
#include "onboarding/demonstration/DemonstrationChatWiring.h"
#include "onboarding/demonstration/DemonstrationControls.h"
#include "hearing/home/AccordionHeaderButton.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "player/views/DemoAudioPlayerCard.h"
#include "processor/ConvolutionProcessor.h"
#include "ui/demo/DemoFrequencyResponseCard.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomInputDialog.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/AnimationCurves.h"
#include "ui/widgets/CompactLayoutProvider.h"

namespace
{
namespace TC = TemplateConstantsV2;

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** Sets a knob's value as a listener would, so that its attachment writes the parameter. */
void setOutputGain(DemoAudioPlayerCard& card, double db)
{
    card.getOutputGainKnob().getSlider().setValue(db, juce::sendNotificationAsync);
}
} // namespace

DemonstrationPanel::DemonstrationPanel(AudioPlayerProcessor& player, const ParameterModel* parametersToUse,
                                       const StateModel* stateToUse)
    : playerProcessor(player), parameters(parametersToUse), state(stateToUse)
{
    // 1. The panel's surface.
    cornerRadius = 15.0f;
    borderThickness = 1.4f;
    surfaceStyle = HeroSubtle;
    useMobileBacking = true;
    forceMobileBacking = true;

    // 2, 3. The dialog layer and the listeners.
    dialogLayer.setOpaque(false);
    LocaleManager::getInstance().addLocaleListener(this);
    juce::Desktop::getInstance().addFocusChangeListener(this);
    addAndMakeVisible(dialogLayer);

    // 4, 5. Title and description.
    stepTitleLabel = std::make_unique<juce::Label>("stepTitle", text("demo_intro_title_hearing_test"));
    stepTitleLabel->setFont(juce::Font(22.0f, juce::Font::bold));
    stepTitleLabel->setJustificationType(juce::Justification::centred);
    stepTitleLabel->setColour(juce::Label::textColourId, TC::Onboarding::TEXT_PRIMARY);
    addAndMakeVisible(*stepTitleLabel);

    stepDescLabel = std::make_unique<juce::Label>("stepDesc", text("demo_welcome_desc"));
    stepDescLabel->setFont(juce::Font(16.0f));
    stepDescLabel->setJustificationType(juce::Justification::centred);
    stepDescLabel->setColour(juce::Label::textColourId, TC::Onboarding::TEXT_PRIMARY_70);
    addAndMakeVisible(*stepDescLabel);

    // 6, 7. The instruction card and the A/B switch ("bypass": PERSONAL 0, ORIGINAL 1).
    instructionCard = std::make_unique<InstructionCard>();
    addAndMakeVisible(*instructionCard);

    masterToggleCard = std::make_unique<MasterToggleCard>();
    masterToggleCard->getToggle().onUserToggled = [this](bool personal) { handleComparisonToggle(personal ? 1 : 0); };
    if (parameters != nullptr)
        masterToggleCard->getToggle().attachToParameter(parameters->handle(Param::bypass));
    setPersonalSoundAvailable(false, false); // until a personal preset is made
    addAndMakeVisible(*masterToggleCard);

    // 8. The response card.
    frequencyResponseCard = std::make_unique<DemoFrequencyResponseCard>();
    frequencyResponseCard->getGrid().setLabelColour(TC::Text::PRIMARY);
    addAndMakeVisible(*frequencyResponseCard);

    // 9. The status summary.
    statusCard = std::make_unique<StatusCard>();
    statusCard->title = "Baseline Preset";
    statusCard->status = "Ready";
    statusCard->addInfoLine(text("demo_profile_label"), text("demo_hearing_based"));
    statusCard->addInfoLine(text("demo_correction_label"), LocaleForms::percent(85));
    statusCard->addInfoLine(text("demo_character_label"), text("demo_natural"));
    addAndMakeVisible(*statusCard);

    // 10, 11. The player card; the demo track is loaded once the panel is hosted.
    audioPlayerCard = std::make_unique<DemoAudioPlayerCard>(playerProcessor, parameters);
    audioPlayerCard->showSkipButtons = true;
    audioPlayerCard->getRestartButton().setVisible(true);
    audioPlayerCard->getNextButton().setVisible(true);
    audioPlayerCard->onPlayPauseClicked = [this] { handlePlayback(); };
    audioPlayerCard->onPlayRefused = [this] { (void) refusePlayback(); };
    audioPlayerCard->resized();
    addAndMakeVisible(*audioPlayerCard);
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<DemonstrationPanel>(this)] {
        if (safe != nullptr && safe->getParentComponent() != nullptr)
            safe->audioPlayerCard->loadDemoTrack();
    });

    // 12, 13. The message list and the rating row (kept hidden by the layout).
    conversationSection = std::make_unique<AIConversationSection>();
    addAndMakeVisible(*conversationSection);
    ratingSection = std::make_unique<RatingSection>();
    ratingSection->onRated = [this](int) { handleForward(); };
    addAndMakeVisible(*ratingSection);

    // 14. The assistant chat.
    chatPanel = std::make_unique<AIChatPanel>();
    chatPanel->setTitleText(text("demo_ai_assistant"));
    chatPanel->setStatusText(text("demo_ready"));
    chatPanel->setHeaderTextColours(TC::Text::PRIMARY, TC::Text::PRIMARY);
    chatPanel->setInputTextColour(TC::Text::PRIMARY);
    chatPanel->setFooterTextColour(TC::Text::PRIMARY);
    chatPanel->setTranscriptTextColour(TC::Text::PRIMARY);
    chatPanel->setScrollbarThumbColour(TC::Slider::MINI_THUMB_INNER);
    chatPanel->useOnboardingAgents();
    chatPanel->getModelSelector().addListener(&modelPickerWatcher);
    if (state != nullptr)
        chatPanel->attachAgentMode(*state);
    // Offline the assistant cannot answer, and its box says so rather than invite a question.
    chatPanel->unavailableReason = [] {
        return assistantOffline() ? text("demo_assistant_offline_hint") : juce::String();
    };
    chatPanel->setInputEnabled(false);
    chatPanel->onSubmit = [this](const juce::String& message) { handleUserMessage(message); };
    addAndMakeVisible(*chatPanel);

    // 15. The chat session: the control types, the guide and its fitting loop.
    setUpChatSession();

    // 16. The guide's idle tick runs while the panel is shown (visibilityChanged).

    // 17. The arrows.
    backArrow = std::make_unique<NavigationArrow>(true);
    backArrow->onClick = [this] {
        if (onNavigateBack)
            onNavigateBack();
    };
    addAndMakeVisible(*backArrow);
    forwardArrow = std::make_unique<NavigationArrow>(false);
    forwardArrow->onClick = [this] { handleForward(); };
    addAndMakeVisible(*forwardArrow);

    // 18. The compact column (the viewport does not own its content).
    compactScrollContent = std::make_unique<CompactScrollContainer>();
    compactViewport = std::make_unique<VerticalOnlyViewport>();
    compactViewport->setViewedComponent(compactScrollContent.get(), false);
    compactViewport->setScrollBarsShown(true, false, false, false);
    compactViewport->setDragScrollMode(juce::Viewport::ScrollOnDragMode::all);
    compactViewport->getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, TC::Slider::MINI_THUMB_INNER);
    addChildComponent(*compactViewport);

    // 19. The header the compact rows fold behind.
    compactHeader = std::make_unique<AccordionHeaderButton>(AccordionHeaderButton::PanelEdge::Bottom);
    compactHeader->titleLabel.setText(text("demo_collapsed_listen_compare"));
    compactHeader->setShowChevron(true);
    compactHeader->setInteractive(true);
    compactHeader->setExpanded(false);
    compactHeader->onClick = [this] { handleCompactHeaderClick(); };
    addChildComponent(*compactHeader);

    // 20.
    updateForCurrentStep();
    localeChanged();
}

DemonstrationPanel::~DemonstrationPanel()
{
    listenToDeviceChanges(false);
    if (followedCorrection != nullptr)
        followedCorrection->removeResponseCallback(this);
    juce::MultiTimer::stopTimer(idleTimerId);
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    LocaleManager::getInstance().removeLocaleListener(this);
    juce::Timer::stopTimer();
    juce::MultiTimer::stopTimer(foldTimerId);

    onNavigateBack = onNavigateForward = onAdvancePhase = onTakeHearingTest = onModelSelectionChanged = nullptr;
    onPresetChanged = nullptr;
    onError = nullptr;
    onAdjustmentRequested = nullptr;

    audioPlayerCard->onPlayPauseClicked = nullptr;
    audioPlayerCard->onPlayRefused = nullptr;
    ratingSection->onRated = nullptr;
    chatPanel->onSubmit = nullptr;
    chatPanel->getTranscript().onItemAction = nullptr;
    chatPanel->getModelSelector().removeListener(&modelPickerWatcher);
    backArrow->onClick = forwardArrow->onClick = nullptr;
    compactHeader->onClick = nullptr;
    compactViewport->onVerticalScroll = nullptr;
    compactViewport->setViewedComponent(nullptr, false);

    // The guide speaks through the chat panel's queue: it goes first.
    chatSession = nullptr;
    guideSession.reset();
}

void DemonstrationPanel::setGuide(std::unique_ptr<DemonstrationGuide> guide)
{
    chatSession = nullptr;
    guideSession = std::move(guide);
}

// Steps -------------------------------------------------------------------------------------------

void DemonstrationPanel::setDemoStep(int step)
{
    currentStep = step;
    compactRowsCollapsed = false;
    programmaticScrollGuard = true;
    ++scrollGuardGeneration;
    lastCompactScrollY = 0;
    compactRowsAnimating = compactRowsTarget = false;
    compactRowsProgress = compactRowsStartProgress = 0.0f;
    juce::MultiTimer::stopTimer(foldTimerId);

    updateForCurrentStep();
    resized();
    repaint();

    if (guideSession != nullptr)
        guideSession->startGuide(step);

    if (step == readyToPlay && isCompact())
    {
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<DemonstrationPanel>(this)] {
            if (safe == nullptr || safe->getParentComponent() == nullptr)
                return;
            safe->scrollCompactContentToTop();
            safe->clearScrollGuardLater();
        });
        return;
    }
    programmaticScrollGuard = false;
}

void DemonstrationPanel::updateForCurrentStep()
{
    const char* title = nullptr;
    const char* status = nullptr;
    bool hidden = true;
    if (currentStep == intro)
    {
        title = "demo_intro_title_hearing_test";
        status = "demo_getting_started";
        hidden = false;
    }
    else if (currentStep == readyToPlay)
    {
        title = "demo_step1_title";
        status = "demo_ready_play";
    }
    else if (currentStep >= assistantFirst && currentStep <= assistantLast)
    {
        title = "demo_step1_title";
        status = "demo_ai_ready";
    }
    else
    {
        return;
    }

    stepTitleLabel->setText(text(title), juce::dontSendNotification);
    instructionCard->setTextHidden(hidden);
    setStatusLine(text(status));
    backArrow->setArrowEnabled(currentStep != intro);
}

void DemonstrationPanel::setHearingTestId(int testId)
{
    if (testId >= 1 && testId != hearingTestId)
    {
        generationRequested = false;
        if (guideSession != nullptr)
            guideSession->reset();
    }
    hearingTestId = testId;
    if (isVisible() && !generationRequested && !isGenerating)
        requestPersonalPreset();
}

void DemonstrationPanel::requestPersonalPreset()
{
    generationRequested = true;
    if (hearingTestId < 1)
        showAgeSelectionDialog();
    else
        proceedWithFallbackGeneration();
}

void DemonstrationPanel::visibilityChanged()
{
    if (isVisible())
        juce::MultiTimer::startTimer(idleTimerId, idleTickMs);
    else
        juce::MultiTimer::stopTimer(idleTimerId);

    listenToDeviceChanges(isVisible());
    if (isVisible())
    {
        updateOutputState();
        setOutputGain(*audioPlayerCard, -12.0);
        if (!generationRequested && !isGenerating)
            requestPersonalPreset();
    }
    else
    {
        audioPlayerCard->stopPlayback();
        setOutputGain(*audioPlayerCard, 0.0);
    }
}

void DemonstrationPanel::paintContent(juce::Graphics&) {}

void DemonstrationPanel::refreshThemeColours()
{
    const auto primary = TC::Text::PRIMARY;
    chatPanel->setHeaderTextColours(primary, primary);
    chatPanel->applyThemeColours();
    chatPanel->setInputTextColour(primary);
    chatPanel->applyThemeColours();
    chatPanel->setFooterTextColour(primary);
    chatPanel->applyThemeColours();
    chatPanel->setTranscriptTextColour(primary);
    chatPanel->applyThemeColours();
    chatPanel->pushTranscriptStyle();
    repaint();
}

void DemonstrationPanel::localeChanged()
{
    if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<DemonstrationPanel>(this)] {
            if (safe != nullptr && safe->getParentComponent() != nullptr)
                safe->localeChanged();
        });
        return;
    }

    static bool isUpdating = false;
    if (isUpdating)
        return;
    const juce::ScopedValueSetter<bool> updating(isUpdating, true);

    updateForCurrentStep();
    instructionCard->refreshLocalizedText();
    stepDescLabel->setText(text("demo_welcome_desc"), juce::dontSendNotification);
    chatPanel->setTitleText(text("demo_ai_assistant"));
    if (!isGenerating)
        chatPanel->setStatusText(text("demo_ready"));
    compactHeader->titleLabel.setText(text("demo_collapsed_listen_compare"));
    conversationSection->relabel();
    ratingSection->relabel();
    repaint();
}

// File drops --------------------------------------------------------------------------------------

bool DemonstrationPanel::isInterestedInFileDrag(const juce::StringArray& files)
{
    for (const auto& path : files)
        if (DemoAudioPlayerCard::isAudioFileName(path))
            return true;
    return false;
}

void DemonstrationPanel::fileDragEnter(const juce::StringArray& files, int x, int y)
{
    audioPlayerCard->fileDragEnter(files, x, y);
}

void DemonstrationPanel::fileDragExit(const juce::StringArray& files)
{
    audioPlayerCard->fileDragExit(files);
}

void DemonstrationPanel::filesDropped(const juce::StringArray& files, int, int)
{
    // The first path the drag was accepted for: a text file dropped first with a song loads the song.
    audioPlayerCard->fileDragExit(files);
    for (const auto& path : files)
        if (DemoAudioPlayerCard::isAudioFileName(path) && juce::File::isAbsolutePath(path))
        {
            audioPlayerCard->loadAudioFile(juce::File(path));
            return;
        }
}

// Reset -------------------------------------------------------------------------------------------

void DemonstrationPanel::resetForNewOnboarding()
{
    juce::Timer::stopTimer();
    juce::MultiTimer::stopTimer(foldTimerId);
    currentStep = intro;
    compactRowsCollapsed = programmaticScrollGuard = compactRowsAnimating = compactRowsTarget = false;
    lastCompactScrollY = 0;
    compactRowsProgress = compactRowsStartProgress = 0.0f;
    hearingTestId = basePresetId = 0;
    basePresetName.clear();
    basePresetUuid.clear();
    basePresetXmlHash.clear();
    lastAdjustmentRequest.clear();
    fittingSessionId.clear();
    filterResponse = {};
    borrowedReferenceId.clear();
    isGenerating = generationRequested = false;
    setPersonalSoundAvailable(false, false);
    processingIndicatorActive = false;
    processingDots = 0;
    versionList = {};
    ageDialog.reset();
    borrowedProfileDialog.reset();
    chatPanel->clearLastGeneration();
    if (guideSession != nullptr)
        guideSession->reset();
    updateForCurrentStep();
    resized();
    if (playerProcessor.isTransportPlaying())
        playerProcessor.stopPlayback();
}

// Targets -----------------------------------------------------------------------------------------

void DemonstrationPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = OnboardingDemoTargetIds::Onboarding::Demo;
    targetRegistry = &registry;
    const juce::Component::SafePointer<DemonstrationPanel> safe(this);
    OnboardingDemoRegistration::registerPanel(
        registry, Ids::panel, this,
        "Onboarding demonstration surface with audio A/B playback, response preview, and AI guidance.");
    OnboardingDemoRegistration::registerSemantic(registry, Ids::instructionCard, instructionCard.get(),
                                                 "Instruction card for the onboarding demonstration.");
    OnboardingDemoRegistration::registerSemantic(registry, Ids::masterToggle, masterToggleCard.get(),
                                                 "Master enable card for the onboarding demonstration.");
    if (masterToggleCard != nullptr)
        OnboardingDemoRegistration::registerSemantic(registry, Ids::abToggle, &masterToggleCard->getToggle(),
                                                     "A/B comparison toggle for the onboarding demonstration.");
    OnboardingDemoRegistration::registerSemantic(registry, Ids::filterResponse, frequencyResponseCard.get(),
                                                 "Filter-response visualization card in the onboarding demonstration.");
    OnboardingDemoRegistration::registerSemantic(registry, Ids::statusCard, statusCard.get(),
                                                 "Status card showing the current onboarding demonstration state.");
    if (audioPlayerCard != nullptr)
        audioPlayerCard->registerDemoTargets(registry, Ids::audioPlayer,
                                             "Audio player card used in the onboarding demonstration.");
    OnboardingDemoRegistration::registerSemantic(registry, Ids::aiChat, chatPanel.get(),
                                                 "AI chat panel shown alongside the onboarding demonstration.");
    OnboardingDemoRegistration::registerButton(
        registry, Ids::prevArrow, backArrow.get(),
        [safe] {
            if (safe != nullptr && safe->onNavigateBack)
                safe->onNavigateBack();
        },
        "Previous-step arrow in the onboarding demonstration.");
    OnboardingDemoRegistration::registerButton(
        registry, Ids::nextArrow, forwardArrow.get(),
        [safe] {
            if (safe != nullptr)
                safe->handleForward();
        },
        "Next-step arrow in the onboarding demonstration.");
    registerBorrowReferenceProfileDialogTargets(registry);
}

// Listener input ----------------------------------------------------------------------------------

void DemonstrationPanel::handleComparisonToggle(int side)
{
    // With nothing to hear the switch is no comparison: the guide waits for one it can hear.
    if (silent)
    {
        sayNotice(noOutputNotice());
        return;
    }
    if (guideSession != nullptr)
        guideSession->toggleChanged(side);
}

void DemonstrationPanel::updateOutputState()
{
    const bool nowSilent = outputAvailable && !outputAvailable();
    const bool changed = nowSilent != silent;
    silent = nowSilent;
    audioPlayerCard->setNothingPlays(silent ? text("demo_no_output_status") : juce::String());
    masterToggleCard->setHint(silent ? text("demo_no_output_hint") : juce::String());
    showStatusLine();
    // The guide's cards took the status as it was when they were shown: they say so again.
    if (!changed)
        return;
    embeddedResponseCards.erase(std::remove(embeddedResponseCards.begin(), embeddedResponseCards.end(), nullptr),
                                embeddedResponseCards.end());
    for (auto& card : embeddedResponseCards)
        card->setEmbeddedSummary(statusCard->title, statusCard->status, statusCard->infoLines);
}

const char* DemonstrationPanel::noOutputNotice() const
{
    return outputReturning && outputReturning() ? returningNoticeKey : noOutputNoticeKey;
}

bool DemonstrationPanel::refusePlayback()
{
    if (!silent)
        return false;
    sayNotice(noOutputNotice());
    return true;
}

void DemonstrationPanel::listenToDeviceChanges(bool listen)
{
    auto* devices = listen && deviceChanges ? deviceChanges() : nullptr;
    if (devices == listenedDevices)
        return;
    if (listenedDevices != nullptr)
        listenedDevices->removeChangeListener(&deviceWatch);
    listenedDevices = devices;
    if (listenedDevices != nullptr)
        listenedDevices->addChangeListener(&deviceWatch);
}

void DemonstrationPanel::handlePlayback()
{
    if (playerProcessor.isTransportPlaying() && guideSession != nullptr)
        guideSession->playbackStarted();
}

void DemonstrationPanel::handleForward()
{
    if (guideSession != nullptr)
        guideSession->abandonFitting();
    if (onNavigateForward)
        onNavigateForward();
}

void DemonstrationPanel::sayNotice(const juce::String& key)
{
    if (guideSession != nullptr)
        guideSession->notice(key);
}

bool DemonstrationPanel::assistantOffline()
{
    return AppState::getInstance().isOffline() || TempSession::getToken().isEmpty();
}

void DemonstrationPanel::handleUserMessage(const juce::String& message)
{
    if (guideSession != nullptr && guideSession->handleUserMessage(message))
        return;

    if (basePresetId < 1)
    {
        sayNotice("demo_ai_generate_first");
        if (hearingTestId < 1)
        {
            showAgeSelectionDialog();
        }
        else if (!isGenerating)
        {
            generationRequested = true;
            proceedWithFallbackGeneration();
        }
        return;
    }
    if (assistantOffline())
    {
        sayNotice("demo_ai_offline_unavailable");
        return;
    }
    if (hearingTestId < 1 && borrowedReferenceId.isEmpty())
    {
        sayNotice("demo_need_test");
        return;
    }
    if (isGenerating)
    {
        sayNotice("demo_still_working");
        return;
    }
    if (onAdjustmentRequested)
        onAdjustmentRequested(message);
}

// Processing indicator and idle tick ---------------------------------------------------------------

void DemonstrationPanel::startProcessingIndicator()
{
    isGenerating = true;
    processingIndicatorActive = true;
    processingDots = 0;
    processingStartMs = now();
    juce::Timer::startTimer(processingTimerMs);
}

void DemonstrationPanel::stopProcessingIndicator()
{
    isGenerating = false;
    processingIndicatorActive = false;
    juce::Timer::stopTimer();
}

void DemonstrationPanel::timerCallback()
{
    if (getParentComponent() == nullptr || !processingIndicatorActive)
        return;
    processingDots = processingDots % 3 + 1;
    auto line = text("demo_processing") + juce::String::repeatedString(".", processingDots);
    const auto seconds = (now() - processingStartMs) / 1000;
    if (seconds >= 3)
        line << " (" << seconds << "s)";
    if (chatPanel->getParentComponent() != nullptr)
        chatPanel->setStatusText(line);
    if (statusCard->getParentComponent() != nullptr)
        setStatusLine(line);
}

void DemonstrationPanel::timerCallback(int timerID)
{
    if (timerID == idleTimerId)
    {
        if (guideSession != nullptr)
            guideSession->idleTick();
        return;
    }
    if (timerID != foldTimerId)
        return;

    if (!compactRowsAnimating)
    {
        juce::MultiTimer::stopTimer(foldTimerId);
        return;
    }
    const float t = juce::jlimit(0.0f, 1.0f, (float) (now() - compactRowsStartMs) / (float) foldDurationMs);
    const float target = compactRowsTarget ? 1.0f : 0.0f;
    compactRowsProgress = juce::jlimit(
        0.0f, 1.0f, compactRowsStartProgress + (target - compactRowsStartProgress) * AnimationCurves::cubicBezier(t));
    scrollCompactContentToTop();
    resized();
    if (t >= 1.0f)
    {
        compactRowsProgress = target;
        compactRowsCollapsed = compactRowsTarget;
        compactRowsAnimating = false;
        juce::MultiTimer::stopTimer(foldTimerId);
        resized();
        clearScrollGuardLater();
    }
}

void DemonstrationPanel::setStatusLine(const juce::String& line)
{
    statusLine = line;
    showStatusLine();
}

void DemonstrationPanel::showStatusLine()
{
    // A line that says the sound is ready would say what cannot be heard.
    const bool saysReady = statusLine == text("demo_ready_play") || statusLine == text("demo_ai_ready")
                           || statusLine.startsWith(text("demo_preset_ready"));
    const auto shown = silent && saysReady ? text("demo_no_output_status") : statusLine;
    if (shown == statusCard->status)
        return;
    statusCard->status = shown;
    statusCard->repaint();
}

void DemonstrationPanel::setChatStatus(const juce::String& line)
{
    chatPanel->setStatusText(line);
}
