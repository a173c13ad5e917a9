#pragma once
// The adaptive lanes' decision trace: on the listening programme, on the engine path or the
// in-processor chain, at 48 kHz in blocks of 512 or at 44.1 kHz in blocks of 64, with an analysis
// started again whenever one ends, one line for each block whose decisions changed: the block's
// number, then the published drive and each lane's reading (gains, steps, phases), floats by
// their bits in hexadecimal, integers in hexadecimal. The trace test holds a run against the
// traces stored beside it, decision by decision and field by field; the tool
// tessaly-record-references writes them again, printing what changed first.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace juce
{
class File;
}

namespace tessaly::test
{
enum class ListeningSetup;

struct LaneTraceCase
{
    ListeningSetup setup;
    int path = 1; // the "core_engine" value: 1 the engine, 0 the in-processor chain
    bool small = false;

    /** "lanes_defaults_engine_48k_512" and so on: the stored trace's name without ".trace". */
    std::string name() const;
    /** "defaults_engine_48k_512": the test's name. */
    std::string testName() const;
};

/** A case by its name, where a test names its parameter. */
void PrintTo(const LaneTraceCase& laneCase, std::ostream* out);

/** Every configuration the traces are stored for. */
std::vector<LaneTraceCase> laneTraceCases();

/** Runs the case on a fresh processor (the caller gives it a temporary home and JUCE's message
    machinery) and returns its trace. */
std::vector<std::string> recordLaneTrace(const LaneTraceCase& laneCase);

/** The stored trace of a case in folder (its lines, empty ones left out; none when missing). */
std::vector<std::string> readLaneTrace(const juce::File& folder, const LaneTraceCase& laneCase);
/** Writes a case's trace into folder (atomically); false when it could not. */
bool writeLaneTrace(const juce::File& folder, const LaneTraceCase& laneCase, const std::vector<std::string>& trace);

/** Where two traces of one path part: a decision (a line), one of its fields, and both values. */
struct TraceDifference
{
    int decision = 0;     // the line's index in the traces
    std::string block;    // the block the stored decision was taken in ("none" past its end)
    std::string field;    // "published drive", "lane B stepsA", "block", "decision" ...
    std::string expected; // as stored, readable (floats as value and bits)
    std::string actual;   // as run
    std::string describe() const;
};

/** The differences of actual from expected, decision by decision and field by field, at most
    `most` of them; none when the traces are the same. */
std::vector<TraceDifference> traceDifferences(const std::vector<std::string>& expected,
                                              const std::vector<std::string>& actual, int path, size_t most);

/** The first difference, if any. */
std::optional<TraceDifference> firstTraceDifference(const std::vector<std::string>& expected,
                                                    const std::vector<std::string>& actual, int path);
} // namespace tessaly::test
