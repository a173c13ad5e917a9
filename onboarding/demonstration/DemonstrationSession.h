#pragma once
// The scripted guide of the A/B demonstration. It has no view: it speaks only by queueing items
// on the chat panel's queue, and it reaches the demonstration only through Host. It decides what
// the assistant says and when (welcome and holding lines while a preset is made, the ready flow
// online or offline, the prompts after the first play and the first personal toggle, the guided
// fitting's opening and closing, the lines around AI adjustments, preset errors, notices and idle
// nudges), and it adapts the demonstration's fitting loop to itself.
//
// Pacing: every line carries a reading pause in seconds that delays the next line asking for one;
// a negative pause is automatic, min(8, max(2.5, 2 + 0.03 n)) for a text of n code points; a pause
// of 0 makes the next line wait 0.5 s; nothing waits before the first line.
//
// Threads: the message thread only. The queue outlives the guide.

#include "services/assistant/chat/ChatQueue.h"
#include "services/assistant/fitting/FittingLoop.h"
#include "onboarding/demonstration/DemonstrationGuide.h"

#include <functional>
#include <map>
#include <memory>

namespace OnyrChat
{
class DemonstrationSession : public ChatQueueListener, public DemonstrationGuide
{
public:
    // What the guide needs of the demonstration.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual void setInputEnabled(bool enabled) = 0;
        // True when the demonstration runs without the web service: the offline script.
        virtual bool isOffline() const = 0;
        virtual juce::String localise(const juce::String& key) const = 0;
        // The preset version now loaded; empty when none.
        virtual juce::String currentPresetVersionId() const = 0;
        // The selected agent runs the guided fitting instead of free adjustment.
        virtual bool usesFitting() const = 0;
        virtual void requestFittingRound(const FittingRequest& request) = 0;
        virtual void ensurePlaying() = 0;
        virtual void fittingEnded(const juce::String& text, bool failed) = 0;
        // True when the listener's hearing test is known, so that a failure never asks for one.
        virtual bool hasHearingTest() const { return false; }
    };

    enum Stage
    {
        NotStarted = 0,
        AwaitingPreset = 1,
        Welcomed = 2,
        AwaitingFirstPlay = 3,
        AwaitingFirstToggle = 4,
        Comparing = 5,
        OfflineComplete = 6,
        FittingOpening = 7,
        Fitting = 8,
        FittingEnded = 9
    };

    // The loop's voice, spoken through the guide.
    class FittingChat : public FittingLoop::Chat
    {
    public:
        explicit FittingChat(DemonstrationSession& s) : session(&s) {}
        void sayKey(const juce::String& key, double seconds) override;
        void sayText(const juce::String& text, double seconds) override;
        void showWorking() override;
        void hideWorking() override;
        void beforeItems() override;

    private:
        DemonstrationSession* session;
    };

    // The loop's owner, reached through the guide.
    class FittingHost : public FittingLoop::Host
    {
    public:
        explicit FittingHost(DemonstrationSession& s) : session(&s) {}
        void requestFittingRound(const FittingRequest& request) override;
        void setInputEnabled(bool enabled) override;
        juce::String localise(const juce::String& key) const override;
        void ensurePlaying() override;
        void fittingEnded(const juce::String& text, bool failed) override;

    private:
        DemonstrationSession* session;
    };

    // Registers itself with the queue. The fitting loop is built by attachFittingLoop (it needs
    // the adapters, which live inside the guide).
    DemonstrationSession(ChatQueue& queue, Host& host);
    ~DemonstrationSession() override;

    DemonstrationSession(const DemonstrationSession&) = delete;
    DemonstrationSession& operator=(const DemonstrationSession&) = delete;

    // Builds the guided fitting over the guide's queue with that audition (which must outlive it).
    FittingLoop& attachFittingLoop(PresetAudition& audition);
    FittingLoop* getFittingLoop() const noexcept { return fittingLoop.get(); }
    FittingChat& getFittingChat() noexcept { return *fittingChat; }

    // Line primitives; each returns the new item's id.
    juce::String sayKey(const juce::String& key, double seconds, const juce::String& group, bool pauseBefore);
    // unprompted: a line said by itself, not in answer to the listener (an idle nudge); the chat
    // does not move for it.
    juce::String sayText(const juce::String& sender, const juce::String& text, double seconds,
                         const juce::String& group, bool unprompted = false);
    juce::String sayControl(const juce::String& controlId, double seconds, const juce::String& group, bool sameRow,
                            bool pauseBefore);
    // A short status reply: resets the idle time and says the text, unless that notice is the last
    // thing in the chat already (a press that calls for it again says nothing new).
    juce::String notice(const juce::String& text, double seconds);
    void showTyping();
    void hideTyping();
    void queueNextHoldingLine();

    // Script.
    void startGuide(int demoStep) override;
    void presetGenerating() override;
    void presetReady(const juce::String& name) override;
    void presetError(const juce::String& message) override;
    void presetNotKept(const juce::String& reason) override;
    // A guide line by language key, with the automatic pause (the panel's short replies).
    void notice(const juce::String& localeKey) override;
    void startOfflineReadyFlow();
    void startOnlineReadyFlow();
    void startFittingOpening();
    void playbackStarted() override;
    void toggleChanged(int mode) override;
    void continueAfterFirstPlay();
    void continueAfterFirstToggle();
    bool handleUserMessage(const juce::String& text) override;
    void beginFitting(const juce::String& goal);
    void abandonFitting() override;
    void showProgressLine(const juce::String& text);
    void aiAdjustmentApplied(const juce::String& text);
    void handlePostAiInteraction();
    void idleTick() override;
    void reset() override;

    // Queue notices.
    void itemShown(const ChatItem& item) override;
    void itemChanged(const ChatItem& item) override;
    void itemStateChanged(const ChatItem& item, ItemState previous) override;

    // The listener or the panel just did something.
    void resetIdleTime() noexcept { idleSeconds = 0.0; }

    // The automatic reading pause of a text.
    static double automaticPause(const juce::String& text);

    // State, read by the panel and the tests.
    int getStage() const noexcept { return stage; }
    int getPostAiState() const noexcept { return postAiState; }
    int getAiAdjustmentCount() const noexcept { return aiAdjustmentCount; }
    bool isGenerating() const noexcept { return generating; }
    bool isPresetReady() const noexcept { return presetIsReady; }
    double getIdleSeconds() const noexcept { return idleSeconds; }
    const juce::String& getHoldingItemId() const noexcept { return holdingItemId; }
    const juce::String& getPendingGoal() const noexcept { return pendingGoal; }
    bool isMusicQuestionShown() const noexcept { return musicQuestionShown; }

private:
    ChatQueue* queue;
    Host* host;
    int stage = NotStarted;
    int postAiState = 0;
    int aiAdjustmentCount = 0;
    bool generating = false;
    bool presetIsReady = false;
    bool firstPlayDone = false;
    bool firstToggleDone = false;
    bool userHasTyped = false;
    bool idleNudgeGiven = false;
    juce::String presetName;
    bool hasLastPause = false;
    double lastPause = 0.0;
    double idleSeconds = 0.0;
    juce::String holdingItemId;
    juce::StringArray holdingLines;
    int holdingIndex = 0;
    size_t holdingLinesSent = 0;
    std::map<juce::String, std::function<void()>> revealCallbacks;
    std::unique_ptr<FittingChat> fittingChat;
    std::unique_ptr<FittingHost> fittingHost;
    std::unique_ptr<FittingLoop> fittingLoop;
    bool suppressFittingClose = false;
    juce::String pendingGoal;
    bool musicQuestionShown = false;
    juce::String lastNoticeText;
    juce::String lastNoticeId;

    bool inFittingRange() const noexcept { return stage >= FittingOpening && stage <= FittingEnded; }
    bool loopBusy() const noexcept;
    bool fittingWanted() const;
    void pauseDelay(const juce::String& group);
    void sayNudge(const juce::String& key);
    /** The id of the item queued last, pending or shown; empty when none. */
    juce::String lastItemId() const;
};
} // namespace OnyrChat
