// Whole hearing tests (part one and part-two choice 0) taken by simulated listeners through the
// real engine, with the start levels the setup derives: four hearing profiles, each answering
// exactly, with its thresholds shifted by up to 5 dB per run, or with 5 % of its answers at random.
// The heard levels are compared with the listener's thresholds on the test's level scale; every
// case prints its figures (presentations per test, share within 5 dB, worst errors).

#include "hearing/audio/SimpleHearingTestSampler.h"
#include "hearing/audio/Sounds.h"
#include "hearing/results/HearingReferenceLevels.h"
#include "hearing/setup/PhonModelService.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "tests/hearing/engine/TestRunHarness.h"
#include "tests/support/HearingLossProfiles.h"

#include <array>
#include <cstdio>
#include <ostream>
#include <random>
#include <set>

namespace
{
using namespace enginetest;
using tessaly::test::HearingLoss;

// The device: 110 dB maximum output at unity gain, so the cap is the safety level (104 dB). The
// profiles keep every threshold at least 9 dB under it: a miss at the cap ends a tone unheard.
constexpr float maximumOutputDb = 110.0f;
// The lowest level the procedure presents; a threshold below it is measured at best as this level.
constexpr double lowestLevelDb = 6.0;

enum class Answers
{
    exact,      // heard from the threshold up
    shifted,    // thresholds shifted by one draw from -5 to +5 dB per run
    fivePercent // 5 % of the answers random: heard or not at even odds
};

const char* nameOf(Answers answers)
{
    switch (answers)
    {
        case Answers::exact: return "exact";
        case Answers::shifted: return "shifted up to 5 dB";
        case Answers::fivePercent: return "5 % random";
    }
    return "";
}

struct Case
{
    HearingLoss loss;
    Answers answers;
    int runs;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << tessaly::test::nameOf(c.loss) << ", " << nameOf(c.answers) << ", " << c.runs << " runs";
}

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    const auto identifier = [](const char* text) {
        return juce::String(text).retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    };
    return (identifier(tessaly::test::nameOf(info.param.loss)) + "_" + identifier(nameOf(info.param.answers)))
        .toStdString();
}

/** Threshold of the profile on the test's level scale: the reference level plus the hearing level. */
double thresholdOf(HearingLoss loss, int frequency, bool rightEar)
{
    const auto& frequencies = HearingDataCleaning::freqReduceRawList();
    const auto& references = HearingDataCleaning::referenceList();
    for (size_t i = 0; i < frequencies.size(); ++i)
        if (static_cast<int>(frequencies[i]) == frequency)
            return references[i] + tessaly::test::hearingLevelDb(loss, frequency, rightEar);
    ADD_FAILURE() << "no reference level at " << frequency << " Hz";
    return 0.0;
}

/** One evaluated stimulus of a run. */
struct Threshold
{
    int frequency;
    bool rightEar;
    bool partTwo;
    double truth;    // the listener's threshold in this run
    double measured; // heard_db (no adjustment factors)
    int slips;       // answers that were not the listener's true answer

    /** The error against the nearest level the procedure can reach. */
    double error() const { return measured - std::max(truth, lowestLevelDb); }
};

class SimulatedListener : public EngineFixture, public testing::WithParamInterface<Case>
{
public:
    SimulatedListener()
    {
        // Every frequency of part one and of choice 0 (row 0), with the start levels of the setup.
        std::set<int> frequencies;
        const auto matrix = Sounds::buildFDSampleDataMatrix();
        for (const auto& entry : matrix[0])
            frequencies.insert(SimpleHearingTestSampler::frequencyFromDisplayName(entry.displayName));
        juce::Array<int> requested;
        for (const int frequency : frequencies)
            requested.add(frequency);
        std::vector<Calibration> rows;
        for (const auto& start : PhonModelService::buildFrequenciesDecibels(requested, 30, "female"))
            rows.push_back({static_cast<int>(start["frequency"]), maximumOutputDb, 1.0f,
                            static_cast<float>(static_cast<double>(start["starting_db_value"])), 0.0f});
        setCalibration(rows);
    }

    /** Whether the listener hears the level; counts a slip against the stimulus when it errs. */
    using Answer = std::function<bool(float level, double threshold)>;

    /** One whole test; appends its 68 thresholds and returns the presentations it took. */
    int runTest(const Answer& answer, const std::function<double(int, bool)>& truth, std::vector<Threshold>& thresholds)
    {
        // The start of a test as the setup leaves it: part one, nothing heard yet.
        setProperties({{"user_heard_data", juce::var()}});
        for (const char* id :
             {Ids::isPartTwo, Ids::audioCompleted, Ids::finishedTest, Ids::showingModal, Ids::currentModalType,
              Ids::isTransitioning, Ids::frequencySelectionIndex, Ids::lastTestStep, Ids::currentFDSampleNum})
            set(id, 0.0f);
        engine().setupInitialTestState();

        std::array<int, 75> slips{};
        TestRunHarness harness(*processor, TestRunHarness::Listener([&](float level, int frequency, bool rightEar) {
            const bool heard = answer(level, truth(frequency, rightEar));
            if (heard != (level >= truth(frequency, rightEar)))
                ++slips[static_cast<size_t>(raw(Ids::currentFDSampleNum)) % slips.size()];
            return heard;
        }));
        harness.saveAtBreaks = false;
        EXPECT_TRUE(harness.runPart()) << "part one did not end";
        harness.startPartTwo(0);
        EXPECT_TRUE(harness.runPart()) << "part two did not end";

        const auto heard = heardData();
        EXPECT_EQ(heard.size(), 68);
        for (int k = 0; k < heard.size(); ++k)
        {
            const auto& entry = heard.getReference(k);
            const int frequency = entry["frequency"];
            const bool rightEar = entry["ear"].toString() == "right";
            thresholds.push_back({frequency, rightEar, k >= 32, truth(frequency, rightEar), entry["heard_db"],
                                  slips[static_cast<size_t>(k + 1)]});
        }
        return harness.presentations;
    }
};

std::string describe(const Threshold& t)
{
    return (juce::String(t.frequency) + " Hz " + (t.rightEar ? "right" : "left") + (t.partTwo ? ", part two" : "")
            + ": measured " + juce::String(t.measured, 1) + " dB, threshold " + juce::String(t.truth, 1) + " dB, "
            + juce::String(t.slips) + " slips")
        .toStdString();
}

TEST_P(SimulatedListener, ThresholdsFollowTheListener)
{
    const auto c = GetParam();
    std::mt19937 random(1234u + 10u * static_cast<unsigned>(c.loss) + static_cast<unsigned>(c.answers));
    std::uniform_real_distribution<double> shiftDraw(-5.0, 5.0);
    std::bernoulli_distribution slip(0.05), coin(0.5);

    std::vector<Threshold> thresholds;
    long presentations = 0;
    for (int run = 0; run < c.runs; ++run)
    {
        const double shift = c.answers == Answers::shifted ? shiftDraw(random) : 0.0;
        const auto truth = [&](int frequency, bool rightEar) {
            return thresholdOf(c.loss, frequency, rightEar) + shift;
        };
        const Answer answer = [&](float level, double threshold) {
            if (c.answers == Answers::fivePercent && slip(random))
                return coin(random);
            return level >= threshold;
        };
        presentations += runTest(answer, truth, thresholds);
    }

    int within5 = 0, partTwo = 0, partTwoOff20 = 0, partOneOff20 = 0;
    double worst = 0.0, worstPartTwo = 0.0;
    for (const auto& t : thresholds)
    {
        const double error = std::fabs(t.error());
        within5 += error <= 5.0 ? 1 : 0;
        worst = std::max(worst, error);
        if (t.partTwo)
        {
            ++partTwo;
            partTwoOff20 += error > 20.0 ? 1 : 0;
            worstPartTwo = std::max(worstPartTwo, error);
        }
        else
        {
            partOneOff20 += error > 20.0 ? 1 : 0;
        }
    }
    const double share = static_cast<double>(within5) / static_cast<double>(thresholds.size());
    std::printf("[ figures  ] %s, %s: %d runs, %.1f presentations per test, %.1f %% within 5 dB, worst %.1f dB; "
                "more than 20 dB off: part two %d of %d (worst %.1f dB), part one %d of %d\n",
                tessaly::test::nameOf(c.loss), nameOf(c.answers), c.runs, static_cast<double>(presentations) / c.runs,
                100.0 * share, worst, partTwoOff20, partTwo, worstPartTwo, partOneOff20,
                static_cast<int>(thresholds.size()) - partTwo);

    switch (c.answers)
    {
        case Answers::exact:
            for (const auto& t : thresholds)
            {
                EXPECT_LE(std::fabs(t.error()), 5.0) << describe(t);
            }
            break;
        case Answers::shifted: EXPECT_GE(share, 0.95); break;
        case Answers::fivePercent:
            // A slip of the Heard button is never taken as a threshold; far-off part-two
            // thresholds need two slips on the same tone.
            for (const auto& t : thresholds)
            {
                if (t.partTwo && t.slips < 2)
                {
                    EXPECT_LE(std::fabs(t.error()), 20.0) << describe(t);
                }
            }
            break;
    }
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const auto loss :
         {HearingLoss::normal, HearingLoss::slopingHighFrequency, HearingLoss::notchAt4k, HearingLoss::asymmetric})
        for (const auto& [answers, runs] :
             {std::pair{Answers::exact, 1}, std::pair{Answers::shifted, 40}, std::pair{Answers::fivePercent, 40}})
            all.push_back({loss, answers, runs});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Profiles, SimulatedListener, testing::ValuesIn(cases()), caseName);
} // namespace
