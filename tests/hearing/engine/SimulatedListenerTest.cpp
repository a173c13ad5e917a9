// Whole hearing tests (part one and part-two choice 0) taken by simulated listeners through the
// real engine, with the start levels the setup derives: four hearing profiles, each answering
// exactly, with its thresholds shifted by up to 5 dB per run, or as a noisy listener: heard with a
// probability that is logistic in the level above the threshold (1 dB slope), and 5 % of the
// answers replaced by a coin flip. The heard levels are compared with the listener's thresholds on
// the test's level scale, every tone counted; every case prints its figures (presentations per
// test, share within 5 dB, worst errors) and, for a tone far off, the answers it was given.

#include "processor/hearingtest/SimpleHearingTestSampler.h"
#include "processor/hearingtest/Sounds.h"
#include "services/hearing/results/HearingReferenceLevels.h"
#include "services/hearing/setup/PhonModelService.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "tests/hearing/engine/TestRunHarness.h"
#include "tests/support/HearingLossProfiles.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <tuple>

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
    exact,   // heard from the threshold up
    shifted, // thresholds shifted by one draw from -5 to +5 dB per run
    noisy    // logistic in the level above the threshold (1 dB slope), 5 % of the answers random
};

const char* nameOf(Answers answers)
{
    switch (answers)
    {
        case Answers::exact: return "exact";
        case Answers::shifted: return "shifted up to 5 dB";
        case Answers::noisy: return "logistic, 5 % random";
    }
    return "";
}

struct Case
{
    HearingLoss loss;
    Answers answers;
    int runs;
    /** The mean presentations per test of the noisy listener before every heard level had to be
        confirmed; the procedure may take at most 15 % more. 0: not checked. */
    double presentationsBefore = 0.0;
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
    double truth;     // the listener's threshold in this run
    double measured;  // heard_db (no adjustment factors)
    juce::String log; // the tone's presentations: level and answer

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

    /** Whether the listener hears the level, given its threshold. */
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

        // The answers per frequency and ear of each part, for the report of a tone far off.
        std::map<std::tuple<bool, int, bool>, juce::String> logs;
        TestRunHarness harness(*processor, TestRunHarness::Listener([&](float level, int frequency, bool rightEar) {
            const bool heard = answer(level, truth(frequency, rightEar));
            logs[{flag(Ids::isPartTwo), frequency, rightEar}] << juce::String(level, 1) << (heard ? "+ " : "- ");
            return heard;
        }));
        harness.saveAtBreaks = false;
        EXPECT_TRUE(harness.runPart()) << "part one did not end";
        harness.startPartTwo(0);
        EXPECT_TRUE(harness.runPart()) << "part two did not end";

        // One heard level per stimulus of both parts: 32 in part one (FD 1 to 32), 36 in part two.
        const auto heard = heardData();
        EXPECT_EQ(heard.size(), 68);
        for (int k = 0; k < heard.size(); ++k)
        {
            const auto& entry = heard.getReference(k);
            const int frequency = entry["frequency"];
            const bool rightEar = entry["ear"].toString() == "right";
            const bool partTwo = k >= 32;
            thresholds.push_back({frequency, rightEar, partTwo, truth(frequency, rightEar), entry["heard_db"],
                                  logs[{partTwo, frequency, rightEar}]});
        }
        return harness.presentations;
    }
};

std::string describe(const Threshold& t)
{
    return (juce::String(t.frequency) + " Hz " + (t.rightEar ? "right" : "left") + (t.partTwo ? ", part two" : "")
            + ": measured " + juce::String(t.measured, 1) + " dB, threshold " + juce::String(t.truth, 1) + " dB, "
            + "; answers " + t.log)
        .toStdString();
}

TEST_P(SimulatedListener, ThresholdsFollowTheListener)
{
    const auto c = GetParam();
    std::mt19937 random(1234u + 10u * static_cast<unsigned>(c.loss) + static_cast<unsigned>(c.answers));
    std::uniform_real_distribution<double> shiftDraw(-5.0, 5.0), uniform(0.0, 1.0);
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
            if (c.answers != Answers::noisy)
                return level >= threshold;
            if (slip(random))
                return coin(random);
            return uniform(random) < 1.0 / (1.0 + std::exp(-(static_cast<double>(level) - threshold) / 1.0));
        };
        presentations += runTest(answer, truth, thresholds);
    }

    int within5 = 0;
    std::array<int, 2> off20{}, count{};
    std::array<double, 2> worst{};
    for (const auto& t : thresholds)
    {
        const double error = std::fabs(t.error());
        const size_t part = t.partTwo ? 1 : 0;
        within5 += error <= 5.0 ? 1 : 0;
        ++count[part];
        off20[part] += error > 20.0 ? 1 : 0;
        worst[part] = std::max(worst[part], error);
    }
    const double share = static_cast<double>(within5) / static_cast<double>(thresholds.size());
    const double perTest = static_cast<double>(presentations) / c.runs;
    std::printf("[ figures  ] %s, %s: %d runs, %.1f presentations per test, %.1f %% within 5 dB; more than 20 dB "
                "off: part one %d of %d (worst %.1f dB), part two %d of %d (worst %.1f dB)\n",
                tessaly::test::nameOf(c.loss), nameOf(c.answers), c.runs, perTest, 100.0 * share, off20[0], count[0],
                worst[0], off20[1], count[1], worst[1]);

    // Every tone of every run counts.
    EXPECT_EQ(thresholds.size(), static_cast<size_t>(68 * c.runs));
    // Exact and shifted answers: every tone within 5 dB. The noisy listener: no tone of either part
    // more than 20 dB off, at least 93 % within 5 dB, and at most 15 % more presentations than before
    // every heard level had to be confirmed.
    const double bound = c.answers == Answers::noisy ? 20.0 : 5.0;
    for (const auto& t : thresholds)
    {
        EXPECT_LE(std::fabs(t.error()), bound) << describe(t);
    }
    if (c.answers == Answers::noisy)
    {
        EXPECT_GE(share, 0.93);
        EXPECT_LE(perTest, 1.15 * c.presentationsBefore);
    }
}

std::vector<Case> cases()
{
    // The noisy listener's presentations per test with the seeds below, before every heard level
    // had to be confirmed.
    const std::vector<std::pair<HearingLoss, double>> profiles{{HearingLoss::normal, 493.6},
                                                               {HearingLoss::slopingHighFrequency, 519.7},
                                                               {HearingLoss::notchAt4k, 537.8},
                                                               {HearingLoss::asymmetric, 518.5}};
    std::vector<Case> all;
    for (const auto& [loss, before] : profiles)
    {
        all.push_back({loss, Answers::exact, 1});
        all.push_back({loss, Answers::shifted, 40});
        all.push_back({loss, Answers::noisy, 40, before});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Profiles, SimulatedListener, testing::ValuesIn(cases()), caseName);
} // namespace
