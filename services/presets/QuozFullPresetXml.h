#pragma once

#include "common/ParameterModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

// The full-preset document ("QUOZ_FULL_PRESET") of the live state: the base state sent with an
// AI adjustment or a fitting round, and the form PresetService::loadQuozFullPreset reads back.
// Its child elements are shared with the mobile state document (MobileStateXml).
namespace QuozFullPresetXml
{
// The document text of the three trees: "EQ_PARAMS" (the hearing-correction parameters and the
// eight profile-slot properties) when a hearing-correction tree is given, "LIMITER_PARAMS"
// always, "CROSSFEED_PARAMS" when a crossfeed tree is given. Reads only; writes no file.
juce::String buildFromCurrentState(juce::AudioProcessorValueTreeState& mainTree,
                                   juce::AudioProcessorValueTreeState* hearingTree,
                                   juce::AudioProcessorValueTreeState* crossfeedTree);
// The same over the trees of the parameters (empty without a main tree).
juce::String buildFromCurrentState(const ParameterModel& parameters);

// One attribute per identifier of ids that names a parameter of the tree, in the list's order,
// in the value form of PresetService::saveParameterToXml.
void writeParameters(juce::XmlElement& element, juce::AudioProcessorValueTreeState& tree,
                     const std::vector<std::string>& ids);

// Appends "EQ_PARAMS": the parameters of PresetEQParameterGroups::EQ_FULL_STATE, then the eight
// profile-slot properties (PresetService::profileSlotAttributes) as text, empty when missing.
void appendHearingCorrection(juce::XmlElement& root, juce::AudioProcessorValueTreeState& hearingTree);

// Appends "LIMITER_PARAMS": the parameters of PresetParameterGroups::FULL_STATE_PARAMS.
void appendLimiter(juce::XmlElement& root, juce::AudioProcessorValueTreeState& mainTree);
}
