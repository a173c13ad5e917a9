#pragma once

#include <juce_core/juce_core.h>

// Property names of the Essentials journey record (the JSON object kept in the product folder's
// "state/essentials_journey.json").
namespace EssentialsJourneyFlags
{
// Set once the Essentials panel's first-open tour has played.
extern const juce::Identifier kFirstOpenSeen; // "first_open_tour_seen"
}
