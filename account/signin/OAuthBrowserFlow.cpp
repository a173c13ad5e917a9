/*
 * Runs one device-code sign-in as a chain of posted answers and timer ticks. start asks for a
 * code; its answer stores the session, opens the page if wanted and starts the timer; the ticks
 * send polls until an answer or the deadline ends the run. Results leave through deliver, which
 * resets the state before it calls onResult. The generation number and the active flag together
 * mark the current run, and both are checked before a posted answer may change the flow.
 */
#include "account/signin/OAuthBrowserFlow.h"

#include "common/BoundedParse.h"
#include "common/ExternalOpener.h"
#include "net/TaskManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

OAuthBrowserFlow::OAuthBrowserFlow(Clock c)
    : clock(c ? std::move(c) : Clock([] { return juce::Time::currentTimeMillis(); }))
{
}

OAuthBrowserFlow::~OAuthBrowserFlow()
{
    // Liveness ends first, so an answer already posted to the message thread finds the flow gone
    // and does not read its members.
    liveness.end();
    cancel();
}

bool OAuthBrowserFlow::isCurrentRun(juce::uint32 run) const
{
    // Both parts are needed: deliver ends a run by clearing active but leaves the generation as it
    // was, while a restart leaves active set under a new generation.
    return run == generation && active;
}

void OAuthBrowserFlow::start(social::Provider provider, const juce::String& deviceLabel, Callbacks newCallbacks,
                             Presentation presentation)
{
    // cancel raises the generation as well: with 4 before, the new run is 6, and late answers of
    // run 4 are dropped.
    cancel();
    const auto run = ++generation;
    active = true;
    requestedProvider = provider;
    showCodeOnly = presentation == Presentation::ShowCode;
    callbacks = std::move(newCallbacks);

    const juce::String hint = showCodeOnly ? "any" : provider == social::Provider::Apple ? "apple" : "google";
    // The dispatcher's callback runs on a pool thread: it only hands a copy of the answer on, to the
    // message thread, where the flow is asked for first.
    TaskManager::getInstance().auth()->startDeviceCode(
        hint, AuthTaskDispatcher::clientKind(), deviceLabel,
        [this, run, alive = liveness.watch()](bool ok, AuthTaskDispatcher::DeviceCodeSession session,
                                              juce::String error) {
            juce::MessageManager::callAsync([this, alive, run, ok, session, error] {
                // isAlive must come first, as isCurrentRun reads members of the flow.
                if (alive.isAlive() && isCurrentRun(run))
                    sessionAnswered(ok, session, error);
            });
        });
}

void OAuthBrowserFlow::sessionAnswered(bool ok, const AuthTaskDispatcher::DeviceCodeSession& session,
                                       const juce::String& error)
{
    if (!ok)
    {
        finish(social::Outcome::Failed, "device_code_failed",
               error.isNotEmpty() ? error : juce::String(couldNotStartText));
        return;
    }

    // The page the listener is sent to (or that the phone code leads to) must be the service's own
    // secure page: anything else from the answer is not opened.
    const auto page =
        session.verificationUriComplete.isNotEmpty() ? session.verificationUriComplete : session.verificationUri;
    if (!social::isTrustedVerificationAddress(page))
    {
        finish(social::Outcome::Failed, "device_code_failed", couldNotStartText);
        return;
    }

    deviceCode = session.deviceCode;
    userCode = session.userCode;
    verificationUri = session.verificationUri;
    verificationUriComplete = session.verificationUriComplete;
    intervalSeconds = session.intervalSeconds;
    expiresInSeconds = session.expiresInSeconds;
    // At least a second lies between polls, even if the service asks for 0; an interval of 5 gives
    // 5000 ms. The cast below makes the deadline a 64-bit sum: a lifetime of 300 seconds adds
    // 300000 ms to the clock.
    pollIntervalMs = std::max(1000, intervalSeconds * 1000);
    deadlineMs = clock() + (juce::int64) expiresInSeconds * 1000;

    if (!showCodeOnly)
        ExternalOpener::getDefault().openUrl(page);
    const auto run = generation;
    if (callbacks.onSession)
        callbacks.onSession(session);
    // onSession may have cancelled or restarted the flow.
    if (active && run == generation)
        startTimer(pollIntervalMs);
}

void OAuthBrowserFlow::timerCallback()
{
    if (!active || deviceCode.isEmpty())
        return;
    // Before the in-flight check: a last poll that never answers does not keep the run alive.
    if (clock() > deadlineMs)
    {
        finish(social::Outcome::TimedOut, "expired_token", timedOutText);
        return;
    }
    // One poll at a time: a tick that finds the last one unanswered is skipped, and the repeating
    // timer tries again.
    if (pollInFlight)
        return;
    pollInFlight = true;
    const auto run = generation;
    TaskManager::getInstance().auth()->pollDeviceToken(
        deviceCode, [this, run, alive = liveness.watch()](AuthTaskDispatcher::SocialAuthResult answer) {
            juce::MessageManager::callAsync([this, alive, run, answer] {
                if (alive.isAlive() && isCurrentRun(run))
                    pollAnswered(answer);
            });
        });
}

void OAuthBrowserFlow::pollAnswered(const AuthTaskDispatcher::SocialAuthResult& answer)
{
    // Cleared before any return, since the run may go on: left set, it would keep later ticks from
    // polling until the deadline.
    pollInFlight = false;
    // A 2xx answer without a token (which the service's other calls may give) signs nobody in.
    if (answer.success && answer.token.isNotEmpty())
    {
        social::SignInResult result;
        result.outcome = social::Outcome::Success;
        result.accessToken = answer.token;
        result.refreshToken = answer.refreshToken;
        result.twoFactorContactType = answer.contactType;
        result.email = answer.email;
        result.approvedVia = answer.approvedVia;
        // The approving provider replaces the requested one, because a code shown for a phone can
        // be approved through either. Another value, such as "phone", keeps the requested one.
        result.provider = answer.approvedVia == "apple"    ? social::Provider::Apple
                          : answer.approvedVia == "google" ? social::Provider::Google
                                                           : requestedProvider;
        deliver(result);
        return;
    }

    // Success without a token leaves the code empty, which falls through to Failed with
    // "device_poll_failed".
    const auto code = answer.success ? juce::String() : answer.errorCode;
    // Neither code ends the run: the timer goes on at the same interval, and the deadline limits
    // how long a lost network is put up with.
    if (code == "authorization_pending" || code == "network_error")
        return;
    if (code == "slow_down")
    {
        const int asked = answer.json.isObject() ? BoundedParse::intValue(answer.json.getProperty("interval", 0)) : 0;
        // Each slow_down adds at least 5 seconds. From 5000 ms, an answer without an interval
        // gives 10000, and an interval of 30 gives 30000. startTimer then restarts the running
        // timer at the new pace.
        pollIntervalMs = std::max(pollIntervalMs + 5000, asked * 1000);
        startTimer(pollIntervalMs);
        return;
    }
    if (code == "expired_token")
        finish(social::Outcome::TimedOut, "expired_token", timedOutText);
    else if (code == "access_denied")
        finish(social::Outcome::Denied, "access_denied", {});
    else
        finish(social::Outcome::Failed, code.isNotEmpty() ? code : juce::String("device_poll_failed"),
               answer.message.isNotEmpty() ? answer.message : juce::String(failedText));
}

void OAuthBrowserFlow::finish(social::Outcome outcome, const juce::String& code, const juce::String& message)
{
    social::SignInResult result;
    result.outcome = outcome;
    result.provider = requestedProvider;
    result.errorCode = code;
    result.errorMessage = message;
    deliver(result);
}

void OAuthBrowserFlow::resetSession()
{
    stopTimer();
    active = false;
    pollInFlight = false;
    deviceCode = userCode = verificationUri = verificationUriComplete = {};
    intervalSeconds = 5;
    expiresInSeconds = 300;
}

void OAuthBrowserFlow::deliver(const social::SignInResult& result)
{
    resetSession();
    // Cleared before the call, so that onResult may start a new run.
    auto onResult = std::move(callbacks.onResult);
    callbacks = {};
    if (onResult)
        onResult(result);
}

void OAuthBrowserFlow::cancel()
{
    resetSession();
    ++generation;
    callbacks = {};
}

// For example, "Synth" inside a plug-in with the host "Studio" and the computer " Desk " gives
// "Synth in Studio on Desk"; outside a plug-in the host is left out.
juce::String OAuthBrowserFlow::deviceLabelFor(const juce::String& name, bool insidePlugin,
                                              const juce::String& hostDescription, const juce::String& computerName)
{
    auto label = name;
    if (insidePlugin && hostDescription.isNotEmpty() && hostDescription != "Unknown")
        label << " in " << hostDescription;
    if (const auto computer = computerName.trim(); computer.isNotEmpty())
        label << " on " << computer;
    return label.substring(0, 100);
}

juce::String OAuthBrowserFlow::deviceLabelForThisBuild(const juce::String& name)
{
    const bool insidePlugin = AuthTaskDispatcher::runsInsidePlugin();
    return deviceLabelFor(name, insidePlugin,
                          insidePlugin ? juce::String(juce::PluginHostType().getHostDescription()) : juce::String(),
                          juce::SystemStats::getComputerName());
}
