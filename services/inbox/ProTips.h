#pragma once
// Pro tips: short fixed hints that ship with the program and show in the inbox's Tips tab. The
// catalogue comes from the embedded index "protipsindex_json"; each tip's texts live in the
// localisation tables under keys made from its id; the ids of the tips a user has read are kept
// in the product folder's "state/pro_tips.json", which the application and the plug-in share.

#include <juce_core/juce_core.h>

#include <set>
#include <vector>

namespace ProTips
{
/** One tip of the catalogue. */
struct Tip
{
    juce::String id;            // trimmed, never empty
    juce::String titleKey;      // "protip_<id>_title"
    juce::String bodyKey;       // "protip_<id>_body"
    juce::String actionKey;     // "protip_<id>_action" when the tip has an action panel, else empty
    juce::String actionPanel;   // a panel name such as "panel.learn"; empty = no action
    juce::StringArray products; // empty = every product
    juce::StringArray devices;  // empty = every device class ("desktop", "plugin", "mobile")
};

/** The embedded catalogue, parsed on first use and shared by the whole process. Empty when the
    index is missing or malformed. */
const std::vector<Tip>& catalog();

/** The tips of an index text ({"tips": [...]}), in its order: entries that are not objects or
    whose "id" is blank are skipped; duplicate ids are kept. */
std::vector<Tip> parseIndex(const juce::String& indexText);

/** Whether the tip is offered to a product on a device class (exact comparisons; an empty list
    admits everything). */
bool appliesTo(const Tip& tip, const juce::String& product, const juce::String& deviceClass);

/** The ids of the read tips stored in stateFile(); empty for a missing or malformed file. */
std::set<juce::String> loadRead();

/** Adds the id to the stored set: the file is read afresh first, so ids another process wrote
    meanwhile stay, then replaced whole and atomically. False when the file could not be written. */
bool saveRead(const juce::String& id);

/** The product folder's "state/pro_tips.json". */
juce::File stateFile();
} // namespace ProTips
