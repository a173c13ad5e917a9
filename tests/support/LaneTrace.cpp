/*
 * Runs a case's programme through a ListeningRig, turns the lanes' state after each block into a
 * line of text, and keeps a line only when that text differs from the block before. Comparison
 * goes the other way: parse splits a stored line back into named fields, traceDifferences pairs
 * the fields of two traces by position, and readable turns the raw words into values for the
 * report. The writer decisionsOf and the name tables in parse share one format that no type
 * enforces, so a field added, dropped or moved in one must change in the other, and the stored
 * traces with them.
 */
#include "tests/support/LaneTrace.h"

#include "processor/chain/OnyrLimiterShadowProcessor.h"
#include "processor/host/OnyrPortEngine.h"
#include "tests/support/ListeningRig.h"
#include "tests/support/ReferenceText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace tessaly::test
{
namespace
{
// Keeps the exact float: decimal text could round two neighbouring values to the same word, while
// the bits also tell 0.0 from -0.0. The copy through memcpy avoids reading a float through an
// integer pointer, which the language leaves undefined.
uint32_t bitsOf(float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

/** One block's decisions as a line of text (without its block number). */
std::string decisionsOf(ListeningRig& rig, int path)
{
    std::ostringstream line;
    // The stream stays in hexadecimal for the whole line, so plain integers come out in base 16
    // too, and readable has to parse them that way.
    line << std::hex;
    if (path == 1)
    {
        const auto* s = rig.processor->getPortEngine()->bridge.state;
        const auto& st = s->adaptive.status;
        line << bitsOf(st.publishedDrive.load()) << ' ' << st.state.load() << ' ' << st.status.load();
        for (const auto& lane : s->adaptive.lanes)
        {
            const auto& r = lane.report;
            line << " | " << bitsOf(r.gainA) << ' ' << bitsOf(r.gainB) << ' ' << r.stepsA << ' ' << r.phaseA << ' '
                 << r.phaseB << ' ' << r.status << ' ' << bitsOf(r.driveOffset);
        }
        return line.str();
    }
    // Nothing is written before the first lane here, so the line begins with the separator and
    // parse finds an empty group in front of the lanes.
    for (int k = 0; k < 3; ++k)
    {
        const auto* lane = rig.processor->getShadowLane(k);
        if (lane == nullptr)
            continue;
        const auto r = lane->getShadowAnalysisResult();
        // The two flags are written without a space between them, as one word such as "10"; parse
        // takes that word apart again.
        line << " | " << r.active << r.complete << ' ' << bitsOf(r.driveDb) << ' ' << bitsOf(r.momentaryDriveDb) << ' '
             << r.evaluations << ' ' << r.phase << ' ' << r.rmsState << ' ' << r.momentaryState;
    }
    return line.str();
}

// ---- Reading a trace line field by field.

enum class Kind
{
    floatBits,
    integer,
    // Shown as stored, without conversion; words that have no name in the tables get this kind
    // too.
    flag
};

// Two fields count as equal when raw matches; name and kind serve only the report.
struct Field
{
    std::string name;
    std::string raw;
    Kind kind;
};

struct Decision
{
    std::string block;
    std::vector<Field> fields;
};

// Returns at least one part, even for empty text, and keeps empty parts: " | x" gives an empty
// part and "x". The chain's lines rely on this, since their lanes must start at group 1.
std::vector<std::string> splitOn(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

std::string laneName(size_t group)
{
    return std::string("lane ") + static_cast<char>('A' + group);
}

Decision parse(const std::string& line, int path)
{
    Decision d;
    // The block number ends at the first ": ". A line without one becomes the block text as a
    // whole and yields no fields.
    const auto colon = line.find(": ");
    d.block = colon == std::string::npos ? line : line.substr(0, colon);
    const auto groups = splitOn(colon == std::string::npos ? std::string() : line.substr(colon + 2), " | ");
    struct Named
    {
        const char* name;
        Kind kind;
    };
    // Names go to words by position, so each table must keep the order in which decisionsOf writes
    // its values.
    static const Named engineHead[] = {
        {"published drive", Kind::floatBits}, {"state", Kind::integer}, {"status", Kind::integer}};
    static const Named engineLane[] = {{"gainA", Kind::floatBits},      {"gainB", Kind::floatBits},
                                       {"stepsA", Kind::integer},       {"phaseA", Kind::integer},
                                       {"phaseB", Kind::integer},       {"status", Kind::integer},
                                       {"driveOffset", Kind::floatBits}};
    static const Named chainLane[] = {{"driveDb", Kind::floatBits},   {"momentaryDriveDb", Kind::floatBits},
                                      {"evaluations", Kind::integer}, {"phase", Kind::integer},
                                      {"rmsState", Kind::integer},    {"momentaryState", Kind::integer}};
    for (size_t g = 0; g < groups.size(); ++g)
    {
        auto tokens = words(groups[g]);
        const std::string prefix = g == 0 ? std::string() : laneName(g - 1) + " ";
        const Named* names = g == 0 ? engineHead : (path == 1 ? engineLane : chainLane);
        size_t count = g == 0 ? std::size(engineHead) : (path == 1 ? std::size(engineLane) : std::size(chainLane));
        if (g == 0 && path != 1)
            count = 0; // the chain's lines begin with its first lane
        // For the word "10" this gives active 1 and complete 0. The word is removed first, so that
        // the next one, the drive, meets entry 0 of chainLane.
        if (g > 0 && path != 1 && !tokens.empty())
        {
            // The lane's two flags stand together: active, then complete.
            const std::string flags = tokens.front();
            tokens.erase(tokens.begin());
            d.fields.push_back({prefix + "active", flags.substr(0, 1), Kind::flag});
            d.fields.push_back({prefix + "complete", flags.size() > 1 ? flags.substr(1) : std::string(), Kind::flag});
        }
        // Words beyond the table are kept under a number counted from 1, so a longer line still
        // shows up as a difference. Missing words simply make no field.
        for (size_t t = 0; t < tokens.size(); ++t)
        {
            if (t < count)
                d.fields.push_back({prefix + names[t].name, tokens[t], names[t].kind});
            else
                d.fields.push_back({prefix + "word " + std::to_string(t + 1), tokens[t], Kind::flag});
        }
    }
    return d;
}

// A word that is not entirely hexadecimal comes back unchanged. Integers pass through 32 bits to
// regain their sign: ffffffff reads as -1. For floats the bits stay beside the value, 3f800000
// being 1.0.
std::string readable(const Field& f)
{
    if (f.kind == Kind::flag || f.raw.empty())
        return f.raw;
    char* end = nullptr;
    const unsigned long value = std::strtoul(f.raw.c_str(), &end, 16);
    if (end == f.raw.c_str() || *end != '\0')
        return f.raw;
    const auto bits = static_cast<uint32_t>(value);
    if (f.kind == Kind::integer)
        return std::to_string(static_cast<int32_t>(bits));
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return shortestFloatText(v) + " (" + f.raw + ")";
}
} // namespace

// Part of the stored trace's file name through name(), so changing a word here makes readLaneTrace
// and writeLaneTrace look for other files.
std::string LaneTraceCase::testName() const
{
    return std::string(listeningSetupName(setup)) + (path == 1 ? "_engine" : "_chain")
           + (small ? "_44k_64" : "_48k_512");
}

std::string LaneTraceCase::name() const
{
    return "lanes_" + testName();
}

void PrintTo(const LaneTraceCase& laneCase, std::ostream* out)
{
    *out << laneCase.name();
}

std::vector<LaneTraceCase> laneTraceCases()
{
    std::vector<LaneTraceCase> cases;
    for (auto setup : {ListeningSetup::defaults, ListeningSetup::everythingFir, ListeningSetup::everythingSections})
        for (int path : {1, 0})
            for (bool small : {false, true})
                cases.push_back({setup, path, small});
    return cases;
}

std::vector<std::string> recordLaneTrace(const LaneTraceCase& c)
{
    const double rate = c.small ? 44100.0 : 48000.0;
    const int block = c.small ? 64 : 512;
    ListeningRig rig(c.setup, c.path, withAll, rate, block);
    // Scales the block count so that both sizes settle over the same 204800 frames: 400 blocks of
    // 512 or 3200 of 64. A run whose designs are not in force is refused, because its decisions
    // would depend on when the worker threads finished.
    if (!rig.settle(std::max(400, 400 * 512 / block)))
        throw std::runtime_error(c.name() + ": the designs were not in force");
    const auto programme = listeningProgramme(static_cast<int>(6 * rate), rate);
    const int frames = static_cast<int>(programme[0].size());
    juce::AudioBuffer<float> buffer(2, block);
    std::vector<std::string> trace;
    std::string last;
    // Only full blocks run. Six seconds at 48 kHz are 288000 frames, which makes 562 blocks and
    // leaves the last 256 frames unplayed.
    for (int start = 0, b = 0; start + block <= frames; start += block, ++b)
    {
        // Filled afresh for each block, since processing overwrites the buffer with its output.
        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom(channel, 0, programme[static_cast<size_t>(channel)].data() + start, block);
        rig.process(buffer);
        rig.keepLanesAnalysing();
        std::string line = decisionsOf(rig, c.path);
        // The comparison leaves out the block number, which would make every line look new. The
        // move into last must come after the line has been stored.
        if (line != last)
            trace.push_back(std::to_string(b) + ": " + line);
        last = std::move(line);
    }
    return trace;
}

std::vector<std::string> readLaneTrace(const juce::File& folder, const LaneTraceCase& c)
{
    return readReferenceLines(folder.getChildFile(c.name() + ".trace"));
}

bool writeLaneTrace(const juce::File& folder, const LaneTraceCase& c, const std::vector<std::string>& trace)
{
    return writeReferenceLines(folder.getChildFile(c.name() + ".trace"), trace);
}

std::string TraceDifference::describe() const
{
    return "decision " + std::to_string(decision) + " (block " + block + "): " + field + ": expected " + expected
           + ", actual " + actual;
}

// Lines are paired by index, not by block number, so one extra decision in a run shifts all the
// later pairs; the first difference then tells more than those after it.
std::vector<TraceDifference> traceDifferences(const std::vector<std::string>& expected,
                                              const std::vector<std::string>& actual, int path, size_t most)
{
    std::vector<TraceDifference> out;
    const size_t longer = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < longer && out.size() < most; ++i)
    {
        const int index = static_cast<int>(i);
        // Past the end of the shorter trace there is nothing to pair, so the whole remaining line
        // is reported as one difference.
        if (i >= expected.size() || i >= actual.size())
        {
            const bool stored = i < expected.size();
            out.push_back({index, stored ? parse(expected[i], path).block : "none", "decision",
                           stored ? expected[i] : "none (the stored trace ends)",
                           stored ? "none (the run ends)" : actual[i]});
            continue;
        }
        if (expected[i] == actual[i])
            continue;
        const Decision e = parse(expected[i], path);
        const Decision a = parse(actual[i], path);
        if (e.block != a.block)
            out.push_back({index, e.block, "block", e.block, a.block});
        const size_t fields = std::max(e.fields.size(), a.fields.size());
        for (size_t f = 0; f < fields && out.size() < most; ++f)
        {
            // At least one of the two exists, as f stays below the larger count; the name comes
            // from whichever is there, the stored one first.
            const Field* ef = f < e.fields.size() ? &e.fields[f] : nullptr;
            const Field* af = f < a.fields.size() ? &a.fields[f] : nullptr;
            if (ef != nullptr && af != nullptr && ef->raw == af->raw)
                continue;
            out.push_back({index, e.block, (ef != nullptr ? ef : af)->name, ef != nullptr ? readable(*ef) : "none",
                           af != nullptr ? readable(*af) : "none"});
        }
    }
    if (out.size() > most)
        out.resize(most);
    return out;
}

std::optional<TraceDifference> firstTraceDifference(const std::vector<std::string>& expected,
                                                    const std::vector<std::string>& actual, int path)
{
    // A limit of 1 ends the comparison at the first difference found.
    auto differences = traceDifferences(expected, actual, path, 1);
    if (differences.empty())
        return std::nullopt;
    return differences.front();
}
} // namespace tessaly::test
