#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The full-preset document ("QUOZ_FULL_PRESET") of the live state: the base state sent with an
// AI adjustment or a fitting round, and the form PresetService::loadQuozFullPreset reads back.
namespace QuozFullPresetXml
{
// The document text of the three trees: "EQ_PARAMS" (the hearing-correction parameters and the
// eight profile-slot properties) when a hearing-correction tree is given, "LIMITER_PARAMS"
// always, "CROSSFEED_PARAMS" when a crossfeed tree is given. Reads only; writes no file.
juce::String buildFromCurrentState(juce::AudioProcessorValueTreeState& mainTree,
                                   juce::AudioProcessorValueTreeState* hearingTree,
                                   juce::AudioProcessorValueTreeState* crossfeedTree);
}
