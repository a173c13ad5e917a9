// A new listener's first session, played through the real window of the built application by its
// test driver (clicks sent through the window, checks of what shows): a fresh home folder with the
// stand-in stimulus sets, no web service (the base address is a closed loopback port), and either
// the simulated audio device or no device at all.

#include "common/PathConstants.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/results/HearingProfileCsv.h"
#include "tests/app/deliverables/DeliverableRuns.h"
#include "tests/common/TempHome.h"
#include "tests/support/ThreadTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace
{
class FirstSession : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;

    void SetUp() override
    {
        home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/");
        home.set("TESSALY_TEST_AUDIO_INPUTS", "2");
        const auto stimuli = tessaly::test::runProgram({TESSALY_INSTALL_STIMULI_BINARY, "--seconds", "1"});
        ASSERT_EQ(stimuli.exitCode, 0) << stimuli.output;
    }

    /** Runs the application with the script (UTF-8, one step a line); the driver's report. */
    tessaly::test::RunResult play(const std::string& steps)
    {
        const auto script = home.root.getChildFile("steps.txt");
        EXPECT_TRUE(script.replaceWithText(juce::String::fromUTF8(steps.c_str())));
        home.set("TESSALY_TEST_SCRIPT", script.getFullPathName().toStdString());
        return tessaly::test::runStandalone();
    }

    /** A level the driver's listen step reported (dBFS); NaN when it reported none. */
    static double listened(const tessaly::test::RunResult& run, const juce::String& label)
    {
        const auto prefix = "Tessaly driver: listened " + label + " ";
        for (const auto& line : juce::StringArray::fromLines(run.output))
            if (line.startsWith(prefix))
                return line.fromFirstOccurrenceOf(prefix, false, false).getDoubleValue();
        return std::nan("");
    }

    static void expectEveryStepPassed(const tessaly::test::RunResult& run)
    {
        ASSERT_TRUE(run.finished) << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.output.contains("Tessaly driver: script finished")) << run.output;
        EXPECT_FALSE(run.output.contains("Tessaly driver: FAIL")) << run.output;
    }

    /** How what the listen step heard stands against the demonstration track. */
    struct AgainstTrack
    {
        bool reported = false;
        double correlation = 0.0, gainDb = 0.0, knobDb = 0.0;
        juce::int64 differing = -1, samples = 0;
        juce::String line;
    };
    static AgainstTrack againstTrack(const tessaly::test::RunResult& run, const juce::String& label)
    {
        AgainstTrack match;
        const auto prefix = "Tessaly driver: listened " + label + " against the track: ";
        for (const auto& line : juce::StringArray::fromLines(run.output))
            if (line.startsWith(prefix))
            {
                const auto words =
                    juce::StringArray::fromTokens(line.fromFirstOccurrenceOf(prefix, false, false), " ", "");
                const auto after = [&](const char* word) { return words[words.indexOf(word) + 1]; };
                match.reported = words.contains("correlation");
                match.correlation = after("correlation").getDoubleValue();
                match.gainDb = after("gain").getDoubleValue();
                match.knobDb = after("knob").getDoubleValue();
                match.differing = after("differing").getLargeIntValue();
                match.samples = after("of").getLargeIntValue();
                match.line = line;
            }
        return match;
    }

    /** ORIGINAL as the listen step heard it: the demonstration track, sample for sample, at the
        gain of the player's output knob. */
    static void expectTheTrack(const tessaly::test::RunResult& run, const juce::String& label)
    {
        const auto heard = againstTrack(run, label);
        ASSERT_TRUE(heard.reported) << label << "\n" << run.output;
        RecordProperty((label + "_correlation").toStdString(), juce::String(heard.correlation, 6).toStdString());
        const auto waited = "Tessaly driver: the demonstration's player waited ";
        for (const auto& line : juce::StringArray::fromLines(run.output))
            if (line.startsWith(waited) && line.endsWith(" during " + label))
                RecordProperty((label + "_player_waited_blocks").toStdString(),
                               line.fromFirstOccurrenceOf(waited, false, false).getIntValue());
        EXPECT_GT(heard.samples, 100000) << heard.line;
        EXPECT_EQ(heard.differing, 0) << heard.line;
        EXPECT_GT(heard.correlation, 0.999999) << heard.line;
        EXPECT_NEAR(heard.gainDb, heard.knobDb, 0.01) << heard.line;
        EXPECT_NEAR(heard.knobDb, -12.0, 0.01) << "the demonstration sets its output knob to -12 dB";
    }

    /** A completed test kept on this computer with its hearing profile written into the shared
        folder (as the end of a test writes it): both ears at 125 Hz to 8 kHz, thresholds from the
        function of the frequency. */
    static void keepCompletedTest(const std::function<double(int)>& threshold)
    {
        juce::Array<juce::var> heard;
        for (const int frequency : {125, 250, 500, 1000, 2000, 4000, 8000})
            for (const char* ear : {"right", "left"})
            {
                auto* answer = new juce::DynamicObject();
                answer->setProperty("frequency", frequency);
                answer->setProperty("heard_db", threshold(frequency));
                answer->setProperty("gain", 0.5);
                answer->setProperty("ear", juce::String(ear));
                heard.add(juce::var(answer));
            }
        auto* root = new juce::DynamicObject();
        root->setProperty("id", 1);
        root->setProperty("title", "Ann");
        root->setProperty("createdAt", "2026-12-30T10:00:00.000Z");
        root->setProperty("is_completed", true);
        root->setProperty("user_heard_data", heard);
        const juce::String profileId = "anon-0123456789abcdef0123456789abcdef";
        root->setProperty("anon_profile_id", profileId);
        const auto file = TessalyLocalTestFile::folder().getChildFile("anonymous-test-1.json");
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(TessalyLocalTestFile::writeRoot(file, juce::var(root)));
        const auto profiles = PathConstants::OnyrExport::getLocalProfileDirectory();
        ASSERT_TRUE(profiles.createDirectory());
        ASSERT_TRUE(profiles.getChildFile(HearingProfileCsv::localProfileFileName("Ann", profileId))
                        .replaceWithText("freqReducedClean,rightResultsClean,leftResultsClean\r\n1000,31,31\r\n"));
    }
};

/** From the home with a kept test to the demonstration's first step playing (ORIGINAL). */
const std::string fromTheResultsTheDemonstrationPlays = R"(
        expect:10 Results
        click Results
        expect:10 RESULTS: anonymous-test-1
        click Personalize
        click onboarding.demo.nextArrow
        expect-enabled:15 OriginalToggle
        click onboarding.demo.audioPlayer.playPauseBtn
)";

TEST_F(FirstSession, EveryThreadBesideTheAudioRunsBelowItWhilePersonalPlays)
{
    // The demonstration playing PERSONAL: the player's readers, its waveforms' thumbnail caches,
    // the designs, meters and pools are all running.
    keepCompletedTest([](int hz) { return hz <= 1000 ? 5.0 : 40.0; });
    const auto run = play(fromTheResultsTheDemonstrationPlays + R"(
        click-at 0.75 0.5 OriginalToggle
        wait 1500
        threads
        quit
    )");
    expectEveryStepPassed(run);
    struct Thread
    {
        long tid = 0;
        juce::String name, policy;
        int nice = 0;
    };
    std::vector<Thread> threads;
    for (const auto& line : juce::StringArray::fromLines(run.output))
        if (line.startsWith("Tessaly driver: thread "))
        {
            Thread t;
            t.tid = line.fromFirstOccurrenceOf("thread ", false, false).getLargeIntValue();
            t.name = line.fromFirstOccurrenceOf("\"", false, false).upToLastOccurrenceOf("\"", false, false);
            t.nice = line.fromLastOccurrenceOf("\" nice ", false, false).getIntValue();
            t.policy = line.fromFirstOccurrenceOf(" class ", false, false).upToFirstOccurrenceOf(" ", false, false);
            threads.push_back(t);
        }
    ASSERT_GT(threads.size(), 10u) << run.output;
    // The message thread comes first (ids are reused, so it need not have the lowest); the audio
    // thread and JUCE's timer keep its priority.
    const int base = threads.front().nice;
    const std::set<juce::String> atTheAudiosPriority{"Simulated audio", "JUCE Timer"};
    std::set<juce::String> seen;
    for (const auto& t : threads)
    {
        SCOPED_TRACE((t.name + " " + juce::String(t.tid)).toStdString());
        seen.insert(t.name);
        EXPECT_TRUE(t.policy == "OTHER"
                    || (t.policy == "BATCH" && tessaly::test::waitsWithoutPreempting(t.name.toStdString())))
            << t.policy;
        if (t.tid == threads.front().tid || atTheAudiosPriority.count(t.name) != 0)
        {
            EXPECT_EQ(t.nice, base);
            continue;
        }
        if (tessaly::test::isGLibsOwnThread(t.name.toStdString()))
            continue;
        const auto kind = tessaly::test::loweredThreadKinds().find(t.name.toStdString());
        ASSERT_NE(kind, tessaly::test::loweredThreadKinds().end()) << "a thread of no known kind: it must lower itself";
        EXPECT_EQ(t.nice, std::min(19, base + ThreadPriority::niceOffset(kind->second)));
    }
    for (const auto* name : {"thumb cache", "audio file read", "ConvolutionProc", "Simulated audio"})
        EXPECT_EQ(seen.count(name), 1u) << name << " was not found running\n" << run.output;
}

TEST_F(FirstSession, ThePerformanceDataMeasuresWhilePersonalPlaysAndShowsNoStall)
{
    // The Options menu's performance data, opened while the demonstration plays PERSONAL (the
    // advanced editor's drawer, which once switched the measuring on, never shows here).
    keepCompletedTest([](int hz) { return hz <= 1000 ? 5.0 : 40.0; });
    const auto run = play(fromTheResultsTheDemonstrationPlays + R"(
        click-at 0.75 0.5 OriginalToggle
        wait 500
        click Options
        menu Performance data...
        wait 1500
        figures
        wait 800
        figures
        quit
    )");
    expectEveryStepPassed(run);
    juce::StringArray readings;
    for (const auto& line : juce::StringArray::fromLines(run.output))
        if (line.startsWith("Tessaly driver: figures"))
            readings.add(line);
    ASSERT_EQ(readings.size(), 2) << run.output;
    const auto figure = [](const juce::String& reading, const juce::String& caption) {
        return reading.fromFirstOccurrenceOf("| " + caption + " = ", false, false)
            .upToFirstOccurrenceOf(" |", false, false);
    };
    for (const auto& reading : readings)
    {
        SCOPED_TRACE(reading.toStdString());
        for (const auto* caption : {"CPU Load", "Avg CPU", "Block Time", "Buffer Util"})
            EXPECT_GT(figure(reading, caption).retainCharacters("0123456789.").getDoubleValue(), 0.0) << caption;
        EXPECT_FALSE(reading.contains("STALL"));
        const auto status =
            reading.fromFirstOccurrenceOf("| Overruns = ", false, false).fromFirstOccurrenceOf(" | ", false, false);
        EXPECT_TRUE(status.startsWith("OK | Blk:")) << status;
    }
}

/** The named path offline, as far as the form's Continue: no account fills the name and the
    e-mail, and a typed headphone that is not listed. */
const std::string namedPathOffline = R"(
        click TAKE A NEW HEARING TEST
        # No account fills the name and the e-mail offline, and their fields say so.
        expect Not signed in
        click Enter headphones or earbuds (optional)
        type Sony
        click My device is not listed
        click Continue
        )";

TEST_F(FirstSession, TheNamedPathOfflineEndsInAClearMessageAndTheLocalTestWhichIsListedAfterARestart)
{
    // TAKE A NEW HEARING TEST with a typed headphone and "My device is not listed": the service
    // cannot be reached, and the sound check's Continue says so and offers the local test.
    expectEveryStepPassed(play(namedPathOffline + R"(
        click CONTINUE
        expect PLAY AUDIO
        expect-gone *No audio output*
        click CONTINUE
        expect:15 Test not prepared online
        expect *(the service could not be reached)*
        click TAKE THE TEST HERE
        expect:15 I HEARD IT
        click tessaly.test.controlsBar.centerToggle
        wait 2500
        click I HEARD IT
        wait 1000
        click tessaly.test.controlsBar.saveExitToggle
        expect:10 TAKE A NEW HEARING TEST
        expect In Progress
        quit
    )"));

    const auto files = TessalyLocalTestFile::listFiles();
    ASSERT_EQ(files.size(), 1);
    const auto root = TessalyLocalTestFile::readRoot(files[0]);
    EXPECT_TRUE(root["name"].toString().isEmpty()) << "offline, no account gives a name";
    EXPECT_TRUE(root.hasProperty("updatedAt")) << "SAVE & EXIT saved the progress into the local file";

    // The next start lists the saved test without the refresh button.
    expectEveryStepPassed(play(R"(
        expect:10 In Progress
        expect Resume
        quit
    )"));
}

/** The script with the test from wherever it stands in its first segment to its end in place of
    "{the rest of the test}", every tone answered by one listener: normal hearing up to 1 kHz, a
    loss rising to 40 dB at 4 kHz and above (the thresholds of the driver's answer step). */
std::string withListener(const std::string& steps)
{
    const juce::String rest = R"(
        # Part one: four segments, a break after each of the first three.
        answer:20 {listener} until YOU'RE DOING GREAT!
        click Resume
        answer:20 {listener} until Great Work. You're halfway there!
        expect CONCLUDE TEST NOW
        click Resume
        answer:20 {listener} until *75% COMPLETE*
        click Resume
        answer:20 {listener} until Main test complete!
        # Part two at the four middle frequencies, in two segments.
        expect CONCLUDE TEST
        click Mid Frequencies (4 data points)
        click RESUME TEST
        expect:15 I HEARD IT
        click tessaly.test.controlsBar.centerToggle
        answer:20 {listener} until Great Work. You're halfway there!
        click Resume
        answer:20 {listener} until CONGRATULATIONS!
    )";
    return juce::String(steps)
        .replace("{the rest of the test}", rest.trim())
        .replace("{listener}", "500=0 1000=0 2000=20 4000=40")
        .toStdString();
}

TEST_F(FirstSession, TheNamedPathLeadsThroughTheTestToAPersonalSoundAndBackHome)
{
    // The first sitting: the named path, the checklist, the sound check and the first tones. The
    // driver runs the test screen's delays and the simulated device 50 times as fast: every tone
    // is rendered and answered as a listener gets it, in a fiftieth of the time.
    const auto first = play("pace 50\n" + namedPathOffline + R"(
        expect Audio setup checklist
        expect Volume is set to 100%
        expect Noise cancellation / transparency is off
        expect Do Not Disturb or silent mode is enabled
        expect I am in a quiet room
        expect *CONTINUE works whether or not they are ticked*
        expect-enabled CONTINUE
        click I am in a quiet room
        click CONTINUE
        expect Sound Check
        expect *starts quietly*
        # The clip as the device plays it, ten times as fast, from the press that starts it: quiet
        # at first, then at its full level for the rest of its 12.65 s; once it has played out the
        # button offers it again.
        pace 10
        click PLAY AUDIO
        expect STOP
        listen-from-click 1000 clip 1
        listen 1000 clip 2
        listen 1000 clip 3
        listen 3000 clip 4-6
        listen 3000 clip 7-9
        listen 1000 clip 10
        expect:10 *The clip has ended*
        expect PLAY AUDIO
        # However late the listen comes after the press (here, the whole clip late), it hears
        # from the press on.
        click PLAY AUDIO
        expect:10 *The clip has ended*
        listen-from-click 1000 clip 1 again
        expect PLAY AUDIO
        pace 50
        click CONTINUE
        expect:15 Test not prepared online
        click TAKE THE TEST HERE
        expect:15 I HEARD IT
        expect Frequency: 1000 Hz
        # No level plays before the play control; then the first tone's does.
        expect Starting dB: ---
        expect-gone *Current dB*
        click tessaly.test.controlsBar.centerToggle
        expect Current dB: 37.0
        # A listener who hears every tone: the level comes down to the lowest step.
        click-until:20 I HEARD IT until Current dB: 6.0
        click tessaly.test.controlsBar.saveExitToggle
        expect:10 In Progress
        quit
    )");
    expectEveryStepPassed(first);
    ASSERT_EQ(TessalyLocalTestFile::listFiles().size(), 1);
    // The sound check rose within its first 3 s and sounded at its full level past 10 s.
    const double clip[] = {listened(first, "clip 1"),   listened(first, "clip 2"),   listened(first, "clip 3"),
                           listened(first, "clip 4-6"), listened(first, "clip 7-9"), listened(first, "clip 10")};
    for (size_t k = 0; k < 6; ++k)
        RecordProperty("sound_check_" + std::to_string(k) + "_dbfs", juce::String(clip[k], 2).toStdString());
    EXPECT_LT(clip[0], clip[1] - 3.0);
    EXPECT_LT(clip[1], clip[2] - 3.0);
    EXPECT_LT(clip[2], clip[3] - 1.0) << "full level is reached within 3 s";
    EXPECT_GT(clip[3], -20.0);
    EXPECT_NEAR(clip[4], clip[3], 1.0);
    EXPECT_NEAR(clip[5], clip[3], 1.0) << "still at its full level in its tenth second";
    EXPECT_NEAR(listened(first, "clip 1 again"), clip[0], 1.0) << "the second play heard from its start";

    // The second sitting takes the rest of the test, every tone answered through the Heard button
    // by the listener; the test ends on the results.
    const auto second = play(withListener(R"(
        pace 50
        expect:10 In Progress
        click Resume
        expect:10 Ready to continue!
        click Begin Test
        expect:15 I HEARD IT
        click tessaly.test.controlsBar.centerToggle
        {the rest of the test}
        # The demonstration plays at the pace a listener hears it.
        pace 1
        expect Your Results
        expect Hearing Threshold Results (dBHL)
        expect Safety reminder
        click OK
        expect-gone Safety reminder
        click 5. PERSONALIZE
        expect Hear What Your Results Can Do
        # The personal preset is made on this computer from the results.
        click onboarding.demo.nextArrow
        expect Step 1: Listen & Compare
        expect:15 Ready
        expect-enabled onboarding.demo.abToggle
        expect-enabled OriginalToggle
        # The assistant's box takes no question offline and says why.
        expect *the assistant needs the Corvane web service*
        expect-gone Ask a question...
        click RETURN HOME
        expect MY HEARING TESTS
        expect Completed
        click Results
        expect:10 *RESULTS: anonymous-test-*
        expect CONGRATULATIONS!
        expect-enabled Personalize
        click RETURN HOME
        expect-gone CONGRATULATIONS!
        expect TAKE A NEW HEARING TEST
        expect MY HEARING TESTS
        quit
    )"));
    expectEveryStepPassed(second);
    const auto presets = home.root.findChildFiles(juce::File::findFiles, true, "*Vezi_Rozoza*");
    EXPECT_FALSE(presets.isEmpty()) << "the personal preset is kept as a file";

    // The test measured the listener: the lowest level up to 1 kHz, the loss from 4 kHz on.
    const auto files = TessalyLocalTestFile::listFiles();
    ASSERT_EQ(files.size(), 1);
    const auto heard = TessalyLocalTestFile::readRoot(files[0])["user_heard_data"];
    ASSERT_TRUE(heard.isArray());
    int low = 0, high = 0;
    for (const auto& answer : *heard.getArray())
    {
        const int frequency = answer["frequency"];
        const double level = answer["heard_db"];
        SCOPED_TRACE(juce::String(frequency) + " Hz " + answer["ear"].toString());
        if (frequency <= 1000)
        {
            EXPECT_LE(level, 10.0);
            ++low;
        }
        if (frequency >= 4000 && frequency <= 8000)
        {
            EXPECT_NEAR(level, 40.0, 5.0);
            ++high;
        }
    }
    EXPECT_GE(low, 8) << "125 Hz to 1 kHz, both ears";
    EXPECT_GE(high, 4);
}

/** From the home at a later start, the results of the test kept there (keepCompletedTest), to the
    demonstration's Step 1. */
const std::string fromTheKeptResultsToStepOne = R"(
        expect:10 Results
        click Results
        expect:10 RESULTS: anonymous-test-1
        click Personalize
        click onboarding.demo.nextArrow
        expect Step 1: Listen & Compare)";

TEST_F(FirstSession, TheListenersResultsComparedOriginalPersonalAndOriginalAgain)
{
    // The results of the named path's listener kept from an earlier sitting (normal hearing up to
    // 1 kHz, 20 dB lost at 2 kHz, 40 from 4 kHz), the demonstration reached from the home.
    keepCompletedTest([](int hz) { return hz <= 1000 ? 5.0 : hz == 2000 ? 20.0 : 40.0; });
    const auto later = play(fromTheKeptResultsToStepOne + R"(
        expect:15 Ready
        expect-enabled onboarding.demo.abToggle
        click onboarding.demo.audioPlayer.playPauseBtn
        wait 300
        expect-enabled OriginalToggle
        click onboarding.demo.audioPlayer.restartBtn
        listen 2500 original
        # PERSONAL: the right half of the switch.
        click-at 0.75 0.5 OriginalToggle
        wait 200
        parameter bypass
        click onboarding.demo.audioPlayer.restartBtn
        listen 2500 personal
        # The guide's preset card draws the correction in force.
        response:20
        click-at 0.25 0.5 OriginalToggle
        wait 200
        parameter bypass
        click onboarding.demo.audioPlayer.restartBtn
        listen 2500 original again
        quit
    )");
    expectEveryStepPassed(later);
    // The demo track from its start, each way: the switch changes what is played, and back on
    // ORIGINAL it plays as before.
    const double original = listened(later, "original"), personal = listened(later, "personal");
    RecordProperty("original_dbfs", juce::String(original, 2).toStdString());
    RecordProperty("personal_dbfs", juce::String(personal, 2).toStdString());
    // Each the track at the knob's gain; their levels differ with the stretch of the track heard,
    // which a busy machine moves, their gains against the track do not.
    expectTheTrack(later, "original");
    expectTheTrack(later, "original again");
    EXPECT_NEAR(againstTrack(later, "original again").gainDb, againstTrack(later, "original").gainDb, 0.01);
    EXPECT_GT(std::abs(personal - original), 0.5) << "original " << original << " dBFS, personal " << personal;
    EXPECT_GT(original, -60.0) << "the demo track plays";
    juce::StringArray bypass;
    for (const auto& line : juce::StringArray::fromLines(later.output))
        if (line.startsWith("Tessaly driver: parameter bypass = "))
            bypass.add(line.fromLastOccurrenceOf(" ", false, false));
    EXPECT_EQ(bypass.joinIntoString(","), "0,1") << "PERSONAL turns the processing on, ORIGINAL off";
    // The personalisation card draws the response of the preset in force:
    // the correction the processor designed for the personal preset, rising towards the loss.
    std::map<int, std::pair<double, double>> response;
    for (const auto& line : juce::StringArray::fromLines(later.output))
        if (line.startsWith("Tessaly driver: response at "))
        {
            const auto words = juce::StringArray::fromTokens(line.fromFirstOccurrenceOf(" at ", false, false), " ", "");
            response[words[0].getIntValue()] = {words[3].getDoubleValue(), words[5].getDoubleValue()};
        }
    ASSERT_EQ(response.size(), 7u) << later.output;
    for (const auto& [hz, values] : response)
    {
        RecordProperty("card_" + std::to_string(hz) + "_db", juce::String(values.first, 2).toStdString());
        EXPECT_NEAR(values.first, values.second, 0.3) << hz << " Hz";
    }
    EXPECT_GT(response[4000].first, response[500].first + 2.0) << "the card is not flat where the loss is";

    // The correction follows those thresholds: through each octave band of what the device
    // played, PERSONAL against ORIGINAL lifts the band the listener hears worst, and leaves the
    // bands heard normally level with each other.
    const auto lift = [&](int hz) {
        const auto at = " at " + juce::String(hz) + " Hz";
        return listened(later, "personal" + at) - listened(later, "original" + at);
    };
    const double normal = (lift(250) + lift(500) + lift(1000)) / 3.0;
    for (const int hz : {250, 500, 1000, 2000, 4000})
        RecordProperty("lift_" + std::to_string(hz) + "_db", juce::String(lift(hz), 2).toStdString());
    EXPECT_NEAR(lift(250), lift(1000), 1.0) << "no tilt where the listener hears normally";
    EXPECT_GT(lift(2000), normal) << "20 dB lost at 2 kHz";
    EXPECT_GT(lift(4000), lift(2000) + 1.0) << "40 dB lost at 4 kHz";
    EXPECT_GT(lift(4000), normal + 2.0) << "4 kHz " << lift(4000) << " dB, up to 1 kHz " << normal << " dB";
}

TEST_F(FirstSession, TheWholeTestInOneSittingOfflineEndsInAPersonalSound)
{
    // The test taken here because the web service could not prepare it, from its first tone to its
    // end without a break: the personal preset is made on this computer all the same.
    const auto run = play(withListener(R"(
        pace 50
        )" + namedPathOffline + R"(
        click CONTINUE
        click PLAY AUDIO
        click CONTINUE
        expect:15 Test not prepared online
        click TAKE THE TEST HERE
        expect:15 I HEARD IT
        click tessaly.test.controlsBar.centerToggle
        {the rest of the test}
        pace 1
        expect Your Results
        click OK
        click 5. PERSONALIZE
        click onboarding.demo.nextArrow
        expect:15 Ready
        # A hand moves to the guide's play button as it fades in and presses where it saw it.
        click-seen:20 300 {demo_chat_play_button}
        listen 2500 the guide's play
        # Nobody signed in and no web service at a first start: the assistant's box says it needs
        # the service and takes no question.
        expect *the assistant needs the Corvane web service*
        expect-gone Ask a question...
        expect-gone *No auth token*
        expect-enabled OriginalToggle
        click-at 0.75 0.5 OriginalToggle
        wait 200
        parameter bypass
        quit
    )"));
    expectEveryStepPassed(run);
    EXPECT_TRUE(run.output.contains("Tessaly driver: parameter bypass = 0")) << "PERSONAL turns the processing on";
    EXPECT_FALSE(home.root.findChildFiles(juce::File::findFiles, true, "*Vezi_Rozoza*").isEmpty());
    expectTheTrack(run, "the guide's play");
}

TEST_F(FirstSession, AtALaterStartTheGuidesPlayButtonPlaysAtTheFirstPress)
{
    // The results kept from an earlier sitting; the guide's play button shows last of its lines,
    // where it stays: a hand that saw it fade in presses it where it saw it, and the track plays.
    keepCompletedTest([](int hz) { return hz <= 1000 ? 5.0 : 30.0; });
    const auto later = play(fromTheKeptResultsToStepOne + R"(
        click-seen:20 300 {demo_chat_play_button}
        listen 2500 the guide's play
        quit
    )");
    expectEveryStepPassed(later);
    expectTheTrack(later, "the guide's play");
}

TEST_F(FirstSession, WithoutAnOutputDeviceNoTestStartsNorIsKeptAndEveryButtonWorksOnceHome)
{
    ::unsetenv("TESSALY_TEST_AUDIO_INPUTS"); // no device at all; restored by the temporary home
    expectEveryStepPassed(play(R"(
        click TEST ANONYMOUSLY
        click Continue
        click CONTINUE
        expect *No audio output is open*
        click PLAY AUDIO
        click CONTINUE
        wait 500
        expect Sound Check
        expect *No audio output is open*
        expect-gone I HEARD IT
        click RETURN HOME
        expect TAKE A NEW HEARING TEST
        expect-gone Sound Check

        # Every button of the navigation column works after the trip into the setup.
        expect-enabled RETURN HOME
        click LEARN MORE
        expect Close
        click ACCOUNT
        expect LOG IN STATUS: LOGGED OUT
        # The learn-more card slides out of the way first.
        wait 800
        click Close
        expect-gone LOG IN STATUS: LOGGED OUT
        click LEARN MORE
        expect Close
        click RETURN HOME
        expect-gone Close

        # Help opens the manual's page.
        click User Manual
        expect Tessaly - User Manual
        expect *What Tessaly does, and what it does not*
        expect-gone *Not Installed*
        click Close
        expect-gone Tessaly - User Manual
        expect-gone In Progress
        quit
    )"));

    EXPECT_TRUE(TessalyLocalTestFile::listFiles().isEmpty()) << "a test nobody could hear is not kept";
}

TEST_F(FirstSession, ASavedTestsResultsLeaveNoDeadControl)
{
    // A completed test kept on this computer, opened from the home list: every control of the
    // results and of the guide column does what it says.
    keepCompletedTest([](int hz) { return 30.0 + hz / 1000.0; });

    expectEveryStepPassed(play(R"(
        expect:10 Results
        click Results
        expect:10 RESULTS: anonymous-test-1
        # The guide column names the step the listener is at, and works as everywhere else.
        expect Your Results
        expect-gone Setup
        expect-enabled RETURN HOME
        expect-enabled LEARN MORE
        expect-enabled ACCOUNT
        expect-enabled User Manual
        # The section's export and personalise stand in for the screen's own buttons.
        expect-gone Return Home
        expect-gone For offline use with ONYR Studio

        # The test's hearing profile is written: Export Test asks nothing and says at once where
        # the file is.
        click Export Test
        expect:10 *has already been exported*
        expect *Its file is in ~/Music/corvane/shared/lib/profile/User/default*
        expect-gone Export Hearing Test
        key escape
        expect-gone *has already been exported*

        click RETURN HOME
        expect MY HEARING TESTS
        click Results
        click Personalize
        expect:10 Hear What Your Results Can Do
        quit
    )"));
}

TEST_F(FirstSession, APanelOpenedFromAStepGoesBackToThatStepHoweverItIsClosed)
{
    // PERSONALIZE's Step 1, and over it ACCOUNT and LEARN MORE: closed by their X or by Escape,
    // and ACCOUNT left through SIGN IN, whose page is left by Escape, each leaves the listener at
    // Step 1, never at the home.
    keepCompletedTest([](int hz) { return 30.0 + hz / 1000.0; });
    expectEveryStepPassed(play(fromTheKeptResultsToStepOne + R"(

        # (Each card is waited for until it has slid out whole: its title reads as the button.)
        click {tessaly_nav_account}
        expect {loginform_sign_in}
        click Close
        expect-gone Your account
        expect {demo_step1_title}

        click {tessaly_nav_account}
        expect {loginform_sign_in}
        key escape
        expect-gone Your account
        expect {demo_step1_title}

        click {tessaly_nav_learn_more}
        expect Close
        key escape
        expect-gone Close
        expect {demo_step1_title}

        # At this first start the page asks for the terms first: Escape leaves it there, and once
        # they are accepted, from the login card.
        click {tessaly_nav_account}
        click {loginform_sign_in}
        expect I agree to the Terms of Service and Privacy Policy
        key escape
        expect-gone I agree to the Terms of Service and Privacy Policy
        expect {demo_step1_title}
        expect-gone {top_nav_take_new_test}
        expect-gone Your account
        click {tessaly_nav_account}
        click {loginform_sign_in}
        click I agree to the Terms of Service and Privacy Policy
        click Continue
        click LOGIN
        expect EMAIL ADDRESS
        key escape
        expect-gone EMAIL ADDRESS
        expect {demo_step1_title}
        expect-gone {top_nav_take_new_test}
        quit
    )"));
}

/** The script with a login on the sign-in card in place of "{log in}", up to the message that the
    account service cannot be reached. */
std::string withLogIn(const std::string& steps)
{
    return juce::String(steps)
        .replace("{log in}", juce::String(R"(
        click EMAIL ADDRESS
        type ann@example.com
        click PASSWORD
        type secret123
        click SIGN IN
        expect:20 Sign-in unavailable)")
                                 .trim())
        .toStdString();
}

TEST_F(FirstSession, SignInAndTheUpdateCheckSayOfflineThatTheServiceCannotBeReached)
{
    expectEveryStepPassed(play(withLogIn(R"(
        click ACCOUNT
        click CHECK FOR UPDATES
        expect:15 *update service cannot be reached*
        key escape
        expect-gone *update service cannot be reached*

        click SIGN IN
        click I agree to the Terms of Service and Privacy Policy
        click Continue
        click LOGIN
        {log in}
        expect *account service cannot be reached*
        # It names the way to test without an account that the home shows at this first start.
        expect *TEST ANONYMOUSLY keeps your tests on this computer*
        key escape
        expect-gone Sign-in unavailable
        # A second try starts from the address typed; the password is not kept.
        expect ann@example.com
        expect-gone secret123
        click PASSWORD
        type secret123
        click SIGN IN
        expect:20 Sign-in unavailable
        key escape
        expect ann@example.com

        # The page is left again without an account: the sign-up card by its close control, the
        # login card by Escape.
        click BACK TO SIGN UP
        expect ALREADY HAVE AN ACCOUNT? LOG IN
        click X
        expect-gone ALREADY HAVE AN ACCOUNT? LOG IN
        expect TEST ANONYMOUSLY
        click ACCOUNT
        click SIGN IN
        expect BACK TO SIGN UP
        key escape
        expect-gone BACK TO SIGN UP
        expect TAKE A NEW HEARING TEST
        quit
    )")));

    // A later start with a test kept on this computer runs offline: the home has no TEST
    // ANONYMOUSLY, and the message names the new test the home offers instead.
    auto* root = new juce::DynamicObject();
    root->setProperty("id", 1);
    root->setProperty("title", "Ann");
    root->setProperty("is_completed", true);
    const auto file = TessalyLocalTestFile::folder().getChildFile("anonymous-test-1.json");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(TessalyLocalTestFile::writeRoot(file, juce::var(root)));
    expectEveryStepPassed(play(withLogIn(R"(
        expect:10 TAKE A NEW HEARING TEST
        expect-gone TEST ANONYMOUSLY
        click ACCOUNT
        click SIGN IN
        {log in}
        expect *TAKE A NEW HEARING TEST keeps your tests on this computer*
        key escape
        expect-gone Sign-in unavailable
        key escape
        expect-gone BACK TO SIGN UP
        expect TAKE A NEW HEARING TEST
        quit
    )")));
}

/** A way to the demonstration's comparison at a later start: what the listener does first, from
    the home to the saved test's Personalize ("{personalize}": its results opened from the home
    list, then Personalize), and whether an earlier sitting made the personal sound and quit with
    PERSONAL on. */
struct PathToTheComparison
{
    const char* name;
    bool personalSoundBefore;
    const char* steps;
};

const PathToTheComparison pathsToTheComparison[] = {
    {"StraightToTheResults", false, R"(
        {personalize})"},
    {"AfterAQuitWithPersonalOn", true, R"(
        {personalize})"},
    {"AfterTheSignInPages", true, R"(
        click ACCOUNT
        click SIGN IN
        {log in}
        key escape
        expect-gone Sign-in unavailable
        key escape
        expect-gone BACK TO SIGN UP
        {personalize})"},
    {"AfterExportTest", true, R"(
        click Results
        expect:10 RESULTS: anonymous-test-1
        click Export Test
        expect:10 *has already been exported*
        key escape
        expect-gone *has already been exported*
        click RETURN HOME
        expect MY HEARING TESTS
        click Results
        click Personalize)"},
    // The way of the report: the sign-in pages, Export Test, then the saved test's results.
    {"AfterTheSignInPagesAndExportTest", true, R"(
        click ACCOUNT
        click SIGN IN
        {log in}
        key escape
        key escape
        expect-gone BACK TO SIGN UP
        click Results
        expect:10 RESULTS: anonymous-test-1
        click Export Test
        expect:10 *has already been exported*
        key escape
        click RETURN HOME
        expect MY HEARING TESTS
        click Results
        click Personalize)"},
    {"AfterChangingTheLanguage", true, R"(
        click ACCOUNT
        click SIGN IN
        choose DEUTSCH (DE)
        key escape
        expect Ergebnisse
        click Ergebnisse
        expect:10 *ERGEBNISSE: anonymous-test-1*
        click Personalisieren)"},
    // The personal preset is loaded once more, while ORIGINAL is chosen.
    {"AfterAPresetLoad", true, R"(
        click Results
        expect:10 RESULTS: anonymous-test-1
        click Personalize
        click onboarding.demo.nextArrow
        expect-enabled:15 OriginalToggle
        click RETURN HOME
        expect MY HEARING TESTS
        click Results
        click Personalize)"},
};

/** From Personalize to ORIGINAL heard through the device, in any language: the demonstration's
    arrow, the personal preset ready (the switch enabled), the track played from its start. */
const std::string toTheComparison = R"(
        expect:10 onboarding.demo.nextArrow
        click onboarding.demo.nextArrow
        expect-enabled:15 OriginalToggle
        parameter bypass
        click onboarding.demo.audioPlayer.playPauseBtn
        wait 300
        click onboarding.demo.audioPlayer.restartBtn
        listen 2500 original
        parameter bypass
        quit
    )";

class OriginalIsTheTrack : public FirstSession, public ::testing::WithParamInterface<PathToTheComparison>
{};

TEST_P(OriginalIsTheTrack, AtTheOutputKnobsGain)
{
    // A test kept on this computer from an earlier sitting: a loss rising to the treble.
    keepCompletedTest([](int hz) { return hz <= 500 ? 20.0 : 20.0 + 10.0 * std::log2(hz / 500.0); });
    if (GetParam().personalSoundBefore)
    {
        // The earlier sitting made the personal sound, agreed to the terms of the sign-in and
        // quit with PERSONAL on.
        const auto before = play(R"(
            expect:10 Results
            click ACCOUNT
            click SIGN IN
            click I agree to the Terms of Service and Privacy Policy
            click Continue
            click LOGIN
            expect BACK TO SIGN UP
            key escape
            expect-gone BACK TO SIGN UP
            click Results
            expect:10 RESULTS: anonymous-test-1
            click Personalize
            click onboarding.demo.nextArrow
            expect-enabled:15 OriginalToggle
            click-at 0.75 0.5 OriginalToggle
            wait 200
            parameter bypass
            quit
        )");
        expectEveryStepPassed(before);
        ASSERT_TRUE(before.output.contains("Tessaly driver: parameter bypass = 0")) << "PERSONAL was on at the quit";
    }

    const auto steps =
        juce::String(GetParam().steps)
            .replace("{personalize}", "click Results\nexpect:10 RESULTS: anonymous-test-1\nclick Personalize");
    const auto later = play(withLogIn("expect:10 Results\n" + steps.toStdString() + toTheComparison));
    expectEveryStepPassed(later);
    juce::StringArray bypass;
    for (const auto& line : juce::StringArray::fromLines(later.output))
        if (line.startsWith("Tessaly driver: parameter bypass = "))
            bypass.add(line.fromLastOccurrenceOf(" ", false, false));
    EXPECT_EQ(bypass.joinIntoString(","), "1,1") << "the comparison starts on ORIGINAL and stays there";
    expectTheTrack(later, "original");
}

INSTANTIATE_TEST_SUITE_P(EveryPath, OriginalIsTheTrack, ::testing::ValuesIn(pathsToTheComparison),
                         [](const auto& info) { return std::string(info.param.name); });

// A sound server that runs at 48 kHz: the 44.1 kHz track goes through the player's resampler.
class OriginalIsTheTrackResampled : public FirstSession
{};

TEST_F(OriginalIsTheTrackResampled, OnADeviceAt48kHz)
{
    keepCompletedTest([](int hz) { return hz <= 500 ? 20.0 : 20.0 + 10.0 * std::log2(hz / 500.0); });
    const auto deviceState = PathConstants::getProductDirectory().getChildFile("state/audio_device_state.xml");
    ASSERT_TRUE(deviceState.getParentDirectory().createDirectory());
    ASSERT_TRUE(deviceState.replaceWithText(
        R"(<DEVICESETUP deviceType="Simulated" audioOutputDeviceName="Simulated Device" )"
        R"(audioInputDeviceName="Simulated Device" audioDeviceRate="48000" audioDeviceBufferSize="512"/>)"));
    const auto later = play(withLogIn("expect:10 Results\nclick Results\nexpect:10 RESULTS: anonymous-test-1\n"
                                      "click Personalize"
                                      + toTheComparison));
    expectEveryStepPassed(later);
    EXPECT_TRUE(deviceState.loadFileAsString().contains("audioDeviceRate=\"48000")) << deviceState.loadFileAsString();
    expectTheTrack(later, "original");
}

/** A hearing loss for the card's test: dB HL at the test's frequencies. */
struct CardProfile
{
    const char* name;
    std::map<int, double> loss;
};

const CardProfile cardProfiles[] = {
    {"RisingToTheTreble", {{125, 20}, {250, 20}, {500, 20}, {1000, 25}, {2000, 30}, {4000, 40}, {8000, 50}}},
    {"Flat", {{125, 30}, {250, 30}, {500, 30}, {1000, 30}, {2000, 30}, {4000, 30}, {8000, 30}}},
    {"TrebleOnly", {{125, 0}, {250, 0}, {500, 0}, {1000, 0}, {2000, 20}, {4000, 45}, {8000, 45}}},
};

class TheCard : public FirstSession, public ::testing::WithParamInterface<CardProfile>
{};

TEST_P(TheCard, DrawsTheShapeOfWhatPersonalAddsInEachOctave)
{
    const auto& loss = GetParam().loss;
    keepCompletedTest([&loss](int hz) { return loss.at(hz); });
    const auto run = play(fromTheResultsTheDemonstrationPlays + R"(
        wait 300
        click onboarding.demo.audioPlayer.restartBtn
        listen 3000 original
        click-at 0.75 0.5 OriginalToggle
        wait 200
        click onboarding.demo.audioPlayer.restartBtn
        listen 3000 personal
        response:20
        quit
    )");
    expectEveryStepPassed(run);

    // What PERSONAL adds in each octave band of the demonstration track, beside the card's curve at
    // the band's centre: the same shape, give or take 1 dB, the whole of it lifted by the level the
    // preset plays at (its drive, less what its limiter takes back), which the card does not draw.
    // The card's curve is read over each octave band, as the band of sound meets it.
    std::map<int, double> card, band;
    for (const auto& line : juce::StringArray::fromLines(run.output))
        if (line.startsWith("Tessaly driver: response at "))
        {
            const auto words = juce::StringArray::fromTokens(line.fromFirstOccurrenceOf(" at ", false, false), " ", "");
            card[words[0].getIntValue()] = words[3].getDoubleValue();
            band[words[0].getIntValue()] = words[7].getDoubleValue();
        }
    ASSERT_EQ(band.size(), 7u) << run.output;
    std::map<int, double> lift;
    double offset = 0.0;
    for (const auto& [hz, value] : band)
    {
        const auto at = " at " + juce::String(hz) + " Hz";
        lift[hz] = listened(run, "personal" + at) - listened(run, "original" + at);
        offset += (lift[hz] - value) / (double) band.size();
    }
    juce::StringArray rows;
    for (const auto& [hz, value] : band)
    {
        rows.add(juce::String(hz) + " Hz: card " + juce::String(card[hz], 1) + " (over the band "
                 + juce::String(value, 1) + "), heard " + juce::String(lift[hz], 1));
        EXPECT_NEAR(lift[hz] - offset, value, 1.0) << hz << " Hz, the whole lifted by " << offset << " dB";
    }
    RecordProperty("card_and_heard", rows.joinIntoString("; ").toStdString());
    RecordProperty("level_db", juce::String(offset, 2).toStdString());
    EXPECT_GT(offset, 0.0) << "PERSONAL plays louder overall than the card's curve";
}

INSTANTIATE_TEST_SUITE_P(ThreeProfiles, TheCard, ::testing::ValuesIn(cardProfiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirstSession, AnOutputDeviceThatCannotOpenIsReportedInTheApplicationsDialog)
{
    expectEveryStepPassed(play(R"(
        click AUDIO SETTINGS
        expect Mute Audio Input
        choose Simulated Busy Device
        expect Device did not open
        expect *"Simulated Busy Device" did not open*
        expect *the device type "Sound Server"*
        expect *Device or resource busy*
        expect-gone Error when trying to open audio device!
        click OK
        expect-gone Device did not open
        choose Simulated Device
        wait 300
        expect-gone Device did not open
        # Every row of the advanced settings shows.
        click Show advanced settings...
        expect Sample rate:
        expect Audio buffer size:
        # Escape closes the dialog opened from the home.
        key escape
        expect-gone Mute Audio Input
        quit
    )"));
}

TEST_F(FirstSession, TheAdvancedSettingsButtonKeepsTheLanguageOnceItHasBeenPressed)
{
    home.set("TESSALY_TEST_LANGUAGE", "jp");
    expectEveryStepPassed(play(R"(
        click オーディオ設定
        click 詳細設定を表示...
        expect サンプルレート:
        expect 詳細設定を隠す...
        expect-gone Hide advanced settings...
        click 詳細設定を隠す...
        expect 詳細設定を表示...
        expect-gone Show advanced settings...
        quit
    )"));
}

TEST_F(FirstSession, TheApplicationQuitsCleanlyAfterTheManualWasOpen)
{
    // The manual's browser brings WebKit's threads into the process; the way out must not unload
    // a library one of them still waits in (the crash came in about every other run).
    for (int run = 0; run < 3; ++run)
    {
        SCOPED_TRACE(run);
        expectEveryStepPassed(play(R"(
            click User Manual
            expect Tessaly - User Manual
            click Close
            expect-gone Tessaly - User Manual
            quit
        )"));
    }
}
} // namespace
