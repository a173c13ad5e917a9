// The run-time marks of the level procedure, and the retests at the end of a part: a heard level far
// from its neighbours is presented again once. See TestTwoEngine.h.

#include "services/hearing/engine/TestTwoEngine.h"

#include "processor/hearingtest/SimpleHearingTestSampler.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/engine/TestTwoFrequencies.h"
#include "services/hearing/results/HearingReferenceLevels.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Ids = TessalyTestParameterIds;

namespace
{
const juce::Identifier transientChild{"Transient"};
const juce::Identifier retestProperty{"level_retest"};
const juce::Identifier unconfirmedProperty{"level_first_unconfirmed"};
const juce::Identifier repeatMissedProperty{"level_repeat_missed"};
const juce::Identifier dropFromProperty{"level_drop_from"};
const juce::Identifier checkProperty{"level_check"};
const juce::Identifier missRepeatedProperty{"level_miss_repeated"};

// The argument is RunTimeLevel cast to int, because that enum is private to the engine and cannot
// be named here. The cases therefore follow its order: dropFrom 0, check 1, missRepeated 2. An
// enumerator added later needs its own case, or it would share the last property.
const juce::Identifier& propertyOf(int which)
{
    switch (which)
    {
        case 0: return dropFromProperty;
        case 1: return checkProperty;
        default: return missRepeatedProperty;
    }
}

/** A run-time mark: its value in the state's "Transient" child, or `fallback` when it has none. */
juce::var markOf(const juce::ValueTree& state, const juce::Identifier& property, const juce::var& fallback)
{
    // Reading does not create the child: a missing child and a missing property both give the
    // fallback.
    const auto transient = state.getChildWithName(transientChild);
    return transient.isValid() ? transient.getProperty(property, fallback) : fallback;
}

/** Sets a run-time mark to `value`, or removes it when `set` is false; the child is made only to
    hold a mark. */
void storeMark(juce::ValueTree& state, const juce::Identifier& property, bool set, const juce::var& value)
{
    // The null undo manager keeps the marks out of any undo history. Clearing removes the property
    // but leaves the child in place, even when it is then empty.
    if (set)
        state.getOrCreateChildWithName(transientChild, nullptr).setProperty(property, value, nullptr);
    else if (auto transient = state.getChildWithName(transientChild); transient.isValid())
        transient.removeProperty(property, nullptr);
}

constexpr int lastSample = 74;
constexpr int lastPartOneSample = 32;
constexpr int firstPartTwoSample = 33;
/** How far a heard level must lie from all its neighbours to be retested (dB). */
constexpr double standsOutDb = 20.0;

/** The reference level of a frequency: the table's, linear in log frequency between its entries. */
double referenceLevelOf(int frequency)
{
    // The two lists are parallel, entry i of one belonging to entry i of the other, and the search
    // needs ascending frequencies. Empty lists or lists of unequal length give 0, so the heard
    // level is then compared without a reference. Outside the table the nearest end value holds.
    const auto& frequencies = HearingDataCleaning::freqReduceRawList();
    const auto& references = HearingDataCleaning::referenceList();
    if (frequencies.empty() || frequencies.size() != references.size())
        return 0.0;
    const double hz = static_cast<double>(frequency);
    if (hz <= frequencies.front())
        return references.front();
    for (size_t i = 1; i < frequencies.size(); ++i)
        if (hz <= frequencies[i])
        {
            // t is the position between the two entries on a log scale: 2000 Hz between entries at
            // 1000 and 4000 Hz gives log 2 / log 4 = 0.5, the mean of both references.
            const double t = std::log(hz / frequencies[i - 1]) / std::log(frequencies[i] / frequencies[i - 1]);
            return references[i - 1] + t * (references[i] - references[i - 1]);
        }
    return references.back();
}

} // namespace

int TestTwoEngine::retestMarker() const
{
    return static_cast<int>(markOf(parameters.state, retestProperty, 0));
}

void TestTwoEngine::setRetestMarker(int fdSampleNumber)
{
    // 0 or a negative number removes the mark, which then reads as 0, no retest.
    storeMark(parameters.state, retestProperty, fdSampleNumber > 0, fdSampleNumber);
}

bool TestTwoEngine::firstLevelUnconfirmed() const
{
    return static_cast<bool>(markOf(parameters.state, unconfirmedProperty, false));
}

void TestTwoEngine::setFirstLevelUnconfirmed(bool unconfirmed)
{
    storeMark(parameters.state, unconfirmedProperty, unconfirmed, true);
}

bool TestTwoEngine::repeatMissed() const
{
    return static_cast<bool>(markOf(parameters.state, repeatMissedProperty, false));
}

void TestTwoEngine::setRepeatMissed(bool missed)
{
    storeMark(parameters.state, repeatMissedProperty, missed, true);
}

float TestTwoEngine::transientLevel(RunTimeLevel which) const
{
    return static_cast<float>(markOf(parameters.state, propertyOf(static_cast<int>(which)), 0.0f));
}

void TestTwoEngine::setTransientLevel(RunTimeLevel which, float level)
{
    // A level of exactly 0 cannot be held, since it means none and removes the mark. Negative
    // levels are stored, which the check level relies on for its sign.
    storeMark(parameters.state, propertyOf(static_cast<int>(which)), level != 0.0f, level);
}

int TestTwoEngine::firstSampleOfPart() const
{
    return access.flag(Ids::isPartTwo) ? firstPartTwoSample : 1;
}

int TestTwoEngine::lastSampleOfPart() const
{
    if (!access.flag(Ids::isPartTwo))
        return lastPartOneSample;
    // Part two ends before the first sample without a stimulus: 61 gives 60, and 75 (all loaded)
    // gives 74. The clamp keeps the result at 33 or more even when an earlier sample is not
    // loaded.
    return std::clamp(firstUnloadedSample() - 1, firstPartTwoSample, lastSample);
}

bool TestTwoEngine::rightEarOf(int fd) const
{
    if (!access.flag(Ids::isPartTwo))
        return fd == 1 || (fd >= 3 && fd <= 9) || (fd >= 17 && fd <= 24);
    for (const auto& segment : TestTwoFrequencies::getPartTwoSegments(access.integer(Ids::frequencySelectionIndex)))
        if (fd >= segment.startSample && fd <= segment.endSample)
            return segment.isRightEar;
    // A number outside every segment counts as right ear.
    return true;
}

int TestTwoEngine::nextRetest(int afterFd) const
{
    if (store.heardData().isVoid() || sampler == nullptr)
        return 0;

    // The part's tones, each frequency and ear once, at its last stimulus, with its hearing level.
    struct Tone
    {
        int fd;
        int frequency;
        bool rightEar;
        double level;
    };
    std::vector<Tone> tones;
    // Walking backwards makes the last stimulus of a repeated frequency and ear the one kept,
    // matching the newest heard level read below. A stimulus without a heard entry is left out and
    // so is no neighbour either.
    for (int fd = lastSampleOfPart(); fd >= firstSampleOfPart(); --fd)
    {
        const int frequency = sampler->getSampleFrequency(fd);
        const bool rightEar = rightEarOf(fd);
        if (frequency <= 0)
            continue;
        if (std::any_of(tones.begin(), tones.end(),
                        [&](const Tone& t) { return t.frequency == frequency && t.rightEar == rightEar; }))
            continue;
        if (const auto entry = store.newestHeard(frequency, rightEar))
            tones.push_back({fd, frequency, rightEar, entry->heardDb - referenceLevelOf(frequency)});
    }
    // Back to ascending order, so that the first match below is the next stimulus to present. The
    // pointers taken later need the vector unchanged from here on.
    std::sort(tones.begin(), tones.end(), [](const Tone& a, const Tone& b) { return a.fd < b.fd; });

    for (const auto& tone : tones)
    {
        // Stimuli up to afterFd are not chosen again, but still serve as neighbours with their
        // present levels, as the tones are collected anew on each call.
        if (tone.fd <= afterFd)
            continue;
        const Tone* below = nullptr;
        const Tone* above = nullptr;
        const Tone* otherEar = nullptr;
        for (const auto& t : tones)
        {
            if (t.rightEar != tone.rightEar)
            {
                if (t.frequency == tone.frequency)
                    otherEar = &t;
                continue;
            }
            if (t.frequency < tone.frequency && (below == nullptr || t.frequency > below->frequency))
                below = &t;
            if (t.frequency > tone.frequency && (above == nullptr || t.frequency < above->frequency))
                above = &t;
        }
        // The other ear's level alone is not enough to judge a tone; one neighbouring frequency of
        // the same ear is required.
        if (below == nullptr && above == nullptr)
            continue;
        double lowest = 1.0e9, highest = -1.0e9;
        for (const Tone* t : {below, above, otherEar})
            if (t != nullptr)
            {
                lowest = std::min(lowest, t->level);
                highest = std::max(highest, t->level);
            }
        // Both limits are strict. With neighbours at 10 and 15 dB and the other ear at 20 dB, a
        // tone is chosen above 40 dB or below -10 dB; exactly 40 dB stays.
        if (tone.level > highest + standsOutDb || tone.level < lowest - standsOutDb)
            return tone.fd;
    }
    return 0;
}

void TestTwoEngine::startRetest(int fd)
{
    // The sample number must be written before the set-up, which works on currentFDSampleNum, and
    // notifying, because that parameter is read from the raw-value view that a value-only write
    // leaves stale. With the marker set first, whatever reacts to that write already finds the
    // retest marked.
    setRetestMarker(fd);
    access.writeNotifying(Ids::currentFDSampleNum, static_cast<float>(fd));
    onCurrentFDSampleNumChanged();
    access.writeNotifying(Ids::isRightEar, rightEarOf(fd) ? 1.0f : 0.0f);
}
