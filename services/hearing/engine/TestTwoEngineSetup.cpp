// The engine's set-up half: the calibration tables, the per-stimulus set-up, the start position of
// a test or part, and the test id of the state.

#include "services/hearing/engine/TestTwoEngine.h"

#include "processor/hearingtest/SimpleHearingTestSampler.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/engine/TestStepCode.h"

#include <algorithm>
#include <cmath>

namespace Ids = TessalyTestParameterIds;

namespace
{
// An index of 14 or more counts as enhanced. Both band limits are inclusive: 1000 Hz lies just
// below the band and keeps its stored output, while 6000 Hz is still reduced.
constexpr int enhancedIndexFrom = 14;
constexpr int enhancedReductionLowHz = 1001;
constexpr int enhancedReductionHighHz = 6000;
constexpr float enhancedReductionDb = 9.0f;

/** Rebuilds the table from the array's object elements; a missing or empty array, or one without
    an object, leaves the table as it was (false). */
template <typename Entry, typename Read>
bool replaceFrom(const juce::var& array, std::vector<Entry>& table, Read read)
{
    const auto* elements = array.getArray();
    if (elements == nullptr)
        return false;
    std::vector<Entry> rebuilt;
    for (const auto& element : *elements)
        if (element.getDynamicObject() != nullptr)
            rebuilt.push_back(read(element));
    if (rebuilt.empty())
        return false;
    table = std::move(rebuilt);
    return true;
}

// A missing key reads as 0, so an entry without a gain reaches capOf with a gain of 0 and meets
// the floor there.
float number(const juce::var& element, const char* key)
{
    return static_cast<float>(static_cast<double>(element.getProperty(key, 0.0)));
}

int frequencyOf(const juce::var& element)
{
    return static_cast<int>(element.getProperty("frequency", 0));
}

/** The level cap of a stimulus from its calibrated maximum output and gain. */
double capOf(double maximumOutput, double maximumGain, bool found, double safety)
{
    double limit = maximumOutput;
    // The gain is a linear factor turned into dB: with an output of 80, a gain of 0.5 takes off
    // about 6 dB and gives 74, while a gain of 2 would give 86 and is held at 80. The floor of
    // 1.0e-12 (-240 dB) keeps log10 away from zero and negative gains.
    if (found && maximumOutput != 0.0)
        limit = std::min(maximumOutput + 20.0 * std::log10(std::max(maximumGain, 1.0e-12)), maximumOutput);
    // Without a table entry the output is 0, so the cap is then 0 dB, or the safety level if that
    // is lower.
    return std::min(limit, safety);
}
} // namespace

// Runs again for every stimulus set up, so a table that arrives in the store late is picked up at
// the next stimulus. Each table is replaced independently; one that is missing or unusable keeps
// the values of an earlier call.
void TestTwoEngine::refreshArraysFromValueTreeIfAvailable()
{
    const auto arrays = store.calibration();
    const bool rebuilt =
        arrays.hasMaximumOutputs && replaceFrom(arrays.maximumOutputs, maximumOutputs, [](const juce::var& e) {
            return MaximumOutput{frequencyOf(e), number(e, "maximum_output"), number(e, "maximum_gain")};
        });
    // The enhanced calibration plays the mid band 9 dB lower. Only the two "original" spellings
    // hold the outputs without that reduction; the others are used as they are stored.
    if (rebuilt && arrays.outputsOriginal && access.integer(Ids::frequencySelectionIndex) >= enhancedIndexFrom)
    {
        // Done only right after a rebuild, because the entries are changed in place: an output of
        // 90 at 4000 Hz becomes 81, and a second pass over the same table would make it 72.
        for (auto& entry : maximumOutputs)
            if (entry.frequency >= enhancedReductionLowHz && entry.frequency <= enhancedReductionHighHz)
                entry.maximumOutput -= enhancedReductionDb;
    }

    if (arrays.hasStartLevels)
        replaceFrom(arrays.startLevels, startLevels, [](const juce::var& e) {
            return StartLevel{frequencyOf(e), number(e, "starting_db_value")};
        });

    if (arrays.hasAdjustmentFactors)
        replaceFrom(arrays.adjustmentFactors, adjustmentFactors, [](const juce::var& e) {
            return AdjustmentFactor{frequencyOf(e), number(e, "adjustment_factor")};
        });
}

// Prepares the stimulus of the current sample number: its frequency, calibrated limits and start
// level are looked up, and what the search for the previous stimulus left behind is cleared. The
// level itself is written last, when the counters and flags already belong to the new stimulus.
void TestTwoEngine::onCurrentFDSampleNumChanged()
{
    refreshArraysFromValueTreeIfAvailable();
    setFirstLevelUnconfirmed(false);
    setRepeatMissed(false);
    for (const auto which : {RunTimeLevel::dropFrom, RunTimeLevel::check, RunTimeLevel::missRepeated})
        setTransientLevel(which, 0.0f);

    const int fd = static_cast<int>(access.raw(Ids::currentFDSampleNum));
    // The clamp protects the sampler lookup alone; the ear choice below still sees the unclamped
    // number. Without a sampler the frequency is 0, which skips the start-level lookup.
    const int frequency = sampler != nullptr ? sampler->getSampleFrequency(std::clamp(fd, 0, 74)) : 0;
    access.writeNotifying(Ids::currentFrequency, static_cast<float>(frequency));

    // At 1000 Hz the ear follows from the sample number: 1 is right, any other number left. The
    // other frequencies leave the ear as it was set before.
    if (frequency == 1000)
    {
        access.writeValueOnly(Ids::isRightEar, fd == 1 ? 1.0f : 0.0f);
        access.writeValueOnly(Ids::baselineCompleted, 1.0f);
    }

    const auto output = std::find_if(maximumOutputs.begin(), maximumOutputs.end(),
                                     [frequency](const MaximumOutput& e) { return e.frequency == frequency; });
    const bool found = output != maximumOutputs.end();
    const double maximumOutput = found ? output->maximumOutput : 0.0;
    const double maximumGain = found ? output->maximumGain : 0.0;
    access.writeNotifying(Ids::currentMaximumOutput, static_cast<float>(maximumOutput));
    access.writeNotifying(Ids::currentMaximumGain, static_cast<float>(maximumGain));

    double start = 0.0;
    if (frequency != 0)
    {
        const auto level = std::find_if(startLevels.begin(), startLevels.end(),
                                        [frequency](const StartLevel& e) { return e.frequency == frequency; });
        if (level != startLevels.end())
            start = level->startLevel;
    }

    // Unlike a miss, the set-up applies the gain term whatever the gain's sign.
    const double cap = capOf(maximumOutput, maximumGain, found, access.raw(Ids::safetyVolumeDb));
    // The cap wins over the table: a start level of 40 with a cap of 35 starts at 35.
    start = std::min(cap, start);

    access.writeValueOnly(Ids::nonHeardStep, 0.0f);
    access.writeValueOnly(Ids::willTriggerTooLow, 1.0f);
    access.writeValueOnly(Ids::willTriggerTooHigh, 1.0f);
    access.writeNotifying(Ids::currentHeardDbCount, 0.0f);
    access.writeNotifying(Ids::currentHeardDb1, 0.0f);
    access.writeNotifying(Ids::currentHeardDb2, 0.0f);
    // Compared in whole dB: a start of 34.6 under a cap of 35.4 already counts as the maximum,
    // since both round to 35. A start cut down to the cap is flagged as well.
    access.writeValueOnly(Ids::maxDbReached, std::round(start) == std::round(cap) ? 1.0f : 0.0f);
    access.writeNotifying(Ids::currentDb, static_cast<float>(start));
}

// Begins or resumes a test or part. The position is worked out from the saved step only while the
// sample number is still 0 or 1; a higher number is kept and just its stimulus is set up again.
void TestTwoEngine::setupInitialTestState()
{
    refreshArraysFromValueTreeIfAvailable();
    setRetestMarker(0); // a test or part starts with no retest running

    if (static_cast<int>(access.raw(Ids::currentFDSampleNum)) <= 1)
    {
        const auto position =
            TestStepCode::continuation(access.integer(Ids::lastTestStep), access.integer(Ids::frequencySelectionIndex),
                                       access.flag(Ids::isPartTwo));
        access.writeNotifying(Ids::startingFDSampleNum, static_cast<float>(position.fdSampleNumber));
        access.writeNotifying(Ids::currentFDSampleNum, static_cast<float>(position.fdSampleNumber));
        access.writeValueOnly(Ids::isRightEar, position.rightEar ? 1.0f : 0.0f);
    }

    // Called directly, so the stimulus is set up even when the sample number was left alone. It
    // has to follow the ear written above, because a 1000 Hz stimulus replaces that ear with its
    // own.
    onCurrentFDSampleNumChanged();
}

// An id of 0 stops the saves: saveTestProgress and concludeTest then report failure, and
// keepLocalProgress does nothing.
int TestTwoEngine::getCurrentTestIdFromVTS() const
{
    return store.testId();
}

// Works on the state it is given and not on the engine's store, so a save job that outlives the
// engine can still read the id from its snapshot.
int TestTwoEngine::testIdFromState(const juce::ValueTree& state)
{
    return HearingTestStore::testIdOf(state);
}
