#pragma once
// The player home pages as tessaly-snapshot draws them: attached to the processor's trees, with a
// playing track, continue-listening cards from a demonstration history and a hearing-test summary
// held in memory (no request is made).

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ONYRLimiterAudioProcessor;

namespace PlayerHomePagePreviews
{
/** The phone-style home page on the processor. */
std::unique_ptr<juce::Component> createMobileHome(ONYRLimiterAudioProcessor& processor);
/** The desktop home page on the processor. */
std::unique_ptr<juce::Component> createDesktopHome(ONYRLimiterAudioProcessor& processor);
/** Gives the player a queue with a current track and a history, and the page a test summary. */
void fillDemo(juce::Component& view);
} // namespace PlayerHomePagePreviews
