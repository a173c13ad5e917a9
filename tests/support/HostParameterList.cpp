/*
 * Writes a processor's parameters as lines of text and tells how two such lists differ. describe()
 * joins the identifier and its fields with " | ", and parse() splits a line at the same separator,
 * so the two must change together. hostParameterChanges() parses both lists, matches parameters by
 * identifier and compares their fields by position. It then asks keptInOrder() which of the shared
 * parameters held their order, so that the others can be reported as moved.
 */
#include "tests/support/HostParameterList.h"

#include "params/onyr_param_table.h"
#include "tests/support/ReferenceText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

namespace tessaly::test
{
namespace
{
// An identifier the table doesn't hold (a negative row) counts as "main". The row's tree number
// indexes the names directly, so it must stay within 0 to 3 and the names in the table's
// numbering.
std::string treeOf(const juce::String& identifier)
{
    const int row = onyr_param_find(identifier.toRawUTF8());
    static const char* names[] = {"main", "hearing correction", "crossfeed", "post-DSP"};
    return row < 0 ? "main" : names[onyr_param_table[row].tree];
}

// The casts also match classes derived from these four; a ranged parameter of another type gives
// "other".
std::string kindOf(juce::RangedAudioParameter& p)
{
    if (dynamic_cast<juce::AudioParameterFloat*>(&p) != nullptr)
        return "float";
    if (dynamic_cast<juce::AudioParameterInt*>(&p) != nullptr)
        return "int";
    if (dynamic_cast<juce::AudioParameterBool*>(&p) != nullptr)
        return "bool";
    if (dynamic_cast<juce::AudioParameterChoice*>(&p) != nullptr)
        return "choice";
    return "other";
}

// The order of the fields is part of the format: a field put in the middle shifts those after it,
// and they then differ from a list stored before. The range and interval are in the parameter's
// own units, while default and value are normalised: a default of 5 in an unskewed range of 0 to
// 10 is written as a half.
std::string describe(juce::RangedAudioParameter& p)
{
    const auto& range = p.getNormalisableRange();
    const auto flag = [](bool b) { return b ? "1" : "0"; };
    std::vector<std::pair<std::string, std::string>> fields = {
        {"tree", treeOf(p.getParameterID())},
        {"kind", kindOf(p)},
        {"name", p.getName(100).toStdString()},
        {"label", p.getLabel().toStdString()},
        {"version hint", std::to_string(p.getVersionHint())},
        {"meta", flag(p.isMetaParameter())},
        {"automatable", flag(p.isAutomatable())},
        {"discrete", flag(p.isDiscrete())},
        {"boolean", flag(p.isBoolean())},
        {"inverted", flag(p.isOrientationInverted())},
        {"category", std::to_string(static_cast<int>(p.getCategory()))},
        {"steps", std::to_string(p.getNumSteps())},
        {"range", shortestFloatText(range.start) + " .. " + shortestFloatText(range.end)},
        {"interval", shortestFloatText(range.interval)},
        {"skew", shortestFloatText(range.skew)},
        {"symmetric skew", flag(range.symmetricSkew)},
        {"default", shortestFloatText(p.getDefaultValue())},
        {"value", shortestFloatText(p.getValue())},
        {"text of value", p.getText(p.getValue(), 64).toStdString()},
        {"text of 0", p.getText(0.0f, 64).toStdString()},
        {"text of 1", p.getText(1.0f, 64).toStdString()},
    };
    // Last, since only choice parameters have it: the fields before it keep the same positions for
    // every kind.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(&p))
        fields.emplace_back("choices", choice->choices.joinIntoString(";").toStdString());
    std::string line = p.getParameterID().toStdString();
    for (const auto& [key, value] : fields)
        line += " | " + key + ": " + value;
    return line;
}

struct Entry
{
    std::string identifier;
    std::vector<std::pair<std::string, std::string>> fields;
};

// In "gain | kind: float" the separator is found at 4, so "gain" is the identifier; the next part
// runs from 7 to the end at 18, and start becomes 21, which ends the loop. An empty line gives an
// empty identifier and no fields.
Entry parse(const std::string& line)
{
    Entry e;
    size_t start = 0;
    bool first = true;
    while (start <= line.size())
    {
        size_t end = line.find(" | ", start);
        if (end == std::string::npos)
            end = line.size();
        const std::string part = line.substr(start, end - start);
        if (first)
            e.identifier = part;
        else
        {
            // Only the first ": " divides key from value, so a value may contain more of them. A
            // part without one becomes a key with an empty value.
            const auto colon = part.find(": ");
            e.fields.emplace_back(part.substr(0, colon),
                                  colon == std::string::npos ? std::string() : part.substr(colon + 2));
        }
        first = false;
        start = end + 3;
    }
    return e;
}

/** The identifiers of the longest run, in order, that both orders share (the others moved). */
std::set<std::string> keptInOrder(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    // length[i][j] is the longest shared run of a from i and b from j. The extra row and column
    // stay 0 for an exhausted list, and filling from the back has the three cells each one needs
    // ready.
    const size_t n = a.size(), m = b.size();
    std::vector<std::vector<int>> length(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            length[i][j] = a[i] == b[j] ? length[i + 1][j + 1] + 1 : std::max(length[i + 1][j], length[i][j + 1]);
    std::set<std::string> kept;
    // Walks from the front, dropping the entry whose loss keeps the longer run. For A B C against
    // B C A, dropping A leaves a run of 2 and dropping B only 1, so B and C are kept and A alone
    // counts as moved.
    for (size_t i = 0, j = 0; i < n && j < m;)
    {
        if (a[i] == b[j])
        {
            kept.insert(a[i]);
            ++i;
            ++j;
        }
        else if (length[i + 1][j] >= length[i][j + 1])
            ++i;
        else
            ++j;
    }
    return kept;
}
} // namespace

std::vector<std::string> hostParameterList(juce::AudioProcessor& processor)
{
    std::vector<std::string> lines;
    for (auto* parameter : processor.getParameters())
    {
        // A parameter that isn't ranged is listed under its name in place of an identifier, so
        // that it still holds its position.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            lines.push_back(describe(*ranged));
        else
            lines.push_back(parameter->getName(100).toStdString() + " | kind: not a ranged parameter");
    }
    return lines;
}

std::vector<std::string> readHostParameterList(const juce::File& file)
{
    return readReferenceLines(file);
}

bool writeHostParameterList(const juce::File& file, const std::vector<std::string>& lines)
{
    return writeReferenceLines(file, lines);
}

std::vector<std::string> hostParameterChanges(const std::vector<std::string>& stored,
                                              const std::vector<std::string>& actual)
{
    std::map<std::string, Entry> before, after;
    std::vector<std::string> storedOrder, actualOrder;
    for (const auto& line : stored)
    {
        auto e = parse(line);
        // Copied before the entry is moved into the map, which leaves e without its text.
        storedOrder.push_back(e.identifier);
        before[e.identifier] = std::move(e);
    }
    for (const auto& line : actual)
    {
        auto e = parse(line);
        actualOrder.push_back(e.identifier);
        after[e.identifier] = std::move(e);
    }
    // Order is judged among shared parameters only: when X is added before A and B, both shift by
    // one position but neither counts as moved.
    std::vector<std::string> commonStored, commonActual;
    for (const auto& id : storedOrder)
        if (after.count(id) != 0)
            commonStored.push_back(id);
    for (const auto& id : actualOrder)
        if (before.count(id) != 0)
            commonActual.push_back(id);
    const auto kept = keptInOrder(commonStored, commonActual);

    std::vector<std::string> changes;
    for (size_t i = 0; i < stored.size(); ++i)
    {
        const auto& id = storedOrder[i];
        const auto found = after.find(id);
        if (found == after.end())
        {
            changes.push_back("removed " + id + " (was: " + stored[i] + ")");
            continue;
        }
        std::string fields;
        const auto& was = before[id].fields;
        const auto& now = found->second.fields;
        // Runs to the longer list's end, so a field that only one side has is reported with "none"
        // for the other.
        for (size_t f = 0; f < std::max(was.size(), now.size()); ++f)
        {
            const auto* w = f < was.size() ? &was[f] : nullptr;
            const auto* n = f < now.size() ? &now[f] : nullptr;
            if (w != nullptr && n != nullptr && *w == *n)
                continue;
            fields += (fields.empty() ? "" : "; ") + (w != nullptr ? w->first : n->first) + ": stored "
                      + (w != nullptr ? "\"" + w->second + "\"" : "none") + ", actual "
                      + (n != nullptr ? "\"" + n->second + "\"" : "none");
        }
        if (!fields.empty())
            changes.push_back("changed " + id + ": " + fields);
        if (kept.count(id) == 0)
        {
            // Positions count from 0 in the full lists, added and removed parameters included. The
            // search succeeds because the identifier was found in after.
            const auto at = std::find(actualOrder.begin(), actualOrder.end(), id) - actualOrder.begin();
            changes.push_back("moved " + id + ": from position " + std::to_string(i) + " to " + std::to_string(at));
        }
    }
    for (size_t i = 0; i < actual.size(); ++i)
        if (before.count(actualOrder[i]) == 0)
            changes.push_back("added " + actualOrder[i] + " at position " + std::to_string(i) + ": " + actual[i]);
    return changes;
}
} // namespace tessaly::test
