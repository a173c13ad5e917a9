#pragma once

#include "common/ParameterModel.h"
#include "common/StateModel.h"
// The A/B listening demonstration of the onboarding: the listener plays the demo track (or a
// dropped music file) on the processor's onboarding player and switches between the unprocessed
// sound (ORIGINAL, "bypass" 1) and the personal preset made from the hearing test (PERSONAL,
// "bypass" 0), while the assistant chat guides through the steps.
//
// The panel makes the personal preset itself: from the finished hearing test on the web service,
// from the local test file when offline, or, without a test, from a reference profile borrowed by
// the listener's age. Each preset is recorded as a preset version and loaded into the processor.
//
// Layout: full (side arrows, player and switch in one row above the chat) or compact (one
// scrolling column whose player and switch rows fold behind a header at step 1), chosen by the
// nearest CompactLayoutProvider above the panel.
//
// Hosting: the onboarding editor builds the panel on the processor's onboarding player and main
// tree, sets mainProcessor, connects the callbacks, feeds setDemoStep and setHearingTestId and
// calls resetForNewOnboarding and registerDemoTargets. The scripted guide is plugged in with
// setGuide.
//
// Nothing to hear: while no audio output is open (the standalone application found no device),
// the panel says so instead of seeming to play: the player and the guide's play buttons leave the
// track stopped and the guide says why and what to do, the switch's line says that nothing plays
// (and a move of it is not taken for listening), and the status reads that no output is open. The
// response cards draw the personal correction all the same.
//
// Threads: the message thread, except localeChanged and globalFocusChanged, which post
// themselves there. Timers read `clock`, and each timer callback can be called directly.

#include "services/assistant/fitting/PresetVersionList.h"
#include "common/AppConstants.h"
#include "common/LocaleListener.h"
#include "services/cloud/AiPresetRequestRunner.h"
#include "services/cloud/PresetNetworkService.h"
#include "hearing/home/StandaloneAudioAccess.h"
#include "onboarding/demonstration/DemonstrationGuide.h"
#include "ui/dialogs/DialogOverlayLayer.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class AIChatPanel;
class ConvolutionProcessor;
class AudioPlayerProcessor;
class CustomConfirmDialog;
class CustomInputDialog;
class DemoAudioPlayerCard;
class DemoFrequencyResponseCard;
class AccordionHeaderButton;
class ONYRLimiterAudioProcessor;
class TargetRegistry;
class VerticalOnlyViewport;

namespace ONYR_HC
{
struct HearingProfileSlotData;
}

namespace OnyrChat
{
class ChatFields;
class DemonstrationSession;
class FittingLoop;
class PresetAudition;
struct FittingRequest;
struct FittingRound;
} // namespace OnyrChat

class DemonstrationPanel : public RoundedPanelBase,
                           public juce::FileDragAndDropTarget,
                           public juce::Timer,
                           public LocaleListener,
                           public Theme::ThemeRefreshable,
                           public juce::FocusChangeListener,
                           public juce::MultiTimer
{
public:
    class InstructionCard;
    class MasterToggleCard;
    class StatusCard;
    class AIConversationSection;
    class RatingSection;
    class NavigationArrow;
    class EmbeddablePlayButton;
    class EmbeddableForwardArrow;
    class CompactScrollContainer;
    class ChatSessionHost;
    class ChatPresetLoader;

    /** The demonstration steps (the state machine's DemoStep values). */
    enum Step
    {
        intro = 0,
        readyToPlay = 1,
        assistantFirst = 2,
        assistantLast = 4
    };

    static constexpr int processingTimerMs = 400;
    static constexpr int foldTimerId = 1, foldFrameMs = 16, foldDurationMs = 300;
    static constexpr int idleTimerId = 2, idleTickMs = 1000;
    static constexpr int scrollGuardMs = 100;
    static constexpr int collapseScrollPx = 32;
    /** Points of a response card drawn from the correction in force, 20 Hz to 20 kHz. */
    static constexpr int responsePoints = 200;
    static constexpr int keyboardRoomPx = 300;
    static constexpr int keyboardClearancePx = 328;
    static constexpr const char* noLocalTestFileError = "No local test file found for offline Vezi Rozoza generation";
    /** The guide's line when play or the switch is pressed with nothing to hear. */
    static constexpr const char* noOutputNoticeKey = "demo_no_output_notice";
    /** The same while the output was lost and comes back by itself: no device is to be chosen. */
    static constexpr const char* returningNoticeKey = "demo_output_returning_notice";

    /** parameters and state: the processor's models (outliving the panel), or null for none. */
    DemonstrationPanel(AudioPlayerProcessor& player, const ParameterModel* parameters,
                       const StateModel* state = nullptr);
    ~DemonstrationPanel() override;

    // Callbacks of the host; each is tested before it is called.
    std::function<void()> onNavigateBack;
    std::function<void()> onNavigateForward;
    std::function<void()> onAdvancePhase;
    std::function<void()> onTakeHearingTest;
    std::function<void()> onModelSelectionChanged;
    std::function<void(const juce::String& presetName)> onPresetChanged;
    std::function<void(const juce::String& error)> onError;
    /** A typed request that passed every check (a preset exists, online, a test or a borrowed
        reference known, nothing running): the chat session sends it as an AI adjustment. */
    std::function<void(const juce::String& request)> onAdjustmentRequested;

    /** Milliseconds on the wall clock; tests replace it. */
    std::function<juce::int64()> clock;

    /** Whether sound can reach the listener (the standalone application's device manager has an
        output open; always in a plug-in). Tests replace it. */
    std::function<bool()> outputAvailable = [] { return StandaloneAudioAccess::isOutputOpen(); };
    /** Whether the output that does not play was lost and comes back by itself. Tests replace it. */
    std::function<bool()> outputReturning = [] { return StandaloneAudioAccess::isOutputComingBack(); };
    /** Where device changes are announced while the panel is visible (null: nowhere). */
    std::function<juce::ChangeBroadcaster*()> deviceChanges = [] { return StandaloneAudioAccess::deviceChanges(); };
    /** Reads outputAvailable again and shows what it gives (on every device change while the
        panel is visible). */
    void updateOutputState();
    /** True while no audio output is open: nothing the panel plays can be heard. */
    bool nothingPlays() const noexcept { return silent; }

    /** The source of the preset loads and of the full-preset state; may stay null. */
    ONYRLimiterAudioProcessor* mainProcessor = nullptr;

    // Steps and lifecycle.
    void setDemoStep(int step);
    void updateForCurrentStep();
    void resetForNewOnboarding();
    /** A finished hearing test's id: a new valid id re-opens the personal preset (and resets the
        guide); then, while the panel shows, generation starts unless already requested. */
    void setHearingTestId(int testId);
    void registerDemoTargets(TargetRegistry& registry);
    /** Takes the guide; the previous one is destroyed. Null removes it. */
    void setGuide(std::unique_ptr<DemonstrationGuide> guide);
    /** The scripted guide the panel builds for itself (null once another guide was set). */
    OnyrChat::DemonstrationSession* getChatSession() const noexcept { return chatSession; }

    // Chat wiring (DemonstrationChatWiring.cpp).
    /** The component drawing an inline chat control ("play_button", "ab_toggle",
        "preset_summary_card", "forward_arrow"); null for any other id. */
    std::unique_ptr<juce::Component> createChatControl(const juce::String& controlId);
    /** The listener acted inside a chat item: card listened to or vote of the fitting round on screen. */
    void handleChatAction(const juce::String& itemId, const OnyrChat::ChatFields& result);

    // Fitting rounds and failures (DemonstrationFittingRound.cpp).
    static constexpr const char* missingStateError = "Missing current plugin state for AI";
    /** A version-4 UUID in text form, lower case. */
    static juce::String makeFittingSessionId(juce::Random& random);
    /** Reports a failed adjustment or fitting round: status, input enabled, the guide's error line
        with the sign-in suffix (401, token, signature, expired, unauthorized) or the recovery
        suffix and the navigate-forward offer. */
    void handleAiRequestFailure(const juce::String& error, const juce::String& message,
                                const juce::String& generationId);
    const juce::String& getFittingSessionId() const noexcept { return fittingSessionId; }

    // AI adjustments (DemonstrationAdjustment.cpp).
    /** Sends the typed request with the whole live state as one AI adjustment; the message
        handler has checked that one may be made. */
    void triggerAIAdjustment(const juce::String& request);
    /** The adjustment the request makes of the live state and the chosen model and agent. */
    AiPresetRequestRunner::AdjustRequest makeAdjustRequest(const juce::String& request) const;

    /** The contact values the recovery suffix names; settings of the host. */
    juce::String supportEmailAddress{AppConstants::contactEmailAddress};
    juce::String communityChatLink{AppConstants::communityInviteUrl};

    // Personal preset.
    void proceedWithFallbackGeneration();
    /** personalProfile: the hearing profile a preset made on this computer carries, typed, for the
        slots to take as it is; null for a preset of the web service. */
    /** notKeptIn: for a preset made on this computer for this session alone, the folder in the
        way of keeping it (its guide then says so, with the folder and how to mend it, before it is
        ready); foreign: that folder belongs to another user. */
    void handleVeziRozozaResponse(const PresetNetworkService::PresetResponse& response, const juce::File& presetFile,
                                  const ONYR_HC::HearingProfileSlotData* personalProfile = nullptr,
                                  const juce::File& notKeptIn = {}, bool foreign = false);
    /** Enables the A/B switch only once a personal preset exists, with a tooltip saying why it is
        off; when none could be made and selectOriginal is set, the switch moves to ORIGINAL, so it
        never shows a personal sound that is not there. */
    void setPersonalSoundAvailable(bool made, bool selectOriginal);
    void recordPresetVersion(const char* source, const juce::File& presetFile);
    /** The preset's response on the card: the one the web service sent with it, or, for a preset
        that brings none (one made on this computer), the correction the processor designed for it. */
    void populateFrequencyResponseCard(DemoFrequencyResponseCard& card) const;
    /** Every response card again, once the processor has published a design. */
    void refreshResponseCards();
    /** The local test file a path from the state may name: only a regular file inside the local
        test folder (links resolved) counts; otherwise an empty File. */
    static juce::File localTestFileFor(const juce::String& path);
    /** Whether the assistant has no web service to answer through: the application runs offline,
        or no account is signed in (no session token to send), which at a first start without the
        service is the same thing. */
    static bool assistantOffline();

    // Borrowed reference profile.
    void showAgeSelectionDialog();
    void registerBorrowReferenceProfileDialogTargets(TargetRegistry& registry);
    void proceedWithAverageProfileGeneration(const juce::String& reference);
    /** "avg_20_39", "avg_40_59" or "avg_60_99" for 18-99; empty for any other age. */
    static juce::String referenceIdForAge(int age);
    /** The age a typed answer gives: the leading digits of the trimmed text, 0 without any. */
    static int ageFromAnswer(const juce::String& answer);

    // Listener input.
    void handleComparisonToggle(int side);
    void handlePlayback();
    void handleForward();
    void handleUserMessage(const juce::String& text);

    // Compact column.
    void startCompactControlRowsAnimation(bool collapse);
    void adjustViewportForKeyboard(juce::Component* focused);
    /** The compact header's click. */
    void handleCompactHeaderClick();

    // Component overrides.
    void visibilityChanged() override;
    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
    void timerCallback() override;
    void timerCallback(int timerID) override;
    void localeChanged() override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void globalFocusChanged(juce::Component* focusedComponent) override;

    // State, read by the host, the guide's seam and the tests.
    int getCurrentStep() const noexcept { return currentStep; }
    int getHearingTestId() const noexcept { return hearingTestId; }
    int getBasePresetId() const noexcept { return basePresetId; }
    const juce::String& getBasePresetName() const noexcept { return basePresetName; }
    const juce::String& getBasePresetUuid() const noexcept { return basePresetUuid; }
    const juce::String& getBorrowedReferenceId() const noexcept { return borrowedReferenceId; }
    bool isGenerationRequested() const noexcept { return generationRequested; }
    bool isGeneratingPreset() const noexcept { return isGenerating; }
    /** True once a personal preset was made and loaded: only then can the A/B switch select the
        personal sound. */
    bool hasPersonalSound() const noexcept { return personalSoundMade; }
    bool isProcessingIndicatorActive() const noexcept { return processingIndicatorActive; }
    int getProcessingDots() const noexcept { return processingDots; }
    const OnyrChat::PresetVersionList& getVersionList() const noexcept { return versionList; }
    OnyrChat::PresetVersionList& getVersionList() noexcept { return versionList; }
    const PresetNetworkService::FilterResponseData& getFilterResponse() const noexcept { return filterResponse; }
    float getCompactRowsProgress() const noexcept { return compactRowsProgress; }
    bool areCompactRowsCollapsed() const noexcept { return compactRowsCollapsed; }
    bool areCompactRowsAnimating() const noexcept { return compactRowsAnimating; }
    bool isScrollGuardSet() const noexcept { return programmaticScrollGuard; }
    bool isKeyboardInsetActive() const noexcept { return keyboardInsetActive; }
    int getLastCompactScrollY() const noexcept { return lastCompactScrollY; }
    AiPresetRequestRunner& getRequestRunner() noexcept { return requestRunner; }
    DemonstrationGuide* getGuide() const noexcept { return guideSession.get(); }

    /** Sets the personal preset's identity and the listener's test or borrowed reference
        directly (snapshots, tests), as a finished generation would. */
    void setPresetIdentityForPreview(int presetId, const juce::String& name, const juce::String& uuid,
                                     const juce::String& xmlHash, int testId, const juce::String& referenceId);
    /** Sets the fold progress directly (snapshots, tests); the layout runs again. */
    void setCompactRowsProgressForPreview(float progress);

    juce::Label& getStepTitleLabel() noexcept { return *stepTitleLabel; }
    juce::Label& getStepDescLabel() noexcept { return *stepDescLabel; }
    InstructionCard& getInstructionCard() noexcept { return *instructionCard; }
    MasterToggleCard& getMasterToggleCard() noexcept { return *masterToggleCard; }
    DemoFrequencyResponseCard& getFrequencyResponseCard() noexcept { return *frequencyResponseCard; }
    StatusCard& getStatusCard() noexcept { return *statusCard; }
    DemoAudioPlayerCard& getAudioPlayerCard() noexcept { return *audioPlayerCard; }
    AIConversationSection& getConversationSection() noexcept { return *conversationSection; }
    RatingSection& getRatingSection() noexcept { return *ratingSection; }
    AIChatPanel& getChatPanel() noexcept { return *chatPanel; }
    NavigationArrow& getBackArrow() noexcept { return *backArrow; }
    NavigationArrow& getForwardArrow() noexcept { return *forwardArrow; }
    VerticalOnlyViewport& getCompactViewport() noexcept { return *compactViewport; }
    CompactScrollContainer& getCompactScrollContent() noexcept { return *compactScrollContent; }
    AccordionHeaderButton& getCompactHeader() noexcept { return *compactHeader; }
    DialogOverlayLayer& getDialogLayer() noexcept { return dialogLayer; }
    CustomInputDialog* getAgeDialog() const noexcept { return ageDialog.get(); }
    CustomConfirmDialog* getBorrowedProfileDialog() const noexcept { return borrowedProfileDialog.get(); }

private:
    juce::int64 now() const { return clock ? clock() : juce::Time::currentTimeMillis(); }
    bool isCompact() const;
    void startProcessingIndicator();
    void stopProcessingIndicator();
    void clearScrollGuardLater();
    void scrollCompactContentToTop();
    /** Starts the personal preset for the current state (age dialog without a test). */
    void requestPersonalPreset();
    void runLocalGeneration();
    void handleAgeAnswer(bool ok, const juce::String& text);
    void handleBorrowedProfileAnswer(bool confirmed, const juce::String& reference);
    void setStatusLine(const juce::String& text);
    /** The status line asked for, or, while nothing plays, that no output is open in place of a
        line that says the sound is ready. The guide's response cards take it when they are shown
        and whenever an output opens or closes. */
    void showStatusLine();
    /** True, having said why, when a press of play must leave the track stopped. */
    bool refusePlayback();
    /** What the guide says when play or the switch is pressed with nothing to hear: where to
        choose an output, or, while a lost output comes back by itself, only that it does. */
    const char* noOutputNotice() const;
    void listenToDeviceChanges(bool listen);
    void setChatStatus(const juce::String& text);
    void showGenerationId(const juce::String& generationId);
    void sayNotice(const juce::String& key);
    void handleCompactScroll(int y);
    /** Registers the control types with the transcript and builds the guide with its fitting loop. */
    void setUpChatSession();
    void handleAdjustmentResult(const AiPresetRequestRunner::AdjustResult& result);
    void requestFittingRound(const OnyrChat::FittingRequest& request);
    void handleFittingResult(bool ok, const OnyrChat::FittingRound& round,
                             const AiPresetRequestRunner::FittingAiPreset& preset, const juce::String& error);
    void showFittingRound(OnyrChat::FittingLoop& loop, const OnyrChat::FittingRound& round);
    void closeFitting(OnyrChat::FittingLoop& loop, const OnyrChat::FittingRound& round);
    /** Fails the round the loop waits for (hide the bubble, loop failed, fitting ended). */
    void failRequestedRound();
    juce::String selectedModelCode() const;
    /** The full-preset document of the live state; empty without a processor. */
    juce::String currentFullPresetXml() const;

    // The layout (DemonstrationPanelLayout.cpp).
    void layoutIntro(juce::Rectangle<int> area, bool compact);
    void layoutDemonstration(juce::Rectangle<int> area, bool compact);
    void layoutFull(juce::Rectangle<int> area);
    void layoutCompact(juce::Rectangle<int> area, float p);
    void moveIntoPanel(juce::Component& child);
    void moveIntoContent(juce::Component& child);

    /** Tells onModelSelectionChanged of the chat panel's model picker. */
    struct ModelPickerWatcher : public RoundedDropDownContainer::Listener
    {
        explicit ModelPickerWatcher(DemonstrationPanel& p) : panel(p) {}
        void dropdownChanged(RoundedDropDownContainer*, int) override
        {
            if (panel.onModelSelectionChanged)
                panel.onModelSelectionChanged();
        }
        DemonstrationPanel& panel;
    };

    AudioPlayerProcessor& playerProcessor;
    const ParameterModel* parameters = nullptr;
    const StateModel* state = nullptr;
    TargetRegistry* targetRegistry = nullptr;

    int currentStep = intro;
    int hearingTestId = 0;
    int basePresetId = 0;
    juce::String basePresetName, basePresetUuid, basePresetXmlHash;
    juce::String fittingSessionId;
    juce::String borrowedReferenceId;
    bool generationRequested = false;
    bool isGenerating = false;
    bool personalSoundMade = false;
    bool silent = false;     // no audio output is open
    juce::String statusLine; // the one asked for (setStatusLine)
    juce::ChangeBroadcaster* listenedDevices = nullptr;
    struct DeviceWatch : juce::ChangeListener
    {
        explicit DeviceWatch(DemonstrationPanel& p) : panel(p) {}
        void changeListenerCallback(juce::ChangeBroadcaster*) override { panel.updateOutputState(); }
        DemonstrationPanel& panel;
    } deviceWatch{*this};
    bool processingIndicatorActive = false;
    int processingDots = 0;
    juce::int64 processingStartMs = 0;
    juce::String lastAdjustmentRequest;
    OnyrChat::PresetVersionList versionList;
    PresetNetworkService::FilterResponseData filterResponse;
    /** The correction whose designs the cards follow (the main processor's, once a preset loaded). */
    ConvolutionProcessor* followedCorrection = nullptr;
    /** The response cards the chat shows; a card the transcript dropped is skipped. */
    std::vector<juce::Component::SafePointer<DemoFrequencyResponseCard>> embeddedResponseCards;

    bool compactRowsCollapsed = false;
    bool compactRowsAnimating = false;
    bool compactRowsTarget = false;
    float compactRowsProgress = 0.0f;
    float compactRowsStartProgress = 0.0f;
    juce::int64 compactRowsStartMs = 0;
    int lastCompactScrollY = 0;
    bool programmaticScrollGuard = false;
    /** Counts the guard's settings: a clear asked for before a newer setting leaves that one be. */
    int scrollGuardGeneration = 0;
    bool keyboardInsetActive = false;

    AiPresetRequestRunner requestRunner;
    DialogOverlayLayer dialogLayer;

    std::unique_ptr<CustomInputDialog> ageDialog;
    std::unique_ptr<CustomConfirmDialog> borrowedProfileDialog;
    std::unique_ptr<juce::Label> stepTitleLabel;
    std::unique_ptr<juce::Label> stepDescLabel;
    std::unique_ptr<InstructionCard> instructionCard;
    std::unique_ptr<MasterToggleCard> masterToggleCard;
    std::unique_ptr<DemoFrequencyResponseCard> frequencyResponseCard;
    std::unique_ptr<StatusCard> statusCard;
    std::unique_ptr<DemoAudioPlayerCard> audioPlayerCard;
    std::unique_ptr<AIConversationSection> conversationSection;
    std::unique_ptr<RatingSection> ratingSection;
    std::unique_ptr<AIChatPanel> chatPanel;
    std::unique_ptr<ChatSessionHost> chatSessionHost;
    std::unique_ptr<ChatPresetLoader> chatPresetLoader;
    std::unique_ptr<OnyrChat::PresetAudition> presetAudition; // listens to the chat panel's queue
    std::unique_ptr<DemonstrationGuide> guideSession;         // destroyed before the chat panel it speaks through
    OnyrChat::DemonstrationSession* chatSession = nullptr;    // guideSession when it is the panel's own
    std::unique_ptr<NavigationArrow> backArrow, forwardArrow;
    std::unique_ptr<VerticalOnlyViewport> compactViewport;
    std::unique_ptr<CompactScrollContainer> compactScrollContent;
    std::unique_ptr<AccordionHeaderButton> compactHeader;
    ModelPickerWatcher modelPickerWatcher{*this};

    JUCE_DECLARE_NON_COPYABLE(DemonstrationPanel)
};
