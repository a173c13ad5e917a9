#pragma once

#include "services/assistant/chat/AssistantSession.h"
#include "assistant/panel/AIChatPanel.h"
#include "common/LocaleListener.h"
#include "common/AiChatRecords.h"
#include "services/cloud/AiPresetRequestRunner.h"
#include "net/HearingTestInfo.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include "common/ViewModels.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class ONYRLimiterAudioProcessor;
class TargetRegistry;

/** The overlay's mode: what a submitted line asks for. Auto routes each line to one of the other
    three. */
enum class AIPanelMode : int
{
    adjust = 0,
    help = 1,
    learn = 2,
    autoRoute = 3
};

/** The assistant's side panel: a frosted, rounded panel that slides in from the right edge of its
    host with a title bar, a row of four mode buttons (ask, preset, help, learn) and a chat panel.
    A line the listener sends is shown as theirs and handed to the current mode's flow: an AI
    adjustment of the current sound that is loaded into the processor, a help answer, a generated
    tutorial the listener can play, or (ask) a routing question that picks one of the three.

    Two configurations: desktop (slides over the host, frosted backdrop, own mode row) and embedded
    (shown and hidden at once, placed by its host, no mode row; `embedded` and
    `frostedBackgroundDisabled` set).

    Time: the slide, the status line's seconds, the chat clock's steps and the request watchdog all
    read the clocks set with setClocks, and every timer step (timerCallback, statusAnimationTick,
    chatClockTick, checkRequestDeadline) can be called directly.

    Message thread only. Answers that come back later hold a weak reference to the overlay, or go
    through its request runner, and are dropped once it is gone. */
class AIOverlayPanel : public RoundedPanelBase,
                       public Theme::ThemeRefreshable,
                       public LocaleListener,
                       private juce::Timer
{
public:
    /** A timer that hands the seconds since its previous tick to onTick (100 ms period). */
    class ChatClock : public juce::Timer
    {
    public:
        ~ChatClock() override;
        void timerCallback() override;

        std::function<void(double seconds)> onTick;
        std::function<double()> counterMs; // the millisecond counter it reads
        double lastTickMs = 0.0;
    };

    /** The agent settings of one adjustment. */
    struct AgentSelection
    {
        juce::String promptVersion;
        juce::String feedback; // "good", "bad" or empty
        bool dualPass = false;
    };

    /** The selection used when routing gives none: a deep two-pass rework. */
    static AgentSelection defaultAgentSelection() { return {"dual_C", {}, true}; }

    /** The text between the last "[id=srv-" and the first "]" after it, trimmed; empty when
        either is missing. */
    static juce::String serverTestIdOf(const juce::String& profileName);

    /** How long each kind of request may stay unanswered before the overlay gives up on it: the
        call's own bound plus a margin. The adjustment stream bounds only the silence between its
        bytes, so its limit is a generous total. */
    static constexpr juce::int64 routeLimitMs = 20000 + 10000;
    static constexpr juce::int64 helpLimitMs = 120000 + 10000;
    static constexpr juce::int64 tutorialLimitMs = 120000 + 10000;
    static constexpr juce::int64 adjustLimitMs = 600000;

    explicit AIOverlayPanel(ViewModels models);
    ~AIOverlayPanel() override;

    // Host callbacks; each runs only while the overlay has a parent, except onPlayTutorial.
    std::function<void()> onShown;
    std::function<void()> onHidden;
    std::function<void()> onCloseRequested;
    std::function<void(const juce::File&, const juce::String&)> onPresetApplied;
    std::function<void(const juce::String&)> onRequestFailed;
    std::function<void(const juce::String& id, const juce::String& title)> onPlayTutorial;

    // Host context (off and null until set). With hostState the models' state is the base of an
    // adjustment and its cloud mode counts; without it the overlay counts as cloud mode and an
    // adjustment has no base state.
    bool hostState = false;
    ONYRLimiterAudioProcessor* processor = nullptr;
    /** The user-interface target manifest sent with tutorial requests. */
    std::function<juce::var()> targetManifestProvider;
    int topInset = 40;
    int panelWidth = 420;
    bool embedded = false;

    /** No frosted capture or backdrop (drops the captured picture); the close button then leaves
        hiding to the host. */
    void setFrostedBackgroundDisabled(bool disabled);

    /** The system time in milliseconds (slide, status seconds, watchdog) and the millisecond
        counter (chat clock); an empty function restores the real one. */
    void setClocks(std::function<juce::int64()> systemMs, std::function<double()> counterMs);

    void show();
    void hide();
    void setMode(AIPanelMode newMode);
    AIPanelMode getMode() const noexcept { return mode; }
    bool isCloudMode() const;

    // The chat's lines.
    void chatSayUser(const juce::String& text);
    void chatSayAi(const juce::String& text, const juce::String& localeKey);
    void chatSaySystem(const juce::String& text, const juce::String& localeKey);
    void showErrorMessage(const juce::String& message);

    // The request flows (one request at a time).
    void submitRouted(const juce::String& text);
    void runRouteDecision(const juce::String& text, const AIRouteResult& route);
    void submitGoal(const juce::String& text, const AgentSelection* selection);
    void submitHelpQuery(const juce::String& text);
    void handleAIChatResponse(const AIChatResponse& response);
    void submitTutorialRequest(const juce::String& text, bool routed);

    // The status line: dots every 400 ms, and the seconds from the third on.
    void startStatusAnimation(const juce::String& statusKey);
    void stopStatusAnimation();
    void scheduleStatusAnimationTick();
    void statusAnimationTick();

    // The chat clock: holding bubbles every 12 s while an adjustment runs, and deferred lines.
    void startHoldingBubbles();
    void startChatClockIfNeeded();
    void chatClockTick(double seconds);
    static juce::String holdingBubbleText(int index);

    /** Gives up on a request whose answer is overdue: an error line, the busy state ends, and its
        answer is ignored should it still come. Runs every second while a request runs. */
    void checkRequestDeadline();

    /** Asks for the hearing-test list and keeps the latest completed test. */
    void fetchHearingTestId();
    /** Keeps the latest completed test of a hearing-test answer; a failed or useless one changes
        nothing. */
    void takeHearingTests(bool success, const juce::Array<HearingTestInfo>& tests);

    /** The transcript's item actions: "play_tutorial:<id>:<title>" plays a tutorial,
        "open_url:<address>" opens an http or https address once the listener confirms it; the
        pressed item is resolved with the action. */
    void handleChatAction(const juce::String& itemId, const OnyrChat::ChatFields& fields);

    void registerDemoTargets(TargetRegistry& registry);

    void captureBlurredBackgroundForBounds(juce::Rectangle<int> area);
    void applyModeSpecificSelectorState(bool enteringLearn);
    void applyThemeColours();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void localeChanged() override;
    void refreshThemeColours() override;
    /** One step of the slide (8 ms while sliding). */
    void timerCallback() override;

    // State, for the host and tests.
    bool isOpenNow() const noexcept { return isOpen; }
    float getShowProgress() const noexcept { return showProgress; }
    bool isSliding() const noexcept { return juce::Timer::isTimerRunning(); }
    bool isBusy() const noexcept { return busy; }
    bool getHasAdjustedThisSession() const noexcept { return hasAdjustedThisSession; }
    int getHearingTestId() const noexcept { return hearingTestId; }
    const juce::Array<HearingTestInfo>& getHearingTests() const noexcept { return hearingTests; }
    bool isStatusAnimating() const noexcept { return statusAnimating; }

    AIChatPanel* getChatPanel() const noexcept { return chatPanel.get(); }
    OnyrChat::AssistantSession* getChatSession() const noexcept { return chatSession.get(); }
    ChatClock* getChatClock() const noexcept { return chatClock.get(); }
    juce::Label& getTitleLabel() noexcept { return *titleLabel; }
    ToggleIconButtonComponent& getCloseButton() noexcept { return *closeButton; }
    HorizontalButton& getModeButton(AIPanelMode m) noexcept;
    DynamicBackgroundContainer& getBackgroundContainer() noexcept { return *backgroundContainer; }
    CustomConfirmDialog* getUrlConfirmDialog() const noexcept { return urlConfirm.get(); }

private:
    enum class RequestKind
    {
        none,
        route,
        help,
        tutorial,
        adjust
    };

    /** Runs fn now on the message thread, or posts it there from any other thread (where the
        overlay itself must not be touched: fn checks its weak reference there). */
    static void runOnMessageThread(std::function<void()> fn);

    juce::int64 systemNowMs() const;
    double counterNowMs() const;

    void buildTitleBar();
    void buildModeButtons();
    void setUpChatSession();
    void handleClose();
    void startSlide(bool in);
    void resetConversation();
    void sayWelcomeOrLocalOnly(bool cloud);
    juce::String placeholderKey() const;
    juce::String welcomeKey() const;
    juce::String modelCode() const;
    void selectModelRow(int row);

    void beginRequest(const juce::String& statusKey, RequestKind kind);
    void finishRequest();
    bool refuseWhileBusy();
    void storeGenerationId(const juce::String& id);
    void handleAdjustResult(const AiPresetRequestRunner::AdjustResult& result);
    void handleTutorialResult(const TutorialGenerateResult& result);
    bool loadReturnedPreset(const juce::File& file, juce::String& error);
    bool resolveHearingData(juce::String& reference, int& testId) const;
    /** The request's number while it is the one running; answers with another number are stale. */
    bool isCurrentRequest(juce::uint32 number) const noexcept { return busy && number == requestNumber; }

    std::unique_ptr<DynamicBackgroundContainer> backgroundContainer;
    FrostedGlassCard frostedCard;
    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<ToggleIconButtonComponent> closeButton;
    std::unique_ptr<HorizontalButton> autoModeButton, adjustModeButton, helpModeButton, learnModeButton;
    std::unique_ptr<AIChatPanel> chatPanel;
    std::unique_ptr<OnyrChat::AssistantSession> chatSession;
    std::unique_ptr<ChatClock> chatClock;
    std::unique_ptr<ChatClock> requestWatchdog; // 1 s steps while a request runs
    std::unique_ptr<CustomConfirmDialog> urlConfirm;
    AiPresetRequestRunner presetRunner;

    AIPanelMode mode = AIPanelMode::autoRoute;
    bool isOpen = false;
    float showProgress = 0.0f;
    bool animatingIn = false;
    bool busy = false;
    bool lastRequestDualPass = false;
    bool hasAdjustedThisSession = false;
    int hearingTestId = 0;
    bool hearingTestsRequested = false;
    juce::Array<HearingTestInfo> hearingTests;
    int savedModelIndex = 0;
    bool hasSavedModelIndex = false;
    ViewModels models;
    bool frostedBackgroundDisabled = false;

    RequestKind requestKind = RequestKind::none;
    juce::uint32 requestNumber = 0;
    juce::int64 requestDeadlineMs = 0;

    bool statusAnimating = false;
    int statusDotCount = 0;
    juce::int64 statusStartMs = 0;
    juce::String statusBaseText;
    std::atomic<bool> statusStopRequested{false};
    juce::int64 animationStartMs = 0;

    std::function<juce::int64()> systemClock;
    std::function<double()> counterClock;

    JUCE_DECLARE_WEAK_REFERENCEABLE(AIOverlayPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AIOverlayPanel)
};
