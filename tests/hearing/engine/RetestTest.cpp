// The retest at the end of a part: a heard level far from its neighbours is presented once more
// after the part's last stimulus, through the same procedure, and the new level takes the old
// entry's place; a save meanwhile keeps the code of the part's last segment.

#include "processor/hearingtest/SimpleHearingTestSampler.h"
#include "processor/hearingtest/Sounds.h"
#include "services/hearing/results/HearingReferenceLevels.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "tests/hearing/engine/TestRunHarness.h"

#include <algorithm>
#include <set>

namespace
{
using namespace enginetest;

constexpr int localId = 2613579;
constexpr int retestedSample = 5; // part one, segment 1, right ear

/** The reference level of a grid frequency plus 10 dB: a flat 10 dB HL listener. */
float thresholdOf(int frequency)
{
    const auto& frequencies = HearingDataCleaning::freqReduceRawList();
    for (size_t i = 0; i < frequencies.size(); ++i)
        if (static_cast<int>(frequencies[i]) == frequency)
            return static_cast<float>(HearingDataCleaning::referenceList()[i]) + 10.0f;
    ADD_FAILURE() << "no reference level at " << frequency << " Hz";
    return 0.0f;
}

class Retest : public EngineFixture
{
public:
    Retest()
    {
        std::vector<Calibration> rows;
        for (const int frequency : frequenciesOfRow(0))
            rows.push_back({frequency, 110.0f, 1.0f, thresholdOf(frequency) + 20.0f, 0.0f});
        startLocalTest(localId, rows);
    }
};

TEST_F(Retest, AToneThatStandsOutIsPresentedOnceMoreAtTheEndOfItsPartAndItsNewLevelStands)
{
    const struct
    {
        const char* what;
        bool awayAtFirst; // the listener answers nothing at FD 5 until the part's last stimulus
    } cases[] = {{"no level stands out: the part ends after its last stimulus", false},
                 {"a tone never heard among heard neighbours is retested", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        setProperties({{"user_heard_data", juce::var()}});
        for (const char* id : {Ids::isPartTwo, Ids::audioCompleted, Ids::finishedTest, Ids::currentFDSampleNum})
            set(id, 0.0f);
        engine().setupInitialTestState();

        std::vector<int> presented; // FD sample numbers, one per presentation
        int codeDuringRetest = -1;
        std::optional<bool> retestSaved;
        TestRunHarness harness(*processor, TestRunHarness::Listener([&](float level, int frequency, bool) {
            const int fd = static_cast<int>(raw(Ids::currentFDSampleNum));
            const bool lastEvaluated = heardData().size() == 32;
            presented.push_back(fd);
            if (lastEvaluated && codeDuringRetest < 0)
            {
                // A save asked for during the retest (the test screen passes the position's code).
                engine().saveTestProgress(TestStepCode::fromPosition(fd, 0, false),
                                          [&](bool saved) { retestSaved = saved; });
                codeDuringRetest = integer(Ids::lastTestStep);
            }
            if (c.awayAtFirst && fd == retestedSample && !lastEvaluated)
                return false;
            return level >= thresholdOf(frequency);
        }));
        harness.saveAtBreaks = false;
        ASSERT_TRUE(harness.runPart());

        const auto last = std::find(presented.begin(), presented.end(), 32);
        ASSERT_NE(last, presented.end());
        const std::vector<int> after(std::find_if(last, presented.end(), [](int fd) { return fd != 32; }),
                                     presented.end());
        EXPECT_EQ(static_cast<int>(raw(Ids::currentFDSampleNum)), 33) << "the part ends as after its last stimulus";
        EXPECT_EQ(harness.breaks.size(), 3u) << "a retest raises no break";

        const auto heard = heardData();
        ASSERT_EQ(heard.size(), 32) << "the retest replaces, it does not add";
        const auto& entry = heard.getReference(retestedSample - 1);
        EXPECT_EQ(memberNames(entry), juce::StringArray({"frequency", "heard_db", "gain", "ear"}));
        EXPECT_EQ(static_cast<int>(entry["frequency"]), frequencyOf(retestedSample));
        EXPECT_EQ(entry["ear"].toString(), "right");
        const double threshold = thresholdOf(frequencyOf(retestedSample));
        EXPECT_GE(static_cast<double>(entry["heard_db"]), threshold - 0.06);
        EXPECT_LT(static_cast<double>(entry["heard_db"]), threshold + 8.06);

        if (!c.awayAtFirst)
        {
            EXPECT_TRUE(after.empty()) << after.size() << " presentations after FD 32";
            continue;
        }
        ASSERT_FALSE(after.empty());
        EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](int fd) { return fd == retestedSample; }));
        EXPECT_EQ(codeDuringRetest, TestStepCode::partOneSegment4)
            << "a save during the retest resumes at the part's last segment, not at its start";
        EXPECT_TRUE(pumpUntil([&] { return retestSaved.has_value(); }, 10000));
    }
}
} // namespace
