#pragma once
// A whole hearing test kept on this computer, taken by a scripted listener through the hearing-test
// session alone (no view) from the setup to the personal sound, and what it leaves stored. The
// listener hears every tone at or above its threshold and answers within the tone's window; the
// run resumes every break (which saves), leaves with SAVE & EXIT in the second segment of part two,
// comes back in a new processor, finishes (the session computes and keeps the result as the test
// ends), hands the kept result to a results screen's request and makes the personal preset from the
// session's result, the slots taking its hearing profile as it is.
//
// The stored texts are given with their volatile parts as placeholders: the instants of the saves
// and of the drive's seeding ("<instant>"), the drawn profile id ("anon-<id>") and the temporary
// home folder ("<home>"). Everything else is the bytes as stored.
//
// Call on the message thread under a GUI initialiser; it sets HOME to a temporary folder of its own
// for the run.

#include <juce_core/juce_core.h>

namespace sessiontest
{
struct StoredTest
{
    juce::String savedTest;      // the local test file after SAVE & EXIT
    juce::String finishedTest;   // the local test file at the end
    juce::String personalPreset; // the personal preset's file
    juce::String stateXml;       // the main processor's state blob, the XML text it wraps
    juce::String problem;        // what went wrong; empty when the run went through
};

/** The whole run; see above. */
StoredTest runScriptedTest();

/** How a test may end before its second part: CONCLUDE TEST NOW at the halfway break, or CONCLUDE
    TEST when part one is complete. */
enum class EarlyEnd
{
    atTheHalfwayBreak,
    afterPartOne
};

/** The same listener's test, ended early that way. Empty when the conclusion named the test and
    the session then computed and kept its result for the test's file, with nobody asking for it;
    otherwise what went wrong. */
juce::String runEarlyConclusion(EarlyEnd how);

/** The placeholders put into a stored text. */
juce::String withPlaceholders(const juce::String& text, const juce::File& home);

/** The first line where two texts differ, numbered from 1, with both lines; empty when equal. */
juce::String firstDifference(const juce::String& expected, const juce::String& actual);

/** Every line where two texts differ, line by line, each numbered from 1 with both lines ("-" the
    expected, "+" the actual), at most maxLines of them and then how many more; empty when equal. */
juce::String differences(const juce::String& expected, const juce::String& actual, int maxLines = 40);
}
