#pragma once

#include <juce_core/juce_core.h>

// The document of a mood preset: a mobile-state preset ("MobilePreset") stamped with its identity
// and with the mood flags of its slot. The local mood save and the cloud mood-slot calls write
// every mood preset through rewrite(), so both carry the same attributes.
namespace MoodPresetXml
{
// Sets on the root "preset_uuid", "name", "version" (decimal) and "client_updated_at" (now,
// local ISO 8601 with milliseconds and UTC offset), replacing present values and appending the
// missing ones in that order; and on the first child of the root whose tag is "LIMITER_PARAMS"
// in any case, "mobile_mood_smooth", "mobile_mood_balanced" and "mobile_mood_aggressive": "1"
// for the slot's own mood (1, 2, 3), "0" for the others (all "0" for another slot). Returns
// the document as text with the XML declaration, CR LF line ends and 60-column wrapping.
// Text that does not parse as XML comes back unchanged.
juce::String rewrite(const juce::String& xmlText, const juce::String& presetUuid, const juce::String& name, int version,
                     int slot);

// The name of a slot's mood: 1 "Smooth Mood", 2 "Balanced Mood", 3 "Aggressive Mood"; empty
// for any other slot.
juce::String slotName(int slot);

// The root's "name"; empty when the text does not parse or the root has none.
juce::String nameOf(const juce::String& xmlText);
}
