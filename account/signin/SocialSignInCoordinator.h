#pragma once

#include "account/signin/OAuthBrowserFlow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Runs the browser sign-in of the sign-in dialog's social card through its flow, and answers
    the identity claim's request for a fresh platform credential. Every start and cancel moves
    the generation on, so that a forwarded answer of an earlier run recognises itself as stale;
    `active` tells whether a run still waits for its result. Message thread. */
class SocialSignInCoordinator
{
public:
    using Callbacks = OAuthBrowserFlow::Callbacks;
    using CredentialCallback =
        std::function<void(bool ok, bool cancelled, social::NativeCredential credential, juce::String message)>;

    explicit SocialSignInCoordinator(OAuthBrowserFlow::Clock clock = {});
    ~SocialSignInCoordinator();

    /** Cancels any earlier run, then opens the provider's verification page in the browser and
        polls; parent is not used. */
    void signIn(social::Provider provider, juce::Component* parent, const juce::String& deviceLabel,
                Callbacks callbacks);

    /** Abandons the current run: no callback of it follows. */
    void cancel();

    /** Ends the run and hands the result to onResult. */
    void complete(const social::SignInResult& result);

    /** There is no native sign-in on this platform: always answers, posted to the message thread,
        (false, false, an empty credential, "<provider> re-authentication is not available here."). */
    void obtainFreshCredential(social::Provider provider, juce::Component* parent, CredentialCallback callback);

    juce::uint32 getGeneration() const noexcept { return generation; }
    bool isActive() const noexcept { return active; }
    OAuthBrowserFlow& getFlow() noexcept { return flow; }

private:
    Callbacks callbacks;
    OAuthBrowserFlow flow;
    juce::uint32 generation = 0;
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE(SocialSignInCoordinator)
};
