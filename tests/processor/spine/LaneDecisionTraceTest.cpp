// The adaptive lanes' decisions on the listening programme, on both paths, at 48 kHz in blocks of
// 512 and at 44.1 kHz in blocks of 64, with an analysis started again whenever one ends: every
// block's published drive and each lane's reading (gains, steps, phases) against a trace recorded
// earlier and stored beside this file, bit for bit. Whatever is shared between the lanes and the
// audible path, or scheduled otherwise, the lanes decide as they did. A difference is named by its
// first decision, field, stored and actual value. The test never writes the traces: after a change
// the lanes are meant to decide otherwise, build/bin/tessaly-record-references lanes prints what
// changed and writes them again.

#include "tests/common/TempHome.h"
#include "tests/support/LaneTrace.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using tessaly::test::LaneTraceCase;

namespace
{
const juce::File& storedTraces()
{
    static const juce::File folder(TESSALY_LISTENING_REFERENCES);
    return folder;
}

/** The one comparison of a run with its stored trace. */
void expectSameTrace(const std::vector<std::string>& stored, const std::vector<std::string>& actual, int path)
{
    if (const auto difference = tessaly::test::firstTraceDifference(stored, actual, path))
        ADD_FAILURE()
            << difference->describe()
            << "\n(if the lanes are meant to decide otherwise now: build/bin/tessaly-record-references lanes)";
}

class LaneDecisionTrace : public ::testing::TestWithParam<LaneTraceCase>
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_P(LaneDecisionTrace, TheLanesDecideAsTheyDid)
{
    const auto& laneCase = GetParam();
    const auto stored = tessaly::test::readLaneTrace(storedTraces(), laneCase);
    ASSERT_FALSE(stored.empty()) << "no stored trace " << laneCase.name() << " in " << storedTraces().getFullPathName();
    const auto trace = tessaly::test::recordLaneTrace(laneCase);
    EXPECT_GT(trace.size(), 10u) << "the lanes decided nothing";
    expectSameTrace(stored, trace, laneCase.path);
}

INSTANTIATE_TEST_SUITE_P(ConfigurationsPathsAndBlocks, LaneDecisionTrace,
                         ::testing::ValuesIn(tessaly::test::laneTraceCases()),
                         [](const auto& info) { return info.param.testName(); });

// The comparison itself, fed a trace with one decision changed: it fails and names that decision,
// its block, the field and both values (floats by value and bits, integers in decimal).
TEST(LaneDecisionTraceComparison, OneChangedDecisionIsNamed)
{
    const std::vector<std::string> engine = {
        "500: 3ccccccd 1 1 | 3ccccccd 0 1 1 1 1 3ccccccd | 0 0 0 0 0 0 0 | 0 0 0 0 0 0 0",
        "505: 3d4ccccd 1 1 | 3d4ccccd 3ccccccd 2 1 1 1 3d4ccccd | 0 0 0 0 0 0 0 | 0 0 0 0 0 0 0",
        "510: 3d99999a 1 1 | 3d99999a 3d4ccccd 3 1 1 1 3d99999a | 0 0 0 0 0 0 0 | 0 0 0 0 0 0 0"};
    const std::vector<std::string> chain = {"0:  | 10 0 0 0 1 0 0 | 00 0 0 0 0 0 0 | 00 0 0 0 0 0 0",
                                            "495:  | 10 0 0 0 1 1 0 | 00 0 0 0 0 0 0 | 00 0 0 0 0 0 0",
                                            "500:  | 10 3ccccccd 0 1 1 1 1 | 00 0 0 0 0 0 0 | 00 0 0 0 0 0 0"};
    struct Case
    {
        int path;
        int decision;
        const char* changedTo; // the decision's line as the run took it; "" leaves it out
        const char* named;
    };
    const Case cases[] = {
        {1, 2, "510: 3d99999a 1 1 | 3d99999a 3d4ccccd 1a 1 1 1 3d99999a | 0 0 0 0 0 0 0 | 0 0 0 0 0 0 0",
         "decision 2 (block 510): lane A stepsA: expected 3, actual 26"},
        {1, 1, "505: 3d800000 1 1 | 3d4ccccd 3ccccccd 2 1 1 1 3d4ccccd | 0 0 0 0 0 0 0 | 0 0 0 0 0 0 0",
         "decision 1 (block 505): published drive: expected 0.05 (3d4ccccd), actual 0.0625 (3d800000)"},
        {1, 0, "500: 3ccccccd 1 1 | 3ccccccd 0 1 1 1 1 3ccccccd | 0 0 0 0 0 0 0 | 0 0 0 0 1 0 0",
         "decision 0 (block 500): lane C phaseB: expected 0, actual 1"},
        {1, 1, "504: 3d4ccccd 1 1 | 3d4ccccd 3ccccccd 2 1 1 1 3d4ccccd | 0 0 0 0 0 0 0 | 0 0 0 0 0 0 0",
         "decision 1 (block 505): block: expected 505, actual 504"},
        {1, 2, "", "decision 2 (block 510): decision: expected 510: 3d99999a 1 1 | "},
        {0, 2, "500:  | 11 3ccccccd 0 1 1 1 1 | 00 0 0 0 0 0 0 | 00 0 0 0 0 0 0",
         "decision 2 (block 500): lane A complete: expected 0, actual 1"},
        {0, 1, "495:  | 10 0 0 0 1 1 0 | 00 0 0 0 0 2 0 | 00 0 0 0 0 0 0",
         "decision 1 (block 495): lane B rmsState: expected 0, actual 2"},
        {0, 0, "0:  | 10 0 0 0 1 0 0 | 00 0 bf800000 0 0 0 0 | 00 0 0 0 0 0 0",
         "decision 0 (block 0): lane B momentaryDriveDb: expected 0 (0), actual -1 (bf800000)"},
    };
    for (const auto& c : cases)
    {
        const auto& stored = c.path == 1 ? engine : chain;
        auto changed = stored;
        if (*c.changedTo == '\0')
            changed.erase(changed.begin() + c.decision, changed.end());
        else
            changed[static_cast<size_t>(c.decision)] = c.changedTo;
        SCOPED_TRACE(c.named);
        EXPECT_NONFATAL_FAILURE(expectSameTrace(stored, changed, c.path), c.named);
    }

    // A stored trace as the test reads it, with its last decision taken a block later.
    const LaneTraceCase laneCase = tessaly::test::laneTraceCases().front();
    const auto stored = tessaly::test::readLaneTrace(storedTraces(), laneCase);
    ASSERT_FALSE(stored.empty());
    const std::string last = stored.back();
    const std::string block = last.substr(0, last.find(':'));
    auto changed = stored;
    changed.back() = std::to_string(std::stoi(block) + 1) + last.substr(block.size());
    const std::string named = "decision " + std::to_string(stored.size() - 1) + " (block " + block
                              + "): block: expected " + block + ", actual " + std::to_string(std::stoi(block) + 1);
    EXPECT_NONFATAL_FAILURE(expectSameTrace(stored, changed, laneCase.path), named);
    EXPECT_FALSE(tessaly::test::firstTraceDifference(stored, stored, laneCase.path).has_value());
}
