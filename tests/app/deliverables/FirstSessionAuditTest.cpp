// The screens of a new listener's first session as the built application shows them, at its
// window's default size, in each of the seven languages: the test driver walks the session
// (first-session-walk.txt: home, the Options menu with its line about real-time audio refused
// and the performance data it leads to, audio settings with the advanced part open, setup form,
// checklist, sound check, test screen and its 25 %, 50 % and 75 % breaks, "part one complete",
// part two's 50 % break, results with the safety reminder, PERSONALIZE and its Step 1 with the
// ORIGINAL/PERSONAL switch both ways) and runs the text audit on the live windows at each
// screen; the audio settings are walked once more on the devices of a real sound server
// (sound-server-walk.txt), named by their descriptions, the desktop's long ones. Every finding is printed; a
// screen fails unless it is listed below as still failing in that language. An audit step reads
// the screen its steps named, or fails.

#include "tests/app/deliverables/DeliverableRuns.h"
#include "tests/common/TempHome.h"
#include "tests/support/PrivateServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace
{
/** The description of the sound server's device the audio settings are walked on
    (sound-server-walk.txt names it too). */
constexpr const char* longDeviceName = "Family 17h/19h HD Audio Controller Analog Stereo";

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

/** What the audit steps of a run told: the screens audited, and every finding of a screen not
    listed as still failing (and of those listed) as "screen | kind | component | text | bounds". */
struct WalkAudits
{
    juce::StringArray audited, failing, failures, known;
};

WalkAudits auditsOf(const tessaly::test::RunResult& run, const juce::String& language)
{
    // "Tessaly driver: audited NAME (...)" for each screen, "Tessaly driver: audit NAME<TAB>kind..."
    // for each finding.
    const juce::String findingPrefix = "Tessaly driver: audit ", summaryPrefix = "Tessaly driver: audited ";
    WalkAudits audits;
    for (const auto& line : juce::StringArray::fromLines(run.output))
        if (line.startsWith(summaryPrefix))
        {
            std::cout << line << std::endl;
            audits.audited.add(
                line.fromFirstOccurrenceOf(summaryPrefix, false, false).upToFirstOccurrenceOf(" ", false, false));
        }
        else if (line.startsWith(findingPrefix))
        {
            const auto finding = line.fromFirstOccurrenceOf(findingPrefix, false, false);
            const auto screen =
                finding.upToFirstOccurrenceOf("\t", false, false).upToFirstOccurrenceOf("-window", false, false);
            audits.failing.addIfNotAlreadyThere(screen);
            (listed(screen, language) ? audits.known : audits.failures).add(finding.replace("\t", " | "));
        }
    return audits;
}

/** Every audit step of the walk audited its screen, and none of them found a fault unlisted. */
void expectEveryScreenReads(const tessaly::test::RunResult& run, const juce::String& walk, const juce::String& language)
{
    ASSERT_TRUE(run.finished) << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(run.output.contains("Tessaly driver: FAIL")) << run.output;
    const auto audits = auditsOf(run, language);
    for (const auto& step : juce::StringArray::fromLines(juce::File(walk).loadFileAsString()))
    {
        if (const auto screen = step.trim().fromFirstOccurrenceOf("audit ", false, false);
            step.trim().startsWith("audit ") && !audits.audited.contains(screen))
        {
            ADD_FAILURE() << "the walk audited no " << screen << ":\n" << run.output;
        }
    }
    if (!audits.known.isEmpty())
        std::cout << "still failing, listed:\n" << audits.known.joinIntoString("\n") << std::endl;
    EXPECT_TRUE(audits.failures.isEmpty()) << audits.failures.size() << " faults in " << language << ":\n"
                                           << audits.failures.joinIntoString("\n");
    for (const auto& entry : stillFailing)
    {
        if (language == entry.language && audits.audited.contains(entry.screen))
        {
            EXPECT_TRUE(audits.failing.contains(entry.screen))
                << entry.screen << " reads in " << language << ": take it out of the still-failing list";
        }
    }
}

class FirstSessionScreens : public ::testing::TestWithParam<const char*>
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;

    void SetUp() override
    {
        home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/");
        home.set("TESSALY_TEST_LANGUAGE", GetParam());
        const auto stimuli = tessaly::test::runProgram({TESSALY_INSTALL_STIMULI_BINARY, "--seconds", "1"});
        ASSERT_EQ(stimuli.exitCode, 0) << stimuli.output;
    }
};

TEST_P(FirstSessionScreens, ReadAsAReaderWouldHaveThem)
{
    const juce::String language = GetParam();
    home.set("TESSALY_TEST_AUDIO_INPUTS", "2");
    home.set("TESSALY_TEST_SCRIPT", TESSALY_FIRST_SESSION_WALK);
    const auto run = tessaly::test::runStandalone();
    ASSERT_TRUE(run.finished) << run.output;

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
    expectEveryScreenReads(run, TESSALY_FIRST_SESSION_WALK, language);
}

// The audio settings on the sound server's own devices, named by their descriptions, the long ones a
// desktop gives its cards (here a sink named as one, the server's default), with the list of the
// devices it offers open and the list of its rates.
TEST_P(FirstSessionScreens, TheAudioSettingsOnASoundServersDeviceReadToo)
{
    const juce::String language = GetParam();
    tessaly::test::PrivateSoundServer server;
    ASSERT_TRUE(server.isRunning());
    ASSERT_EQ(server
                  .pactl({"load-module", "module-null-sink", "sink_name=tessaly_card",
                          "sink_properties=\"device.description='" + std::string(longDeviceName) + "'\""})
                  .exitCode,
              0);
    ASSERT_EQ(server.pactl({"set-default-sink", "tessaly_card"}).exitCode, 0);
    home.set("PULSE_SERVER", server.serverAddress());
    ::unsetenv("TESSALY_TEST_AUDIO_INPUTS");
    home.set("TESSALY_TEST_SCRIPT", TESSALY_SOUND_SERVER_WALK);
    const auto run = tessaly::test::runStandalone();
    ASSERT_TRUE(run.output.contains(juce::String("Tessaly driver: device Sound Server \"") + longDeviceName + "\""))
        << "not the sound server's device:\n"
        << run.output;
    expectEveryScreenReads(run, TESSALY_SOUND_SERVER_WALK, language);
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstSessionScreens, ::testing::Values("en", "ru", "jp", "pt", "de", "es", "fr"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// An audit step that follows what its steps waited for audits it: the guard that fails a step
// whose screen went away (a list closed by itself) lets a screen that stays pass. That guard's
// failures are seen by scripts/repeat-walk-step.py, which plays the walk's steps again and again.
TEST(WalkAudits, AnAuditStepReadsTheScreenItsStepsNamed)
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/");
    home.set("TESSALY_TEST_AUDIO_INPUTS", "2");
    const auto stimuli = tessaly::test::runProgram({TESSALY_INSTALL_STIMULI_BINARY, "--seconds", "1"});
    ASSERT_EQ(stimuli.exitCode, 0) << stimuli.output;
    const auto script = home.root.getChildFile("walk.txt");
    ASSERT_TRUE(script.replaceWithText("pace 100\nexpect:30 {top_nav_take_new_test}\n"
                                       "click {top_bar_audio_settings_button}\nexpect {mute_audio_input}\nwait 300\n"
                                       "audit audio-settings\nquit\n"));
    home.set("TESSALY_TEST_SCRIPT", script.getFullPathName().toStdString());
    const auto run = tessaly::test::runStandalone();
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.output.contains("Tessaly driver: audited audio-settings (")) << run.output;
}
} // namespace
