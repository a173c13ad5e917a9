#pragma once
// The landing page, the terms card and the notice of a session the service ended as
// tessaly-snapshot draws them. The landing page shows the
// asked page whatever session the machine has stored (nothing is written), in its phone-sized
// layout when the picture is 600 px wide or less.

#include "account/landing/AnonymousLandingOverlay.h"

#include <memory>

namespace LandingPreviews
{
std::unique_ptr<juce::Component> createLanding(ViewModels models, AnonymousLandingOverlay::View view);
/** True once the hero picture of a landing preview has its themed waves. */
bool isLandingReady(juce::Component& preview);
/** The sign-up form of a landing preview with a name and an address typed in. */
void typeDemoSignup(juce::Component& preview);
std::unique_ptr<juce::Component> createTermsDialog();
/** The notice that the service ended the session, at the size it shows in the window. */
std::unique_ptr<juce::Component> createSessionEndedNotice();
/** The start's notice of a stored sign-in that could not be read: the keyring locked. */
std::unique_ptr<juce::Component> createKeyringLockedNotice();
/** The sign-out's notice of a sign-in a locked keyring kept. */
std::unique_ptr<juce::Component> createSignOutLeftNotice();
/** The same for a damaged token file. */
std::unique_ptr<juce::Component> createTokensDamagedNotice();
} // namespace LandingPreviews
