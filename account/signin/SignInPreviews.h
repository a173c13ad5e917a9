#pragma once
// The sign-in dialog's pictures for tessaly-snapshot: the offline-testing card, the error card
// (compact below 380 px), the two-factor dialog with a half-typed code, the fully open sync-mode
// explainer, the social card and the dialogs of a social sign-in, each filling the picture.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace SignInPreviews
{
std::unique_ptr<juce::Component> createAnonymousMode();
std::unique_ptr<juce::Component> createErrorDialog();
std::unique_ptr<juce::Component> createTwoFactorDialog();
std::unique_ptr<juce::Component> createSyncModeInfo();

/** The social card idle, and busy with a browser sign-in's code and its cancel link. */
std::unique_ptr<juce::Component> createSocialCard();
std::unique_ptr<juce::Component> createSocialCardBusy();
/** The phone sign-in waiting with its QR code, and after the code expired. */
std::unique_ptr<juce::Component> createPhoneSignIn();
std::unique_ptr<juce::Component> createPhoneSignInExpired();
/** The hidden-address notice over a host of the picture's size, as the sign-in dialog places it
    (400 wide over a host of 424 or more, the host less 24 over a narrower one). */
constexpr int relayNoticeHostWidth = 440, relayNoticeHostHeight = 520;
std::unique_ptr<juce::Component> createRelayNotice();
/** The identity claim of a Google identity (400x372) and of an Apple one (400x426, with its note). */
std::unique_ptr<juce::Component> createClaimDialog();
std::unique_ptr<juce::Component> createAppleClaimDialog();
} // namespace SignInPreviews
