// The level procedure: the two answer handlers, the evaluation of a stimulus and taking an answer
// back. See TestTwoEngine.h for the parameters and the heard-level record.
//
// What the handlers give, with the set-up arming both triggers and holding nothing: in part one
// the first heard answer keeps its level as the first heard level and lowers the level by 5 dB; a
// second heard answer in a row (too-high still armed) drops it by 24 dB and forgets what was held.
// In part two the first heard answer drops the level by 24 dB. Misses climb by 9 to 18 dB while
// too-low is armed, then by 3, 4 and 8 dB, up to the level cap; a miss at the cap ends the
// stimulus unheard.
//
// After the drop, heard answers before the first miss go on down in 24 dB drops (not below the
// lowest level), so the level gets below a threshold however far under the start level it lies.
// From the first miss on, a heard answer counts only when the same level is heard on two of three
// presentations: the first is held as currentHeardDb1 with the count still 0 and the level stays;
// after one miss it is presented a third time (level_repeat_missed in the state's run-time child),
// after two it is forgotten and the climb goes on as after any miss, so one slip of the Heard
// button never sets a threshold. A counted answer then does what the procedure does with it: in
// part one it keeps its level and lowers by 5 dB; in part two it is evaluated at once. At the
// lowest level the descent ends and the heard answer there waits for its repeat.
//
// Part one keeps only confirmed levels as well. The first miss at the start level is presented
// again before the climb starts. The level kept from the first heard answer (too-high still armed)
// decides the 24 dB drop: the first miss 5 dB below it is presented again, and heard there the
// level drops. That level was heard once only (level_first_unconfirmed in the run-time child). The
// next heard answer is the second level. Within 5 dB of a confirmed first level it is recorded at
// once (averaged with a level heard twice, one answer moves the result by 2.5 dB at most).
// Otherwise, 5 dB or more from the first level or after a first level heard once, it takes the
// first one's place and the level 5 dB under it is presented: heard there, that level takes the
// place in turn and the level goes 5 dB lower again; not heard, the level that took the place is
// evaluated (both levels it is averaged from are that level), so the climb's result is checked
// from below before it stands and no single answer far from the others sets the threshold. A
// climb to the cap after a first level heard once ends the stimulus unheard.
//
// Part two checks its confirmed level the same way from the other side. Its first miss at the
// start level is presented again, as in part one. A level confirmed 12 dB or more under the level
// whose heard answer caused the last 24 dB drop (level_drop_from) is presented once more 5 dB
// higher, twice when the first is missed (level_check): a listener who heard it hears 5 dB more,
// so two misses there show the two heard answers were slips; the held level is forgotten and the
// climb goes on from there. A miss at or above the level heard before the drop contradicts that
// answer and is presented again once (level_miss_repeated).
//
// At the end of each part, a threshold far from its neighbours is presented again
// (TestTwoEngineRetest.cpp).

#include "services/hearing/engine/TestTwoEngine.h"

#include "processor/hearingtest/SimpleHearingTestSampler.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/engine/TestTwoData.h"

#include <algorithm>
#include <cmath>

namespace Ids = TessalyTestParameterIds;

namespace
{
constexpr float tooHighDropDb = 24.0f;
constexpr float heardStepDownDb = 5.0f;
constexpr float lowestLevelDb = 6.0f;
constexpr float unheardLevelDb = 200.0f;
constexpr int lastSample = 74;
constexpr int lastPartOneSample = 32;
/** currentHeardDb2 while the level under a second level that took the first one's place is tried. */
constexpr float probeMarkDb = -1.0f;
/** Part two: how far under the level heard before the drop a confirmed level is checked, and how
    far above it the check is presented (dB). */
constexpr float checkBelowDropDb = 12.0f;
constexpr float checkStepDb = 5.0f;

/** The step up after a miss. */
float stepUpDb(bool tooLowArmed, float level, bool hasNonHeardStep, int nonHeardStep)
{
    if (tooLowArmed)
        return static_cast<float>(
            std::round(std::clamp(750.0 / std::max(static_cast<double>(level) - 20.0, 1.0), 9.0, 18.0)));
    if (!hasNonHeardStep)
        return 3.0f;
    switch (nonHeardStep)
    {
        case 0: return 3.0f;
        case 1: return 4.0f;
        default: return 8.0f;
    }
}
} // namespace

TestTwoEngine::TestTwoEngine(juce::AudioProcessorValueTreeState& tree, NoteHook onHook, NoteHook offHook,
                             SimpleHearingTestSampler* stimulusSampler)
    : parameters(tree), access(tree), store(tree), noteOnHook(std::move(onHook)), noteOffHook(std::move(offHook)),
      sampler(stimulusSampler)
{
}

TestTwoEngine::~TestTwoEngine() = default;

bool TestTwoEngine::awaitsRepeat() const
{
    return !access.flag(Ids::willTriggerTooLow) && !access.flag(Ids::willTriggerTooHigh)
           && access.integer(Ids::currentHeardDbCount) == 0 && access.raw(Ids::currentHeardDb1) > 0.0f;
}

float TestTwoEngine::levelCap() const
{
    const float maximumOutput = access.raw(Ids::currentMaximumOutput);
    const float maximumGain = access.raw(Ids::currentMaximumGain);
    float limit = maximumOutput;
    if (maximumGain > 0.0f && maximumOutput != 0.0f)
        limit = std::min(maximumOutput + 20.0f * std::log10(std::max(maximumGain, 1.0e-12f)), maximumOutput);
    return std::min(limit, access.raw(Ids::safetyVolumeDb));
}

void TestTwoEngine::handleClickedHeardInternal()
{
    const bool partTwo = access.flag(Ids::isPartTwo);
    const bool tooLow = access.flag(Ids::willTriggerTooLow);
    const bool tooHigh = access.flag(Ids::willTriggerTooHigh);
    const int held = access.integer(Ids::currentHeardDbCount);
    const float level = access.raw(Ids::currentDb);

    // Past the drop with no level kept: go on down before the first miss, else confirm by a repeat.
    if (!tooLow && !tooHigh && held == 0 && !awaitsRepeat())
    {
        const bool missedSinceDrop = access.integer(Ids::nonHeardStep) > 0 || access.flag(Ids::maxDbReached);
        if (!missedSinceDrop && level > lowestLevelDb)
        {
            setTransientLevel(RunTimeLevel::dropFrom, level);
            access.writeNotifying(Ids::currentDb, std::max(level - tooHighDropDb, lowestLevelDb));
        }
        else
        {
            access.writeNotifying(Ids::currentHeardDb1, level); // held for the repeat at this level
            setRepeatMissed(false);
        }
        access.writeValueOnly(Ids::isTransitioning, 0.0f);
        return;
    }

    if (tooLow || tooHigh || (!partTwo && held != 1))
    {
        // Adjusting answer: the level moves down; in part one a first heard level is kept.
        float base = 0.0f;
        if (tooHigh && (partTwo || held == 1))
        {
            access.writeValueOnly(Ids::willTriggerTooHigh, 0.0f);
            access.writeNotifying(Ids::currentHeardDb1, 0.0f);
            access.writeNotifying(Ids::currentHeardDb2, 0.0f);
            access.writeNotifying(Ids::currentHeardDbCount, 0.0f);
            setFirstLevelUnconfirmed(false);
            setTransientLevel(RunTimeLevel::dropFrom, level);
            base = tooHighDropDb;
        }
        const float step = (partTwo || held > 0) ? base : heardStepDownDb;
        const float lowered = std::max(level - step, lowestLevelDb);

        access.writeNotifying(Ids::willTriggerTooLow, 0.0f);
        access.writeNotifying(Ids::nonHeardStep, 0.0f);
        access.writeNotifying(Ids::maxDbReached, 0.0f);
        access.writeNotifying(Ids::currentDb, lowered);
        if (held == 0 && !partTwo)
        {
            access.writeNotifying(Ids::currentHeardDb1, level);
            access.writeNotifying(Ids::currentHeardDbCount, 1.0f);
            setFirstLevelUnconfirmed(tooLow); // the stimulus's first heard answer, heard once
        }
        handleHeardDecibelsIfReady();
        access.writeValueOnly(Ids::isTransitioning, 0.0f);
        return;
    }

    // Part one: a second level 5 dB or more from the first, or after a first level heard once, takes
    // the first one's place and the level 5 dB under it is presented; heard there, that level takes
    // the place in turn.
    const float first = access.raw(Ids::currentHeardDb1);
    if (!partTwo && held == 1 && (firstLevelUnconfirmed() || std::abs(first - level) >= heardStepDownDb)
        && level > lowestLevelDb)
    {
        access.writeNotifying(Ids::currentHeardDb1, level);
        access.writeNotifying(Ids::currentHeardDb2, probeMarkDb);
        setFirstLevelUnconfirmed(false);
        access.writeNotifying(Ids::nonHeardStep, 0.0f);
        access.writeNotifying(Ids::currentDb, std::max(level - heardStepDownDb, lowestLevelDb));
        access.writeValueOnly(Ids::isTransitioning, 0.0f);
        return;
    }

    // Part two: a confirmed level far under the level heard before the drop is checked 5 dB higher
    // before it is evaluated.
    if (partTwo && held == 0)
    {
        if (const float checked = std::abs(transientLevel(RunTimeLevel::check)); checked > 0.0f)
        {
            setTransientLevel(RunTimeLevel::check, 0.0f);
            access.writeNotifying(Ids::currentDb, checked);
            access.writeValueOnly(Ids::isTransitioning, 1.0f);
            access.writeNotifying(Ids::currentHeardDb1, checked);
            access.writeValueOnly(Ids::currentHeardDbCount, 1.0f);
            handleHeardDecibelsIfReady();
            access.writeValueOnly(Ids::isTransitioning, 0.0f);
            return;
        }
        const float dropFrom = transientLevel(RunTimeLevel::dropFrom);
        if (dropFrom > 0.0f && dropFrom - level >= checkBelowDropDb && level + checkStepDb < levelCap())
        {
            setTransientLevel(RunTimeLevel::check, level);
            access.writeNotifying(Ids::currentDb, level + checkStepDb);
            access.writeValueOnly(Ids::isTransitioning, 0.0f);
            return;
        }
    }

    // Recording answer.
    access.writeValueOnly(Ids::isTransitioning, 1.0f);
    if (held == 0)
    {
        access.writeNotifying(Ids::currentHeardDb1, level);
        access.writeValueOnly(Ids::currentHeardDbCount, 1.0f);
    }
    else if (held == 1)
    {
        access.writeNotifying(Ids::currentHeardDb2, level);
        access.writeValueOnly(Ids::currentHeardDbCount, 2.0f);
    }
    handleHeardDecibelsIfReady();
    access.writeValueOnly(Ids::isTransitioning, 0.0f);
}

void TestTwoEngine::handleNotClickedHeardInternal()
{
    const bool partTwo = access.flag(Ids::isPartTwo);
    const bool tooLowArmed = access.flag(Ids::willTriggerTooLow);

    // The first miss at the start level is presented again at that level.
    if (tooLowArmed && access.integer(Ids::nonHeardStep) == 0)
    {
        access.writeValueOnly(Ids::nonHeardStep, 1.0f);
        access.writeValueOnly(Ids::isTransitioning, 0.0f);
        return;
    }

    // Part one: not heard 5 dB under a second level that took the first one's place: that level is
    // evaluated.
    if (!partTwo && access.integer(Ids::currentHeardDbCount) == 1 && access.raw(Ids::currentHeardDb2) < 0.0f)
    {
        access.writeNotifying(Ids::currentHeardDb2, access.raw(Ids::currentHeardDb1));
        access.writeNotifying(Ids::currentHeardDbCount, 2.0f);
        handleHeardDecibelsIfReady();
        access.writeValueOnly(Ids::isTransitioning, 0.0f);
        return;
    }

    // Part two: the check 5 dB above a confirmed level is presented twice; missed twice, the held
    // level is forgotten and the climb goes on from the check's level.
    if (const float checked = transientLevel(RunTimeLevel::check); partTwo && checked != 0.0f)
    {
        if (checked > 0.0f)
        {
            setTransientLevel(RunTimeLevel::check, -checked);
            access.writeValueOnly(Ids::isTransitioning, 0.0f);
            return;
        }
        setTransientLevel(RunTimeLevel::check, 0.0f);
        access.writeNotifying(Ids::currentHeardDb1, 0.0f);
    }
    // Part two: a miss at or above the level heard before the drop is presented again once.
    else if (const float dropFrom = transientLevel(RunTimeLevel::dropFrom);
             partTwo && !tooLowArmed && !access.flag(Ids::willTriggerTooHigh) && !awaitsRepeat() && dropFrom > 0.0f
             && access.raw(Ids::currentDb) >= dropFrom
             && transientLevel(RunTimeLevel::missRepeated) != access.raw(Ids::currentDb))
    {
        setTransientLevel(RunTimeLevel::missRepeated, access.raw(Ids::currentDb));
        access.writeValueOnly(Ids::isTransitioning, 0.0f);
        return;
    }

    // A held level counts when it is heard on two of three presentations: after one miss it is
    // presented a third time.
    if (awaitsRepeat() && !repeatMissed())
    {
        setRepeatMissed(true);
        access.writeValueOnly(Ids::isTransitioning, 0.0f);
        return;
    }

    // A held level missed at both its repeats does not count.
    if (awaitsRepeat())
        access.writeNotifying(Ids::currentHeardDb1, 0.0f);
    // Part one, the level of the first heard answer kept and 5 dB below it: the first miss is
    // presented again (heard there, the level was too loud and drops by 24 dB); after a second miss
    // the climb goes on as the procedure's does, the kept level still heard only once.
    if (!partTwo && !tooLowArmed && access.flag(Ids::willTriggerTooHigh)
        && access.integer(Ids::currentHeardDbCount) == 1)
    {
        if (access.integer(Ids::nonHeardStep) == 0)
        {
            access.writeValueOnly(Ids::nonHeardStep, 1.0f);
            access.writeValueOnly(Ids::isTransitioning, 0.0f);
            return;
        }
        access.writeValueOnly(Ids::nonHeardStep, 0.0f); // the climb steps 3, 4, then 8 dB
    }

    if (access.flag(Ids::maxDbReached))
    {
        // The previous presentation was already at the cap: the stimulus ends unheard.
        const int held = access.integer(Ids::currentHeardDbCount);
        if (held == 1)
        {
            access.writeNotifying(Ids::currentHeardDb2, unheardLevelDb);
            access.writeNotifying(Ids::currentHeardDbCount, 2.0f);
        }
        else if (held == 0)
        {
            access.writeNotifying(Ids::currentHeardDb1, unheardLevelDb);
            access.writeNotifying(Ids::currentHeardDb2, unheardLevelDb);
            access.writeNotifying(Ids::currentHeardDbCount, 2.0f);
        }
        handleHeardDecibelsIfReady();
        return;
    }

    const float level = access.raw(Ids::currentDb);
    const bool tooLow = tooLowArmed; // a miss never disarms it

    const float raised =
        level + stepUpDb(tooLow, level, access.exists(Ids::nonHeardStep), access.integer(Ids::nonHeardStep));
    const float cap = levelCap();

    if (raised >= cap)
    {
        access.writeNotifying(Ids::currentDb, cap);
        access.writeNotifying(Ids::maxDbReached, 1.0f);
        handleHeardDecibelsIfReady();
        return;
    }

    if (tooLow)
        access.writeValueOnly(Ids::nonHeardStep, 0.0f);
    access.writeValueOnly(Ids::nonHeardStep, static_cast<float>(access.integer(Ids::nonHeardStep) + 1));
    // Too-high stays armed while too-low is; the first miss after too-low was disarmed clears it.
    access.writeNotifying(Ids::willTriggerTooHigh, tooLow ? 1.0f : 0.0f);
    access.writeNotifying(Ids::currentDb, raised);
    handleHeardDecibelsIfReady();
    access.writeValueOnly(Ids::isTransitioning, 0.0f);
}

void TestTwoEngine::handleHeardDecibelsIfReady()
{
    const bool partTwo = access.flag(Ids::isPartTwo);
    if (!access.exists(Ids::currentHeardDbCount))
        return;
    const int held = access.integer(Ids::currentHeardDbCount);
    if (held < (partTwo ? 1 : 2))
        return;

    const int frequency = static_cast<int>(access.raw(Ids::currentFrequency));
    const float maximumOutput = access.raw(Ids::currentMaximumOutput);
    const float first = access.raw(Ids::currentHeardDb1);
    const float second = held >= 2 ? access.raw(Ids::currentHeardDb2) : 0.0f;
    const float factor = adjustmentFactorOf(frequency);

    float level = 0.0f;
    if (partTwo)
        level = first - heardStepDownDb < 0.0f ? first : first - heardStepDownDb;
    else if (firstLevelUnconfirmed() && second - first >= 5.0f)
        level = second; // the first heard answer, heard once, lay below what the climb then confirmed
    else
        level = std::abs(first - second) < 5.0f ? (first + second) / 2.0f : std::min(first, second);

    // Single precision, rounded to 0.1 dB with ties to even (12.25 gives 12.2).
    const float tenths = (factor + level) * 10.0f;
    const double heardDb = static_cast<double>(std::nearbyint(tenths)) / 10.0;
    const double gain = maximumOutput != 0.0f ? static_cast<double>(
                            std::min(1.0f, std::pow(10.0f, (static_cast<float>(heardDb) - maximumOutput) / 20.0f)))
                                              : 0.0;
    // A retest's level takes the place of the level it retests.
    int evaluated = static_cast<int>(access.raw(Ids::currentFDSampleNum));
    const bool retest = evaluated > 0 && retestMarker() == evaluated;
    const HeardEntry entry{frequency, heardDb, gain, access.flag(Ids::isRightEar)};
    if (retest)
        store.replaceNewestHeard(entry);
    else
        store.appendHeard(entry);

    // The end of part one, or of the whole test: first the retests of the part, one after another.
    const bool partEnd = evaluated == lastPartOneSample || evaluated >= firstUnloadedSample() - 1;
    if (retest || partEnd)
    {
        if (const int next = nextRetest(retest ? evaluated : firstSampleOfPart() - 1); next > 0)
        {
            startRetest(next);
            return;
        }
        if (retest)
        {
            setRetestMarker(0);
            evaluated = lastSampleOfPart();
            access.writeNotifying(Ids::currentFDSampleNum, static_cast<float>(evaluated));
        }
        access.writeValueOnly(Ids::finishedTest, 1.0f);
        access.writeValueOnly(Ids::isRightEar, 1.0f);
        access.writeValueOnly(Ids::isPlaying, 0.0f);
        access.writeValueOnly(Ids::audioCompleted, 1.0f);
        stopNote(evaluated);
    }

    // Advance.
    const int current = static_cast<int>(access.raw(Ids::currentFDSampleNum));
    if (current != lastSample)
    {
        if (current == 2)
            access.writeNotifying(Ids::isRightEar, 1.0f);
        access.writeNotifying(Ids::currentFDSampleNum, static_cast<float>(current + 1));
        onCurrentFDSampleNumChanged();
    }

    raiseBreakAt(static_cast<int>(access.raw(Ids::currentFDSampleNum)));

    access.writeNotifying(Ids::currentHeardDb1, 0.0f);
    access.writeNotifying(Ids::currentHeardDb2, 0.0f);
    access.writeNotifying(Ids::currentHeardDbCount, 0.0f);
}

void TestTwoEngine::raiseBreakAt(int fdSampleNumber)
{
    bool rightEar = false;
    int type = 0;
    if (!access.flag(Ids::isPartTwo))
    {
        switch (fdSampleNumber)
        {
            case 10:
                type = 1;
                rightEar = false;
                break;
            case 17:
                type = 2;
                rightEar = true;
                break;
            case 25:
                type = 3;
                rightEar = false;
                break;
            default: return;
        }
    }
    else
    {
        const int index = access.integer(Ids::frequencySelectionIndex);
        if (index < 0 || index >= static_cast<int>(TestTwoData::BREAKPOINTS.size()))
            return;
        const auto& starts = TestTwoData::BREAKPOINTS[static_cast<size_t>(index)];
        const bool twoSegments = starts[1] == 0;
        if (fdSampleNumber == starts[0])
        {
            type = twoSegments ? 2 : 1;
            rightEar = false;
        }
        else if (!twoSegments && fdSampleNumber == starts[1])
        {
            type = 2;
            rightEar = true;
        }
        else if (!twoSegments && starts[2] != 0 && fdSampleNumber == starts[2])
        {
            type = 3;
            rightEar = false;
        }
        else
        {
            return;
        }
    }

    access.writeNotifying(Ids::isTransitioning, 1.0f);
    access.writeNotifying(Ids::isRightEar, rightEar ? 1.0f : 0.0f);
    access.writeNotifying(Ids::showingModal, 1.0f);
    access.writeNotifying(Ids::currentModalType, static_cast<float>(type));
}

int TestTwoEngine::firstUnloadedSample() const
{
    for (int fd = 0; fd <= lastSample; ++fd)
        if (sampler == nullptr || sampler->getSampleFrequency(fd) <= 0)
            return fd;
    return lastSample + 1;
}

float TestTwoEngine::adjustmentFactorOf(int frequency) const
{
    for (const auto& entry : adjustmentFactors)
        if (entry.frequency == frequency)
            return entry.factor;
    return 0.0f;
}

TestTwoEngine::RemovedHeardEntry TestTwoEngine::removeHeardDataForFrequencyEar(int frequency, bool isRightEar)
{
    RemovedHeardEntry removed;
    removed.frequency = frequency;
    removed.ear = isRightEar ? "right" : "left";
    if (const auto entry = store.removeNewestHeard(frequency, isRightEar))
    {
        removed.found = true;
        removed.heardDb = entry->heardDb;
    }
    return removed;
}

void TestTwoEngine::startNote(int fdSampleNumber) const
{
    if (noteOnHook)
        noteOnHook(fdSampleNumber);
}

void TestTwoEngine::stopNote(int fdSampleNumber) const
{
    if (noteOffHook)
        noteOffHook(fdSampleNumber);
}
