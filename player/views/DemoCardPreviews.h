#pragma once
// The demonstration cards as tessaly-snapshot draws them: the audio-player card in its compact and
// regular layouts (with the waveform and skip buttons, or without both) on a given player, and the
// frequency-response card in its plain and embedded looks with a sample response.

#include "processor/player/AudioPlayerProcessor.h"

#include "common/ParameterModel.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace DemoCardPreviews
{
enum class AudioCardLook
{
    Compact, // the sound check's card: no waveform, no skip buttons, no load link
    Full,    // waveform, restart and next buttons, load link
    Bare     // regular without the waveform and the skip buttons
};

std::unique_ptr<juce::Component> createAudioCard(AudioPlayerProcessor& player, const ParameterModel& parameters,
                                                 AudioCardLook look);
/** Loads the demonstration track into the card and moves the player to 40 % of it. */
void fillAudioCard(juce::Component& card, AudioPlayerProcessor& player);
/** The card's waveform has read the whole track. */
bool isAudioCardDrawn(juce::Component& card);

/** Plain at 320x200, embedded (with a summary) at 300x160. */
std::unique_ptr<juce::Component> createFrequencyCard(bool embedded);
} // namespace DemoCardPreviews
