#pragma once
// The account panel's pictures for tessaly-snapshot: signed in, signed out, with a relay address,
// with the delete-account accordion open (desktop card, 480 by 735), the mobile column, and both
// signed out after a sign-in.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace AccountPanelPreviews
{
std::unique_ptr<juce::Component> createSignedIn();
std::unique_ptr<juce::Component> createSignedOut();
std::unique_ptr<juce::Component> createRelayAddress();
std::unique_ptr<juce::Component> createAccordionOpen();
std::unique_ptr<juce::Component> createMobile();
/** Signed in, then signed out as LOGOUT leaves a page (desktop card, and the mobile column). */
std::unique_ptr<juce::Component> createAfterLogout();
std::unique_ptr<juce::Component> createMobileAfterLogout();
} // namespace AccountPanelPreviews
