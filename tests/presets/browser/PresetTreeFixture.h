#pragma once
// A generated preset tree for the preset browser's tests: files of every kind written into the
// folders the browser scans, from the processor's current values (so that loading one back
// restores what was written), each with the identity header of a saved preset.

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <string>

class ONYRLimiterAudioProcessor;

namespace browsertest
{
/** The root attributes of a written preset; the identity is a fresh uuid unless given. */
struct Header
{
    juce::String name;
    juce::String groupId;
    bool factory = false;
    juce::String uuid;        // empty: a new one; "-" writes no "preset_uuid"
    juce::String description; // written only when not empty
    juce::String category;    // written only when not empty
    juce::String updatedAt = "2026-03-05T10:00:00Z";
};

/** Writes the document under the browser's file name ("<name> [id=<uuid>].xml") into the folder,
    with the header's attributes set on its root first; returns the file. */
juce::File writePreset(const juce::File& folder, juce::XmlElement root, const Header& header);

// The folders of each kind of preset.
juce::File limiterFolder(const juce::String& groupId, bool factory);
juce::File eqFolder(const juce::String& groupId, bool factory);
juce::File kindFolder(const juce::String& groupId, bool factory); // every other group

// Documents of each kind, made from the processor's current values.
juce::XmlElement groupDocument(ONYRLimiterAudioProcessor& processor, const juce::String& groupId);
juce::XmlElement fullStateDocument(ONYRLimiterAudioProcessor& processor);
juce::XmlElement quozFullDocument(ONYRLimiterAudioProcessor& processor);
juce::XmlElement macroDocument(ONYRLimiterAudioProcessor& processor);
juce::XmlElement moodDocument(ONYRLimiterAudioProcessor& processor);
juce::XmlElement graphsDocument(const juce::String& layoutText);
juce::XmlElement metaDocument(ONYRLimiterAudioProcessor& processor, const juce::String& fullLayout,
                              const juce::String& splitLayout);
juce::XmlElement colourDocument();

/** The document of a group's kind, written into its folder. */
juce::File writeOfKind(ONYRLimiterAudioProcessor& processor, const Header& header);

/** One factory and one user preset of every kind the browser lists, by "<group>/<source>"
    ("SIMPLE_L1/user", "META_PRESET/factory", ...), where the browser's folders allow the source
    (mood presets have no factory folder). */
std::map<std::string, juce::File> writeTreeOfEveryKind(ONYRLimiterAudioProcessor& processor);

/** Every group identifier writeTreeOfEveryKind covers. */
const juce::StringArray& everyKind();
} // namespace browsertest
