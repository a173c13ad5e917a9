#pragma once
// The demonstration as tessaly-snapshot draws it: the panel on the processor's onboarding player
// inside a host that answers the compact-layout question, at a given step and fold progress, with
// a personal preset already in place (no request is sent), with an audio output open or none.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ONYRLimiterAudioProcessor;

namespace DemonstrationPreview
{
struct Look
{
    int step = 0;
    bool compact = false;
    float foldProgress = 0.0f;
    /** No audio output open: what the panel shows when nothing can be heard. */
    bool noOutput = false;
    /** With noOutput: the output was lost and comes back by itself (its sound server went away). */
    bool outputReturning = false;
};

std::unique_ptr<juce::Component> create(ONYRLimiterAudioProcessor& processor, Look look);
/** The player's play pressed: with no output, the guide says why (guideSays). */
void pressPlay(juce::Component& preview);
/** Plays the guide's chat on by a tenth of a second, as its clock does, and tells whether it shows
    the text of the key in the current language. */
bool guideSays(juce::Component& preview, const char* key);
} // namespace DemonstrationPreview
