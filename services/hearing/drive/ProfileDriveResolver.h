#pragma once
// Sets the drive parameter of a hearing-correction slot ("htProfile0DriveDb" for slot 0,
// "htProfile1DriveDb" otherwise) from the profile the slot holds:
//  - a web-service profile ("[id=srv-<uuid>]" in the slot's path): the drive store's value;
//  - a local profile ("[id=anon-<id>]"): the drive store, else the local test file's stored drive,
//    else a drive seeded from the test's thresholds;
//  - an average profile (the slot's reference): the average-profile drive store, -0.5 when unknown;
//  - a factory profile: 6 dB; anything else, or a lookup that finds nothing: -1.
// Nothing is cached and nothing is reported: every failure ends in one of those fallback values.

#include "common/ParameterModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ProfileDriveResolver
{
/** The trimmed text between "[id=srv-" and the next "]"; empty when the marker, the "]" or the
     *  text between them is missing. */
juce::String serverUuidFromIdentity(const juce::String& identity);

/** "anon-" + the trimmed text between "[id=anon-" and the next "]"; empty under the same rules. */
juce::String anonProfileIdFromIdentity(const juce::String& identity);

/** Resolves the drive of one slot from correctionTree's state and sets it in mainTree (with host
     *  notification, only when it changes the normalised value by more than 1e-6). */
void applyToSlot(juce::AudioProcessorValueTreeState& mainTree, juce::AudioProcessorValueTreeState& correctionTree,
                 int slot);
/** The same over the model's main and hearing-correction trees (nothing without either). */
void applyToSlot(const ParameterModel& parameters, int slot);
}
