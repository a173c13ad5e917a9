// The screens of a new listener's first session as the built application shows them, at its
// window's default size, in each of the seven languages: the test driver walks the session
// (first-session-walk.txt: home, audio settings with the advanced part open, setup form,
// checklist, sound check, test screen and its 25 %, 50 % and 75 % breaks, "part one complete",
// part two's 50 % break, results with the safety reminder, PERSONALIZE and its Step 1 with the
// ORIGINAL/PERSONAL switch both ways) and runs the text audit on the live windows at each
// screen. Every finding is printed; a screen fails unless it is listed below as
// still failing in that language.

#include "tests/app/deliverables/DeliverableRuns.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace
{
/** A screen of the walk that still shows a fault in a language. Take it out once it reads; an
    entry that reads clean fails the test of its language. */
struct StillFailing
{
    const char* screen; // the audit step's name (its other windows: NAME-window2, ...)
    const char* language;
};
const std::vector<StillFailing> stillFailing{};

bool listed(const juce::String& screen, const juce::String& language)
{
    return std::any_of(stillFailing.begin(), stillFailing.end(),
                       [&](const StillFailing& entry) { return screen == entry.screen && language == entry.language; });
}

class FirstSessionScreens : public ::testing::TestWithParam<const char*>
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
};

TEST_P(FirstSessionScreens, ReadAsAReaderWouldHaveThem)
{
    const juce::String language = GetParam();
    home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/");
    home.set("TESSALY_TEST_AUDIO_INPUTS", "2");
    home.set("TESSALY_TEST_LANGUAGE", language.toStdString());
    home.set("TESSALY_TEST_SCRIPT", TESSALY_FIRST_SESSION_WALK);
    const auto stimuli = tessaly::test::runProgram({TESSALY_INSTALL_STIMULI_BINARY, "--seconds", "1"});
    ASSERT_EQ(stimuli.exitCode, 0) << stimuli.output;

    const auto run = tessaly::test::runStandalone();
    ASSERT_TRUE(run.finished) << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(run.output.contains("Tessaly driver: FAIL")) << run.output;

    // The scripted listener hears each tone at or above its threshold and no other, whatever the
    // language writes the level in ("55,0" in French): every stretch of answers has tones heard and
    // tones not heard. One that read the level wrong would hear every tone, or none.
    int stretches = 0;
    for (const auto& line : juce::StringArray::fromLines(run.output))
        if (line.startsWith("Tessaly driver: answered "))
        {
            std::cout << line << std::endl;
            ++stretches;
            const auto words = juce::StringArray::fromTokens(line, " ", "");
            const int answered = words[3].getIntValue(), heard = words[6].getIntValue();
            EXPECT_GT(heard, 0) << line;
            EXPECT_LT(heard, answered) << line;
        }
    EXPECT_GT(stretches, 0) << "the walk answered no tones";

    // "Tessaly driver: audited NAME (...)" for each screen, "Tessaly driver: audit NAME<TAB>kind..."
    // for each finding.
    const juce::String findingPrefix = "Tessaly driver: audit ", summaryPrefix = "Tessaly driver: audited ";
    juce::StringArray audited, failing, failures, known;
    for (const auto& line : juce::StringArray::fromLines(run.output))
        if (line.startsWith(summaryPrefix))
        {
            std::cout << line << std::endl;
            audited.add(
                line.fromFirstOccurrenceOf(summaryPrefix, false, false).upToFirstOccurrenceOf(" ", false, false));
        }
        else if (line.startsWith(findingPrefix))
        {
            const auto finding = line.fromFirstOccurrenceOf(findingPrefix, false, false);
            const auto screen =
                finding.upToFirstOccurrenceOf("\t", false, false).upToFirstOccurrenceOf("-window", false, false);
            failing.addIfNotAlreadyThere(screen);
            (listed(screen, language) ? known : failures).add(finding.replace("\t", " | "));
        }
    for (const auto& step : juce::StringArray::fromLines(juce::File(TESSALY_FIRST_SESSION_WALK).loadFileAsString()))
    {
        if (const auto screen = step.trim().fromFirstOccurrenceOf("audit ", false, false);
            step.trim().startsWith("audit ") && !audited.contains(screen))
        {
            ADD_FAILURE() << "the walk audited no " << screen << ":\n" << run.output;
        }
    }
    if (!known.isEmpty())
        std::cout << "still failing, listed:\n" << known.joinIntoString("\n") << std::endl;
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " faults in " << language << ":\n"
                                    << failures.joinIntoString("\n");
    for (const auto& entry : stillFailing)
    {
        if (language == entry.language)
        {
            EXPECT_TRUE(failing.contains(entry.screen))
                << entry.screen << " reads in " << language << ": take it out of the still-failing list";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstSessionScreens, ::testing::Values("en", "ru", "jp", "pt", "de", "es", "fr"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace
