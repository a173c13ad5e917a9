#pragma once
// Off-screen pictures of the Sound page's hearing-profile chooser and the Library sheet's
// profiles page (tessaly-snapshot), with a small profile library as demo data.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ONYRLimiterAudioProcessor;

namespace MobileSoundPreviews
{
/** The chooser floating over a backdrop, or embedded. */
std::unique_ptr<juce::Component> createProfilePopup(ONYRLimiterAudioProcessor& processor, bool embedded);
std::unique_ptr<juce::Component> createProfilesPage(ONYRLimiterAudioProcessor& processor);
/** Writes the demo library into the (temporary) home and opens the view for slot P1. */
void fillProfilesDemo(juce::Component& view, ONYRLimiterAudioProcessor& processor);
} // namespace MobileSoundPreviews
