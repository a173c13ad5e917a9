// The built standalone application, started as a user starts it: on a 1280x800 virtual display,
// with a temporary home, the simulated audio device and no web service. A test variable makes it
// close by its own close button (or by the system's quit request) once the editor shows.

#include "app/standalone/CustomStandalonePluginHolder.h"
#include "common/AtomicTextFile.h"
#include "common/PathConstants.h"
#include "tests/app/deliverables/DeliverableRuns.h"
#include "tests/app/deliverables/StateFixtures.h"
#include "tests/common/TempHome.h"
#include "tests/support/FileEventCounter.h"
#include "tests/support/HostileFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace
{
class StandaloneRun : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;

    void SetUp() override
    {
        home.set("TESSALY_TEST_AUDIO_INPUTS", "2");
        home.set("TESSALY_TEST_CLOSE", "button");
        // Nothing listens there: every web-service call fails at once.
        home.set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/");
        ASSERT_TRUE(stateFolder().createDirectory().wasOk());
    }

    static juce::File stateFolder() { return CustomStandalonePluginHolder::getStateFolder(); }
    static juce::File stateFile() { return CustomStandalonePluginHolder::getPluginStateFile(); }

    static juce::MemoryBlock bytesOf(const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData(data);
        return data;
    }

    static void expectEditorShownAndCleanExit(const tessaly::test::RunResult& run)
    {
        ASSERT_TRUE(run.finished) << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // The onboarding view's 960x840 is limited to the 1280x800 display less its 40 px margin.
        EXPECT_TRUE(run.output.contains("Tessaly: editor shown 960x760")) << run.output;
    }
};

TEST_F(StandaloneRun, AFirstStartShowsTheEditorCentredAndTheCloseButtonSavesTheStateTwice)
{
    tessaly::test::FileEventCounter writes(stateFolder());
    const auto run = tessaly::test::runStandalone();
    expectEditorShownAndCleanExit(run);

    EXPECT_EQ(writes.eventsOf("plugin_state.bin"), 2);
    ASSERT_TRUE(stateFile().existsAsFile());
    EXPECT_GT(stateFile().getSize(), 0);
    EXPECT_TRUE(tessaly::test::carriesTheDefaults(bytesOf(stateFile())));

    // The window (the 960x760 editor in a resizable window's 4 px frame, under its title bar) is
    // centred on the screen.
    const auto xml = juce::parseXML(CustomStandalonePluginHolder::getWindowStateFile());
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("WindowState"));
    const int width = 960 + 8;
    EXPECT_EQ(xml->getIntAttribute("windowX", -1), 1280 / 2 - width / 2);
    EXPECT_EQ(xml->getIntAttribute("windowY", -1), 3);
    EXPECT_TRUE(run.output.contains("in a window at " + juce::String(1280 / 2 - width / 2) + ",3")) << run.output;

    EXPECT_FALSE(CustomStandalonePluginHolder::getAudioDeviceStateFile().exists()) << "no setup was restored or chosen";
}

TEST_F(StandaloneRun, ALanguageChangeDrawsInThatLanguagesTypeface)
{
    // The running application changes its language as the picker does; the faces follow at once.
    struct Case
    {
        const char* language;
        const char* face;
    };
    for (const auto& c : {Case{"jp", "Noto Sans CJK JP"}, Case{"ru", "DejaVu Sans"}})
    {
        SCOPED_TRACE(c.language);
        home.set("TESSALY_TEST_LANGUAGE", c.language);
        const auto run = tessaly::test::runStandalone();
        expectEditorShownAndCleanExit(run);
        EXPECT_TRUE(run.output.contains(juce::String("Tessaly: language ") + c.language + " drawn in " + c.face))
            << run.output;
    }
}

TEST_F(StandaloneRun, WithoutADisplayItSaysSoAndStops)
{
    for (const char* display : {"", ":987"})
    {
        SCOPED_TRACE(display);
        const auto run =
            tessaly::test::runProgram({"env", juce::String("DISPLAY=") + display, TESSALY_STANDALONE_BINARY});
        ASSERT_TRUE(run.finished) << run.output;
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_TRUE(run.output.contains("Tessaly needs a graphical display")) << run.output;
        EXPECT_FALSE(stateFile().existsAsFile()) << "nothing is started or saved";
    }
}

TEST_F(StandaloneRun, TheSystemsQuitRequestSavesTheStateOnce)
{
    home.set("TESSALY_TEST_CLOSE", "quit");
    tessaly::test::FileEventCounter writes(stateFolder());
    const auto run = tessaly::test::runStandalone();
    expectEditorShownAndCleanExit(run);
    EXPECT_EQ(writes.eventsOf("plugin_state.bin"), 1);
    EXPECT_TRUE(juce::parseXML(CustomStandalonePluginHolder::getWindowStateFile()) != nullptr);
}

TEST_F(StandaloneRun, ASecondStartRestoresTheStateAndTheDeviceSetupAndKeepsThemAtClose)
{
    const tessaly::test::NonDefaultState state;
    ASSERT_TRUE(stateFile().replaceWithData(state.blob.getData(), state.blob.getSize()));
    const auto deviceFile = CustomStandalonePluginHolder::getAudioDeviceStateFile();
    ASSERT_TRUE(deviceFile.replaceWithText(
        "<DEVICESETUP deviceType=\"Simulated\" audioOutputDeviceName=\"Simulated Device\" "
        "audioInputDeviceName=\"Simulated Device\" audioDeviceRate=\"96000\" audioDeviceBufferSize=\"256\" "
        "shouldMuteInput=\"0\"/>"));
    ASSERT_TRUE(CustomStandalonePluginHolder::writeXmlFile(CustomStandalonePluginHolder::getWindowStateFile(),
                                                           juce::XmlElement("WindowState")));

    const auto run = tessaly::test::runStandalone();
    expectEditorShownAndCleanExit(run);

    EXPECT_TRUE(tessaly::test::carriesValues(bytesOf(stateFile()), state));

    // A restored setup is written back at exit, with the mute setting it came with.
    const auto device = juce::parseXML(deviceFile);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->hasTagName("DEVICESETUP"));
    EXPECT_EQ(device->getDoubleAttribute("audioDeviceRate"), 96000.0);
    EXPECT_EQ(device->getStringAttribute("audioDeviceBufferSize"), "256");
    EXPECT_EQ(device->getStringAttribute("shouldMuteInput"), "0");
}

TEST_F(StandaloneRun, ThreeLargeDamagedFilesAtStartCostNoMemoryAndAreNeitherCopiedNorReplaced)
{
    home.set("TESSALY_TEST_CLOSE", "quit");
    // GNU time reports the peak resident memory of the run, in kB.
    const auto peakOf = [](const tessaly::test::RunResult& run) {
        return run.output.fromLastOccurrenceOf("Tessaly peak resident ", false, false).getLargeIntValue();
    };
    const juce::StringArray timed{"/usr/bin/time", "-f", "Tessaly peak resident %M kB"};
    const juce::File large[] = {stateFile(), CustomStandalonePluginHolder::getWindowStateFile(),
                                CustomStandalonePluginHolder::getAudioDeviceStateFile()};

    // A clean start, one with the three files (200 MB each, sparse), and a clean one again.
    juce::int64 clean = 0, damaged = 0;
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(stateFolder().deleteRecursively());
        ASSERT_TRUE(stateFolder().createDirectory().wasOk());
        if (round == 1)
        {
            for (const auto& file : large)
                ASSERT_TRUE(tessaly::test::makeHugeSparseFile(file));
        }
        const auto run = tessaly::test::runStandalone(timed);
        expectEditorShownAndCleanExit(run);
        ASSERT_GT(peakOf(run), 0) << run.output;
        if (round == 1)
        {
            damaged = peakOf(run);
            for (const auto& file : large)
            {
                EXPECT_EQ(file.getSize(), juce::int64(200) * 1024 * 1024) << file.getFileName();
                EXPECT_FALSE(file.getSiblingFile(file.getFileName() + ".unreadable").exists());
            }
            // Nothing else in the folder is larger than the largest copy the program makes; the
            // settings of the session went beside the files.
            for (const auto& entry : juce::RangedDirectoryIterator(stateFolder(), false, "*", juce::File::findFiles))
                if (!std::any_of(std::begin(large), std::end(large),
                                 [&](const juce::File& f) { return f == entry.getFile(); }))
                {
                    EXPECT_LE(entry.getFileSize(), AtomicTextFile::maxCopyBytes) << entry.getFile().getFileName();
                }
            EXPECT_GT(stateFolder().getChildFile("plugin_state.bin.session").getSize(), 0);
            EXPECT_TRUE(stateFolder().getChildFile("window_state.xml.session").existsAsFile());
        }
        else
            clean = std::max(clean, peakOf(run));
    }
    RecordProperty("clean_peak_kB", std::to_string(clean));
    RecordProperty("damaged_peak_kB", std::to_string(damaged));
    std::cout << "peak resident memory: clean start " << clean << " kB, with three 200 MB files " << damaged << " kB\n";
    EXPECT_LT(damaged - clean, 50 * 1024) << "clean " << clean << " kB, damaged " << damaged << " kB";
}

TEST_F(StandaloneRun, OneStartOpensTheSessionFileOnce)
{
    // A session file of a listener who accepted the terms and then signed out.
    const auto session = PathConstants::getFreeTokenDataFile();
    ASSERT_TRUE(session.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(session.replaceWithText(
        "{\"cloudSyncMode\": false, \"termsAccepted\": true, \"userFullName\": \"\", \"userEmailAddress\": \"\"}"));
    tessaly::test::FileEventCounter opens(session.getParentDirectory(), IN_OPEN);
    const auto run = tessaly::test::runStandalone();
    expectEditorShownAndCleanExit(run);
    const int count = opens.eventsOf("token_data.json");
    std::cout << "token_data.json opened " << count << " time(s) in one start\n";
    EXPECT_EQ(count, 1);
}

TEST_F(StandaloneRun, StartsOnTheSystemsOwnDeviceTypesEvenWithoutASoundCard)
{
    ::unsetenv("TESSALY_TEST_AUDIO_INPUTS"); // restored by the temporary home
    const auto run = tessaly::test::runStandalone();
    expectEditorShownAndCleanExit(run);
    EXPECT_TRUE(stateFile().existsAsFile());
}
} // namespace

namespace
{
TEST_F(StandaloneRun, AnInputUnmutedInTheAudioSettingsIsUnmutedAndOpenAtTheNextStart)
{
    // The hearing test's sounds are installed, so that no notice of their lack stands in the way.
    const auto stimuli = tessaly::test::runProgram({TESSALY_INSTALL_STIMULI_BINARY, "--seconds", "1"});
    ASSERT_EQ(stimuli.exitCode, 0) << stimuli.output;
    const auto deviceFile = CustomStandalonePluginHolder::getAudioDeviceStateFile();
    const auto play = [this](const char* steps) {
        const auto script = home.root.getChildFile("steps.txt");
        EXPECT_TRUE(script.replaceWithText(steps));
        home.set("TESSALY_TEST_SCRIPT", script.getFullPathName().toStdString());
        ::unsetenv("TESSALY_TEST_CLOSE");
        return tessaly::test::runStandalone();
    };
    const auto inputLine = [](const tessaly::test::RunResult& run) {
        for (const auto& line : juce::StringArray::fromLines(run.output))
            if (line.startsWith("Tessaly driver: input "))
                return line.fromFirstOccurrenceOf("Tessaly driver: input ", false, false);
        return juce::String();
    };

    // The listener unmutes the input in the Options menu's audio settings, then closes the window;
    // no device was ever chosen.
    const auto first = play("input\n"
                            "expect:20 TAKE A NEW HEARING TEST\n"
                            "wait 500\n"
                            "click Options\n"
                            "menu Audio/MIDI Settings...\n"
                            "click Mute Audio Input\n"
                            "wait 300\n"
                            "key escape\n"
                            "expect-gone Mute Audio Input\n"
                            "input\n"
                            "close\n");
    ASSERT_TRUE(first.finished) << first.output;
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(first.output.contains("Tessaly driver: input muted, 0 channels open")) << first.output;
    EXPECT_TRUE(first.output.contains("Tessaly driver: input unmuted, 2 channels open from \"Simulated Device\""))
        << first.output;
    const auto stored = juce::parseXML(deviceFile);
    ASSERT_NE(stored, nullptr) << "the input's choice was not kept";
    EXPECT_EQ(stored->getStringAttribute("shouldMuteInput"), "0");

    // The next start: unmuted, and the input open.
    const auto second = play("input\nclose\n");
    ASSERT_TRUE(second.finished) << second.output;
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(inputLine(second), "unmuted, 2 channels open from \"Simulated Device\"") << second.output;
}
} // namespace
