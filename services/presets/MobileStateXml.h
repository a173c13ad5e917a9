#pragma once

#include "common/ParameterModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ParameterRouter;

// The mobile state document: the whole sound state as the mood presets of the phone-style layout
// store it. Root "MobilePreset" ("plugin_section" = "mobile", "format" = "full_state",
// "version" = 2) with "EQ_PARAMS" (hearing correction and both profile slots, as in the full
// preset), "LIMITER_PARAMS" (the limiter-side full state, the three mood switches included),
// "MACRO_PARAMS" (the macro controls and, with a router, its display names) and, with a router,
// its "MacroRouterState".
//
// Documents of the older "mobile_state" form (no "format", or any other than "full_state") hold
// the macro knobs, the two toggles and the mood switches as the text of child elements named
// like the parameters.
//
// Child elements are found by tag ignoring case, the first match counting; the root tag must be
// exactly "MobilePreset". Everything runs on the calling thread and reports no error.
namespace MobileStateXml
{
// The document text of the live state, in JUCE's default text form. Either pointer may be null:
// no "EQ_PARAMS" without a hearing-correction tree; no names and no "MacroRouterState" without a
// router. Changes nothing.
juce::String buildFromVTS(juce::AudioProcessorValueTreeState& mainTree, juce::AudioProcessorValueTreeState* hearingTree,
                          ParameterRouter* router);
/** The same from the main and the hearing-correction trees of the parameters (empty without a
    main tree). */
juce::String buildFromVTS(const ParameterModel& parameters, ParameterRouter* router);

// Applies a document to the trees and the router. Full-state form: the hearing-correction
// values and profile-slot properties (only with that tree), the limiter values (not the mood
// switches), the macro values (with "macro_enabled" forced on when the document selects one mood
// and the state property "mood_macro_override" is 1 or missing), the router state (only with a
// router), then the mood switches when exactly one of them is 1 in the document. True when at
// least one value was applied. Older form: the knobs, toggles and moods it holds; true whenever
// the root was accepted. False, changing nothing, for text that does not parse or another root.
bool applyToVTS(const juce::String& xmlText, juce::AudioProcessorValueTreeState& mainTree,
                juce::AudioProcessorValueTreeState* hearingTree, ParameterRouter* router);
/** The same into the main and the hearing-correction trees of the parameters (false, changing
    nothing, without a main tree). */
bool applyToVTS(const juce::String& xmlText, const ParameterModel& parameters, ParameterRouter* router);

// The first "*.xml" file directly in the shared mobile user folder whose root "preset_uuid"
// equals the identity exactly; the empty File for an empty identity or no match.
juce::File findByUuid(const juce::String& presetUuid);

// Whether a stored document equals the live state: every value it carries that names a
// parameter, taken as the parameter would hold it (clamped into its range, snapped to its steps),
// lies within the tolerance of the parameter's current plain value. Never compared:
// the mood switches, hearing-correction attributes whose names contain "Path", "Name", "Ref" or
// "blob", the router's names and its "MacroRouterState". False for a missing or unreadable file
// or another root.
bool matchesCurrentState(const juce::File& presetFile, juce::AudioProcessorValueTreeState& mainTree,
                         juce::AudioProcessorValueTreeState* hearingTree, float tolerance);
/** The same against the main and the hearing-correction trees of the parameters (false without a
    main tree). */
bool matchesCurrentState(const juce::File& presetFile, const ParameterModel& parameters, float tolerance);
}
