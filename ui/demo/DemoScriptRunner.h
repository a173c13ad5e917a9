#pragma once
// Plays one loaded walkthrough script over the live interface, through the TargetRegistry (every
// read, write and location of a target), the DemoOverlayManager (dim, holes, caption, step bar)
// and, when there is one, the DemoSpeechPanel (narration and the questions before and after a
// run). None of the three is owned.
//
// A run: start checks that no hearing test is under way and that the current view is one the
// script allows, asks for consent, saves the listener's settings as "__demo_user_state__" and
// resets every parameter to its default, then plays the steps on the 50 ms step clock; at the
// end it writes demo/demo_result.json and offers the saved settings back.
//
// An allow-list (off by default) confines a script to named targets and views: scripts from
// outside the program get it, so that they cannot reach controls such as sign-out or bypass.
//
// Message thread only, except executeScrollAction, which re-posts itself there.

#include "ui/demo/DemoScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class DemoOverlayManager;
class DemoSpeechPanel;
class TargetRegistry;

class DemoScriptRunner : public juce::Timer
{
public:
    /** Milliseconds of a steady clock (default: the high-resolution millisecond counter). */
    using Clock = std::function<double()>;
    /** Uniform draws in [0, 1) (default: a per-thread juce::Random seeded at first use). */
    using RandomSource = std::function<double()>;

    static constexpr int stepClockPeriodMs = 50;
    static constexpr int rampTickerPeriodMs = 16;
    static constexpr int viewSettleMs = 150;
    static constexpr int narratedStepMinimumMs = 3500;
    static inline const juce::String userStateSnapshot{"__demo_user_state__"};

    /** One running ramp of a target's value. */
    struct ValueRamp
    {
        juce::String targetId;
        double startValue = 0.0, endValue = 0.0;
        double delayMs = 0.0, durationMs = 1.0, elapsedMs = 0.0;
        double jitter = 0.0, jitterPhase = 0.0, jitterCycles = 1.0;
        double minValue = 0.0, maxValue = 0.0;
        bool clampToRange = false;
        bool blocking = true;
        std::function<double(double)> easing;
    };

    /** One running viewport scroll. */
    struct ScrollAnimation
    {
        juce::Component::SafePointer<juce::Viewport> viewport;
        int startX = 0, startY = 0, targetX = 0, targetY = 0;
        int elapsedMs = 0, durationMs = 50;
    };

    /** The 16 ms timer of the value ramps. */
    class RampTicker : public juce::Timer
    {
    public:
        explicit RampTicker(DemoScriptRunner& owner) : runner(owner) {}
        void timerCallback() override;

    private:
        DemoScriptRunner& runner;
    };

    std::function<void(int stepIndex)> onStepChanged;
    std::function<void()> onStarted;
    std::function<void()> onFinished;
    std::function<void(int stepIndex, const juce::String& message)> onError;

    DemoScriptRunner(TargetRegistry& registry, DemoOverlayManager& overlay);
    ~DemoScriptRunner() override;

    /** The narration card; may be null (no questions, no narration). */
    void setSpeechPanel(DemoSpeechPanel* panel);

    // ---- lifecycle ----
    /** Stops a running script, then parses and installs the new one; a failure reports
        "Parse error: ..." and keeps the previous script. */
    bool loadScript(const juce::var& json);
    void start();
    /** Ends a running script as a failure ("Stopped by user"). */
    void stop();
    /** Ends the run as a success. */
    void finishScript();
    /** The listener's next, while the step waits for it. */
    void continueAfterUser();
    /** The listener's back: enters the step before the current one. */
    void goToPreviousStep();
    void togglePause();
    /** Stored clamped to -0.5..1; every step and ramp time is divided by max(0.1, 1 + s). */
    void setPlaybackSlowdown(float slowdown);

    // ---- allow-list ----
    /** From now on, every target a step names must be one of targetIds, and "launchView" may go
        only to one of viewNames (compared ignoring case); anything else fails the step. */
    void setAllowList(const juce::StringArray& targetIds, const juce::StringArray& viewNames);
    void clearAllowList();
    bool hasAllowList() const noexcept { return allowListSet; }

    // ---- clocks ----
    void setClock(Clock clock);
    void setRandomSource(RandomSource source);

    // ---- state ----
    bool isRunning() const noexcept { return running; }
    bool isPaused() const noexcept { return paused; }
    int getCurrentStepIndex() const noexcept { return currentStepIndex; }
    const DemoScript& getScript() const noexcept { return script; }
    float getPlaybackSlowdown() const noexcept { return playbackSlowdown; }
    bool isWaitingForUser() const noexcept { return waitingForUser; }
    bool isWaitingForCondition() const noexcept { return waitingForCondition; }
    const std::vector<ValueRamp>& getValueRamps() const noexcept { return valueRamps; }
    const std::vector<ScrollAnimation>& getScrollAnimations() const noexcept { return scrollAnimations; }
    RampTicker& getRampTicker() noexcept { return rampTicker; }

    // ---- steps ----
    /** Enters a step; an index outside the steps finishes the script. */
    void executeStep(int index);
    /** Leaves the current step for its branch, its nextStep or the following step. */
    void advanceToNextStep();
    bool evaluateCondition(const DemoCondition& condition) const;
    /** The 50 ms step clock. */
    void timerCallback() override;

    // ---- actions ----
    void executeAction(const DemoAction& action);
    /** May be called from any thread. */
    void executeScrollAction(const DemoAction& action);
    void startViewportScrollAnimation(juce::Viewport& viewport, int x, int y, int durationMs);

    /** A step's unscaled duration: its dwell, its waits, at least 3.5 s when narrated, and at
        least its longest blocking ramp. */
    static int getRawStepDurationMs(const DemoStep& step);
    /** "Step <i> ('<id>') <context> references missing target '<target>'". */
    static juce::String formatMissingTargetError(int stepIndex, const juce::String& stepId, const juce::String& context,
                                                 const juce::String& targetId);

private:
    void beginExecution();
    void showPostDemoChoice();
    void writeResultFile(bool success, const juce::String& error);
    /** What stop and finishScript share once the run's timers are down. */
    void endRun(bool success, const juce::String& error);
    /** Out of demonstration mode, caption back, then onFinished. */
    void leaveOverlayAndFinish();
    void clearRunState();
    void dropAnimations();
    void reportError(int stepIndex, const juce::String& message) const;
    /** Empty when the step's targets pass the checks, else the failure message. */
    juce::String checkStepTargets(int index, const DemoStep& step) const;
    juce::String checkTarget(int index, const DemoStep& step, const juce::String& context,
                             const juce::String& targetId) const;
    bool isAllowedTarget(const juce::String& targetId) const;
    int scaleMs(double ms) const;
    float slowdownFactor() const;
    void tickRamps();
    void advanceScrollAnimations();
    void executeRamp(const DemoAction& action);

    TargetRegistry& registry;
    DemoOverlayManager& overlay;
    juce::Component::SafePointer<DemoSpeechPanel> card;

    DemoScript script;
    int currentStepIndex = -1;
    bool running = false, paused = false;
    float playbackSlowdown = 0.0f;
    /** Counts entered steps and ended runs, so a step notices when an action ended it. */
    juce::uint32 stepGeneration = 0;

    int stepElapsedMs = 0;
    bool waitingForCondition = false;
    int waitElapsedMs = 0;
    bool waitingForUser = false;
    bool viewSettleHold = false;
    int viewSettleElapsedMs = 0;

    std::vector<ScrollAnimation> scrollAnimations;
    std::vector<ValueRamp> valueRamps;
    RampTicker rampTicker{*this};
    double lastRampTickMs = 0.0;

    bool allowListSet = false;
    juce::StringArray allowedTargets, allowedViews;

    Clock clock;
    RandomSource random;

    JUCE_DECLARE_WEAK_REFERENCEABLE(DemoScriptRunner)
    /** Made on the message thread at construction, so another thread only ever copies it. */
    juce::WeakReference<DemoScriptRunner> self;
};
