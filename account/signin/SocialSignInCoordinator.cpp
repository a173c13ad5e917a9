/*
 * Starts a browser sign-in through the flow and passes its session and result on to the caller's
 * callbacks. Each forwarder remembers the generation it was created in and stays silent once
 * signIn() or cancel() has moved it on. The result travels from the flow through complete(), which
 * clears the stored callbacks before calling out.
 */
#include "account/signin/SocialSignInCoordinator.h"

SocialSignInCoordinator::SocialSignInCoordinator(OAuthBrowserFlow::Clock clock) : flow(std::move(clock)) {}

SocialSignInCoordinator::~SocialSignInCoordinator()
{
    cancel();
}

void SocialSignInCoordinator::signIn(social::Provider provider, juce::Component*, const juce::String& deviceLabel,
                                     Callbacks newCallbacks)
{
    cancel();
    // Read after cancel(), which has just raised the generation; read earlier, it would make this
    // run stale from the start.
    const auto run = generation;
    active = true;
    callbacks = std::move(newCallbacks);

    // The flow calls back on the message thread, from its own calls; both forwarders are
    // destroyed with the flow, which this object owns.
    OAuthBrowserFlow::Callbacks forwarders;
    forwarders.onSession = [this, run](const AuthTaskDispatcher::DeviceCodeSession& session) {
        if (run == generation && callbacks.onSession)
            callbacks.onSession(session);
    };
    forwarders.onResult = [this, run](const social::SignInResult& result) {
        if (run == generation)
            complete(result);
    };
    flow.start(provider, deviceLabel, std::move(forwarders), OAuthBrowserFlow::Presentation::OpenInBrowser);
}

void SocialSignInCoordinator::cancel()
{
    // Raised before the flow is cancelled, so anything the flow reports while stopping is already
    // stale.
    ++generation;
    active = false;
    flow.cancel();
    callbacks = {};
}

void SocialSignInCoordinator::complete(const social::SignInResult& result)
{
    active = false;
    // Moved out and cleared first, so that onResult may start a new sign-in without losing the
    // callbacks that one stores.
    auto onResult = std::move(callbacks.onResult);
    callbacks = {};
    if (onResult)
        onResult(result);
}

void SocialSignInCoordinator::obtainFreshCredential(social::Provider provider, juce::Component*,
                                                    CredentialCallback callback)
{
    const auto message = social::displayName(provider) + " re-authentication is not available here.";
    juce::MessageManager::callAsync([callback = std::move(callback), message] {
        if (callback)
            callback(false, false, {}, message);
    });
}
