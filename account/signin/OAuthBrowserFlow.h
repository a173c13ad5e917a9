#pragma once
// One device-code sign-in (OAuth 2.0 device authorization grant) against the account service: ask
// for a code, show the verification page (in the browser, or leave it to the caller as a phone QR
// code), then poll until the service answers with tokens or a final error, or the code's lifetime
// runs out on the wall clock.
//
// Message thread only. The account dispatcher answers on its pool threads; those answers are only
// posted back here with the run's generation and a weak reference to the flow, and are dropped
// when the flow has gone, a later start or cancel has happened, or the run has already ended.

#include "account/signin/SocialTypes.h"
#include "common/Liveness.h"
#include "net/AuthTaskDispatcher.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

class OAuthBrowserFlow : public juce::Timer
{
public:
    /** Wall-clock milliseconds since 1970. */
    using Clock = std::function<juce::int64()>;

    struct Callbacks
    {
        std::function<void(const AuthTaskDispatcher::DeviceCodeSession&)> onSession;
        std::function<void(const social::SignInResult&)> onResult;
    };

    enum class Presentation
    {
        OpenInBrowser = 0, // opens the verification page, sends the provider's own hint
        ShowCode = 1       // opens nothing, sends the hint "any"; the caller shows the code
    };

    /** clock gives the deadline's time (the system clock unless given). */
    explicit OAuthBrowserFlow(Clock clock = {});
    ~OAuthBrowserFlow() override;

    /** Ends any current run silently, then starts a new one. onSession comes at most once (when
        the code exists), then onResult exactly once unless the run is cancelled first. */
    void start(social::Provider provider, const juce::String& deviceLabel, Callbacks callbacks,
               Presentation presentation);

    /** Ends the current run without any callback; safe while idle. */
    void cancel();

    /** The poll tick (also callable directly). */
    void timerCallback() override;

    /** The label sent with a code request: name, in a plug-in " in " and the host's description
        (unless empty or "Unknown"), then " on " and the trimmed computer name (unless empty); its
        first 100 characters. */
    static juce::String deviceLabelForThisBuild(const juce::String& name);
    static juce::String deviceLabelFor(const juce::String& name, bool insidePlugin, const juce::String& hostDescription,
                                       const juce::String& computerName);

    bool isActive() const noexcept { return active; }
    bool isPollInFlight() const noexcept { return pollInFlight; }
    int getPollIntervalMs() const noexcept { return pollIntervalMs; }
    juce::int64 getDeadlineMs() const noexcept { return deadlineMs; }

    static constexpr const char* couldNotStartText = "Could not start browser sign-in.";
    static constexpr const char* timedOutText = "Browser sign-in timed out.";
    static constexpr const char* failedText = "Browser sign-in failed.";

private:
    void sessionAnswered(bool ok, const AuthTaskDispatcher::DeviceCodeSession& session, const juce::String& error);
    void pollAnswered(const AuthTaskDispatcher::SocialAuthResult& answer);
    void finish(social::Outcome outcome, const juce::String& code, const juce::String& message);
    void deliver(const social::SignInResult& result);
    void resetSession();
    /** The run is still the flow's current, active one (message thread, while the flow lives). */
    bool isCurrentRun(juce::uint32 run) const;

    Liveness liveness;
    Callbacks callbacks;
    juce::String deviceCode, userCode, verificationUri, verificationUriComplete;
    int intervalSeconds = 5;
    int expiresInSeconds = 300;
    social::Provider requestedProvider = social::Provider::Google;
    juce::int64 deadlineMs = 0;
    int pollIntervalMs = 5000;
    juce::uint32 generation = 0;
    bool active = false;
    bool pollInFlight = false;
    bool showCodeOnly = false;
    Clock clock;

    JUCE_DECLARE_NON_COPYABLE(OAuthBrowserFlow)
};
