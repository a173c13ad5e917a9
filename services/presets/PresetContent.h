#pragma once

#include "services/presets/GraphLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

class ParameterRouter;

// The content of each kind of user preset, built from the live trees, and the JSON the web
// service receives for it. The save paths and the resave of the preset browser write the same
// files through these, so a preset saved one way and resaved the other reads back the same.
// Reads the trees only (the Quoz full and meta builders leave the caller to clear the profile
// fetch status first); message thread.
namespace PresetContent
{
// ---- parameter-group presets ("PARAMETERS") ------------------------------------------------
enum class GroupClass
{
    correction, // "EQ_FULL", "HC_BASE", "PROFILE", "MBE_..."
    crossfeed,  // "CROSSFEED"
    postDspEq,  // "POSTDSPEQ" in any case
    limiterSide // every other group, values of the main tree
};

GroupClass classify(const juce::String& groupId);

// The group's parameter identifiers in their order: a correction id from the EQ group table
// (falling back to the limiter-side table), a post-DSP EQ id under its canonical name, any other
// id as given (the table falls back to the full-state group for an id it does not know).
std::vector<std::string> groupParameterIds(const juce::String& groupId, GroupClass groupClass);

// The "category" and "parameterGroupId" a group preset carries: "POSTDSPEQ" for the post-DSP EQ,
// the canonical form of a lower-case alias, any other id in upper case.
juce::String canonicalGroupId(const juce::String& groupId, GroupClass groupClass);

// Appends one attribute per group parameter the tree has, in the encoding of
// PresetService::saveParameterToXml, then the profile-slot attributes ("EQ_FULL" and "PROFILE")
// or the post-DSP EQ state. A stage-2 limiter group ("l2" in its id, outside the correction
// class) always writes "enabledSimpleLimiter2Slot1" as 1. Returns the number of parameter values.
int appendGroupValues(juce::XmlElement& root, const juce::String& groupId, GroupClass groupClass,
                      juce::AudioProcessorValueTreeState& tree);

// ---- full presets, macro, meta and graph-layout presets ------------------------------------
// "EQ_PARAMS" (when a hearing-correction tree is given: its full-state parameters, the eight
// profile-slot properties, "hearingCorrectionEnabled") and "LIMITER_PARAMS" (the full-state
// parameters of the main tree, "limiter_bypass"). Returns the number of parameter values.
int appendQuozFullChildren(juce::XmlElement& root, juce::AudioProcessorValueTreeState& mainTree,
                           juce::AudioProcessorValueTreeState* hearingTree);

// "MACRO_PARAMS" (the eleven macro parameters, then the router's four knob and two toggle names)
// and, with a router, its "MacroRouterState" as the root's next child. Returns the number of
// parameter values.
int appendMacroChildren(juce::XmlElement& root, juce::AudioProcessorValueTreeState& mainTree, ParameterRouter* router);

// The whole sound state of a meta preset: "EQ_PARAMS", "LIMITER_PARAMS", "CROSSFEED_PARAMS",
// "POSTDSPEQ_STATE" (each tree only when given), "MACRO_PARAMS", the router's state and
// "GRAPHS_PARAMS" with both panel layouts. Returns the number of parameter values.
int appendMetaChildren(juce::XmlElement& root, juce::AudioProcessorValueTreeState& mainTree,
                       juce::AudioProcessorValueTreeState* hearingTree,
                       juce::AudioProcessorValueTreeState* crossfeedTree,
                       juce::AudioProcessorValueTreeState* postDspTree, ParameterRouter* router);

// A full-state preset: a root of the main tree's state type with one "PARAM" ("id", "value" in
// the parameter's own range) per full-state parameter the tree has. count receives their number.
std::unique_ptr<juce::XmlElement> buildFullStateElement(juce::AudioProcessorValueTreeState& mainTree, int& count);

// ---- what the web service receives -----------------------------------------------------------
// {"xml_content": the root in JUCE's default text form, "format": "xml"}.
juce::var xmlContentPayload(const juce::XmlElement& root);

// Every attribute of the element, in order, as a text member.
juce::var attributesAsText(const juce::XmlElement& element);

// The values of a resaved group or synced counterpart: every attribute but the identity header,
// "lookupId" and "syncedFrom", as a number (text that is no number gives 0); the curve blob and
// the profile-slot attributes keep their text, so both hearing profiles reach the service.
juce::var groupValuesPayload(const juce::XmlElement& root);

// {"eq_params": ..., "limiter_params": ...} from the first children of those names (any case),
// as text members; a member is absent when its child is.
juce::var quozFullPayload(const juce::XmlElement& root);

// {"params": {id: value as a number}, "metadata": {...}, "format": "element"} of a full-state
// preset as written.
juce::var fullStatePayload(const juce::XmlElement& root, const juce::String& name);
} // namespace PresetContent
