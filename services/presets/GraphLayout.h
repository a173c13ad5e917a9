#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The arrangement of the analysis graphs in one graph panel (full or split mode), kept as a small
// XML text in three places: the main state tree (one string property per mode), the per-user file
// "state/graph_layout.settings", and inside graphs and meta presets.
//
// The text is written by serialize in one fixed shape and read back by a minimal tag scanner
// (no nesting, no character references), so layouts that synced presets carry from other products
// read the same everywhere. Everything here runs on the message thread.
namespace GraphLayout
{
enum class PanelMode : int32_t
{
    Full = 0,
    Split = 1
};

enum class GraphKind : int32_t
{
    Vectorscope = 0,
    PolarSample,
    PolarLevel,
    Spectrum,
    Spectrogram,
    Waveform,
    Metering,
    Loudness,
    Mobile // never written into a layout text, never read from one
};

enum class GraphRegion : int32_t
{
    Hero = 0,
    Column,
    Bands,
    Stack
};

enum class MacroLayout : int32_t
{
    HeroColumnBands = 0,
    HeroOverBandsFullColumn,
    Stack
};

enum class DividerId : int32_t
{
    ColumnWidth = 0,
    BandHeight
};

struct GraphEntry
{
    GraphKind kind = GraphKind::Vectorscope;
    GraphRegion region = GraphRegion::Hero;
    bool userPlaced = false;
    bool locked = false;
    float weight = 1.0f;
    int32_t lockedPx = 0;
};

struct DividerValue
{
    MacroLayout macro = MacroLayout::HeroColumnBands;
    DividerId id = DividerId::ColumnWidth;
    int32_t px = 0;
};

struct GraphLayoutState
{
    PanelMode mode = PanelMode::Full;
    bool pinned = false;
    MacroLayout macro = MacroLayout::HeroColumnBands;
    std::vector<GraphEntry> graphs;
    std::vector<DividerValue> dividers;
};

/** The words of the text; the empty word for a value outside its table. */
const char* wordOf(GraphKind kind);
const char* wordOf(GraphRegion region);
const char* wordOf(MacroLayout macro);
const char* wordOf(DividerId id);
/** "split" for Split, "full" for any other value. */
const char* wordOf(PanelMode mode);

/** The layout text: the start tag with version, mode, pinned and macro, one line per graph (those
    of kind Mobile left out), one per divider, then the end tag, every line ended by "\n". */
std::string serialize(const GraphLayoutState& state);

/** "graph_layout_split" for Split, "graph_layout_full" for any other value: the property of the
    main state tree and the key of the settings file. */
const char* keyOf(PanelMode mode);

/** The two-line layout of a mode without graphs or dividers (pinned 0, the first arrangement). */
std::string defaultLayoutText(PanelMode mode);

/** Reads a layout text: the first start tag named exactly "GraphLayout" and, unless it closes
    itself, the "Graph" and "Divider" tags up to its end tag, with the defaults and vocabulary
    rules of the layout (an unknown kind, a repeated kind or an unusable divider is passed over;
    a weight that is missing, not above 0 or not finite reads as 1; numbers beyond an int are
    held at its ends). False, with the record untouched, when the text has no such tag. The
    record's mode is the text's own. */
bool parse(const std::string& text, GraphLayoutState& state);

namespace Store
{
/** What a new instance of the product opens its graph panel with. */
enum class NewInstanceLayout : int
{
    LastUsed = 0,
    Empty = 1
};

/** preferred product folder (the real path where the real-home root exists) / "state" /
    "graph_layout.settings"; creates "state" when missing. */
juce::File getSettingsFile();
/** XML, application name "ONYRLimiterBeta", suffix ".settings", the state folder, 3000 ms
    before a deferred save, per user, case-sensitive keys, no lock. */
juce::PropertiesFile::Options createPropertiesOptions();

/** Writes "new_instance_layout" (1 for Empty, 0 otherwise) into the settings file, saving it
    only when the value changed. Message thread. */
void setNewInstanceLayout(NewInstanceLayout layout);
/** The stored "new_instance_layout" as an int; 0 when the file or the key is missing. */
int getNewInstanceLayoutValue();

/** Removes the mode's key from the settings file and saves it. */
void clearUserDefault(PanelMode mode);

/** Full for "GRAPHS_FULL", Split for "GRAPHS_SPLIT" (exact); false, out untouched, otherwise. */
bool modeForGroupId(const juce::String& groupId, PanelMode& out);
/** True exactly for "GRAPHS_FULL" and "GRAPHS_SPLIT". */
bool isGraphsGroupId(const juce::String& groupId);

/** The "GraphLayout" element that presets embed: the state's layout of the mode as it is, or the
    mode's default layout when the state holds none, an unreadable one or one of another root. */
std::unique_ptr<juce::XmlElement> createLayoutElement(const juce::AudioProcessorValueTreeState& mainState,
                                                      PanelMode mode);

/** Stores the layout found in the element (the element itself when it is a "GraphLayout",
    ignoring case, else its first such child) as the given mode's layout, in the state property
    and in the settings file; the mode written is the one given. False, storing nothing, for a
    null element or one without a readable layout. The caller tells the processor's graph-layout
    broadcaster. */
bool applyLayoutElement(juce::AudioProcessorValueTreeState& mainState, PanelMode mode, const juce::XmlElement* element);
} // namespace Store
} // namespace GraphLayout
