#pragma once
// The result of a finished hearing test as one typed value, from the answers to the correction:
// the cleaned thresholds per frequency and ear with what the cleaning did to them (unheard
// frequencies, outliers and the measured levels they replaced, the forecast upper band), the same
// in dB HL, the profile's identity, and the thresholds a personal sound is made of.
//
// The results computation makes it (OfflineResults::compute) and the session keeps it
// (HearingTestSession::keepResult); the local preset generator takes it as it is and hands its
// thresholds on to the hearing-profile slots (LocalVeziRozozaGenerator::generate). It is stored
// once, in the test's file (results_clean, results_dbhl, anon_profile_id), and read back from
// there (readStored) only where no session holds it, as after a restart.

#include "services/hearing/results/ResultEntries.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

struct HearingTestResult
{
    /** Both ears on one ascending list of frequencies, on the test's level scale: every frequency
        that has a value in either ear (an ear without one takes the other ear's), then the untested
        upper band forecast from the average profile of the listener's age and gender. */
    struct Thresholds
    {
        std::vector<float> frequencies, left, right;
        bool empty() const noexcept { return frequencies.empty(); }
    };

    /** The local test file the result belongs to. */
    juce::File testFile;
    /** The cleaned thresholds per frequency and ear with their flags (test scale), and in dB HL. */
    ResultEntries::EarValsMap clean;
    ResultEntries::EarValsMap dbhl;
    /** The profile's anonymous id ("anon-" and 32 hexadecimal digits), as the file keeps it. */
    juce::String anonProfileId;
    Thresholds thresholds;

    /** The name the profile is filed under: the test file's name without its extension. */
    juce::String testName() const { return testFile.getFileNameWithoutExtension(); }

    /** The thresholds of a test record (a local test file's root): its results_clean when it holds
        that list (entries with a finite frequency and heard_db, ear "left" or "right" in any case, a
        later entry replacing an earlier one), else its heard answers cleaned; forecast as above.
        Empty when the record gives none. */
    static Thresholds thresholdsOf(const juce::var& record);

    /** The result a stored test file holds, for a test that no session keeps; none when the file is
        missing or not a test record, or gives no threshold. Any thread (it reads the file). */
    static std::optional<HearingTestResult> readStored(const juce::File& testFile);
};
