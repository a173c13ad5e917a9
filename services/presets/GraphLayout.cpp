/*
 * Converts a GraphLayoutState to its layout text and back. The word tables are indexed by the enum
 * values and serve both directions: serialize goes from value to word, parse from word to index
 * and then by cast to the enum. parse draws tags from the scanner one by one and passes them to
 * readGraph and readDivider, which fill a fresh state that replaces the caller's only at the end.
 */
#include "services/presets/GraphLayout.h"

#include "services/presets/GraphLayoutScanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace GraphLayout
{
namespace
{
// The order must follow GraphKind, since a word's index is cast straight to the enum: "spectrum"
// at 3 is GraphKind::Spectrum. "mobile" has to stay last, because readGraph shuts it out by
// searching one word fewer.
constexpr std::array<const char*, 9> kindWords{"vectorscope", "polar_sample", "polar_level", "spectrum", "spectrogram",
                                               "waveform",    "metering",     "loudness",    "mobile"};
constexpr std::array<const char*, 4> regionWords{"hero", "column", "bands", "stack"};
// "stack" is index 2 here but 3 among the regions, so a word means something only in the table of
// its own attribute.
constexpr std::array<const char*, 3> macroWords{"hero-column-bands", "hero-over-bands-full-column", "stack"};
constexpr std::array<const char*, 2> dividerWords{"columnWidth", "bandHeight"};

template <size_t N>
const char* wordAt(const std::array<const char*, N>& words, int32_t value)
{
    // The fallback is an empty string and not null, because appendAttribute builds a std::string
    // from the result.
    return value >= 0 && static_cast<size_t>(value) < N ? words[static_cast<size_t>(value)] : "";
}

/** The index of the word among the first count of the words; -1 when it is none of them. */
int indexAmong(const char* const* words, size_t count, const std::string* word)
{
    if (word == nullptr)
        return -1;
    // The match is exact, case included: "Hero" gives -1 where "hero" gives 0.
    for (size_t i = 0; i < count; ++i)
        if (*word == words[i])
            return static_cast<int>(i);
    return -1;
}

// The search takes the words as a pointer and a count: instances of a template over the array's
// size have one body, which GCC folds into one and then reads as indexing the wrong array.
template <size_t N>
int indexOf(const std::array<const char*, N>& words, const std::string* word, size_t count = N)
{
    return indexAmong(words.data(), std::min(count, N), word);
}

// The value goes in without escaping, so it must not contain a quote, an ampersand or an angle
// bracket; callers pass table words, digits and number text.
void appendAttribute(std::string& out, const char* name, const std::string& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

std::string weightText(float weight)
{
    char buffer[64];
    // Four significant digits are kept, so a weight may come back slightly rounded: 1 is written
    // as "1", 0.33333 as "0.3333".
    std::snprintf(buffer, sizeof(buffer), "%.4g", static_cast<double>(weight));
    return buffer;
}

/** A weight of the text: 1 unless it reads as a finite number above 0. */
float weightOf(const detail::Element& tag)
{
    const auto* text = detail::attribute(tag, "weight");
    if (text == nullptr || text->empty())
        return 1.0f;
    // atof gives 0 for text that doesn't start with a number, which the test below turns into 1.
    // The test looks at the float, not the double, so 1e-50, which becomes 0 in the narrowing,
    // also reads as 1.
    const auto weight = static_cast<float>(std::atof(text->c_str()));
    return std::isfinite(weight) && weight > 0.0f ? weight : 1.0f;
}

void readGraph(const detail::Element& tag, GraphLayoutState& state)
{
    const int kind = indexOf(kindWords, detail::attribute(tag, "kind"), kindWords.size() - 1); // no "mobile"
    if (kind < 0)
        return;
    for (const auto& graph : state.graphs)
        if (static_cast<int>(graph.kind) == kind)
            return; // the first graph of a kind wins

    GraphEntry entry;
    entry.kind = static_cast<GraphKind>(kind);
    const int region = indexOf(regionWords, detail::attribute(tag, "region"));
    // An unknown region only falls back to Hero, whereas an unknown kind drops the whole graph.
    entry.region = region < 0 ? GraphRegion::Hero : static_cast<GraphRegion>(region);
    entry.userPlaced = detail::attributeBool(tag, "userPlaced", false);
    entry.locked = detail::attributeBool(tag, "locked", false);
    // The size counts only for a locked graph, and a negative one is held at 0: locked with "-5"
    // gives 0, unlocked with "200" gives 0 too.
    entry.lockedPx = entry.locked ? std::max(detail::attributeInt(tag, "lockedPx", 0), 0) : 0;
    entry.weight = weightOf(tag);
    state.graphs.push_back(entry);
}

void readDivider(const detail::Element& tag, GraphLayoutState& state)
{
    const int macro = indexOf(macroWords, detail::attribute(tag, "macro"));
    const int id = indexOf(dividerWords, detail::attribute(tag, "id"));
    // The default of -1 makes a missing px fail the same test as a negative one; 0 is accepted.
    const int px = detail::attributeInt(tag, "px", -1);
    if (macro < 0 || id < 0 || px < 0)
        return;
    // Here the last value wins, unlike with graphs: the same macro and id with 300 and then 420
    // leaves one entry of 420, at the place of the first.
    for (auto& divider : state.dividers)
        if (static_cast<int>(divider.macro) == macro && static_cast<int>(divider.id) == id)
        {
            divider.px = px;
            return;
        }
    state.dividers.push_back({static_cast<MacroLayout>(macro), static_cast<DividerId>(id), px});
}
} // namespace

const char* wordOf(GraphKind kind)
{
    return wordAt(kindWords, static_cast<int32_t>(kind));
}
const char* wordOf(GraphRegion region)
{
    return wordAt(regionWords, static_cast<int32_t>(region));
}
const char* wordOf(MacroLayout macro)
{
    return wordAt(macroWords, static_cast<int32_t>(macro));
}
const char* wordOf(DividerId id)
{
    return wordAt(dividerWords, static_cast<int32_t>(id));
}
const char* wordOf(PanelMode mode)
{
    return mode == PanelMode::Split ? "split" : "full";
}

const char* keyOf(PanelMode mode)
{
    return mode == PanelMode::Split ? "graph_layout_split" : "graph_layout_full";
}

std::string serialize(const GraphLayoutState& state)
{
    std::string out;
    // Only an estimate to spare reallocations, and the string still grows past it if needed: eight
    // graphs and two dividers reserve 256 + 768 + 128 = 1152 characters.
    out.reserve(256 + 96 * state.graphs.size() + 64 * state.dividers.size());
    out += "<GraphLayout";
    // parse doesn't look at the version, so it has no influence on how a text is read.
    appendAttribute(out, "version", "1");
    appendAttribute(out, "mode", wordOf(state.mode));
    appendAttribute(out, "pinned", state.pinned ? "1" : "0");
    appendAttribute(out, "macro", wordOf(state.macro));
    out += ">\n";
    for (const auto& graph : state.graphs)
    {
        if (graph.kind == GraphKind::Mobile)
            continue;
        out += "  <Graph";
        appendAttribute(out, "kind", wordOf(graph.kind));
        appendAttribute(out, "region", wordOf(graph.region));
        appendAttribute(out, "userPlaced", graph.userPlaced ? "1" : "0");
        appendAttribute(out, "locked", graph.locked ? "1" : "0");
        // A locked graph without a size omits the attribute, and readGraph's default of 0 restores
        // the same value.
        if (graph.locked && graph.lockedPx >= 1)
            appendAttribute(out, "lockedPx", std::to_string(graph.lockedPx));
        appendAttribute(out, "weight", weightText(graph.weight));
        out += "/>\n";
    }
    for (const auto& divider : state.dividers)
    {
        out += "  <Divider";
        appendAttribute(out, "macro", wordOf(divider.macro));
        appendAttribute(out, "id", wordOf(divider.id));
        appendAttribute(out, "px", std::to_string(divider.px));
        out += "/>\n";
    }
    out += "</GraphLayout>\n";
    return out;
}

std::string defaultLayoutText(PanelMode mode)
{
    GraphLayoutState state;
    state.mode = mode;
    return serialize(state);
}

bool parse(const std::string& text, GraphLayoutState& state)
{
    detail::Scanner scanner(text);
    detail::Element tag;
    bool found = false;
    while (scanner.next(tag))
        if (!tag.closing && tag.name == "GraphLayout")
        {
            found = true;
            break;
        }
    if (!found)
        return false;

    // The start tag's attributes must be read before the loop below, as the next call of
    // scanner.next reuses the same tag object.
    GraphLayoutState read;
    const auto* mode = detail::attribute(tag, "mode");
    read.mode = mode != nullptr && *mode == "split" ? PanelMode::Split : PanelMode::Full;
    read.pinned = detail::attributeBool(tag, "pinned", false);
    const int macro = indexOf(macroWords, detail::attribute(tag, "macro"));
    read.macro = macro < 0 ? MacroLayout::HeroColumnBands : static_cast<MacroLayout>(macro);

    // After a self-closing start tag the scan stops at once, so tags that follow it in the text
    // don't end up in this layout.
    if (!tag.selfClosing)
        while (scanner.next(tag))
        {
            // Other end tags are passed over. If the layout's own end tag is missing, the loop
            // runs to the end of the text and what was read until then still counts.
            if (tag.closing)
            {
                if (tag.name == "GraphLayout")
                    break;
                continue;
            }
            if (tag.name == "Graph")
                readGraph(tag, read);
            else if (tag.name == "Divider")
                readDivider(tag, read);
        }
    state = std::move(read);
    return true;
}
} // namespace GraphLayout
