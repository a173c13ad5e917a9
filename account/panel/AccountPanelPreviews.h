#pragma once
// The account panel's pictures for tessaly-snapshot: signed in, signed out, with a relay address,
// with the delete-account accordion open (desktop card, 480 by 735) and the mobile column.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace AccountPanelPreviews
{
std::unique_ptr<juce::Component> createSignedIn();
std::unique_ptr<juce::Component> createSignedOut();
std::unique_ptr<juce::Component> createRelayAddress();
std::unique_ptr<juce::Component> createAccordionOpen();
std::unique_ptr<juce::Component> createMobile();
} // namespace AccountPanelPreviews
