// A whole hearing test from the setup to the personal sound leaves stored exactly what the golden
// files hold: the local test file after SAVE & EXIT and at the end, the personal preset and the
// main processor's state. The golden files are written only by tessaly_session_golden_writer,
// which shows every differing line first and writes only with --write; this test never rewrites
// them.

#include "tests/hearing/session/ScriptedTestRun.h"

#include <gtest/gtest.h>

namespace
{
juce::String golden(const char* name)
{
    return juce::File(TESSALY_SESSION_GOLDEN).getChildFile(name).loadFileAsString();
}

TEST(WholeTestStored, TheTestFilesThePersonalPresetAndTheStateAreTheGoldenBytes)
{
    const auto stored = sessiontest::runScriptedTest();
    ASSERT_TRUE(stored.problem.isEmpty()) << stored.problem;
    const std::pair<const char*, const juce::String*> files[] = {{"saved-test.json", &stored.savedTest},
                                                                 {"finished-test.json", &stored.finishedTest},
                                                                 {"personal-preset.xml", &stored.personalPreset},
                                                                 {"state.xml", &stored.stateXml}};
    for (const auto& [name, text] : files)
    {
        const auto expected = golden(name);
        ASSERT_TRUE(expected.isNotEmpty()) << name << " is missing";
        EXPECT_TRUE(expected == *text) << name << " differs at " << sessiontest::firstDifference(expected, *text);
    }
}
} // namespace
